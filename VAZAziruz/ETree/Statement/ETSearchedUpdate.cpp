// Searched UPDATE or upsert, reporting its row count.
#include "VAZAziruz/ETree/Statement/ETSearchedUpdate.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The last two parameters are fixed here: true, where the modified-rows form passes its
// in_coalesce, puts all sets in one batch, and the empty column list asks for no updated row back.
// in_isUpsert is handed on unchanged, so the choice between update and upsert is left to
// ETDoSearchedUpdate.
ETSearchedUpdate::ETSearchedUpdate(AutoPtr<ETUpdatableRelationalExpr> in_target, AutoPtr<IColumns> in_columns,
                                   AutoPtr<ETSetClauseList> in_setClauses, AutoPtr<ETBooleanExpr> in_condition,
                                   AutoPtr<ETMemoryManager> in_memoryManager, bool in_isUpsert)
    : ETDMLStatementWrapper(::Tolva::VAZAziruz::ETDoSearchedUpdate::Params(in_target, in_columns, in_setClauses, in_condition,
                                                       in_memoryManager, in_isUpsert, true, std::vector<tolva_uint16>()))
{
}

void ETSearchedUpdate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitSearchedUpdate(this);
}
