// Three-valued AND.
#include "VAZAziruz/ETree/Boolean/ETAnd.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Hands the node to its visitor and combines the answers of two operands, reading the left one
// first.
void ETAnd::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitAnd(this);
}

ETBoolean ETAnd::Evaluate()
{
    const ETBoolean left = m_leftOperand->Evaluate();
    if (ET_FALSE == left)
    {
        return ETBoolean(ET_FALSE);
    }
    const ETBoolean right = m_rightOperand->Evaluate();
    if (ET_UNKNOWN == left)
    {
        // Unknown AND false is false; unknown with true or unknown stays unknown.
        return (ET_FALSE == right) ? ETBoolean(ET_FALSE) : ETBoolean(ET_UNKNOWN);
    }
    return right;
}
