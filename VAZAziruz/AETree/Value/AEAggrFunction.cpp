// A call of a built-in aggregate with its set quantifier over one shared operand.
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Represents a built-in aggregate over one operand and works out the type and column description
// of its result. The constructor runs Validate, which checks the operand's type, and then
// InitializeMetadata, which asks the coercion handler first and falls back on EngineType.
// InitializeMetadata also records the operand's SQL type and signedness; UpdateMetadata compares
// the operand with that record and repeats both steps when they differ.
const char AE_AGGR_FUNCTION_UNIT[] = "AETree/Value/AEAggrFunction";

// The size COUNT reports.
const tolva_uint32 AE_COUNT_COLUMN_SIZE = 20;

bool AEIsBuiltInAggregate(SEAggrFunctionID in_functionID)
{
    // A range test, so it relies on the order of the enumeration: an identifier placed between
    // SE_FUNCT_AVG and SE_FUNCT_VAR_POP is accepted. COUNT(*) is turned away by name, as it has no
    // operand for this node to hold.
    return (SE_FUNCT_COUNT_STAR != in_functionID) && (in_functionID >= SE_FUNCT_AVG) &&
           (in_functionID <= SE_FUNCT_VAR_POP);
}

AutoPtr<SqlTypeMetadata> AENewAggregateType(tolva_int16 in_sqlType, bool in_isUnsigned)
{
    return AutoPtr<SqlTypeMetadata>(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED));
}

AutoPtr<SqlTypeMetadata> AEDecimalType(tolva_int16 in_precision, tolva_int16 in_scale)
{
    AutoPtr<SqlTypeMetadata> type = AENewAggregateType(SQL_DECIMAL, false);
    type->SetPrecision(in_precision);
    type->SetScale(in_scale);
    // The length repeats the precision: a DECIMAL(21,13) carries length 21.
    type->SetLengthOrIntervalPrecision(static_cast<tolva_unsigned_native>(in_precision));
    return type;
}

[[noreturn]] void AEThrowInvalidOperand(const SqlTypeMetadata& in_operand, const tolva_wstring& in_function)
{
    const tolva_wstring typeName =
        SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_operand.GetSqlType());
    // The message takes its parameters in this order, type name and then function.
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_OPERAND_TYPE_FOR_SET_FN),
                                    std::vector<tolva_wstring>{typeName, in_function}));
}

} // namespace

AEAggrFunction::AEAggrFunction(SEAggrFunctionID in_functionID, SESetQuantifier in_setQuantifier,
                               SharedPtr<AEValueExpr> in_operand, ICoercionHandler* in_coercionHandler)
    : AEUnaryValueExpr(std::move(in_operand)),
      m_functionID(in_functionID),
      m_setQuantifier(in_setQuantifier),
      m_coercionHandler(in_coercionHandler),
      m_typedOperandType(0),
      m_typedOperandUnsigned(false)
{
    if (!AEIsBuiltInAggregate(in_functionID))
    {
        AETHROW_INVALID_AET(AE_AGGR_FUNCTION_UNIT);
    }
    // Set before Validate, whose error for a refused operand quotes the function name.
    m_functionName = SEGetStringForAggrFn(in_functionID);
    m_hasDynamicParameterExpr = GetOperand()->HasDynamicParameterExpr();
    Validate();
    InitializeMetadata();
}

// The recorded operand type is copied too, so UpdateMetadata on the copy types it again only if
// its operand has changed since. Both nodes use the same coercion handler.
AEAggrFunction::AEAggrFunction(const AEAggrFunction& in_other)
    : AEUnaryValueExpr(in_other),
      m_functionID(in_other.m_functionID),
      m_functionName(in_other.m_functionName),
      m_setQuantifier(in_other.m_setQuantifier),
      m_coercionHandler(in_other.m_coercionHandler),
      m_typedOperandType(in_other.m_typedOperandType),
      m_typedOperandUnsigned(in_other.m_typedOperandUnsigned)
{
}

void AEAggrFunction::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitAggrFunction(this);
}

AEAggrFunction* AEAggrFunction::Clone() const
{
    return new AEAggrFunction(*this);
}

