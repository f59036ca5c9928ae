// Subtraction, also of datetimes and intervals.
#include "VAZAziruz/AETree/Value/AESubtract.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds a subtraction node by handing both operands and the subtract code to the binary base.
// InitializeMetadata comes last, once the base holds the operands; the copy behind Clone does not
// run it again.
AESubtract::AESubtract(ICoercionHandler* in_coercionHandler, SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
    : AEBinaryValueExpr(in_coercionHandler, AE_LTC_SUBTRACT, std::move(in_left), std::move(in_right))
{
    InitializeMetadata();
}

void AESubtract::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSubtract(this);
}

AESubtract* AESubtract::Clone() const
{
    return new AESubtract(*this);
}

tolva_wstring AESubtract::GetLogString() const
{
    return tolva_wstring("AESubtract");
}
