// EXCEPT [ALL].
#include "VAZAziruz/AETree/Relational/AEExcept.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Gives the shared set operation what is particular to EXCEPT: the AE_LTC_EXCEPT rule and the
// error reported for incompatible column types. Operands, the ALL option and the coercion handler
// go straight to the base.
AEExcept::AEExcept(ICoercionHandler* in_handler, AutoPtr<AERelationalExpr> in_left,
                   AutoPtr<AERelationalExpr> in_right, bool in_isAllOptPresent)
    : AESetOperation(in_handler, std::move(in_left), std::move(in_right), in_isAllOptPresent, AE_LTC_EXCEPT,
                     SE_ERR_INCOMPATIBLE_EXCEPT_COLUMN_TYPES)
{
}

void AEExcept::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitExcept(this);
}

tolva_wstring AEExcept::GetLogString() const
{
    return tolva_wstring(L"AEExcept");
}