tolva_wstring AEAggrFunction::GetLogString() const
{
    tolva_wstring quantifier;
    switch (m_setQuantifier)
    {
    case SE_SQ_ALL: quantifier = SE_ALL_STR; break;
    case SE_SQ_DISTINCT: quantifier = SE_DISTINCT_STR; break;
    // A quantifier other than ALL or DISTINCT is a broken invariant, so even logging throws.
    default: TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR, SESourcePosition(AE_AGGR_FUNCTION_UNIT, __LINE__)));
    }
    return tolva_wstring("AEAggrFunction: ") + m_functionName + tolva_wstring(" ") + quantifier;
}

bool AEAggrFunction::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    if (AE_NT_VX_AGGR_FN != in_another->GetNodeType())
    {
        return false;
    }
    const AEAggrFunction& other = *in_another->GetAsValueExpr()->GetAsAggrFunction();
    // Only the function and the quantifier are compared here, not the operand: SUM(a) and SUM(b)
    // are equal by this test.
    return (m_functionID == other.m_functionID) && (m_setQuantifier == other.m_setQuantifier);
}

void AEAggrFunction::Validate()
{
    if (!AEIsBuiltInAggregate(m_functionID))
    {
        AETHROW_INVALID_AET(AE_AGGR_FUNCTION_UNIT);
    }
    const AEValueExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        SETHROW_INVALID_OPR(AE_AGGR_FUNCTION_UNIT, "Validate");
    }
    const SqlTypeMetadata& type = *operand->GetMetadata();
    bool accepted = true;
    switch (m_functionID)
    {
    case SE_FUNCT_AVG:
    case SE_FUNCT_SUM:
        // A list of refusals, so intervals pass; EngineType has a rule for them.
        accepted = !(type.IsBinaryType() || type.IsAnyCharacterType() || type.IsDateTimeType());
        break;
    case SE_FUNCT_MAX:
    // Text and datetimes pass here, unlike for SUM and AVG. COUNT below takes an operand of any
    // type.
    case SE_FUNCT_MIN: accepted = (SQL_LONGVARBINARY != type.GetSqlType()); break;
    case SE_FUNCT_COUNT: break;
    default:
        // The remaining functions list what they accept instead, so an interval, which SUM takes,
        // is refused.
        accepted = (SQL_BIT == type.GetSqlType()) || type.IsIntegerType() || type.IsExactNumericType() ||
                   type.IsApproximateNumericType();
        break;
    }
    if (!accepted)
    {
        AEThrowInvalidOperand(type, m_functionName);
    }
    AEUnaryValueExpr::Validate();
}

AutoPtr<SqlTypeMetadata> AEAggrFunction::EngineType(const SqlTypeMetadata& in_operand) const
{
    const tolva_int16 precision = in_operand.GetPrecision();
    const tolva_int16 scale = in_operand.GetScale();
    switch (m_functionID)
    {
    case SE_FUNCT_COUNT: return AENewAggregateType(SQL_BIGINT, true);
    case SE_FUNCT_MAX:
    // A copy, so that the result owns its type apart from the operand's.
    case SE_FUNCT_MIN: return AEUtils::CloneMetadata(&in_operand);
    case SE_FUNCT_SUM:
    case SE_FUNCT_AVG:
        if (in_operand.IsExactNumericType())
        {
            if (SE_FUNCT_SUM == m_functionID)
            {
                // Only the precision grows: a DECIMAL(10,2) operand keeps scale 2.
                return AEDecimalType(AE_MAX_EXACT_PRECISION, scale);
            }
            // Precision and scale grow by the same amount, at most 11, so the digits before the
            // point stay as they were. With a maximum of 21 or more, DECIMAL(10,2) becomes
            // DECIMAL(21,13), with 8 digits before the point in both. An operand already at the
            // maximum gains none.
            const tolva_int16 digits = std::min<tolva_int16>(11, AE_MAX_EXACT_PRECISION - precision);
            return AEDecimalType(precision + digits, scale + digits);
        }
        // A sum of integers stays exact: BIGINT, or NUMERIC over BIGINT.
        if ((SE_FUNCT_SUM == m_functionID) && (in_operand.IsIntegerType() || (SQL_BIT == in_operand.GetSqlType())))
        {
            return AEMetadataUtils::CoerceIntegerSumType(in_operand);
        }
        // Integers and bits arrive here only for AVG, since SUM has returned above.
        if (in_operand.IsApproximateNumericType() || in_operand.IsIntegerType() || (SQL_BIT == in_operand.GetSqlType()))
        {
            return AENewAggregateType(SQL_DOUBLE, false);
        }
        if (in_operand.IsIntervalType())
        {
            // The result keeps the operand's interval type and both of its precisions.
            AutoPtr<SqlTypeMetadata> type = AENewAggregateType(in_operand.GetSqlType(), false);
            type->SetLengthOrIntervalPrecision(in_operand.GetLengthOrIntervalPrecision());
            type->SetPrecision(precision);
            return type;
        }
        // Reached by operand types that Validate lets through but no rule above covers. The helper
        // never returns, so control cannot run on into the default case.
        AEThrowInvalidOperand(in_operand, m_functionName);
    default:
        if (in_operand.IsExactNumericType())
        {
            // The scale of a division of 38 digits by 10.
            return AEDecimalType(38, AEMetadataUtils::CalcScale(SE_OP_DIVIDE, 38, 10, scale, 0));
        }
        return AENewAggregateType(SQL_DOUBLE, false);
    }
}

