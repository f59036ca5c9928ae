// The SQL type of a column, parameter or expression, with the sizes that ODBC reports for it.
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include "Support/Exceptions/BadPrecisionException.h"
#include "Support/Exceptions/BadScaleException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/NumberCast.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>
#include <string>

namespace Tolva {
namespace Support {

namespace {

// Derives the column size, display size and alignment of a SQL type from its stored facts, and
// checks precisions as they are set. Exact numbers, times, timestamps and intervals compute their
// sizes from the precision; text and binary types hand back or scale the size the caller passes;
// the rest return stored values. The type flags, SQL type and TDW type must be in place before
// SetPrecision, which picks its checks by them. Sign changes and conversion flags go through the
// parent factory when there is one.
const tolva_int16 MAX_FRACTION_PRECISION = 9;
const tolva_int16 FULL_DECIMAL_PRECISION = 134;
// The same precision + 2 that other exact numbers get in SetPrecision: 134 + 2 = 136.
const tolva_signed_native FULL_DECIMAL_OCTETS = 136;

// The characters of an interval's fields after the leading one: two digits
// and a separator each.
tolva_uint32 IntervalTrailingFieldChars(const IntervalShape& in_shape)
{
    // Day to second has four fields, which gives 3 * 3 = 9, as in " 12:30:45"; a single field
    // gives 0.
    return 3 * static_cast<tolva_uint32>(in_shape.FieldCount() - 1);
}

[[noreturn]] void ThrowPrecision(SupportErrorType in_error, tolva_int64 in_value, bool in_withLimit)
{
    std::vector<tolva_wstring> params;
    params.push_back(tolva_wstring(std::to_string(in_value)));
    if (in_withLimit)
    {
        // This text repeats MAX_FRACTION_PRECISION, so a change of that limit must be made here
        // too.
        params.push_back("9");
    }
    TOLVA_THROW(BadPrecisionException(in_error, params));
}

} // namespace

SqlTypeMetadata::SqlTypeMetadata(SqlTypeMetadataFactory* in_parentFactory) : m_parentFactory(in_parentFactory) {}

// The members are listed by hand: a new field must be added here or assignment will drop it, while
// the defaulted copy constructor picks it up by itself.
SqlTypeMetadata& SqlTypeMetadata::operator=(const SqlTypeMetadata& in_other)
{
    if (this != &in_other)
    {
        SqlTypeMetadataFactory* parent = m_parentFactory;
        TypeMetadata::operator=(in_other);
        m_columnSize = in_other.m_columnSize;
        m_displaySize = in_other.m_displaySize;
        m_dataSourceType = in_other.m_dataSourceType;
        m_sqlType = in_other.m_sqlType;
        m_userDataType = in_other.m_userDataType;
        m_verboseType = in_other.m_verboseType;
        m_dataTypeVersion = in_other.m_dataTypeVersion;
        m_intervalCode = in_other.m_intervalCode;
        m_lengthOrIntervalPrecision = in_other.m_lengthOrIntervalPrecision;
        m_scale = in_other.m_scale;
        m_precision = in_other.m_precision;
        m_createParams = in_other.m_createParams;
        m_literalPrefix = in_other.m_literalPrefix;
        m_literalSuffix = in_other.m_literalSuffix;
        m_localTypeName = in_other.m_localTypeName;
        m_typeName = in_other.m_typeName;
        m_bufferOwned = in_other.m_bufferOwned;
        m_isFixedPrecScale = in_other.m_isFixedPrecScale;
        m_isUnsigned = in_other.m_isUnsigned;
        m_isWideType = in_other.m_isWideType;
        m_shouldReturnPrecision = in_other.m_shouldReturnPrecision;
        m_parentFactory = parent;
    }
    return *this;
}

bool SqlTypeMetadata::IsFullWidthDecimal() const
{
    // The factory sets the user data type to 0, so a DECIMAL is full width until a caller gives it
    // another user type.
    return SQL_DECIMAL == m_sqlType && 0 == m_userDataType;
}

// SetScale stores without a check, so a negative scale is first caught here. With both values
// negative, the precision error is the one thrown.
void SqlTypeMetadata::CheckValidity() const
{
    if (!m_isExactNumericType)
    {
        return;
    }
    if (m_precision < 0)
    {
        ThrowPrecision(TL_ERR_PREC_LESS_THAN_ZERO, m_precision, false);
    }
    if (m_scale < 0)
    {
        std::vector<tolva_wstring> params;
        params.push_back(tolva_wstring(std::to_string(m_scale)));
        TOLVA_THROW(BadScaleException(TL_ERR_SCALE_LESS_THAN_ZERO, params));
    }
}

tolva_uint32 SqlTypeMetadata::GetColumnSize(tolva_uint32 in_charOrBinarySize) const
{
    if (IsCharacterOrBinaryType())
    {
        return in_charOrBinarySize;
    }
    if (m_isExactNumericType)
    {
        // A full-width DECIMAL also reports its declared precision here; the wider 134 counts only
        // for the display size.
        return static_cast<tolva_uint32>(m_precision);
    }
    if (TDW_SQL_TYPE_TIMESTAMP == m_tdwType)
    {
        // "yyyy-mm-dd hh:mm:ss" has 19 characters; fraction digits add a point, so precision 6
        // gives 20 + 6 = 26.
        return (0 == m_precision) ? 19 : 20 + m_precision;
    }
    if (TDW_SQL_TYPE_TIME == m_tdwType)
    {
        // "hh:mm:ss" has 8 characters; precision 3 gives 9 + 3 = 12.
        return (0 == m_precision) ? 8 : 9 + m_precision;
    }
    if (!m_isIntervalType)
    {
        return m_columnSize;
    }
    const IntervalShape shape = IntervalShapeOf(m_tdwType);
    const tolva_uint32 l = static_cast<tolva_uint32>(m_lengthOrIntervalPrecision);
    const tolva_uint32 p = static_cast<tolva_uint32>(m_precision);
    // Day to second with a leading precision of 2 and 6 fraction digits gives 2 + 9 + 7 = 18;
    // without a fraction it is 2 + 9 = 11.
    return l + IntervalTrailingFieldChars(shape) + ((shape.HasSeconds() && 0 != p) ? p + 1 : 0);
}

tolva_uint64 SqlTypeMetadata::GetColumnSize(tolva_uint64 in_charOrBinarySize) const
{
    if (IsCharacterOrBinaryType())
    {
        return in_charOrBinarySize;
    }
    // The 32-bit overload does not use the size for these types, yet the value still passes
    // through the throwing cast first.
    return GetColumnSize(tolva_number_cast_throw<tolva_uint32>(in_charOrBinarySize, __func__, __FILE__, __LINE__));
}

tolva_uint32 SqlTypeMetadata::GetDisplaySize(tolva_uint32 in_columnSize) const
{
    if (IsAnyCharacterType())
    {
        return in_columnSize;
    }
    if (m_isBinaryType)
    {
        // Each byte is shown as two hex digits, so 16 bytes need 32 characters.
        return 2 * in_columnSize;
    }
    if (m_isExactNumericType)
    {
        const tolva_int16 p = IsFullWidthDecimal() ? FULL_DECIMAL_PRECISION : m_precision;
        IConversionFlagsSource* flags = GetConversionFlagsSource();
        // With scale equal to precision there is no digit before the point, so a kept leading zero
        // needs one more place: precision 38 and scale 38 give 41, against 40 for sign, point and
        // digits alone.
        if (p == m_scale && nullptr != flags && flags->ShouldNumericToStringKeepLeadingZero())
        {
            return p + 3;
        }
        return p + 2;
    }
    if (TDW_SQL_TYPE_TIMESTAMP == m_tdwType || TDW_SQL_TYPE_TIME == m_tdwType)
    {
        return GetColumnSize(in_columnSize);
    }
    if (!m_isIntervalType)
    {
        return m_displaySize;
    }
    // The sign comes on top; the point too, even without fraction digits.
    const IntervalShape shape = IntervalShapeOf(m_tdwType);
    const tolva_uint32 l = static_cast<tolva_uint32>(m_lengthOrIntervalPrecision);
    const tolva_uint32 p = static_cast<tolva_uint32>(m_precision);
    // Day to second with l = 2 and p = 6 gives 2 + 1 + 9 + 7 = 19; with p = 0 it gives 2 + 1 + 9 +
    // 1 = 13.
    return l + 1 + IntervalTrailingFieldChars(shape) + (shape.HasSeconds() ? p + 1 : 0);
}

tolva_uint8 SqlTypeMetadata::GetAlignment() const
{
    switch (m_sqlType)
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        // Text alignment is the size of the encoding's code unit, so the encoding must be set
        // before this is called.
        TOLVA_ASSERT(ENC_INVALID != m_encoding);
        if (ENC_UTF16_LE == m_encoding || ENC_UTF16_BE == m_encoding)
        {
            return 2;
        }
        if (ENC_UTF32_LE == m_encoding || ENC_UTF32_BE == m_encoding)
        {
            return 4;
        }
        return 1;
    case SQL_SMALLINT:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return 2;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_REAL:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return 4;
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return 1;
    default:
        // The ODBC interval codes are consecutive from SQL_INTERVAL_YEAR to
        // SQL_INTERVAL_MINUTE_TO_SECOND, so one range test covers them.
        if (SQL_INTERVAL_YEAR <= m_sqlType && m_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND)
        {
            return 4;
        }
        // BIGINT, FLOAT, DOUBLE and GUID end here, as does a code that the switch does not know.
        return 8;
    }
}

// The checks throw before the member is written, so a refused value leaves the old precision in
// place.
void SqlTypeMetadata::SetPrecision(tolva_int16 in_precision)
{
    if (m_isIntervalType)
    {
        if (in_precision > MAX_FRACTION_PRECISION)
        {
            ThrowPrecision(TL_ERR_PREC_EXCEEDED, in_precision, true);
        }
        if (in_precision < 0)
        {
            ThrowPrecision(TL_ERR_PREC_LESS_THAN_ZERO, in_precision, false);
        }
    }
    else if (m_isExactNumericType)
    {
        if (in_precision < 0)
        {
            ThrowPrecision(TL_ERR_PREC_LESS_THAN_ZERO, in_precision, false);
        }
        // The octet length follows the precision of an exact number: 38 gives 40. A later
        // SetOctetLength is overwritten by the next call.
        m_octetLength = IsFullWidthDecimal() ? FULL_DECIMAL_OCTETS : in_precision + 2;
    }
    else if (TDW_SQL_TYPE_TIMESTAMP == m_tdwType || TDW_SQL_TYPE_TIME == m_tdwType)
    {
        if (in_precision < 0)
        {
            ThrowPrecision(TL_ERR_PREC_LESS_THAN_ZERO, in_precision, false);
        }
        if (in_precision > MAX_FRACTION_PRECISION)
        {
            ThrowPrecision(TL_ERR_PREC_EXCEEDED, in_precision, true);
        }
    }
    m_precision = in_precision;
}

void SqlTypeMetadata::SetLengthOrIntervalPrecision(tolva_unsigned_native in_length)
{
    // An interval keeps its leading field precision in this member, hence the limit of 9; for
    // other types the value is a length and is stored unchecked.
    if (m_isIntervalType && in_length > static_cast<tolva_unsigned_native>(MAX_FRACTION_PRECISION))
    {
        ThrowPrecision(TL_ERR_PREC_EXCEEDED, static_cast<tolva_int64>(in_length), true);
    }
    m_lengthOrIntervalPrecision = in_length;
}

void SqlTypeMetadata::SetIsUnsigned(bool in_isUnsigned)
{
    if (nullptr != m_parentFactory)
    {
        // The factory changes the TDW type, sizes and local type name of an integer along with the
        // flag; without a factory only the flag changes.
        m_parentFactory->SetTypeSign(*this, in_isUnsigned);
    }
    else
    {
        m_isUnsigned = in_isUnsigned;
    }
}

void SqlTypeMetadata::OnSqlTypeSet()
{
    // A snapshot of the type flags: call this after they are set, and again if they change.
    m_shouldReturnPrecision = m_isApproximateNumericType || m_isExactNumericType || m_isTimeType || m_isIntervalType;
}

IConversionFlagsSource* SqlTypeMetadata::GetConversionFlagsSource() const
{
    return (nullptr != m_parentFactory) ? m_parentFactory->GetConversionFlagsSource() : nullptr;
}

} // namespace Support
} // namespace Tolva
