// A constant written in the statement.
#include "VAZAziruz/AETree/Value/AELiteral.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <limits>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Derives a literal's SQL type from its text. The constructor strips the quotes,
// GetSqlTypeForLiteral picks a type with precision and scale, and the three-argument UpdateSqlType
// builds the metadata and resets the literal kind to match. The kind therefore follows the type:
// an integer too large for BIGINT ends up as a decimal literal. The one-argument UpdateSqlType can
// retype the node later by reading the stored text again, and equality and logging then see the
// new kind.
const char AE_LITERAL_UNIT[] = "AETree/Value/AELiteral";

// The digits after the last "." of a time or timestamp text; 0 without one.
tolva_int16 AEFractionDigits(const tolva_wstring& in_text)
{
    tolva_wstring trimmed(in_text);
    // Trailing blanks would otherwise be counted as fraction digits.
    trimmed.RTrim();
    const tolva_int32 dot = trimmed.FindLast(tolva_wstring("."));
    if (dot < 0)
    {
        return 0;
    }
    // For 12:30:15.250 the length is 12 and the dot is at 8, which gives 12 - 8 - 1 = 3 digits.
    return tolva_number_cast_throw<tolva_int16>(trimmed.GetLength() - dot - 1, __func__, __FILE__, __LINE__);
}

// The exact numeric value of a number's text; false when it cannot be held
// (more than the exact numbers' digits), other parse failures thrown.
bool AEParseExactNumber(const tolva_wstring& in_text, tolva_int16& out_precision, tolva_int16& out_scale)
{
    TDWExactNumericType value;
    try
    {
        value.Set(in_text, true);
    }
    catch (const ErrorException& e)
    {
        // Only this error means "too many digits" and becomes false, which lets the caller choose
        // between DOUBLE and an error. Text that is no number at all must still fail.
        if (e.GetMessageKeyOrText() == tolva_wstring("TDWNumericOutOfRangeError"))
        {
            return false;
        }
        throw;
    }
    out_precision = value.GetPrecision();
    // A negative scale is reported as 0, so the type built from it never has a scale below zero.
    out_scale = static_cast<tolva_int16>(std::max<tolva_int32>(0, value.GetScale()));
    return true;
}

// The characters of a character literal as its type counts them: code
// units in UTF-16, code points in UTF-32, else bytes in the encoding.
tolva_unsigned_native AECharacterLength(const tolva_wstring& in_text, EncodingType in_encoding)
{
    switch (in_encoding)
    {
    case ENC_UTF16_LE:
    case ENC_UTF16_BE: return static_cast<tolva_unsigned_native>(in_text.GetLength());
    case ENC_UTF32_LE:
    case ENC_UTF32_BE:
    {
        tolva_unsigned_native points = 0;
        for (tolva_int32 i = 0; i < in_text.GetLength(); ++i)
        {
            const char16_t unit = in_text.CodeUnitAt(i);
            // The low half of a surrogate pair is skipped, so a pair counts once, at its high
            // half: the letter a followed by D83D DE00 is three code units but two code points.
            points += ((unit >= 0xDC00) && (unit <= 0xDFFF)) ? 0 : 1;
        }
        return points;
    }
    // The text is converted first because the byte count depends on the encoding: an e with an
    // acute accent takes two bytes in UTF-8.
    default: return static_cast<tolva_unsigned_native>(in_text.GetAsAnsiString(in_encoding).size());
    }
}

// Gives null for a kind without a name, which GetLogString turns into an exception.
const char* AELiteralKindName(PSLiteralType in_kind, bool in_isUnsigned)
{
    switch (in_kind)
    {
    case PS_LITERAL_APPROXNUM: return "Approximate Numeric Literal";
    case PS_LITERAL_BINARY: return "Binary Literal";
    case PS_LITERAL_CHARSTR: return "Character String Literal";
    case PS_LITERAL_KEYWORD: return "SQL Data Type Keyword Literal";
    case PS_LITERAL_DATE: return "Date Literal";
    case PS_LITERAL_DECIMAL: return "Decimal Numeric Literal";
    case PS_LITERAL_GUID: return "Guid Literal";
    case PS_LITERAL_TIME: return "Time Literal";
    case PS_LITERAL_TIMESTAMP: return "Date Time Literal";
    case PS_LITERAL_USINT: return in_isUnsigned ? "Unsigned Integer Literal" : "Signed Integer Literal";
    default: return nullptr;
    }
}

} // namespace

