/*
 * Checks the arguments of scalar functions, reads literal ones and works out argument and result
 * types. The count checks treat a missing list as empty, and positions start at 1. The literal
 * readers look through one unary minus, convert the literal's text and turn a failed conversion
 * into an SQL error; they assert that a literal is there, so a caller asks HasDirectLiteralChild
 * first. The type helpers treat a parameter as CHAR of length 255 and create the metadata for
 * string results.
 */
#include "VAZAziruz/AEBuilder/Value/AEScalarFnArguments.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AENegate.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The longest variable-length string that is not a long one.
const tolva_unsigned_native AE_FN_MAX_SHORT_STRING = 4097;

[[noreturn]] void AEThrowArgCount(const tolva_wstring& in_name)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_ARG_COUNT),
                                    std::vector<tolva_wstring>(1, in_name)));
}

[[noreturn]] void AEThrowLiteralError(SESqlErrorType in_type, const tolva_wstring& in_text)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type), std::vector<tolva_wstring>(1, in_text)));
}

// The direct literal of the argument, which must be one.
const AELiteral& AERequireDirectLiteral(const AEValueExpr* in_argument, bool& out_isNegated)
{
    const AELiteral* literal = GetDirectLiteral(in_argument, out_isNegated);
    TOLVA_ASSERT(literal);
    return *literal;
}

} // namespace

// Counting a null list as 0 lets the count checks serve a call without arguments with no null test
// of their own.
size_t Tolva::VAZAziruz::AEArgumentCount(const AEValueList* in_arguments)
{
    return (nullptr == in_arguments) ? 0 : in_arguments->GetChildCount();
}

AEValueExpr* Tolva::VAZAziruz::AEArgument(const AEValueList* in_arguments, size_t in_position)
{
    // Argument 1 is node 0 of the list. Position 0, a position past the end and a null list all
    // fail here, so the argument count has to be checked before arguments are fetched.
    TOLVA_ASSERT((0 < in_position) && (in_position <= AEArgumentCount(in_arguments)));
    AEValueExpr* argument = in_arguments->GetNode(in_position - 1);
    TOLVA_ASSERT(argument);
    return argument;
}

void Tolva::VAZAziruz::CheckNumArgs(const AEValueList* in_arguments, size_t in_count, const tolva_wstring& in_name)
{
    if (AEArgumentCount(in_arguments) != in_count)
    {
        AEThrowArgCount(in_name);
    }
}

// The bound is inclusive, as in CheckMaxNumArgs: a function of two or three arguments asks for a
// minimum of 2 and a maximum of 3.
void Tolva::VAZAziruz::CheckMinNumArgs(const AEValueList* in_arguments, size_t in_count, const tolva_wstring& in_name)
{
    if (AEArgumentCount(in_arguments) < in_count)
    {
        AEThrowArgCount(in_name);
    }
}

void Tolva::VAZAziruz::CheckMaxNumArgs(const AEValueList* in_arguments, size_t in_count, const tolva_wstring& in_name)
{
    if (AEArgumentCount(in_arguments) > in_count)
    {
        AEThrowArgCount(in_name);
    }
}

SqlTypeMetadata* Tolva::VAZAziruz::GetOperandMetadata(AEValueExpr* in_argument)
{
    TOLVA_ASSERT(in_argument);
    // A unary minus reports its operand's type, but for an unsigned operand,
    // whose negation is signed: its own answer is the one to take.
    return in_argument->GetMetadata();
}

const DSIColumnMetadata& Tolva::VAZAziruz::GetOperandColumnMetadata(AEValueExpr* in_argument)
{
    TOLVA_ASSERT(in_argument);
    // Here the operand answers for the minus, unlike in GetOperandMetadata. One minus is removed
    // at most, so for -(-c) the inner minus is asked.
    if (AE_NT_VX_NEGATE == in_argument->GetNodeType())
    {
        AEValueExpr* operand = in_argument->GetAsUnaryValueExpr()->GetOperand();
        TOLVA_ASSERT(operand);
        return operand->GetColumnMetadata();
    }
    return in_argument->GetColumnMetadata();
}

// Looks through one minus at most: 5 gives its literal and false, -5 gives the literal 5 and true,
// and -(-5) gives null although out_isNegated is true. The flag therefore has a meaning only when
// the result is not null.
const AELiteral* Tolva::VAZAziruz::GetDirectLiteral(const AEValueExpr* in_argument, bool& out_isNegated)
{
    TOLVA_ASSERT(in_argument);
    out_isNegated = false;
    const AEValueExpr* candidate = in_argument;
    if (AE_NT_VX_NEGATE == in_argument->GetNodeType())
    {
        out_isNegated = true;
        candidate = in_argument->GetAsUnaryValueExpr()->GetOperand();
        TOLVA_ASSERT(candidate);
    }
    return (AE_NT_VX_LITERAL == candidate->GetNodeType()) ? candidate->GetAsLiteral() : nullptr;
}

