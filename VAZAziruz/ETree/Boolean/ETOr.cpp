// Three-valued OR.
#include "VAZAziruz/ETree/Boolean/ETOr.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Evaluates the left predicate first and the right one only when the left has not already settled
// the answer.
void ETOr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitOr(this);
}

ETBoolean ETOr::Evaluate()
{
    const ETBoolean left = m_leftOperand->Evaluate();
    if (ET_TRUE == left)
    {
        return ETBoolean(ET_TRUE);
    }
    const ETBoolean right = m_rightOperand->Evaluate();
    if (ET_UNKNOWN == left)
    {
        return (ET_TRUE == right) ? ETBoolean(ET_TRUE) : ETBoolean(ET_UNKNOWN);
    }
    // Left is false here, so the right answer is the result: false OR unknown gives unknown.
    return right;
}
