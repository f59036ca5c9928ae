// value IS NULL, over a row value.
#include "VAZAziruz/AETree/Boolean/AENullPredicate.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds the IS NULL node over a row value, hands it to visitors and copies it; its type is read
// from the list on each call.
AENullPredicate::AENullPredicate(AutoPtr<AEValueList> in_operand) : AEUnaryExprT(std::move(in_operand))
{
}

void AENullPredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNullPredicate(this);
}

AENullPredicate* AENullPredicate::Clone() const
{
    return new AENullPredicate(*this);
}

tolva_wstring AENullPredicate::GetLogString() const
{
    return tolva_wstring(L"AENullPredicate");
}

SqlTypeMetadata* AENullPredicate::GetMetadata() const
{
    const AEValueList* list = GetOperand();
    // The operand is gone once it has been taken out of the node.
    if (nullptr == list)
    {
        SETHROW_INVALID_OPR("AETree/Boolean/AENullPredicate", "GetMetadata");
    }
    // For (a, b) IS NULL this is the type of a; b has no say.
    return list->GetNode(0)->GetMetadata();
}
