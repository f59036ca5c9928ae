// Raw values described by their ODBC SQL type code rendered as text: numbers through NumberConverter.
#include "Support/PlatformAbstraction/TypeConverter.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <type_traits>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// ODBC SQL type codes.
enum SqlTypeCode : tolva_int16
{
    // The underlying type matches the tolva_int16 codes passed in, so the negative codes compare
    // directly as case labels.
    SQL_CODE_CHAR = 1,
    SQL_CODE_VARCHAR = 12,
    SQL_CODE_LONGVARCHAR = -1,
    SQL_CODE_WCHAR = -8,
    SQL_CODE_WVARCHAR = -9,
    SQL_CODE_WLONGVARCHAR = -10,
    SQL_CODE_BIT = -7,
    SQL_CODE_TINYINT = -6,
    SQL_CODE_SMALLINT = 5,
    SQL_CODE_INTEGER = 4,
    SQL_CODE_BIGINT = -5,
    SQL_CODE_FLOAT = 6,
    SQL_CODE_REAL = 7,
    SQL_CODE_DOUBLE = 8,
    SQL_CODE_BINARY = -2,
    SQL_CODE_VARBINARY = -3,
    SQL_CODE_LONGVARBINARY = -4,
    // Dates, times and timestamps each have an older and a newer ODBC code; RenderingOf maps both
    // to the same rendering.
    SQL_CODE_DATE = 9,
    SQL_CODE_TYPE_DATE = 91,
    SQL_CODE_TIME = 10,
    SQL_CODE_TYPE_TIME = 92,
    SQL_CODE_TIMESTAMP = 11,
    SQL_CODE_TYPE_TIMESTAMP = 93,
    SQL_CODE_GUID = -11,
    SQL_CODE_NUMERIC = 2,
    SQL_CODE_DECIMAL = 3
};

// How a value's bytes become text. Several type codes share one rendering, so ConvertToWString and
// ConvertToString switch over these few cases and differ only in how they write each one.
enum class Rendering
{
    NARROW_CHAR,
    WIDE_CHAR,
    BIT,
    BINARY,
    NUMBER,
    DATE,
    TIME,
    TIMESTAMP,
    GUID,
    EXACT_NUMERIC,
    UNSUPPORTED
};

// Sorts a type code into its rendering. It does not throw on an unknown code but returns
// UNSUPPORTED, so that the converter that asked reports the error with its own line.
Rendering RenderingOf(SqlDataTypeUtilities& in_sqlTypeUtils, tolva_int16 in_sqlType)
{
    // The utilities are asked first and their answer wins: a code they count as integer or
    // approximate never reaches the switch. NumberText must therefore list each number code that
    // is to be rendered.
    if (in_sqlTypeUtils.IsIntegerType(in_sqlType) || in_sqlTypeUtils.IsApproximateNumericType(in_sqlType))
    {
        return Rendering::NUMBER;
    }
    switch (in_sqlType)
    {
    case SQL_CODE_DATE:
    case SQL_CODE_TYPE_DATE:
        return Rendering::DATE;
    case SQL_CODE_TIME:
    case SQL_CODE_TYPE_TIME:
        return Rendering::TIME;
    case SQL_CODE_TIMESTAMP:
    case SQL_CODE_TYPE_TIMESTAMP:
        return Rendering::TIMESTAMP;
    case SQL_CODE_GUID:
        return Rendering::GUID;
    case SQL_CODE_NUMERIC:
    case SQL_CODE_DECIMAL:
        return Rendering::EXACT_NUMERIC;
    case SQL_CODE_CHAR:
    case SQL_CODE_VARCHAR:
    case SQL_CODE_LONGVARCHAR:
        return Rendering::NARROW_CHAR;
    case SQL_CODE_WCHAR:
    case SQL_CODE_WVARCHAR:
    case SQL_CODE_WLONGVARCHAR:
        return Rendering::WIDE_CHAR;
    case SQL_CODE_BIT:
        return Rendering::BIT;
    case SQL_CODE_BINARY:
    case SQL_CODE_VARBINARY:
    case SQL_CODE_LONGVARBINARY:
        return Rendering::BINARY;
    default:
        return Rendering::UNSUPPORTED;
    }
}

// Takes the line from the caller, because __LINE__ in here would name this function each time.
// Being noreturn, it can end a default branch of a function that has to return a value.
[[noreturn]] void ThrowUnsupportedType(int in_line)
{
    std::vector<tolva_wstring> parameters;
    parameters.push_back(tolva_wstring("in_sqlType"));
    parameters.push_back(tolva_wstring(__FILE__));
    parameters.push_back(NumberConverter::ConvertInt32ToWString(in_line));
    TOLVA_THROW(InvalidArgumentException(SupportError(TL_ERR_INVALID_ARG_PARAM), parameters));
}

