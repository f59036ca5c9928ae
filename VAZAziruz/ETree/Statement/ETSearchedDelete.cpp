// Searched DELETE, reporting its row count.
#include "VAZAziruz/ETree/Statement/ETSearchedDelete.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Passes true where the modified-rows form passes its in_coalesce, which gives the one batch for
// all sets, and an empty column list, because only a count is reported and no column of a deleted
// row is kept.
ETSearchedDelete::ETSearchedDelete(AutoPtr<ETUpdatableRelationalExpr> in_target, AutoPtr<ETBooleanExpr> in_condition,
                                   AutoPtr<ETMemoryManager> in_memoryManager)
    : ETDMLStatementWrapper(
          ::Tolva::VAZAziruz::ETDoSearchedDelete::Params(in_target, in_condition, in_memoryManager, true, std::vector<tolva_uint16>()))
{
}

void ETSearchedDelete::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSearchedDelete(this);
}
