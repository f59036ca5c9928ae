// OR of two conditions.
#include "VAZAziruz/AETree/Boolean/AEOr.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds an OR node from two conditions, handing both to the binary base class; visiting
// dispatches to VisitOr, and cloning goes through the private copy constructor.
AEOr::AEOr(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right)
    : AEBinaryBooleanExpr(std::move(in_left), std::move(in_right))
{
}

void AEOr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitOr(this);
}

AEOr* AEOr::Clone() const
{
    return new AEOr(*this);
}

tolva_wstring AEOr::GetLogString() const
{
    return tolva_wstring(L"AEOr");
}
