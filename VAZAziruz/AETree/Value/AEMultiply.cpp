// Multiplication, also of an interval by a number.
#include "VAZAziruz/AETree/Value/AEMultiply.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Hands both operands and the multiplication code to AEBinaryValueExpr and has the result type
// derived before the constructor returns. Cloning goes through the copy constructor instead.
AEMultiply::AEMultiply(ICoercionHandler* in_coercionHandler, SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
    : AEBinaryValueExpr(in_coercionHandler, AE_LTC_MULTIPLY, std::move(in_left), std::move(in_right))
{
    InitializeMetadata();
}

void AEMultiply::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitMultiply(this);
}

AEMultiply* AEMultiply::Clone() const
{
    return new AEMultiply(*this);
}

tolva_wstring AEMultiply::GetLogString() const
{
    return tolva_wstring("AEMultiply");
}

bool AEMultiply::IsEquivalent(const AENode* in_another) const
{
    // The order of the factors does not change the product, so a * b is to match b * a as well.
    return IsEquivalentEitherWay(in_another);
}