// The sign is dropped, as only the presence of a literal matters here.
bool Tolva::VAZAziruz::HasDirectLiteralChild(const AEValueExpr* in_argument)
{
    bool isNegated = false;
    return nullptr != GetDirectLiteral(in_argument, isNegated);
}

double Tolva::VAZAziruz::GetDoubleLiteralValue(const AEValueExpr* in_argument)
{
    bool isNegated = false;
    const AELiteral& literal = AERequireDirectLiteral(in_argument, isNegated);
    double value = 0.0;
    try
    {
        // The sign is a node of its own and not part of the text: -1.5 is read as 1.5 and negated
        // at the end. The error accordingly quotes the text without its minus.
        value = NumberConverter::ConvertWStringToDouble(literal.GetLiteralValue(), true);
    }
    catch (const ErrorException&)
    {
        AEThrowLiteralError(SE_ERR_SCALAR_FN_LITERAL_ERROR, literal.GetLiteralValue());
    }
    return isNegated ? -value : value;
}

tolva_int32 Tolva::VAZAziruz::GetIntegerLiteralValue(const AEValueExpr* in_argument)
{
    bool isNegated = false;
    const AELiteral& literal = AERequireDirectLiteral(in_argument, isNegated);
    tolva_int32 value = 0;
    try
    {
        value = NumberConverter::ConvertWStringToInt32(literal.GetLiteralValue(), true);
    }
    catch (const ErrorException&)
    {
        AEThrowLiteralError(SE_ERR_SCALAR_FN_INTEGER_LITERAL_ERROR, literal.GetLiteralValue());
    }
    // The negation of the most negative value stays in range only as its
    // own text: -2147483648 is read as 2147483648 and refused above.
    return isNegated ? -value : value;
}

TDWTimestamp Tolva::VAZAziruz::GetTimestampLiteralValue(const AEValueExpr* in_argument)
{
    bool isNegated = false;
    const AELiteral& literal = AERequireDirectLiteral(in_argument, isNegated);
    const tolva_wstring& text = literal.GetLiteralValue();
    // Used for the error messages only, so that they show the argument with its sign, as in
    // -2020-13-01.
    tolva_wstring shown(isNegated ? tolva_wstring(L"-") : tolva_wstring());
    shown += text;
    try
    {
        if (!isNegated)
        {
            return TDWTimestamp(text, true);
        }
        // A signed timestamp is read without its sign.
        TDWTimestamp value(text, false);
        // Validity is asked for explicitly on this path, which lets the error carry the signed
        // text; the unsigned path above leaves the check to the constructor.
        if (!value.IsValid())
        {
            TOLVA_THROW(SupportException(SupportError(TL_ERR_INVALID_TIMESTAMP_FORMAT),
                                         std::vector<tolva_wstring>(1, shown)));
        }
        return value;
    }
    catch (const ErrorException&)
    {
        AEThrowLiteralError(SE_ERR_SCALAR_FN_LITERAL_ERROR, shown);
    }
}

AETypeAndLength Tolva::VAZAziruz::GetTypeAndLength(AEValueExpr* in_argument)
{
    TOLVA_ASSERT(in_argument);
    // A parameter's own metadata is not consulted. The answer agrees with the type and size
    // AEArgumentType gives for a parameter.
    if (AE_NT_VX_PARAMETER == in_argument->GetNodeType())
    {
        return {SQL_CHAR, 255};
    }
    const SqlTypeMetadata* type = GetOperandMetadata(in_argument);
    TOLVA_ASSERT(type);
    return {type->GetSqlType(), type->GetLengthOrIntervalPrecision()};
}

// The placeholder type is made once and owned by this object, because Type returns a reference
// that must stay valid after the call. The argument is only pointed to, so it has to outlive this
// object. Both lengths are 255, as a CHAR is counted here at one octet per character.
AEArgumentType::AEArgumentType(AEValueExpr* in_argument) : m_argument(in_argument)
{
    TOLVA_ASSERT(in_argument);
    if (AE_NT_VX_PARAMETER == in_argument->GetNodeType())
    {
        m_placeholder = AECreateType(SQL_CHAR);
        m_placeholder->SetLengthOrIntervalPrecision(255);
        m_placeholder->SetOctetLength(255);
    }
}

