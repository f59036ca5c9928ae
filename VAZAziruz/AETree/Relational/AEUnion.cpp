// UNION [ALL].
#include "VAZAziruz/AETree/Relational/AEUnion.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds a set operation that carries the UNION type rules and the UNION error code for columns
// without a common type; AESetOperation receives both operands and does the rest.
AEUnion::AEUnion(ICoercionHandler* in_handler, AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right,
                 bool in_isAllOptPresent)
    : AESetOperation(in_handler, std::move(in_left), std::move(in_right), in_isAllOptPresent, AE_LTC_UNION,
                     SE_ERR_INCOMPATIBLE_UNION_COLUMN_TYPES)
{
}

void AEUnion::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnion(this);
}

tolva_wstring AEUnion::GetLogString() const
{
    return tolva_wstring(L"AEUnion");
}
