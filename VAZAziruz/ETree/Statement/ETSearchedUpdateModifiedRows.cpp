// Searched UPDATE or upsert handing back the rows it changed.
#include "VAZAziruz/ETree/Statement/ETSearchedUpdateModifiedRows.h"

#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The flags stand in a different order here than in Params: this constructor takes in_coalesce
// before in_isUpsert, Params takes in_isUpsert first. Both are bool, so a swap would compile
// without complaint. in_coalesce is also given to the wrapper, which has to follow the same mode
// as the update it wraps. The returned values are turned into column indices, separate from
// in_columns, which is passed through as it is.
ETSearchedUpdateModifiedRows::ETSearchedUpdateModifiedRows(AutoPtr<ETUpdatableRelationalExpr> in_target,
                                                           AutoPtr<IColumns> in_columns,
                                                           AutoPtr<ETSetClauseList> in_setClauses,
                                                           AutoPtr<ETBooleanExpr> in_condition,
                                                           AutoPtr<ETMemoryManager> in_memoryManager,
                                                           AEValueList& in_returnedValues, bool in_coalesce,
                                                           bool in_isUpsert)
    : ETModifiedRowsStatementWrapper(
          ::Tolva::VAZAziruz::ETDoSearchedUpdate::Params(in_target, in_columns, in_setClauses, in_condition, in_memoryManager, in_isUpsert,
                                     in_coalesce, AEModifiedRows::ColumnsToIndices(in_returnedValues)),
          in_coalesce)
{
}

void ETSearchedUpdateModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSearchedUpdateModifiedRows(this);
}
