// Addition, and the concatenation of character values with +.
#include "VAZAziruz/AETree/Value/AEAdd.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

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
    return IsEquivalentEitherWay(in_another);
}
