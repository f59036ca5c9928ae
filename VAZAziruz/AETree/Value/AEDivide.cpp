// Division, also of an interval by a number.
#include "VAZAziruz/AETree/Value/AEDivide.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Hands both operands and the division code to AEBinaryValueExpr and has the result type derived
// before the constructor returns. IsEquivalent is not overridden as in AEMultiply, because 6 / 2
// and 2 / 6 differ.
AEDivide::AEDivide(ICoercionHandler* in_coercionHandler, SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
    : AEBinaryValueExpr(in_coercionHandler, AE_LTC_DIVIDE, std::move(in_left), std::move(in_right))
{
    InitializeMetadata();
}

void AEDivide::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDivide(this);
}

AEDivide* AEDivide::Clone() const
{
    return new AEDivide(*this);
}

tolva_wstring AEDivide::GetLogString() const
{
    return tolva_wstring("AEDivide");
}
