// INSERT DEFAULT VALUES handing back the rows it inserted.
#include "VAZAziruz/ETree/Statement/ETInsertDefaultsModifiedRows.h"

#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// in_coalesce goes both to the work and to the base, which checks where rows come back, so the two
// must agree. With false and three sets, the base expects rows from each of the three calls and
// null from EndExecution.
ETInsertDefaultsModifiedRows::ETInsertDefaultsModifiedRows(AutoPtr<ETTable> in_target, AEValueList& in_returnedValues,
                                                           bool in_coalesce)
    : ETModifiedRowsStatementWrapper(
          ::Tolva::VAZAziruz::ETDoInsertDefaults::Params(in_target, in_coalesce, AEModifiedRows::ColumnsToIndices(in_returnedValues)),
          in_coalesce)
{
}

void ETInsertDefaultsModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitInsertDefaultsModifiedRows(this);
}