void AEAggrFunction::InitializeMetadata()
{
    const AEValueExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        SETHROW_INVALID_OPR(AE_AGGR_FUNCTION_UNIT, "InitializeMetadata");
    }
    const SqlTypeMetadata& operandType = *operand->GetMetadata();
    AutoPtr<SqlTypeMetadata> type;
    if (nullptr != m_coercionHandler)
    {
        type = m_coercionHandler->CoerceAggrFunctionType(m_functionID, operandType);
    }
    // Without a handler, or when the handler gives no type, the engine's own rule decides.
    if (type.IsNull())
    {
        type = EngineType(operandType);
    }
    const DSIColumnMetadata& operandDescription = operand->GetColumnMetadata();
    AutoPtr<DSIColumnMetadata> description(operandDescription.Clone());
    // The clone starts as the operand's description; its names are cleared so that SUM(price) does
    // not pass for the column price of its table.
    description->m_unnamed = true;
    description->m_name = tolva_wstring::Empty();
    description->m_tableName = tolva_wstring::Empty();
    description->m_schemaName = tolva_wstring::Empty();
    description->m_catalogName = tolva_wstring::Empty();
    if (SE_FUNCT_COUNT == m_functionID)
    {
        description->m_charOrBinarySize = AE_COUNT_COLUMN_SIZE;
    }
    if (nullptr != m_coercionHandler)
    {
        // Called last, so the handler sees the cleared names and the COUNT size and can still
        // change them.
        m_coercionHandler->CoerceAggrFunctionColumnMetadata(m_functionID, operandDescription, *description);
    }
    // The members are set only after everything that can refuse the operand: a throw above leaves
    // the earlier type, description and recorded operand type in step with each other.
    m_typeMetadata = std::move(type);
    m_colMetadata = std::move(description);
    m_typedOperandType = operandType.GetSqlType();
    m_typedOperandUnsigned = operandType.IsUnsigned();
}

void AEAggrFunction::UpdateMetadata(DSIExtDataEngineContext&)
{
    const AEValueExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        SETHROW_INVALID_OPR(AE_AGGR_FUNCTION_UNIT, "UpdateMetadata");
    }
    const SqlTypeMetadata& type = *operand->GetMetadata();
    // A node typed over an INTEGER operand that has since become DECIMAL is typed again; with type
    // and signedness unchanged the stored metadata stays.
    if ((type.GetSqlType() != m_typedOperandType) || (type.IsUnsigned() != m_typedOperandUnsigned))
    {
        // Validate comes first because the new type may be one the function refuses: a SUM whose
        // operand became text throws here and keeps its old metadata.
        Validate();
        InitializeMetadata();
    }
}

tolva_uint32 AEAggrFunction::GetColumnSize() const
{
    // AEValueExpr is named explicitly here and in the two getters below, to pass over whatever the
    // unary base would answer: the result's type can differ from the operand's, as COUNT over text
    // is a BIGINT.
    return AEValueExpr::GetColumnSize();
}

SqlTypeMetadata* AEAggrFunction::GetMetadata() const
{
    return AEValueExpr::GetMetadata();
}

const DSIColumnMetadata& AEAggrFunction::GetColumnMetadata() const
{
    return AEValueExpr::GetColumnMetadata();
}
