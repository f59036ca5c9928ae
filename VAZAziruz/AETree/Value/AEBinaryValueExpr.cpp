// The base of +, -, * and / over two shared value operands.
#include "VAZAziruz/AETree/Value/AEBinaryValueExpr.h"

#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Passed to SETHROW_INVALID_ARG by the two operator switches below when a lookup code is none of
// the four operators.
const char AE_BINARY_VALUE_EXPR_UNIT[] = "AETree/Value/AEBinaryValueExpr";

// A character result of a concatenation longer than this is a long one.
const tolva_unsigned_native AE_LONGEST_SHORT_CONCATENATION = 4096;

// SQL_BIT is not asked for here; DeriveMetadata adds it separately where a bit may scale an
// interval.
bool AEIsNumber(const SqlTypeMetadata& in_type)
{
    return in_type.IsIntegerType() || in_type.IsExactNumericType() || in_type.IsApproximateNumericType();
}

// ODBC 3 and ODBC 2 use different codes for a timestamp, so both are accepted; testing one alone
// would drop the fraction digits of the other.
bool AEIsTimestamp(const SqlTypeMetadata& in_type)
{
    return (SQL_TYPE_TIMESTAMP == in_type.GetSqlType()) || (SQL_TIMESTAMP == in_type.GetSqlType());
}

bool AEIsTime(const SqlTypeMetadata& in_type)
{
    return (SQL_TYPE_TIME == in_type.GetSqlType()) || (SQL_TIME == in_type.GetSqlType());
}

// The digits of a second's fraction that an operand carries: those of a
// TIME, a TIMESTAMP or an interval ending in seconds; none for the rest.
tolva_int16 AESecondsPrecision(const SqlTypeMetadata& in_type)
{
    // Only these four interval codes end in seconds. The other intervals, such as DAY or YEAR TO
    // MONTH, fall through to the last line and count as 0 digits.
    switch (in_type.GetSqlType())
    {
    case SQL_INTERVAL_SECOND:
    case SQL_INTERVAL_DAY_TO_SECOND:
    case SQL_INTERVAL_HOUR_TO_SECOND:
    case SQL_INTERVAL_MINUTE_TO_SECOND: return in_type.GetPrecision();
    default: break;
    }
    return (AEIsTimestamp(in_type) || AEIsTime(in_type)) ? in_type.GetPrecision() : 0;
}

// The table gives a type to VARCHAR - TIMESTAMP and TIMESTAMP - CHAR, but
// no computation subtracts between text and a datetime: such a pair is
// refused as the table refuses the other text and datetime differences.
void AERefuseTextDatetimeDifference(AELookupTableCode in_code, const SqlTypeMetadata& in_left,
                                    const SqlTypeMetadata& in_right)
{
    // Only a subtraction with text on one side and a datetime on the other goes on to the throw.
    // Text minus text, datetime minus datetime and every other operator return here.
    if ((AE_LTC_SUBTRACT != in_code) ||
        !((in_left.IsAnyCharacterType() && in_right.IsDateTimeType()) ||
          (in_left.IsDateTimeType() && in_right.IsAnyCharacterType())))
    {
        return;
    }
    SqlDataTypeUtilities* types = SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_BINARY_OPERAND_TYPES),
                                    std::vector<tolva_wstring>{types->GetStringForSqlType(in_left.GetSqlType()),
                                                               types->GetStringForSqlType(in_right.GetSqlType()),
                                                               AESqlTypesLookupTable::GetStringForLUTCode(in_code)}));
}

// The data store's type for the operator, or null.
ICoercionHandler::CoercedType AEHandlerType(ICoercionHandler& in_handler, AELookupTableCode in_code,
                                            const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                                            tolva_uint32 in_leftSize, tolva_uint32 in_rightSize)
{
    // A null answer is not an error: DeriveMetadata then falls back to the lookup table. A code
    // outside the four operators throws.
    switch (in_code)
    {
    case AE_LTC_ADD: return in_handler.CoercePlusType(in_left, in_right, in_leftSize, in_rightSize);
    case AE_LTC_SUBTRACT: return in_handler.CoerceMinusType(in_left, in_right, in_leftSize, in_rightSize);
    case AE_LTC_MULTIPLY: return in_handler.CoerceMultiplyType(in_left, in_right, in_leftSize, in_rightSize);
    case AE_LTC_DIVIDE: return in_handler.CoerceDivideType(in_left, in_right, in_leftSize, in_rightSize);
    default: SETHROW_INVALID_ARG(AE_BINARY_VALUE_EXPR_UNIT);
    }
}