AELiteral::AELiteral(PSLiteralType in_literalType, const tolva_wstring& in_text, bool in_wide, bool in_isUnsigned)
    : m_literalType(in_literalType), m_value(in_text), m_sqlType(0), m_isUnsigned(in_isUnsigned)
{
    // Tested before the quotes are stripped, so a quoted empty string '' is accepted while a text
    // with no characters is refused.
    if (in_text.IsEmpty())
    {
        SETHROW_INVALID_ARG(AE_LITERAL_UNIT);
    }
    m_value = AEUtils::StripCharFromEnds(m_value, tolva_wstring("'"));
    tolva_int16 precision = 0;
    tolva_int16 scale = 0;
    // This call reads m_isUnsigned, which the initializer list has already set. Precision and
    // scale start at 0 because several kinds leave them unwritten.
    const tolva_int16 type = GetSqlTypeForLiteral(m_literalType, m_value, precision, scale, in_wide);
    if (SQL_BINARY == type)
    {
        // Two hexadecimal digits make one byte. The 0x prefix is still present but has two
        // characters, so it does not change the parity: 0xABC has length 5 and is refused, 0xABCD
        // has 6.
        if (0 != (m_value.GetLength() % 2))
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_ODD_NUM_HEXDIGITS), std::vector<tolva_wstring>{m_value}));
        }
        // The prefix must be gone before UpdateSqlType, which takes half the text length as the
        // byte count: ABCD gives 2.
        m_value = m_value.Substr(2);
    }
    // Scale comes before precision here, the reverse of GetSqlTypeForLiteral. Both are
    // tolva_int16, so a swap would compile unnoticed.
    UpdateSqlType(type, scale, precision);
    if (m_typeMetadata->IsCharacterOrBinaryType())
    {
        // Reads the length that UpdateSqlType has just computed, so it has to follow that call.
        m_colMetadata->m_charOrBinarySize = tolva_number_cast_throw<tolva_uint32>(
            m_typeMetadata->GetLengthOrIntervalPrecision(), __func__, __FILE__, __LINE__);
    }
    m_colMetadata->m_collatingCoercibility = DSI_COLLATING_COERCIBLE;
}

AELiteral::AELiteral(const AELiteral& in_other)
    : AETerminalExprT<AEValueExpr>(in_other),
      m_literalType(in_other.m_literalType),
      m_value(in_other.m_value),
      m_sqlType(in_other.m_sqlType),
      m_isUnsigned(in_other.m_isUnsigned)
{
}

void AELiteral::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitLiteral(this);
}

AELiteral* AELiteral::Clone() const
{
    return new AELiteral(*this);
}

tolva_wstring AELiteral::GetLogString() const
{
    const char* kind = AELiteralKindName(m_literalType, m_isUnsigned);
    if (nullptr == kind)
    {
        SETHROW_INVALID_ARG(AE_LITERAL_UNIT);
    }
    return tolva_wstring("AELiteral: ") + m_value + tolva_wstring("; ") + tolva_wstring(kind);
}

bool AELiteral::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    return (AE_NT_VX_LITERAL == in_another->GetNodeType()) &&
           IsEqualComprehensive(*in_another->GetAsValueExpr()->GetAsLiteral());
}

bool AELiteral::IsEqualComprehensive(const AELiteral& in_other) const
{
    // Kinds are compared as they stand after retyping: an integer 5 retyped to DOUBLE no longer
    // equals an integer 5.
    if (m_literalType != in_other.m_literalType)
    {
        return false;
    }
    switch (m_literalType)
    {
    case PS_LITERAL_CHARSTR:
    case PS_LITERAL_DATE:
    case PS_LITERAL_TIME:
    case PS_LITERAL_TIMESTAMP:
    // Texts are compared, not values, so the integers 5 and 05 are different.
    case PS_LITERAL_USINT: return m_value.IsEqual(in_other.m_value, true);
    // Digits have no case; an exponent letter comes from an approximate
    // number typed as a decimal one (1E3), which compares without case.
    case PS_LITERAL_DECIMAL:
    case PS_LITERAL_APPROXNUM:
    case PS_LITERAL_BINARY:
    case PS_LITERAL_GUID: return m_value.IsEqual(in_other.m_value, false);
    default: return false;
    }
}

