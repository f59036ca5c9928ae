// Searched DELETE handing back the rows it deleted.
#include "VAZAziruz/ETree/Statement/ETSearchedDeleteModifiedRows.h"

#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// in_coalesce goes both to the delete's parameters and to the wrapper, and the two must agree: one
// governs how the rows are gathered, the other how they are handed back. The returned values reach
// the delete only as column indices, in the form ColumnsToIndices gives them, so an expression
// over a column has no place in the list.
ETSearchedDeleteModifiedRows::ETSearchedDeleteModifiedRows(AutoPtr<ETUpdatableRelationalExpr> in_target,
                                                           AutoPtr<ETBooleanExpr> in_condition,
                                                           AutoPtr<ETMemoryManager> in_memoryManager,
                                                           AEValueList& in_returnedValues, bool in_coalesce)
    : ETModifiedRowsStatementWrapper(::Tolva::VAZAziruz::ETDoSearchedDelete::Params(in_target, in_condition, in_memoryManager, in_coalesce,
                                                                AEModifiedRows::ColumnsToIndices(in_returnedValues)),
                                     in_coalesce)
{
}

void ETSearchedDeleteModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSearchedDeleteModifiedRows(this);
}