// Lets the data store adjust a description that the general rules have already filled, so
// io_result is both input and output.
void AEHandlerColumnMetadata(ICoercionHandler& in_handler, AELookupTableCode in_code, const DSIColumnMetadata& in_left,
                             const DSIColumnMetadata& in_right, DSIColumnMetadata& io_result)
{
    switch (in_code)
    {
    case AE_LTC_ADD: in_handler.CoercePlusColumnMetadata(in_left, in_right, io_result); return;
    case AE_LTC_SUBTRACT: in_handler.CoerceMinusColumnMetadata(in_left, in_right, io_result); return;
    case AE_LTC_MULTIPLY: in_handler.CoerceMultiplyColumnMetadata(in_left, in_right, io_result); return;
    case AE_LTC_DIVIDE: in_handler.CoerceDivideColumnMetadata(in_left, in_right, io_result); return;
    default: SETHROW_INVALID_ARG(AE_BINARY_VALUE_EXPR_UNIT);
    }
}

} // namespace

AEBinaryValueExpr::AEBinaryValueExpr(ICoercionHandler* in_coercionHandler, AELookupTableCode in_lookupCode,
                                     SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
    : Block(std::move(in_left), std::move(in_right)),
      m_coercionHandler(in_coercionHandler),
      m_lookupCode(in_lookupCode),
      m_convertOperands(true)
{
    // The node depends on a parameter as soon as one operand does. The result type is not derived
    // here; m_convertOperands holds true only until AdoptTyping sets the derived value.
    m_hasDynamicParameterExpr = GetLeftOperand()->HasDynamicParameterExpr() ||
                                GetRightOperand()->HasDynamicParameterExpr();
}

// The handler is held as a plain pointer, so a copy and its source use the same handler object.
AEBinaryValueExpr::AEBinaryValueExpr(const AEBinaryValueExpr& in_other)
    : Block(in_other),
      m_coercionHandler(in_other.m_coercionHandler),
      m_lookupCode(in_other.m_lookupCode),
      m_convertOperands(in_other.m_convertOperands)
{
}

// Changes the literal operand itself, not a copy, and the change stays even if the derivation that
// follows throws. When both operands are literals only the left one is retyped.
void AEBinaryValueExpr::RetypeLiteralOperand()
{
    AEValueExpr& left = *GetLeftOperand();
    AEValueExpr& right = *GetRightOperand();
    const bool leftIsLiteral = (AE_NT_VX_LITERAL == left.GetNodeType());
    if (!leftIsLiteral && (AE_NT_VX_LITERAL != right.GetNodeType()))
    {
        return;
    }
    SqlTypeMetadata* leftType = left.GetMetadata();
    SqlTypeMetadata* rightType = right.GetMetadata();
    TOLVA_ASSERT_AS(leftType, "lMeta");
    TOLVA_ASSERT_AS(rightType, "rMeta");
    // Compares type codes only: two DECIMAL operands of different precision are left alone. A pair
    // with a non-number, such as a date and an integer, is left alone too.
    if ((leftType->GetSqlType() == rightType->GetSqlType()) || !AEIsNumber(*leftType) || !AEIsNumber(*rightType))
    {
        return;
    }
    // Looked up while both operands still have their first types, because the update below changes
    // one of them.
    const tolva_int16 common = AESqlTypesLookupTable::GetEntry(m_lookupCode, leftType, rightType);
    // The literal takes an exact type of the other side as it is, so that
    // it does not widen the result's digits; else the common type.
    if (leftIsLiteral)
    {
        // With a DECIMAL on the right, an INTEGER literal on the left becomes a DECIMAL; with a
        // DOUBLE on the right it takes whatever common type the table gives for the pair.
        left.GetAsLiteral()->UpdateSqlType(rightType->IsExactNumericType() ? rightType->GetSqlType() : common);
    }
    else
    {
        right.GetAsLiteral()->UpdateSqlType(leftType->IsExactNumericType() ? leftType->GetSqlType() : common);
    }
}

// The result type and description derived from the operands' current types.
struct AEBinaryValueExpr::Typing
{
    AutoPtr<SqlTypeMetadata> m_type;
    AutoPtr<DSIColumnMetadata> m_description;
    // Stays true on the untyped NULL path, which returns without setting it.
    bool m_convertOperands = true;
    bool m_isUntypedNull = false;
};

void AEBinaryValueExpr::InitializeMetadata()
{
    Typing typing;
    DeriveMetadata(typing);
    AdoptTyping(typing);
}

// Moves both objects out, so io_typing must not be read afterwards. The four members are replaced
// together because they describe one derivation.
void AEBinaryValueExpr::AdoptTyping(Typing& io_typing)
{
    m_typeMetadata = std::move(io_typing.m_type);
    m_colMetadata = std::move(io_typing.m_description);
    m_convertOperands = io_typing.m_convertOperands;
    m_isUntypedNull = io_typing.m_isUntypedNull;
}

// Works in order: retype a literal, settle an untyped NULL, ask the data store's handler, fall
// back to the lookup table, then build the column description. The node's own members are not
// touched, so a throw on the way leaves its earlier type and description in place.
void AEBinaryValueExpr::DeriveMetadata(Typing& out_typing)
{
    // Must run before any type or size is read below, since it may change an operand's type.
    RetypeLiteralOperand();
    AEValueExpr& left = *GetLeftOperand();
    AEValueExpr& right = *GetRightOperand();
    const SEOperatorID operatorId = AESqlTypesLookupTable::LUTCodeToOperatorID(m_lookupCode);

    // Settled before the handler and the table are consulted, so neither has to type a NULL. NULL
    // + an INTEGER column, for example, gets a copy of the column's INTEGER type.
    if (left.IsUntypedNull() || right.IsUntypedNull())
    {
        // NULL in, NULL out: the type of the operand that is not the NULL
        // (the right one when both are).
        const AEValueExpr& typed = left.IsUntypedNull() ? right : left;
        AutoPtr<SqlTypeMetadata> type(typed.GetMetadata()->Clone());
        AutoPtr<DSIColumnMetadata> description(typed.GetColumnMetadata().Clone());
        // The description was copied from an operand, but the result is an expression and must not
        // carry that operand's column name.
        description->m_name.Clear();
        description->m_unnamed = true;
        out_typing.m_type = std::move(type);
        out_typing.m_description = std::move(description);
        out_typing.m_isUntypedNull = true;
        return;
    }

    const SqlTypeMetadata& leftType = *left.GetMetadata();
    const SqlTypeMetadata& rightType = *right.GetMetadata();
    const tolva_uint32 leftSize = left.GetColumnSize();
    const tolva_uint32 rightSize = right.GetColumnSize();
    AutoPtr<SqlTypeMetadata> type;
    bool convertOperands = true;
    tolva_unsigned_native length = 0;
    // A type from the handler is taken as it comes: the whole table branch below is skipped, and
    // only its length is read, for the column description.
    if (nullptr != m_coercionHandler)
    {
        type = AEHandlerType(*m_coercionHandler, m_lookupCode, leftType, rightType, leftSize, rightSize);
        if (!type.IsNull())
        {
            length = type->GetLengthOrIntervalPrecision();
        }
    }
    if (type.IsNull())
    {
        tolva_int16 resultType = AESqlTypesLookupTable::GetEntry(m_lookupCode, &leftType, &rightType);
        // Reached only when the handler gave no type, so a data store that types such a pair
        // itself is not refused.
        AERefuseTextDatetimeDifference(m_lookupCode, leftType, rightType);
        const bool scales = (AE_LTC_MULTIPLY == m_lookupCode) || (AE_LTC_DIVIDE == m_lookupCode);
        const auto isScalar = [](const SqlTypeMetadata& in_type) {
            return AEIsNumber(in_type) || (SQL_BIT == in_type.GetSqlType());
        };
        // These operands keep their own types. In TIMESTAMP + INTERVAL DAY the interval is an
        // amount to move by, and in INTERVAL * 2 the 2 is a factor; neither means anything as a
        // value of the result type. Adding two intervals still converts.
        if (leftType.IsDateTimeType() || rightType.IsDateTimeType() ||
            (scales && ((leftType.IsIntervalType() && isScalar(rightType)) ||
                        (rightType.IsIntervalType() && isScalar(leftType)))))
        {
            convertOperands = false;
        }
        type = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(resultType, false,
                                                                                                TDW_BUFFER_OWNED);
        if (type->IsExactNumericType())
        {
            const tolva_int16 precision = AEMetadataUtils::CalcPrecision(
                operatorId, leftType.GetPrecision(), rightType.GetPrecision(), leftType.GetScale(), rightType.GetScale());
            const tolva_int16 scale = AEMetadataUtils::CalcScale(operatorId, leftType.GetPrecision(),
                                                                 rightType.GetPrecision(), leftType.GetScale(),
                                                                 rightType.GetScale());
            // The precision becomes an unsigned length just below, where a negative value would
            // turn into a huge one.
            TOLVA_ASSERT(precision >= 0);
            type->SetPrecision(precision);
            type->SetScale(scale);
            length = static_cast<tolva_unsigned_native>(precision);
        }
        else if (type->IsIntervalType())
        {
            // An interval scaled by a number keeps its fractional digits.
            tolva_int16 fraction = std::max(leftType.GetPrecision(), rightType.GetPrecision());
            // A number's precision counts all its digits, not fractional seconds. For INTERVAL
            // SECOND(2) * DECIMAL(10,2) the maximum would be 10; taking the interval's side gives
            // 2. Two intervals of 2 and 3 digits keep the maximum, 3.
            if (!rightType.IsIntervalType())
            {
                fraction = leftType.GetPrecision();
            }
            else if (!leftType.IsIntervalType())
            {
                fraction = rightType.GetPrecision();
            }
            type->SetPrecision(fraction);
            type->SetScale(0);
            // The same for every interval typed here, whatever the lengths of the operands.
            length = 9;
        }
        else
        {
            // A datetime moved by an interval keeps the finer of the two
            // fractions, as SQL-92 types it: TIMESTAMP(1) + INTERVAL
            // SECOND(2) is a TIMESTAMP(2).
            const tolva_int16 precision = std::max(AESecondsPrecision(leftType), AESecondsPrecision(rightType));
            // The result counts as unsigned only when both operands are.
            const bool isSigned = !(leftType.IsUnsigned() && rightType.IsUnsigned());
            length = AEMetadataUtils::CalcColumnSize(resultType, isSigned, leftSize, rightSize, operatorId);
            // A length of 4096 keeps the table's type; 4097 switches to the long type of the same
            // character width. The type object is replaced here, before precision and length are
            // set, so that nothing set is lost.
            if (type->IsAnyCharacterType() && (length > AE_LONGEST_SHORT_CONCATENATION))
            {
                resultType = type->IsWideCharacterType() ? SQL_WLONGVARCHAR : SQL_LONGVARCHAR;
                type = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
                    resultType, false, TDW_BUFFER_OWNED);
            }
            // The precision is set for TIME and TIMESTAMP results only. TIMESTAMP(3) + INTERVAL
            // DAY stays at 3, because the interval counts as 0.
            if (AEIsTimestamp(*type) || AEIsTime(*type))
            {
                type->SetPrecision(precision);
                type->SetScale(0);
            }
        }
        // Comes after the possible switch to a long type, so the length lands on the object that
        // is kept.
        type->SetLengthOrIntervalPrecision(length);
        AEMetadataUtils::CalcOctetLength(operatorId, length, &leftType, &rightType, type.Get());
    }

    AutoPtr<DSIColumnMetadata> description(new DSIColumnMetadata());
    // Throws when the length does not fit in 32 bits, rather than storing a cut-off size.
    description->m_charOrBinarySize =
        tolva_number_cast_throw<tolva_uint32>(length, __func__, __FILE__, __LINE__);
    AEMetadataUtils::CoerceColumnMetadata(operatorId, left.GetColumnMetadata(), right.GetColumnMetadata(),
                                          *description);
    // The handler comes last and so has the final word on the description, even when the type
    // itself came from the table.
    if (nullptr != m_coercionHandler)
    {
        AEHandlerColumnMetadata(*m_coercionHandler, m_lookupCode, left.GetColumnMetadata(),
                                right.GetColumnMetadata(), *description);
    }
    // Filled only once nothing more can fail, so out_typing never holds half a result.
    out_typing.m_type = std::move(type);
    out_typing.m_description = std::move(description);
    out_typing.m_convertOperands = convertOperands;
}

