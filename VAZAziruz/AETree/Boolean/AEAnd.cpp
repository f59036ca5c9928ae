// AND of two conditions.
#include "VAZAziruz/AETree/Boolean/AEAnd.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Passes both conditions to AEBinaryBooleanExpr and adds what is particular to AND: its visitor
// call, its log name and its clone, made by the private copy constructor.
AEAnd::AEAnd(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right)
    : AEBinaryBooleanExpr(std::move(in_left), std::move(in_right))
{
}

void AEAnd::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAnd(this);
}

AEAnd* AEAnd::Clone() const
{
    return new AEAnd(*this);
}

tolva_wstring AEAnd::GetLogString() const
{
    return tolva_wstring(L"AEAnd");
}
