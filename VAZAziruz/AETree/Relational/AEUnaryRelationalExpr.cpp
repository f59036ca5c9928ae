// The base of the relational nodes over one owned relational operand.
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

void AEUnaryRelationalExpr::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        SETHROW_INVALID_OPR("AETree/Relational/AEUnaryRelationalExpr", "SetDataNeeded");
    }
    operand->SetDataNeeded(in_column, in_needed);
}
