// INTERSECT [ALL].
#include "VAZAziruz/AETree/Relational/AEIntersect.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The handler comes in by reference and goes on as a pointer, so the base never gets a null one
// from here. The last two arguments carry what is specific to INTERSECT, such as the error for
// incompatible column types.
AEIntersect::AEIntersect(ICoercionHandler& in_handler, AutoPtr<AERelationalExpr> in_left,
                         AutoPtr<AERelationalExpr> in_right, bool in_isAllOptPresent)
    : AESetOperation(&in_handler, std::move(in_left), std::move(in_right), in_isAllOptPresent, AE_LTC_INTERSECT,
                     SE_ERR_INCOMPATIBLE_INTERSECT_COLUMN_TYPES)
{
}

void AEIntersect::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitIntersect(this);
}

tolva_wstring AEIntersect::GetLogString() const
{
    return tolva_wstring(L"AEIntersect");
}
