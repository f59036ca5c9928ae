// NOT of one condition.
#include "VAZAziruz/AETree/Boolean/AENot.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds a NOT node over one condition; visiting dispatches to VisitNot, and cloning goes through
// the private copy constructor, which leaves the operand to the base class.
AENot::AENot(AutoPtr<AEBooleanExpr> in_operand) : AEUnaryExprT(std::move(in_operand))
{
}

void AENot::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNot(this);
}

AENot* AENot::Clone() const
{
    return new AENot(*this);
}

tolva_wstring AENot::GetLogString() const
{
    return tolva_wstring(L"AENot");
}
