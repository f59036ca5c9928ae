// Addition, and the concatenation of character values with +.
#include "VAZAziruz/AETree/Value/AEAdd.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Text or bytes, or of no type yet: what the order of a concatenation may
// matter to.
bool AEMayConcatenate(const AEValueExpr* in_expr)
{
    const SqlTypeMetadata* type = (nullptr == in_expr) ? nullptr : in_expr->GetMetadata();
    return (nullptr == type) || type->IsCharacterOrBinaryType();
}

} // namespace

AEAdd::AEAdd(ICoercionHandler* in_coercionHandler, SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
    : AEBinaryValueExpr(in_coercionHandler, AE_LTC_ADD, std::move(in_left), std::move(in_right))
{
    InitializeMetadata();
}

void AEAdd::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAdd(this);
}

AEAdd* AEAdd::Clone() const
{
    return new AEAdd(*this);
}

tolva_wstring AEAdd::GetLogString() const
{
    return tolva_wstring("AEAdd");
}

bool AEAdd::IsEquivalent(const AENode* in_another) const
{
    // 'x' || c is not c || 'x': a concatenation matches in its own order.
    if (AEMayConcatenate(this) || AEMayConcatenate(GetLeftOperand()) || AEMayConcatenate(GetRightOperand()))
    {
        return AENode::IsEquivalent(in_another);
    }
    return IsEquivalentEitherWay(in_another);
}
