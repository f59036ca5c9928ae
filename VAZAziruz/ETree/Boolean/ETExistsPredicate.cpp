// EXISTS (subquery): true when the subquery has a row, else false.
#include "VAZAziruz/ETree/Boolean/ETExistsPredicate.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void ETExistsPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitExistsPredicate(this);
}

void ETExistsPredicate::Open()
{
    m_operand->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY, 1));
}

ETBoolean ETExistsPredicate::Evaluate()
{
    // Without the restart a second evaluation would move on from the row the last one stopped at,
    // and could answer false for a subquery that has rows.
    m_operand->Reset();
    // The move's outcome is the whole answer, so EXISTS is never unknown.
    return m_operand->Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 1)) ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
}