void AEBinaryValueExpr::UpdateMetadata(DSIExtDataEngineContext&)
{
    // Derived in full: a bound marker may change the precision or scale of
    // the result without changing its type code.
    Typing typing;
    DeriveMetadata(typing);
    // The null test comes first because the comparison reads the current type. The two flags are
    // compared apart from it, as they are not passed to IsSameTyping. When nothing differs the old
    // objects stay, and pointers to them remain valid.
    if (m_typeMetadata.IsNull() || (m_isUntypedNull != typing.m_isUntypedNull) ||
        (m_convertOperands != typing.m_convertOperands) ||
        !AEMetadataUtils::IsSameTyping(*m_typeMetadata, *m_colMetadata, *typing.m_type, *typing.m_description))
    {
        AdoptTyping(typing);
    }
}

bool AEBinaryValueExpr::IsEquivalentEitherWay(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // The node itself must match before its operands count, and the child count is checked before
    // children 0 and 1 are read.
    if (!IsEqual(in_another) || (2 != in_another->GetChildCount()))
    {
        return false;
    }
    const AENode* left = GetChild(0);
    const AENode* right = GetChild(1);
    const AENode* otherLeft = in_another->GetChild(0);
    const AENode* otherRight = in_another->GetChild(1);
    // With an operand absent there is nothing to swap, so the base class's comparison decides.
    if ((nullptr == left) || (nullptr == right) || (nullptr == otherLeft) || (nullptr == otherRight))
    {
        return AENode::IsEquivalent(in_another);
    }
    // Makes a + b equivalent to b + a. Regrouping is not recognised: (a + b) + c and a + (b + c)
    // pair their operands differently and do not match.
    return (left->IsEquivalent(otherLeft) && right->IsEquivalent(otherRight)) ||
           (left->IsEquivalent(otherRight) && right->IsEquivalent(otherLeft));
}