// The values are plain images of their types, not necessarily aligned.
template <typename T>
T Read(const void* in_source)
{
    // Copying bytes into a live object with memcpy is defined only for trivially copyable types.
    static_assert(std::is_trivially_copyable<T>::value, "a plain value image");
    T value;
    // Dereferencing a cast pointer instead would be undefined for a misaligned source, such as a
    // four-byte integer at an odd address.
    memcpy(&value, in_source, sizeof(value));
    return value;
}

// The text of a value type's image, read through aligned storage.
template <typename T, typename F>
tolva_string TextOf(const void* in_source, F in_toString)
{
    // Weaker than the check in Read: T needs no default constructor here, since its bytes go into
    // raw storage and no T is constructed or destroyed.
    static_assert(std::is_standard_layout<T>::value, "a plain value image");
    alignas(T) unsigned char storage[sizeof(T)];
    // Copies sizeof(T) bytes whatever length the caller was given, so the source must hold a
    // complete T.
    memcpy(storage, in_source, sizeof(T));
    // The reference points into this local storage, so in_toString has to return a string of its
    // own and must not keep the reference.
    return in_toString(*reinterpret_cast<const T*>(storage));
}

// The text of a date, time, timestamp, GUID or exact numeric; in_timePrecision is the
// fractional-second digits of a time.
tolva_string ValueText(Rendering in_rendering, const void* in_source, tolva_int16 in_timePrecision,
                       tolva_int16 in_timestampPrecision)
{
    switch (in_rendering)
    {
    case Rendering::DATE:
        return TextOf<TDWDate>(in_source, [](const TDWDate& in_date) { return in_date.ToString(); });
    case Rendering::TIME:
        return TextOf<TDWTime>(in_source, [&](const TDWTime& in_time) {
            return in_time.ToString(static_cast<tolva_uint16>(in_timePrecision), false);
        });
    case Rendering::TIMESTAMP:
        return TextOf<TDWTimestamp>(in_source, [&](const TDWTimestamp& in_timestamp) {
            return in_timestamp.ToString(static_cast<tolva_uint16>(in_timestampPrecision), false);
        });
    case Rendering::EXACT_NUMERIC:
        return TextOf<TDWExactNumericType>(in_source,
                                           [](const TDWExactNumericType& in_value) { return in_value.ToString(true); });
    // GUID is the remaining case. The callers pass only the five renderings of this switch; a new
    // one routed here without its own case would be read as a GUID.
    default:
        return TextOf<TDWGuid>(in_source, [](const TDWGuid& in_guid) { return in_guid.ToString(); });
    }
}

// The type code alone decides how many bytes are read; the source length is not consulted.
// Signedness picks the reading of the same bytes: a TINYINT byte FF gives "255" when unsigned and
// "-1" when signed.
tolva_string NumberText(const void* in_source, tolva_int16 in_sqlType, bool in_isUnsigned)
{
    switch (in_sqlType)
    {
    case SQL_CODE_INTEGER:
        return in_isUnsigned ? NumberConverter::ConvertUInt32ToString(Read<tolva_uint32>(in_source))
                             : NumberConverter::ConvertInt32ToString(Read<tolva_int32>(in_source));
    case SQL_CODE_SMALLINT:
        return in_isUnsigned ? NumberConverter::ConvertUInt16ToString(Read<tolva_uint16>(in_source))
                             : NumberConverter::ConvertInt16ToString(Read<tolva_int16>(in_source));
    case SQL_CODE_TINYINT:
        return in_isUnsigned ? NumberConverter::ConvertUInt8ToString(Read<tolva_uint8>(in_source))
                             : NumberConverter::ConvertInt8ToString(Read<tolva_int8>(in_source));
    case SQL_CODE_BIGINT:
        return in_isUnsigned ? NumberConverter::ConvertUInt64ToString(Read<tolva_uint64>(in_source))
                             : NumberConverter::ConvertInt64ToString(Read<tolva_int64>(in_source));
    // FLOAT is an eight-byte value in ODBC, just like DOUBLE; only REAL is read as four bytes.
    case SQL_CODE_FLOAT:
    case SQL_CODE_DOUBLE:
        return NumberConverter::ConvertDouble64ToString(Read<tolva_double64>(in_source));
    case SQL_CODE_REAL:
        return NumberConverter::ConvertDouble32ToString(Read<tolva_double32>(in_source));
    // Reached when the utilities count a code as a number that has no case above.
    default:
        ThrowUnsupportedType(__LINE__);
    }
}

