// The base of the value nodes over one shared value operand (negation, rename, aggregates).
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Answers the type-related column questions of a one-operand node by asking the operand, through
// one checked accessor. Names, label and the other flags are not overridden here, so they still
// come from the node's own description. The rename casts throw by default.
const char AE_UNARY_VALUE_EXPR_UNIT[] = "AETree/Value/AEUnaryValueExpr";

} // namespace

// Callers pass their own name so that the exception tells which question failed. The result is a
// const reference, so each call on it picks the operand's virtual const overload.
const AEValueExpr& AEUnaryValueExpr::Operand(const char* in_operation) const
{
    const AEValueExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        SETHROW_INVALID_OPR(AE_UNARY_VALUE_EXPR_UNIT, in_operation);
    }
    return *operand;
}

DSIColumnSearchable AEUnaryValueExpr::GetSearchable() const
{
    return Operand("GetSearchable").GetSearchable();
}

tolva_uint32 AEUnaryValueExpr::GetColumnSize() const
{
    return Operand("GetColumnSize").GetColumnSize();
}

bool AEUnaryValueExpr::IsAutoUnique() const
{
    return Operand("IsAutoUnique").IsAutoUnique();
}

bool AEUnaryValueExpr::IsCaseSensitive() const
{
    return Operand("IsCaseSensitive").IsCaseSensitive();
}

DSINullable AEUnaryValueExpr::IsNullable() const
{
    return Operand("IsNullable").IsNullable();
}

DSICollatingCoercibility AEUnaryValueExpr::GetCollatingCoercibility() const
{
    return Operand("GetCollatingCoercibility").GetCollatingCoercibility();
}

SharedPtr<ICollation> AEUnaryValueExpr::GetCollation() const
{
    return Operand("GetCollation").GetCollation();
}

SqlTypeMetadata* AEUnaryValueExpr::GetMetadata() const
{
    return Operand("GetMetadata").GetMetadata();
}

// This is the operand's whole description, names included, so its m_name can differ from what
// GetName reports for this node.
const DSIColumnMetadata& AEUnaryValueExpr::GetColumnMetadata() const
{
    return Operand("GetColumnMetadata").GetColumnMetadata();
}

AERename* AEUnaryValueExpr::GetAsRename()
{
    SETHROW_INVALID_OPR(AE_UNARY_VALUE_EXPR_UNIT, "GetAsRename");
}

const AERename* AEUnaryValueExpr::GetAsRename() const
{
    SETHROW_INVALID_OPR(AE_UNARY_VALUE_EXPR_UNIT, "GetAsRename");
}