// Writes the out parameters only for numbers held or tried as exact ones, times and timestamps.
// Other kinds leave them alone, so the caller must set them to 0 first.
tolva_int16 AELiteral::GetSqlTypeForLiteral(PSLiteralType in_literalType, const tolva_wstring& in_text,
                                            tolva_int16& out_precision, tolva_int16& out_scale, bool in_wide) const
{
    switch (in_literalType)
    {
    case PS_LITERAL_APPROXNUM:
    case PS_LITERAL_DECIMAL:
        if (!AEParseExactNumber(in_text, out_precision, out_scale))
        {
            // An approximate number is a DOUBLE where exact digits cannot
            // hold it (1E-300); a decimal number must be held exactly.
            if (PS_LITERAL_APPROXNUM == in_literalType)
            {
                out_precision = 0;
                out_scale = 0;
                return SQL_DOUBLE;
            }
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_MAX_PRECISION_EXCEEDED),
                                            std::vector<tolva_wstring>{in_text, tolva_wstring("134")}));
        }
        // A number that parses exactly but has more than AE_MAX_EXACT_PRECISION digits becomes a
        // DOUBLE, even when it was written as a decimal.
        return (out_precision <= AE_MAX_EXACT_PRECISION) ? SQL_DECIMAL : SQL_DOUBLE;
    case PS_LITERAL_BINARY: return SQL_BINARY;
    case PS_LITERAL_CHARSTR: return in_wide ? SQL_WCHAR : SQL_CHAR;
    case PS_LITERAL_KEYWORD: return SQL_CHAR;
    // The temporary is built only to check the text: its constructor throws on a bad date and the
    // value is dropped. The GUID, time and timestamp cases do the same.
    case PS_LITERAL_DATE: TDWDate(in_text, true); return SQL_TYPE_DATE;
    case PS_LITERAL_GUID: TDWGuid(in_text, true); return SQL_GUID;
    case PS_LITERAL_TIME:
        TDWTime(in_text, true);
        out_precision = AEFractionDigits(in_text);
        return SQL_TYPE_TIME;
    case PS_LITERAL_TIMESTAMP:
        TDWTimestamp(in_text, true);
        out_precision = AEFractionDigits(in_text);
        return SQL_TYPE_TIMESTAMP;
    case PS_LITERAL_USINT:
    {
        // An integer beyond BIGINT (of its sign) is held as an exact number.
        tolva_uint64 value = 0;
        bool fits = true;
        try
        {
            value = NumberConverter::ConvertWStringToUInt64(in_text, true);
        }
        catch (const ErrorException&)
        {
            // Any conversion failure leads to the exact number path below, which takes larger
            // values and raises its own error for text that is no number.
            fits = false;
        }
        // With a sign the limit is 9223372036854775807, so 9223372036854775808 becomes an exact
        // number; as an unsigned literal it still fits BIGINT.
        if (!fits || (!m_isUnsigned && (value > static_cast<tolva_uint64>(std::numeric_limits<tolva_int64>::max()))))
        {
            return GetSqlTypeForLiteral(PS_LITERAL_DECIMAL, in_text, out_precision, out_scale, in_wide);
        }
        // The type is wider than the value needs: signed 127 is SMALLINT, 128 is INTEGER and 32768
        // is BIGINT. The unsigned limits are higher, so 200 is SMALLINT when unsigned but INTEGER
        // when signed.
        if (value <= (m_isUnsigned ? 255u : 127u))
        {
            return SQL_SMALLINT;
        }
        return (value <= (m_isUnsigned ? 65535u : 32767u)) ? SQL_INTEGER : SQL_BIGINT;
    }
    default: SETHROW_INVALID_ARG(AE_LITERAL_UNIT);
    }
}