// The string gets its full size first, as ConvertToHexString writes in place and neither grows the
// target nor terminates it. Widening before doubling keeps the product from wrapping at 32 bits
// where size_t is larger.
tolva_string HexText(const void* in_source, tolva_uint32 in_bytes)
{
    tolva_string text(2 * static_cast<size_t>(in_bytes), '\0');
    TypeConverter::ConvertToHexString(static_cast<const tolva_byte*>(in_source), in_bytes, &text[0], false);
    return text;
}

// ENC_INVALID stands for "not given" and selects the default; any other encoding is passed through
// unchanged.
EncodingType Or(EncodingType in_given, EncodingType in_default)
{
    return (ENC_INVALID == in_given) ? in_default : in_given;
}

} // namespace

// Reversal affects the order of the bytes, not of the two digits within a byte: 12 AB becomes
// "12AB", or "AB12" with in_reverse. The caller provides the room for both digits of each byte.
void TypeConverter::ConvertToHexString(const tolva_byte* in_source, tolva_unsigned_native in_size,
                                       tolva_char* in_target, bool in_reverse)
{
    static const tolva_char s_hexDigits[] = "0123456789ABCDEF";
    for (tolva_unsigned_native i = 0; i < in_size; ++i)
    {
        // With in_reverse the index runs from in_size - 1 down to 0. The subtraction cannot wrap
        // for an empty source, because the loop body is then not entered.
        const tolva_byte value = in_source[in_reverse ? in_size - 1 - i : i];
        in_target[2 * i] = s_hexDigits[value >> 4];
        in_target[2 * i + 1] = s_hexDigits[value & 0x0F];
    }
}

// Fixed-size values go through NumberText or ValueText and ignore both lengths; only character and
// binary data are cut to them. An unsupported code throws, but only for a non-null source, since
// null returns before the type is looked at.
tolva_wstring TypeConverter::ConvertToWString(SqlDataTypeUtilities& in_sqlTypeUtils, const void* in_source,
                                              tolva_int16 in_sqlType, tolva_uint32 in_srcLength,
                                              tolva_uint32 in_targetLength, tolva_int16 in_precision,
                                              tolva_int16 /* in_scale */, bool in_isUnsigned,
                                              EncodingType in_srcEncoding)
{
    if (nullptr == in_source)
    {
        return tolva_wstring();
    }
    // The smaller of the two lengths, capped before the cast to a signed 32-bit count. Without the
    // cap a length of 4294967295 on both sides would become -1.
    const tolva_int32 charBytes =
        static_cast<tolva_int32>(std::min<tolva_uint64>(std::min(in_srcLength, in_targetLength), TOLVA_INT32_MAX));
    const Rendering rendering = RenderingOf(in_sqlTypeUtils, in_sqlType);
    switch (rendering)
    {
    case Rendering::NUMBER:
        return tolva_wstring(NumberText(in_source, in_sqlType, in_isUnsigned));
    case Rendering::DATE:
    case Rendering::TIME:
    case Rendering::TIMESTAMP:
    case Rendering::GUID:
    case Rendering::EXACT_NUMERIC:
        // A wide time has no fractional seconds.
        return tolva_wstring(ValueText(rendering, in_source, 0, in_precision));
    case Rendering::NARROW_CHAR:
        return tolva_wstring(in_source, charBytes, Or(in_srcEncoding, tolva_wstring::GetDatabaseCharEncoding()));
    case Rendering::WIDE_CHAR:
        return tolva_wstring(in_source, charBytes, Or(in_srcEncoding, tolva_wstring::GetDatabaseWCharEncoding()));
    case Rendering::BIT:
        // The byte is written as a number and not reduced to 0 or 1, so a stored 2 gives "2".
        return NumberConverter::ConvertUInt8ToWString(*static_cast<const tolva_byte*>(in_source));
    case Rendering::BINARY:
    {
        // Converts no more bytes than the target can show; the extra one covers an odd target
        // length. With 10 source bytes and room for 5 characters, 5 / 2 + 1 = 3 bytes give 6
        // digits, of which the substr below keeps 5.
        const tolva_uint32 bytes = std::min<tolva_uint32>(in_srcLength, in_targetLength / 2 + 1);
        const tolva_string hex = HexText(in_source, bytes);
        // The product is formed in 64 bits, as doubling a length of 2^31 in 32 bits would give 0.
        // When the source is the shorter side, as with 2 bytes and room for 5, this yields the 4
        // digits that exist.
        const tolva_uint64 characters = std::min<tolva_uint64>(in_targetLength, 2ULL * in_srcLength);
        return tolva_wstring(hex.substr(0, static_cast<size_t>(characters)));
    }
    default:
        ThrowUnsupportedType(__LINE__);
    }
}