const SqlTypeMetadata& AEArgumentType::Type() const
{
    if (IsParameter())
    {
        return *m_placeholder;
    }
    const SqlTypeMetadata* type = m_argument->GetMetadata();
    TOLVA_ASSERT(type);
    return *type;
}

// The size for a parameter must match the length set on the placeholder in the constructor.
tolva_uint32 AEArgumentType::ColumnSize() const
{
    return IsParameter() ? 255 : m_argument->GetColumnSize();
}

bool Tolva::VAZAziruz::ValidateIntervalType(const tolva_wstring& in_keyword)
{
    // The list holds addresses of the keyword constants, so no string is copied for the
    // comparison.
    for (const tolva_wstring* keyword :
         {&SE_SCALAR_INTERVAL_FRACTION, &SE_SCALAR_INTERVAL_SECOND, &SE_SCALAR_INTERVAL_MINUTE, &SE_SCALAR_INTERVAL_HOUR,
          &SE_SCALAR_INTERVAL_DAY, &SE_SCALAR_INTERVAL_WEEK, &SE_SCALAR_INTERVAL_MONTH, &SE_SCALAR_INTERVAL_QUARTER,
          &SE_SCALAR_INTERVAL_YEAR})
    {
        if (in_keyword.IsEqual(*keyword, false))
        {
            return true;
        }
    }
    return false;
}

AutoPtr<SqlTypeMetadata> Tolva::VAZAziruz::AECreateType(tolva_int16 in_sqlType)
{
    // The factory's result is wrapped at once, which makes the caller its owner and frees it if a
    // later step throws.
    return AutoPtr<SqlTypeMetadata>(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType));
}

// The family of in_type picks narrow or wide text and in_length picks the short or long variant;
// fixed-length types become variable ones. CHAR with 10 gives VARCHAR of 10 characters and 10
// octets, VARCHAR with 5000 gives LONGVARCHAR, and WCHAR with 10 gives WVARCHAR of 10 characters
// and 20 octets.
AutoPtr<SqlTypeMetadata> Tolva::VAZAziruz::CreateStringMetadata(tolva_int16 in_type, tolva_unsigned_native in_length)
{
    // The limit itself is still short: 4097 stays a VARCHAR and 4098 becomes a LONGVARCHAR.
    const bool isShort = in_length <= AE_FN_MAX_SHORT_STRING;
    if ((SQL_CHAR == in_type) || (SQL_VARCHAR == in_type) || (SQL_LONGVARCHAR == in_type))
    {
        AutoPtr<SqlTypeMetadata> result(AECreateType(isShort ? SQL_VARCHAR : SQL_LONGVARCHAR));
        result->SetOctetLength(static_cast<tolva_signed_native>(in_length));
        result->SetLengthOrIntervalPrecision(in_length);
        return result;
    }
    // Wide types and types that are not character types share this result; they differ only in the
    // lengths and encoding set below.
    AutoPtr<SqlTypeMetadata> result(AECreateType(isShort ? SQL_WVARCHAR : SQL_WLONGVARCHAR));
    if ((SQL_WCHAR == in_type) || (SQL_WVARCHAR == in_type) || (SQL_WLONGVARCHAR == in_type))
    {
        result->SetEncoding(ENC_UTF16_LE);
        // The encoding is fixed to UTF-16 just above, so each unit of length takes two octets.
        result->SetOctetLength(static_cast<tolva_signed_native>(2 * in_length));
        result->SetLengthOrIntervalPrecision(in_length);
        return result;
    }
    // The text of a value of another type.
    const tolva_unsigned_native length = 256;
    tolva_signed_native octets = static_cast<tolva_signed_native>(length);
    // The octet length follows the encoding the factory reports for wide text: 256 characters take
    // 512 octets in UTF-16, 1024 in UTF-32 and 256 in another encoding.
    switch (SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->GetSqlWCharEncoding())
    {
    case ENC_UTF16_LE:
    case ENC_UTF16_BE:
        octets = 2 * length;
        break;
    case ENC_UTF32_LE:
    case ENC_UTF32_BE:
        octets = 4 * length;
        break;
    default:
        break;
    }
    result->SetOctetLength(octets);
    result->SetLengthOrIntervalPrecision(length);
    return result;
}

// Coercible is the weakest claim to a collation among values that have one: in a comparison it
// gives way to the collation of a column. The fields not set here keep what the constructor gave
// them.
AutoPtr<DSIColumnMetadata> Tolva::VAZAziruz::AECreateCoercibleColumnMetadata(tolva_uint32 in_size)
{
    AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
    metadata->m_collatingCoercibility = DSI_COLLATING_COERCIBLE;
    metadata->m_charOrBinarySize = in_size;
    return metadata;
}