void AELiteral::UpdateSqlType(tolva_int16 in_newType)
{
    // An unchanged type keeps its metadata object, and with it the precision and scale already
    // set.
    if (in_newType == m_sqlType)
    {
        return;
    }
    tolva_int16 precision = 0;
    tolva_int16 scale = 0;
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    if (types.IsExactNumericType(in_newType))
    {
        // Only this copy is trimmed; the literal's own text keeps its blanks.
        tolva_wstring text(m_value);
        text.RTrim();
        // A number that exact digits cannot hold keeps its approximate type.
        if (!AEParseExactNumber(text, precision, scale) || (precision > AE_MAX_EXACT_PRECISION))
        {
            return;
        }
    }
    else if ((SQL_TYPE_TIMESTAMP == in_newType) || (SQL_TIMESTAMP == in_newType))
    {
        // The text of a date has no fraction, so a date retyped to a timestamp gets precision 0
        // and length 19.
        precision = AEFractionDigits(m_value);
    }
    UpdateSqlType(in_newType, scale, precision);
}

// The constructor and the other overload both end here. A new metadata object replaces the old
// one, so a pointer obtained from GetMetadata earlier does not show the new type. A type with no
// branch below, such as GUID, leaves the literal kind as it was.
void AELiteral::UpdateSqlType(tolva_int16 in_type, tolva_int16 in_scale, tolva_int16 in_precision)
{
    m_sqlType = in_type;
    m_typeMetadata = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_type, m_isUnsigned, TDW_BUFFER_OWNED);
    SqlTypeMetadata& type = *m_typeMetadata;
    if (type.IsAnyCharacterType())
    {
        // The length depends on the encoding, which is known only from the metadata just created.
        const tolva_unsigned_native length = AECharacterLength(m_value, type.GetEncoding());
        type.SetLengthOrIntervalPrecision(length);
        // Three UTF-16 code units give 3 * 2 = 6 bytes. For a byte encoding the length is already
        // in bytes and the factor is 1.
        type.SetOctetLength(tolva_number_cast_throw<tolva_signed_native>(
            length * EncodingInfo::GetNumBytesInCodeUnit(type.GetEncoding()), __func__, __FILE__, __LINE__));
        m_literalType = PS_LITERAL_CHARSTR;
    }
    else if (type.IsExactNumericType())
    {
        TOLVA_ASSERT(in_scale <= in_precision);
        // Precision is raised to at least 38 while the scale stays as parsed: 1.5, with precision
        // 2 and scale 1, is typed as (38, 1).
        type.SetPrecision(std::max<tolva_int16>(in_precision, 38));
        type.SetScale(in_scale);
        m_literalType = PS_LITERAL_DECIMAL;
    }
    else if (type.IsApproximateNumericType())
    {
        m_literalType = PS_LITERAL_APPROXNUM;
    }
    else if ((SQL_TYPE_DATE == in_type) || (SQL_DATE == in_type))
    {
        m_literalType = PS_LITERAL_DATE;
    }
    else if ((SQL_TYPE_TIME == in_type) || (SQL_TIME == in_type))
    {
        type.SetPrecision(in_precision);
        // A time hh:mm:ss has 8 characters; a fraction adds the dot and its digits, so precision 3
        // gives 3 + 9 = 12.
        type.SetLengthOrIntervalPrecision((0 != in_precision) ? in_precision + 9 : 8);
        m_literalType = PS_LITERAL_TIME;
    }
    else if ((SQL_TYPE_TIMESTAMP == in_type) || (SQL_TIMESTAMP == in_type))
    {
        type.SetPrecision(in_precision);
        // Date, separator and time take 19 characters; with precision 3 the length is 3 + 20 = 23.
        type.SetLengthOrIntervalPrecision((0 != in_precision) ? in_precision + 20 : 19);
        m_literalType = PS_LITERAL_TIMESTAMP;
    }
    else if (type.IsIntegerType())
    {
        m_literalType = PS_LITERAL_USINT;
    }
    else if (type.IsBinaryType())
    {
        // The text holds bare hexadecimal digits here, two for each byte.
        const tolva_unsigned_native length = static_cast<tolva_unsigned_native>(m_value.GetLength() / 2);
        type.SetLengthOrIntervalPrecision(length);
        type.SetOctetLength(static_cast<tolva_signed_native>(length));
        m_literalType = PS_LITERAL_BINARY;
    }
}