// Follows the same path as ConvertToWString with narrow results. in_srcEncoding matters only for
// wide character data here.
tolva_string TypeConverter::ConvertToString(SqlDataTypeUtilities& in_sqlTypeUtils, const void* in_source,
                                            tolva_int16 in_sqlType, tolva_uint32 in_srcLength,
                                            tolva_uint32 in_targetLength, tolva_int16 in_precision,
                                            tolva_int16 /* in_scale */, bool in_isUnsigned,
                                            EncodingType in_srcEncoding)
{
    if (nullptr == in_source)
    {
        return tolva_string();
    }
    const tolva_int32 charBytes =
        static_cast<tolva_int32>(std::min<tolva_uint64>(std::min(in_srcLength, in_targetLength), TOLVA_INT32_MAX));
    const Rendering rendering = RenderingOf(in_sqlTypeUtils, in_sqlType);
    switch (rendering)
    {
    case Rendering::NUMBER:
        return NumberText(in_source, in_sqlType, in_isUnsigned);
    case Rendering::DATE:
    case Rendering::TIME:
    case Rendering::TIMESTAMP:
    case Rendering::GUID:
    case Rendering::EXACT_NUMERIC:
        // Unlike the wide form, a time keeps its fractional seconds: in_precision serves as the
        // digit count for times and timestamps alike.
        return ValueText(rendering, in_source, in_precision, in_precision);
    case Rendering::NARROW_CHAR:
        // The bytes are taken over as they are, without re-encoding. The explicit length means
        // that the source needs no terminator.
        return tolva_string(static_cast<const char*>(in_source), charBytes);
    case Rendering::WIDE_CHAR:
        return tolva_wstring(in_source, charBytes, Or(in_srcEncoding, tolva_wstring::GetDatabaseWCharEncoding()))
            .GetAsAnsiString(ENC_UTF8);
    case Rendering::BIT:
        return NumberConverter::ConvertUInt8ToString(*static_cast<const tolva_byte*>(in_source));
    case Rendering::BINARY:
        return HexText(in_source, std::min<tolva_uint32>(in_srcLength, in_targetLength / 2 + 1));
    default:
        ThrowUnsupportedType(__LINE__);
    }
}

// Character data is handled here and not through ConvertToString, because the encoding comes from
// the value's own metadata instead of the process defaults. The previous content of out_result is
// replaced on each path that returns.
void TypeConverter::ConvertToUTF8String(SqlDataTypeUtilities& in_sqlTypeUtils, SqlData* in_source,
                                        tolva_string& out_result)
{
    TOLVA_ASSERT(in_source);
    // Tested before the buffer is fetched, so the code below deals only with values that have
    // content.
    if (in_source->IsNullOrEmpty())
    {
        out_result.clear();
        return;
    }
    const SqlTypeMetadata* metadata = in_source->GetMetadata();
    const void* buffer = in_source->GetBuffer();
    const tolva_uint32 length = in_source->GetLength();
    if (metadata->IsAnyCharacterType())
    {
        const EncodingType encoding = metadata->GetEncoding();
        // ASCII text is already valid UTF-8, so both encodings are copied byte for byte.
        if ((ENC_UTF8 == encoding) || (ENC_US_ASCII == encoding))
        {
            out_result.assign(static_cast<const char*>(buffer), length);
        }
        else
        {
            // The length is narrowed by a cast that is given the source position, not clamped as
            // in ConvertToWString, where a longer text would be cut.
            out_result = tolva_wstring(buffer, tolva_number_cast_throw<tolva_int32>(length, __func__, __FILE__, __LINE__),
                                       encoding)
                             .GetAsAnsiString(ENC_UTF8);
        }
        return;
    }
    // Twice the length is the room that hexadecimal needs, so binary data is not shortened: for 3
    // bytes the limit is 6 / 2 + 1 = 4, and all 3 are written. ENC_INVALID suffices because
    // character types have returned above.
    out_result = ConvertToString(in_sqlTypeUtils, buffer, metadata->GetSqlType(), length, 2 * length,
                                 metadata->GetPrecision(), metadata->GetScale(), metadata->IsUnsigned(), ENC_INVALID);
}
