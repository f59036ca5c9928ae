// Unary minus.
#include "VAZAziruz/AETree/Value/AENegate.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AENegate::AENegate(SharedPtr<AEValueExpr> in_operand) : AEUnaryValueExpr(std::move(in_operand))
{
    m_hasDynamicParameterExpr = GetOperand()->HasDynamicParameterExpr();
}

void AENegate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNegate(this);
}

AENegate* AENegate::Clone() const
{
    return new AENegate(*this);
}

tolva_wstring AENegate::GetLogString() const
{
    return tolva_wstring("AENegate");
}
