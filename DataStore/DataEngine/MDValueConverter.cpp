// A BSON value into the SqlData of a column, by a fixed matrix of target SQL
// type and BSON type. A value the target cannot read (another kind of
// value, text that is no number or no timestamp, a Decimal128 NaN) is NULL,
// with one warning per column naming the first document's _id; numeric
// values that do not fit the target are errors (22003), a lost fraction is a
// warning; text and binary values longer than the column are cut to its
// size, with one warning (01004) per column, and go out piece by piece.
#include "DataStore/DataEngine/MDValueConverter.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DriverSupport/DateTime/DSConversionUtils.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Tolva {
namespace DocODBC {

using Support::NumberConverter;
using Support::SqlData;
using Support::tolva_wstring;

namespace {

// 2 to the 63rd: the first double above every 64-bit integer.
const double CONVERT_TWO_POW_63 = 9223372036854775808.0;

const char* ConvertBinaryTypeName(bson_subtype_t in_subtype)
{
    switch (in_subtype)
    {
    case BSON_SUBTYPE_BINARY:
        return "BINARY(BINARY)";
    case BSON_SUBTYPE_FUNCTION:
        return "BINARY(FUNCTION)";
    case BSON_SUBTYPE_BINARY_DEPRECATED:
        return "BINARY(BINARY_DEPRECATED)";
    case BSON_SUBTYPE_UUID_DEPRECATED:
        return "BINARY(UUID_DEPRECATED)";
    case BSON_SUBTYPE_UUID:
        return "BINARY(UUID)";
    case BSON_SUBTYPE_MD5:
        return "BINARY(MD5)";
    case BSON_SUBTYPE_USER:
        return "BINARY(USER)";
    default:
        return "BINARY(UNKNOWN)";
    }
}

const char* ConvertBsonTypeName(const bson_value_t& in_value)
{
    switch (in_value.value_type)
    {
    case BSON_TYPE_DOUBLE:
        return "DOUBLE";
    case BSON_TYPE_UTF8:
        return "UTF8";
    case BSON_TYPE_DOCUMENT:
        return "DOCUMENT";
    case BSON_TYPE_ARRAY:
        return "ARRAY";
    case BSON_TYPE_BINARY:
        return ConvertBinaryTypeName(in_value.value.v_binary.subtype);
    case BSON_TYPE_UNDEFINED:
        return "UNDEFINED";
    case BSON_TYPE_OID:
        return "OID";
    case BSON_TYPE_BOOL:
        return "BOOL";
    case BSON_TYPE_DATE_TIME:
        return "DATE_TIME";
    case BSON_TYPE_NULL:
        return "NULL";
    case BSON_TYPE_REGEX:
        return "REGEX";
    case BSON_TYPE_DBPOINTER:
        return "DBPOINTER";
    case BSON_TYPE_CODE:
        return "CODE";
    case BSON_TYPE_SYMBOL:
        return "SYMBOL";
    case BSON_TYPE_CODEWSCOPE:
        return "CODEWSCOPE";
    case BSON_TYPE_INT32:
        return "INT32";
    case BSON_TYPE_TIMESTAMP:
        return "TIMESTAMP";
    case BSON_TYPE_INT64:
        return "INT64";
    case BSON_TYPE_MAXKEY:
        return "MAXKEY";
    case BSON_TYPE_MINKEY:
        return "MINKEY";
    case BSON_TYPE_DECIMAL128:
        return "DECIMAL128";
    default:
        return "UNKNOWN";
    }
}

// The "_id" of the document as extended JSON, at most a few hundred bytes;
// empty without one.
std::string ConvertDocumentId(const bson_t* in_document)
{
    const std::size_t ID_TEXT_LIMIT = 200;
    bson_iter_t iter;
    if ((nullptr == in_document) || !bson_iter_init_find(&iter, in_document, "_id"))
    {
        return std::string();
    }
    bson_t document;
    bson_init(&document);
    bson_append_value(&document, "_id", 3, bson_iter_value(&iter));
    std::size_t length = 0;
    char* text = bson_as_relaxed_extended_json(&document, &length);
    std::string json = (nullptr == text) ? std::string() : std::string(text, length);
    bson_free(text);
    bson_destroy(&document);
    if (json.size() > ID_TEXT_LIMIT)
    {
        json = json.substr(0, ID_TEXT_LIMIT) + "...";
    }
    return json;
}

// The document a warning names: its _id, or that it has none.
tolva_wstring ConvertDocumentName(const bson_t* in_document)
{
    const std::string id = ConvertDocumentId(in_document);
    return tolva_wstring::CreateFromUTF8(id.empty() ? std::string("without an _id") : id);
}

[[noreturn]] void ThrowOutOfRange(tolva_uint16 in_column)
{
    TOLVA_THROW(Support::ErrorException(Support::DIAG_NUM_VAL_OUT_OF_RANGE, MD_ERROR,
                                        tolva_wstring("MDNumValOutOfRange"), -1,
                                        static_cast<tolva_int32>(in_column)));
}

[[noreturn]] void ThrowDatetimeOverflow(tolva_uint16 in_column, const bson_value_t& in_value)
{
    TOLVA_THROW(Support::ErrorException(Support::DIAG_DATETIME_OVERFLOW, MD_ERROR, tolva_wstring("MDDatetimeOverflow"),
                                        {tolva_wstring(std::to_string(in_value.value.v_datetime))}, -1,
                                        static_cast<tolva_int32>(in_column)));
}

void PostConvertWarning(Support::IWarningListener* in_listener, Support::DiagState in_state, const char* in_key)
{
    if (nullptr != in_listener)
    {
        in_listener->PostWarning(in_state, MD_ERROR, tolva_wstring(in_key), -1, -1);
    }
}

// A double truncated toward zero into an integer type whose range is
// [in_low, in_high): outside it (NaN included) is an error; a lost
// fraction a warning.
template <typename T>
T ConvertDoubleToInteger(double in_value, double in_low, double in_high, tolva_uint16 in_column,
                         Support::IWarningListener* in_listener)
{
    if (std::isnan(in_value) || (in_value < in_low) || (in_value >= in_high))
    {
        ThrowOutOfRange(in_column);
    }
    const double truncated = std::trunc(in_value);
    if (truncated != in_value)
    {
        PostConvertWarning(in_listener, Support::DIAG_FRACTIONAL_TRUNC, "MDFracTrunc");
    }
    return static_cast<T>(truncated);
}

// The text without leading and trailing spaces.
void ConvertTrimSpaces(const char*& io_text, std::size_t& io_length)
{
    while ((io_length > 0) && (' ' == io_text[0]))
    {
        ++io_text;
        --io_length;
    }
    while ((io_length > 0) && (' ' == io_text[io_length - 1]))
    {
        --io_length;
    }
}

// The whole text as a number of type T: false for text that is not one; a
// number beyond T is 22003.
template <typename T>
bool ConvertTextToNumber(const char* in_text, std::size_t in_length, T& out_number)
{
    ConvertTrimSpaces(in_text, in_length);
    try
    {
        out_number = NumberConverter::ConvertStringToType<T>(in_text, in_length, true);
        return true;
    }
    catch (const Support::NumberConversionInvalidDataException&)
    {
        return false;
    }
    catch (const Support::NumberConversionOutOfRangeException& e)
    {
        Support::ErrorException error(e);
        error.SetStateKey(Support::DIAG_NUM_VAL_OUT_OF_RANGE);
        TOLVA_THROW(error);
    }
}

// The bytes of a binary value that hold data: the old binary form has a
// length prefix of its own.
bool ConvertBinaryBytes(const bson_value_t& in_value, const uint8_t*& out_data, std::size_t& out_length)
{
    const bson_subtype_t subtype = in_value.value.v_binary.subtype;
    out_data = in_value.value.v_binary.data;
    out_length = in_value.value.v_binary.data_len;
    if (BSON_SUBTYPE_BINARY_DEPRECATED == subtype)
    {
        if (out_length < 4)
        {
            return false;
        }
        out_data += 4;
        out_length -= 4;
        return true;
    }
    return (BSON_SUBTYPE_BINARY == subtype) || (BSON_SUBTYPE_UUID_DEPRECATED == subtype) ||
           (BSON_SUBTYPE_UUID == subtype);
}

// 16 bytes in RFC 4122 order.
Support::TDWGuid ConvertGuid(const uint8_t* in_bytes)
{
    const tolva_uint32 data1 = (static_cast<tolva_uint32>(in_bytes[0]) << 24) |
                               (static_cast<tolva_uint32>(in_bytes[1]) << 16) |
                               (static_cast<tolva_uint32>(in_bytes[2]) << 8) | in_bytes[3];
    const tolva_uint16 data2 = static_cast<tolva_uint16>((in_bytes[4] << 8) | in_bytes[5]);
    const tolva_uint16 data3 = static_cast<tolva_uint16>((in_bytes[6] << 8) | in_bytes[7]);
    Support::TDWGuid guid(data1, data2, data3, in_bytes + 8);
    guid.IsValid = true;
    return guid;
}

bool ConvertIsUuidBinary(const bson_value_t& in_value)
{
    const bson_subtype_t subtype = in_value.value.v_binary.subtype;
    return ((BSON_SUBTYPE_UUID_DEPRECATED == subtype) || (BSON_SUBTYPE_UUID == subtype)) &&
           (16 == in_value.value.v_binary.data_len);
}

// The length of at most in_cap bytes of UTF-8 text that does not end
// inside a character.
// The column size counts characters: the text is cut after in_cap code
// points (continuation bytes 10xxxxxx start none), never inside one.
std::size_t ConvertCapUtf8(const char* in_text, std::size_t in_length, std::size_t in_cap)
{
    if (in_length <= in_cap)
    {
        return in_length;
    }
    std::size_t points = 0;
    for (std::size_t i = 0; i < in_length; ++i)
    {
        if (0x80 != (static_cast<unsigned char>(in_text[i]) & 0xC0))
        {
            if (points == in_cap)
            {
                return i;
            }
            ++points;
        }
    }
    return in_length;
}

bool ConvertOutputText(const char* in_text, std::size_t in_length, SqlData* io_data, tolva_signed_native in_offset,
                       tolva_signed_native in_maxSize)
{
    const std::size_t offset = static_cast<std::size_t>(in_offset);
    if (offset > in_length)
    {
        return DSI::DSITypeUtilities::OutputVarCharStringData(in_text, 0, io_data, 0, in_maxSize);
    }
    return DSI::DSITypeUtilities::OutputVarCharStringData(in_text, in_length, io_data, in_offset, in_maxSize);
}

bool ConvertOutputBytes(const void* in_bytes, std::size_t in_length, SqlData* io_data, tolva_signed_native in_offset,
                        tolva_signed_native in_maxSize)
{
    const std::size_t offset = static_cast<std::size_t>(in_offset);
    if (offset > in_length)
    {
        return DSI::DSITypeUtilities::OutputVarBinaryData(in_bytes, 0, io_data, 0, in_maxSize);
    }
    return DSI::DSITypeUtilities::OutputVarBinaryData(in_bytes, in_length, io_data, in_offset, in_maxSize);
}

template <typename T>
void ConvertSetFixed(SqlData* io_data, const T& in_value)
{
    *static_cast<T*>(io_data->GetBuffer()) = in_value;
    io_data->SetNull(false);
}

// A text made for the value lives in the caller's storage, which a direct
// reader keeps from one cell to the next (no allocation per cell).
struct ConvertTextResult
{
    explicit ConvertTextResult(std::string& io_storage) : m_storage(io_storage) {}

    std::string& m_storage;
    const char* m_text = nullptr;
    std::size_t m_length = 0;
    // Capped at the column size (and at this many bytes when not 0).
    bool m_capped = true;
    std::size_t m_limit = 0;
    bool m_known = true;
    // A date-time beyond what a timestamp holds.
    bool m_datetimeOverflow = false;

    void Own(const char* in_text, std::size_t in_length)
    {
        m_storage.assign(in_text, in_length);
        m_text = m_storage.data();
        m_length = m_storage.size();
    }
    void Own(const std::string& in_text) { Own(in_text.data(), in_text.size()); }
    void Own(const char* in_text) { Own(in_text, std::strlen(in_text)); }
    void Borrow(const char* in_text, std::size_t in_length)
    {
        m_text = in_text;
        m_length = in_length;
    }
    void OwnJson(char* in_json, std::size_t in_length)
    {
        Own((nullptr == in_json) ? "" : in_json, (nullptr == in_json) ? 0 : in_length);
        bson_free(in_json);
    }
};

// A BSON date-time as a timestamp; false when the timestamp cannot hold it
// (its years run from -9999 to 9999, without a year 0).
bool ConvertDateTime(tolva_int64 in_milliseconds, Support::TDWTimestamp& out_timestamp)
{
    if (!DriverSupport::DSConversionUtils::ConvertMsToTimestamp(in_milliseconds, out_timestamp))
    {
        return false;
    }
    // The conversion counts in the proleptic Gregorian calendar: a year from
    // 1 to 9999 is the type's own, with valid fields by construction; the
    // others are checked as the type checks them.
    return ((1 <= out_timestamp.Year) && (out_timestamp.Year <= 9999)) || out_timestamp.IsValid();
}

std::string ConvertDecimalText(const bson_decimal128_t& in_value)
{
    char text[BSON_DECIMAL128_STRING];
    bson_decimal128_to_string(&in_value, text);
    return text;
}

// The sign of an infinite Decimal128 (1 or -1), or 0 for a finite one or NaN.
int ConvertDecimalInfinity(const std::string& in_text)
{
    return ("Infinity" == in_text) ? 1 : (("-Infinity" == in_text) ? -1 : 0);
}

// The text of a finite Decimal128 as its exact value; false for NaN and the
// infinities.
bool ConvertDecimalToExact(const std::string& in_text, Support::TDWExactNumericType& out_exact)
{
    if (("NaN" == in_text) || (0 != ConvertDecimalInfinity(in_text)))
    {
        return false;
    }
    // Every finite Decimal128 (34 digits, exponents to 6144) is one.
    out_exact.Set(in_text, true);
    return true;
}

// The text of a value for a character target; m_known false when it has none.
ConvertTextResult ConvertToText(const bson_value_t& in_value, std::string& io_storage)
{
    ConvertTextResult result(io_storage);
    const auto& v = in_value.value;
    switch (in_value.value_type)
    {
    case BSON_TYPE_DOUBLE:
        result.Own(NumberConverter::ConvertDouble64ToString(v.v_double));
        break;
    case BSON_TYPE_UTF8:
        result.Borrow(v.v_utf8.str, v.v_utf8.len);
        break;
    case BSON_TYPE_DOCUMENT:
    case BSON_TYPE_ARRAY:
    {
        bson_t inner;
        if (!bson_init_static(&inner, v.v_doc.data, v.v_doc.data_len))
        {
            result.m_known = false;
            break;
        }
        std::size_t length = 0;
        char* json = (BSON_TYPE_DOCUMENT == in_value.value_type) ? bson_as_json(&inner, &length)
                                                                 : bson_array_as_json(&inner, &length);
        result.OwnJson(json, length);
        break;
    }
    case BSON_TYPE_BINARY:
        if (ConvertIsUuidBinary(in_value))
        {
            result.Own(ConvertGuid(v.v_binary.data).ToString());
            result.m_limit = 36;
        }
        else
        {
            result.m_known = false;
        }
        break;
    case BSON_TYPE_UNDEFINED:
        result.Own("{ \"$undefined\": true }");
        result.m_capped = false;
        break;
    case BSON_TYPE_OID:
    {
        char hex[25];
        bson_oid_to_string(&v.v_oid, hex);
        result.Own(hex, 24);
        result.m_limit = 24;
        break;
    }
    case BSON_TYPE_BOOL:
        result.Own(v.v_bool ? "1" : "0", 1);
        break;
    case BSON_TYPE_DATE_TIME:
    {
        Support::TDWTimestamp timestamp;
        if (!ConvertDateTime(v.v_datetime, timestamp))
        {
            result.m_datetimeOverflow = true;
            break;
        }
        result.Own(timestamp.ToString(9, false));
        break;
    }
    case BSON_TYPE_REGEX:
        result.Own(std::string("{ \"$regex\": \"") + v.v_regex.regex + "\", \"$options\": \"" +
                   ((nullptr == v.v_regex.options) ? "" : v.v_regex.options) + "\" }");
        result.m_capped = false;
        break;
    case BSON_TYPE_DBPOINTER:
    {
        // As its extended JSON, as the other special values: text reads
        // every value but binary data.
        char oid[25];
        bson_oid_to_string(&v.v_dbpointer.oid, oid);
        result.Own("{ \"$dbPointer\": { \"$ref\": \"" +
                   std::string(v.v_dbpointer.collection, v.v_dbpointer.collection_len) + "\", \"$id\": { \"$oid\": \"" +
                   oid + "\" } } }");
        result.m_capped = false;
        break;
    }
    case BSON_TYPE_CODE:
        result.Borrow(v.v_code.code, v.v_code.code_len);
        result.m_capped = false;
        break;
    case BSON_TYPE_SYMBOL:
        result.Borrow(v.v_symbol.symbol, v.v_symbol.len);
        result.m_capped = false;
        break;
    case BSON_TYPE_CODEWSCOPE:
        result.Own("Unsupported JavaScript with Scope");
        result.m_capped = false;
        break;
    case BSON_TYPE_INT32:
        result.Own(std::to_string(v.v_int32));
        break;
    case BSON_TYPE_TIMESTAMP:
        result.Own("{ \"$timestamp\": { \"t\": " + std::to_string(v.v_timestamp.timestamp) +
                   ", \"i\": " + std::to_string(v.v_timestamp.increment) + " } }");
        result.m_capped = false;
        break;
    case BSON_TYPE_INT64:
        result.Own(std::to_string(v.v_int64));
        break;
    case BSON_TYPE_DECIMAL128:
        result.Own(ConvertDecimalText(v.v_decimal128));
        result.m_capped = false;
        break;
    case BSON_TYPE_MAXKEY:
        result.Own("{ \"$maxKey\": 1 }");
        result.m_capped = false;
        break;
    case BSON_TYPE_MINKEY:
        result.Own("{ \"$minKey\": 1 }");
        result.m_capped = false;
        break;
    default:
        result.m_known = false;
        break;
    }
    return result;
}

// The decimal text a NUMERIC target is set from (a boolean or an integer);
// false when the type has none.
bool ConvertExactText(const bson_value_t& in_value, std::string& out_text)
{
    const auto& v = in_value.value;
    switch (in_value.value_type)
    {
    case BSON_TYPE_BOOL:
        out_text = v.v_bool ? "1" : "0";
        return true;
    case BSON_TYPE_INT32:
        out_text = std::to_string(v.v_int32);
        return true;
    case BSON_TYPE_INT64:
        out_text = std::to_string(v.v_int64);
        return true;
    default:
        return false;
    }
}

// How one numeric target reads the BSON types it takes: booleans and
// integers through FromInteger, doubles, text and arrays (their count)
// through the others; a type a target does not take, and text that is no
// number, answer false (the cell is NULL). One switch over the BSON types
// serves every target.
template <typename T>
struct NumericTarget;

// An exact number read into an integer type (truncated toward zero): beyond
// the type is 22003, a lost fraction a warning.
bool ConvertExactIntegerDone(const Support::TDWExactNumericType& in_value, bool in_outOfRange, tolva_uint16 in_column,
                             Support::IWarningListener* in_listener)
{
    if (in_outOfRange)
    {
        ThrowOutOfRange(in_column);
    }
    if (in_value.HasFraction())
    {
        PostConvertWarning(in_listener, Support::DIAG_FRACTIONAL_TRUNC, "MDFracTrunc");
    }
    return true;
}

// Integer text as the integer; other number text (a fraction, an exponent)
// as that double would read.
template <typename T>
bool ConvertIntegerText(const char* in_text, std::size_t in_length, tolva_uint16 in_column,
                        Support::IWarningListener* in_listener, T& out_number)
{
    double number = 0;
    return ConvertTextToNumber(in_text, in_length, out_number) ||
           (ConvertTextToNumber(in_text, in_length, number) &&
            NumericTarget<T>::FromDouble(number, in_column, in_listener, out_number));
}

// BIT: any non-zero number is 1; text is "true", "false" or a number.
template <>
struct NumericTarget<tolva_uint8>
{
    static bool FromInteger(tolva_int64 in_value, tolva_uint16, Support::IWarningListener*, tolva_uint8& out)
    {
        out = (0 != in_value) ? 1 : 0;
        return true;
    }
    static bool FromDouble(double, tolva_uint16, Support::IWarningListener*, tolva_uint8&) { return false; }
    static bool FromText(const char* in_text, std::size_t in_length, tolva_uint16, Support::IWarningListener*,
                         tolva_uint8& out)
    {
        const std::string text(in_text, in_length);
        tolva_int64 number = 0;
        if (("true" == text) || ("false" == text))
        {
            number = ("true" == text) ? 1 : 0;
        }
        else if ((1 == text.size()) && NumberConverter::IsDigit(text[0]))
        {
            number = ('0' == text[0]) ? 0 : 1;
        }
        else if (!ConvertTextToNumber(text.data(), text.size(), number))
        {
            return false;
        }
        out = (0 != number) ? 1 : 0;
        return true;
    }
    static bool FromArrayCount(tolva_int64, tolva_uint8&) { return false; }
    // A whole number, as integers are; a fraction, as in text, is none.
    static bool FromExact(const Support::TDWExactNumericType& in_value, tolva_uint16, Support::IWarningListener*,
                          tolva_uint8& out)
    {
        out = in_value.IsZero() ? 0 : 1;
        return !in_value.HasFraction();
    }
};

// INTEGER: out of its range is 22003.
template <>
struct NumericTarget<tolva_int32>
{
    static bool FromInteger(tolva_int64 in_value, tolva_uint16 in_column, Support::IWarningListener*, tolva_int32& out)
    {
        if ((in_value < std::numeric_limits<tolva_int32>::min()) || (in_value > std::numeric_limits<tolva_int32>::max()))
        {
            ThrowOutOfRange(in_column);
        }
        out = static_cast<tolva_int32>(in_value);
        return true;
    }
    static bool FromDouble(double in_value, tolva_uint16 in_column, Support::IWarningListener* in_listener,
                           tolva_int32& out)
    {
        out = ConvertDoubleToInteger<tolva_int32>(in_value, -2147483648.0, 2147483648.0, in_column, in_listener);
        return true;
    }
    static bool FromText(const char* in_text, std::size_t in_length, tolva_uint16 in_column,
                         Support::IWarningListener* in_listener, tolva_int32& out)
    {
        return ConvertIntegerText(in_text, in_length, in_column, in_listener, out);
    }
    static bool FromArrayCount(tolva_int64, tolva_int32&) { return false; }
    static bool FromExact(const Support::TDWExactNumericType& in_value, tolva_uint16 in_column,
                          Support::IWarningListener* in_listener, tolva_int32& out)
    {
        bool outOfRange = false;
        out = in_value.GetInt32(outOfRange);
        return ConvertExactIntegerDone(in_value, outOfRange, in_column, in_listener);
    }
};

// BIGINT: an array reads as its number of elements.
template <>
struct NumericTarget<tolva_int64>
{
    static bool FromInteger(tolva_int64 in_value, tolva_uint16, Support::IWarningListener*, tolva_int64& out)
    {
        out = in_value;
        return true;
    }
    static bool FromDouble(double in_value, tolva_uint16 in_column, Support::IWarningListener* in_listener,
                           tolva_int64& out)
    {
        out = ConvertDoubleToInteger<tolva_int64>(in_value, -CONVERT_TWO_POW_63, CONVERT_TWO_POW_63, in_column,
                                                  in_listener);
        return true;
    }
    static bool FromText(const char* in_text, std::size_t in_length, tolva_uint16 in_column,
                         Support::IWarningListener* in_listener, tolva_int64& out)
    {
        return ConvertIntegerText(in_text, in_length, in_column, in_listener, out);
    }
    static bool FromArrayCount(tolva_int64 in_count, tolva_int64& out)
    {
        out = in_count;
        return true;
    }
    static bool FromExact(const Support::TDWExactNumericType& in_value, tolva_uint16 in_column,
                          Support::IWarningListener* in_listener, tolva_int64& out)
    {
        bool outOfRange = false;
        out = in_value.GetInt64(outOfRange);
        return ConvertExactIntegerDone(in_value, outOfRange, in_column, in_listener);
    }
};

// Unsigned BIGINT: only booleans and integers that are not negative.
template <>
struct NumericTarget<tolva_uint64>
{
    static bool FromInteger(tolva_int64 in_value, tolva_uint16, Support::IWarningListener*, tolva_uint64& out)
    {
        out = static_cast<tolva_uint64>(in_value);
        return in_value >= 0;
    }
    static bool FromDouble(double, tolva_uint16, Support::IWarningListener*, tolva_uint64&) { return false; }
    static bool FromText(const char*, std::size_t, tolva_uint16, Support::IWarningListener*, tolva_uint64&)
    {
        return false;
    }
    static bool FromArrayCount(tolva_int64, tolva_uint64&) { return false; }
    // A whole number that is not negative, as integers are.
    static bool FromExact(const Support::TDWExactNumericType& in_value, tolva_uint16 in_column,
                          Support::IWarningListener* in_listener, tolva_uint64& out)
    {
        if (!in_value.IsPositive() || in_value.HasFraction())
        {
            return false;
        }
        bool outOfRange = false;
        out = in_value.GetUInt64(outOfRange);
        return ConvertExactIntegerDone(in_value, outOfRange, in_column, in_listener);
    }
};

// DOUBLE: a 64-bit integer it cannot hold exactly reads with a warning.
template <>
struct NumericTarget<double>
{
    static bool FromInteger(tolva_int64 in_value, tolva_uint16, Support::IWarningListener* in_listener, double& out)
    {
        out = static_cast<double>(in_value);
        // 2^63 itself is no 64-bit integer, so nothing rounded up to it came back.
        if ((out >= CONVERT_TWO_POW_63) || (static_cast<tolva_int64>(out) != in_value))
        {
            PostConvertWarning(in_listener, Support::DIAG_NUM_VAL_OUT_OF_RANGE, "MDNumValOutOfRange");
        }
        return true;
    }
    static bool FromDouble(double in_value, tolva_uint16, Support::IWarningListener*, double& out)
    {
        out = in_value;
        return true;
    }
    static bool FromText(const char* in_text, std::size_t in_length, tolva_uint16, Support::IWarningListener*,
                         double& out)
    {
        return ConvertTextToNumber(in_text, in_length, out);
    }
    static bool FromArrayCount(tolva_int64, double&) { return false; }
    // The nearest double; beyond the largest one is 22003.
    static bool FromExact(const Support::TDWExactNumericType& in_value, tolva_uint16 in_column,
                          Support::IWarningListener*, double& out)
    {
        bool outOfRange = false;
        out = in_value.ToDouble(outOfRange);
        if (outOfRange)
        {
            ThrowOutOfRange(in_column);
        }
        return true;
    }
};

// A Decimal128 as its number, as number text is read: its exact value into
// the target. NaN is no number (the cell is NULL); an infinity reads as a
// double's infinity does.
template <typename T>
bool ConvertDecimalToNumber(const bson_decimal128_t& in_value, tolva_uint16 in_column,
                            Support::IWarningListener* in_listener, T& out_number)
{
    const std::string text = ConvertDecimalText(in_value);
    const int infinity = ConvertDecimalInfinity(text);
    if (0 != infinity)
    {
        return NumericTarget<T>::FromDouble(infinity * std::numeric_limits<double>::infinity(), in_column,
                                            in_listener, out_number);
    }
    Support::TDWExactNumericType exact;
    if (!ConvertDecimalToExact(text, exact))
    {
        return false;
    }
    return NumericTarget<T>::FromExact(exact, in_column, in_listener, out_number);
}

template <typename T>
bool ConvertToNumber(const bson_value_t& in_value, tolva_uint16 in_column, Support::IWarningListener* in_listener,
                     T& out_number)
{
    typedef NumericTarget<T> Target;
    const auto& v = in_value.value;
    switch (in_value.value_type)
    {
    case BSON_TYPE_BOOL:
        return Target::FromInteger(v.v_bool ? 1 : 0, in_column, in_listener, out_number);
    case BSON_TYPE_INT32:
        return Target::FromInteger(v.v_int32, in_column, in_listener, out_number);
    case BSON_TYPE_INT64:
        return Target::FromInteger(v.v_int64, in_column, in_listener, out_number);
    case BSON_TYPE_DOUBLE:
        return Target::FromDouble(v.v_double, in_column, in_listener, out_number);
    case BSON_TYPE_UTF8:
        return Target::FromText(v.v_utf8.str, v.v_utf8.len, in_column, in_listener, out_number);
    case BSON_TYPE_DECIMAL128:
        return ConvertDecimalToNumber(v.v_decimal128, in_column, in_listener, out_number);
    case BSON_TYPE_ARRAY:
    {
        bson_t array;
        const tolva_int64 count =
            bson_init_static(&array, v.v_doc.data, v.v_doc.data_len) ? bson_count_keys(&array) : 0;
        return Target::FromArrayCount(count, out_number);
    }
    default:
        return false;
    }
}

bool ConvertToTimestamp(const bson_value_t& in_value, tolva_uint16 in_column, Support::TDWTimestamp& out_timestamp)
{
    const auto& v = in_value.value;
    switch (in_value.value_type)
    {
    case BSON_TYPE_DATE_TIME:
        if (!ConvertDateTime(v.v_datetime, out_timestamp))
        {
            ThrowDatetimeOverflow(in_column, in_value);
        }
        return true;
    case BSON_TYPE_TIMESTAMP:
        // Seconds of 32 bits always fit.
        DriverSupport::DSConversionUtils::ConvertSecToTimestamp(static_cast<tolva_int64>(v.v_timestamp.timestamp),
                                                                out_timestamp);
        return true;
    case BSON_TYPE_UTF8:
        // The constructor checks the fields too, not only the form.
        try
        {
            out_timestamp = Support::TDWTimestamp(v.v_utf8.str, v.v_utf8.len, true);
        }
        catch (const Support::ErrorException&)
        {
            return false;
        }
        return true;
    default:
        return false;
    }
}

// Where a converted cell goes: the column's value holder, the piece from
// an offset (for RetrieveData), or a direct cell, the whole value (for a
// direct reader). Each answers what its caller wants.
struct ConvertHolderSink
{
    static constexpr bool TAKES_EVERY_TYPE = true;

    ConvertHolderSink(SqlData* io_data, tolva_signed_native in_offset, tolva_signed_native in_maxSize)
        : m_data(io_data), m_offset(in_offset), m_maxSize(in_maxSize)
    {
    }

    SqlData* m_data;
    tolva_signed_native m_offset;
    tolva_signed_native m_maxSize;
    std::string m_storage;

    std::string& Storage() { return m_storage; }
    // NULL: nothing remains.
    bool Null()
    {
        m_data->SetNull(true);
        return false;
    }
    template <typename T>
    bool Fixed(const T& in_value)
    {
        ConvertSetFixed(m_data, in_value);
        return false;
    }
    // True while more remains beyond the piece.
    bool Text(ConvertTextResult& io_text, std::size_t in_length)
    {
        return ConvertOutputText(io_text.m_text, in_length, m_data, m_offset, m_maxSize);
    }
    bool Bytes(const void* in_bytes, std::size_t in_length)
    {
        return ConvertOutputBytes(in_bytes, in_length, m_data, m_offset, m_maxSize);
    }
    Support::TDWExactNumericType* Exact() { return static_cast<Support::TDWExactNumericType*>(m_data->GetBuffer()); }
    bool ExactDone()
    {
        m_data->SetNull(false);
        return false;
    }
};

struct ConvertDirectSink
{
    // Exact numbers and GUIDs are classes the holder constructs: no direct cell.
    static constexpr bool TAKES_EVERY_TYPE = false;

    DSI::DirectCell& m_cell;
    // A text made for the value lives here until the next read.
    std::string& m_scratch;

    std::string& Storage() { return m_scratch; }
    // False: NULL.
    bool Null() { return false; }
    template <typename T>
    bool Fixed(const T& in_value)
    {
        static_assert(std::is_trivially_copyable<T>::value && (sizeof(T) <= sizeof(m_cell.m_fixed)),
                      "a direct cell holds plain values");
        std::memcpy(m_cell.m_fixed, &in_value, sizeof(T));
        return true;
    }
    bool Text(ConvertTextResult& io_text, std::size_t in_length) { return Bytes(io_text.m_text, in_length); }
    bool Bytes(const void* in_bytes, std::size_t in_length)
    {
        m_cell.m_bytes = in_bytes;
        m_cell.m_length = in_length;
        return true;
    }
};

} // namespace

MDValueConverter::MDValueConverter(const MDColumnOrigins& in_origins, const std::vector<tolva_uint32>& in_columnSizes,
                                   Support::IWarningListener* in_listener, WarnedColumns* io_warned,
                                   const bson_t* in_document)
    : m_origins(in_origins),
      m_columnSizes(in_columnSizes),
      m_listener(in_listener),
      m_warned(io_warned),
      m_document(in_document)
{
}

bool MDValueConverter::WarnedOf(tolva_uint16 in_column, WarnedKind in_kind) const
{
    return (nullptr != m_warned) && (in_column < m_warned->size()) && (0 != ((*m_warned)[in_column] & in_kind));
}

bool MDValueConverter::IsReadInPieces(const Support::SqlTypeMetadata& in_type)
{
    return in_type.IsCharacterOrBinaryType() || (Support::TDW_SQL_NUMERIC == in_type.GetTDWType()) ||
           (Support::TDW_SQL_DECIMAL == in_type.GetTDWType());
}

bool MDValueConverter::MayWarnOnce(tolva_uint16 in_column, const bson_value_t* in_value,
                                   const Support::SqlTypeMetadata& in_target) const
{
    if ((nullptr == in_value) || (BSON_TYPE_NULL == in_value->value_type))
    {
        return false;
    }
    const bool mayCut = !WarnedOf(in_column, WARNED_TRUNCATED);
    const bool mayBeNull = !WarnedOf(in_column, WARNED_READ_AS_NULL);
    const std::size_t cap = (in_column < m_columnSizes.size()) ? m_columnSizes[in_column] : 0;
    const bson_value_t& value = *in_value;
    // The longest text of a number, an ObjectId, a boolean or a date-time.
    const std::size_t SHORT_TEXT = 64;
    if (in_target.IsAnyCharacterType())
    {
        switch (value.value_type)
        {
        case BSON_TYPE_UTF8:
            // Never more characters than bytes.
            return mayCut && (0 != cap) && (value.value.v_utf8.len > cap);
        case BSON_TYPE_DOUBLE:
        case BSON_TYPE_OID:
        case BSON_TYPE_BOOL:
        case BSON_TYPE_DATE_TIME:
        case BSON_TYPE_INT32:
        case BSON_TYPE_INT64:
            return mayCut && (0 != cap) && (cap < SHORT_TEXT);
        case BSON_TYPE_DOCUMENT:
        case BSON_TYPE_ARRAY:
            return mayCut;
        case BSON_TYPE_BINARY:
            return ConvertIsUuidBinary(value) ? (mayCut && (0 != cap) && (cap < SHORT_TEXT)) : mayBeNull;
        case BSON_TYPE_UNDEFINED:
        case BSON_TYPE_REGEX:
        case BSON_TYPE_DBPOINTER:
        case BSON_TYPE_CODE:
        case BSON_TYPE_SYMBOL:
        case BSON_TYPE_CODEWSCOPE:
        case BSON_TYPE_TIMESTAMP:
        case BSON_TYPE_DECIMAL128:
        case BSON_TYPE_MAXKEY:
        case BSON_TYPE_MINKEY:
            // Never cut.
            return false;
        default:
            return mayBeNull;
        }
    }
    if (in_target.IsBinaryType())
    {
        if (BSON_TYPE_OID == value.value_type)
        {
            return mayCut && (0 != cap) && (cap < 12);
        }
        if (BSON_TYPE_BINARY == value.value_type)
        {
            // Subtypes the column does not read are NULL.
            return mayBeNull || (mayCut && (0 != cap) && (value.value.v_binary.data_len > cap));
        }
        return mayBeNull;
    }
    switch (value.value_type)
    {
    case BSON_TYPE_DOUBLE:
        return mayBeNull && !std::isfinite(value.value.v_double);
    case BSON_TYPE_BOOL:
    case BSON_TYPE_INT32:
    case BSON_TYPE_INT64:
        return false;
    default:
        // Exact numbers; no other type is read in pieces.
        return mayBeNull && IsReadInPieces(in_target);
    }
}

bool MDValueConverter::FirstWarning(tolva_uint16 in_column, WarnedKind in_kind)
{
    if (nullptr == m_warned)
    {
        return true;
    }
    if (m_warned->size() <= in_column)
    {
        m_warned->resize(static_cast<std::size_t>(in_column) + 1, 0);
    }
    tolva_uint8& warned = (*m_warned)[in_column];
    if (0 != (warned & in_kind))
    {
        return false;
    }
    warned = static_cast<tolva_uint8>(warned | in_kind);
    return true;
}

template <typename Sink>
bool MDValueConverter::Unreadable(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_target,
                                  const bson_value_t& in_value, Sink& io_sink)
{
    const bool result = io_sink.Null();
    if ((nullptr == m_listener) || !FirstWarning(in_column, WARNED_READ_AS_NULL))
    {
        return result;
    }
    const MDColumnOrigins::Origin origin = m_origins.Get(in_column);
    m_listener->PostWarning(Support::DIAG_GENERAL_WARNING, MD_ERROR, tolva_wstring("MDValueReadAsNull"),
                            {origin.m_column, tolva_wstring(std::to_string(origin.m_number)),
                             tolva_wstring(ConvertBsonTypeName(in_value)), in_target.GetTypeName(),
                             ConvertDocumentName(m_document), origin.m_table},
                            -1, -1);
    return result;
}

void MDValueConverter::Truncated(tolva_uint16 in_column, std::size_t in_size, bool in_binary)
{
    if ((nullptr == m_listener) || !FirstWarning(in_column, WARNED_TRUNCATED))
    {
        return;
    }
    static const tolva_wstring s_textTruncatedKey("MDTextTruncated");
    static const tolva_wstring s_binaryTruncatedKey("MDBinaryTruncated");
    const MDColumnOrigins::Origin origin = m_origins.Get(in_column);
    m_listener->PostWarning(Support::DIAG_STR_RIGHT_TRUNC_WARNING, MD_ERROR,
                            in_binary ? s_binaryTruncatedKey : s_textTruncatedKey,
                            {origin.m_column, tolva_wstring(std::to_string(origin.m_number)),
                             tolva_wstring(std::to_string(in_size)), ConvertDocumentName(m_document),
                             origin.m_table},
                            -1, -1);
}

template <typename T, typename Sink, typename Converter>
bool MDValueConverter::ConvertFixedCell(tolva_uint16 in_column, const bson_value_t& in_value,
                                        const Support::SqlTypeMetadata& in_target, Sink& io_sink,
                                        Converter in_convert)
{
    T cell{};
    if (!in_convert(cell))
    {
        return Unreadable(in_column, in_target, in_value, io_sink);
    }
    return io_sink.Fixed(cell);
}

template <typename T, typename Sink>
bool MDValueConverter::ConvertNumericCell(tolva_uint16 in_column, const bson_value_t& in_value,
                                          const Support::SqlTypeMetadata& in_target, Sink& io_sink)
{
    return ConvertFixedCell<T>(in_column, in_value, in_target, io_sink, [&](T& out_number) {
        return ConvertToNumber<T>(in_value, in_column, m_listener, out_number);
    });
}

bool MDValueConverter::Convert(tolva_uint16 in_column, const bson_value_t* in_value, SqlData* io_data,
                               tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    ConvertHolderSink sink(io_data, in_offset, in_maxSize);
    return ConvertInto(in_column, in_value, *io_data->GetMetadata(), sink);
}

bool MDValueConverter::ConvertDirect(tolva_uint16 in_column, const bson_value_t* in_value,
                                     const Support::SqlTypeMetadata& in_target, const bson_t* in_document,
                                     DSI::DirectCell& out_cell, std::string& io_scratch)
{
    m_document = in_document;
    ConvertDirectSink sink{out_cell, io_scratch};
    return ConvertInto(in_column, in_value, in_target, sink);
}

bool MDValueConverter::TakesDirect(Support::TDWType in_type)
{
    switch (in_type)
    {
    case Support::TDW_SQL_CHAR:
    case Support::TDW_SQL_VARCHAR:
    case Support::TDW_SQL_LONGVARCHAR:
    case Support::TDW_SQL_WCHAR:
    case Support::TDW_SQL_WVARCHAR:
    case Support::TDW_SQL_WLONGVARCHAR:
    case Support::TDW_SQL_BIT:
    case Support::TDW_SQL_BINARY:
    case Support::TDW_SQL_VARBINARY:
    case Support::TDW_SQL_LONGVARBINARY:
    case Support::TDW_SQL_SINTEGER:
    case Support::TDW_SQL_SBIGINT:
    case Support::TDW_SQL_UBIGINT:
    case Support::TDW_SQL_DOUBLE:
    case Support::TDW_SQL_TYPE_TIMESTAMP:
        return true;
    default:
        return false;
    }
}

template <typename Sink>
bool MDValueConverter::ConvertInto(tolva_uint16 in_column, const bson_value_t* in_value,
                                   const Support::SqlTypeMetadata& in_target, Sink& io_sink)
{
    if ((nullptr == in_value) || (BSON_TYPE_NULL == in_value->value_type))
    {
        return io_sink.Null();
    }
    const bson_value_t& value = *in_value;
    const std::size_t columnSize = (in_column < m_columnSizes.size()) ? m_columnSizes[in_column] : 0;
    switch (in_target.GetTDWType())
    {
    case Support::TDW_SQL_CHAR:
    case Support::TDW_SQL_VARCHAR:
    case Support::TDW_SQL_LONGVARCHAR:
    case Support::TDW_SQL_WCHAR:
    case Support::TDW_SQL_WVARCHAR:
    case Support::TDW_SQL_WLONGVARCHAR:
    {
        ConvertTextResult text = ConvertToText(value, io_sink.Storage());
        if (text.m_datetimeOverflow)
        {
            ThrowDatetimeOverflow(in_column, value);
        }
        if (!text.m_known)
        {
            return Unreadable(in_column, in_target, value, io_sink);
        }
        std::size_t length = text.m_length;
        if (text.m_capped)
        {
            // A column size of 0 (a stored schema may hold one) sets no cap.
            const std::size_t cap = (0 == columnSize) ? text.m_limit
                                    : ((0 == text.m_limit) ? columnSize : std::min(columnSize, text.m_limit));
            if (0 != cap)
            {
                length = ConvertCapUtf8(text.m_text, length, cap);
            }
            if (length < text.m_length)
            {
                Truncated(in_column, cap, false);
            }
        }
        return io_sink.Text(text, length);
    }
    case Support::TDW_SQL_BIT:
        return ConvertNumericCell<tolva_uint8>(in_column, value, in_target, io_sink);
    case Support::TDW_SQL_BINARY:
    case Support::TDW_SQL_VARBINARY:
    case Support::TDW_SQL_LONGVARBINARY:
    {
        const uint8_t* bytes = nullptr;
        std::size_t length = 0;
        if (BSON_TYPE_OID == value.value_type)
        {
            bytes = value.value.v_oid.bytes;
            length = 12;
        }
        else if ((BSON_TYPE_BINARY != value.value_type) || !ConvertBinaryBytes(value, bytes, length))
        {
            return Unreadable(in_column, in_target, value, io_sink);
        }
        // As for text, a column size of 0 sets no cap.
        if ((0 != columnSize) && (length > columnSize))
        {
            length = columnSize;
            Truncated(in_column, columnSize, true);
        }
        return io_sink.Bytes(bytes, length);
    }
    case Support::TDW_SQL_NUMERIC:
    case Support::TDW_SQL_DECIMAL:
        if constexpr (Sink::TAKES_EVERY_TYPE)
        {
            Support::TDWExactNumericType* exact = io_sink.Exact();
            if (BSON_TYPE_DOUBLE == value.value_type)
            {
                // NaN and the infinities are no exact number.
                if (!std::isfinite(value.value.v_double))
                {
                    return Unreadable(in_column, in_target, value, io_sink);
                }
                // The digits the double shows, as every conversion of a floating
                // value into an exact one takes them.
                exact->FromApproximate(value.value.v_double, false);
                return io_sink.ExactDone();
            }
            if (BSON_TYPE_UTF8 == value.value_type)
            {
                // Number text as its number; any other text is no value.
                const char* digits = value.value.v_utf8.str;
                std::size_t length = value.value.v_utf8.len;
                ConvertTrimSpaces(digits, length);
                try
                {
                    exact->Set(digits, length, true);
                }
                catch (const Support::ErrorException&)
                {
                    return Unreadable(in_column, in_target, value, io_sink);
                }
                return io_sink.ExactDone();
            }
            if (BSON_TYPE_DECIMAL128 == value.value_type)
            {
                // NaN and the infinities are no exact number.
                if (!ConvertDecimalToExact(ConvertDecimalText(value.value.v_decimal128), *exact))
                {
                    return Unreadable(in_column, in_target, value, io_sink);
                }
                return io_sink.ExactDone();
            }
            std::string text;
            if (!ConvertExactText(value, text))
            {
                return Unreadable(in_column, in_target, value, io_sink);
            }
            exact->Set(text, true);
            return io_sink.ExactDone();
        }
        break;
    case Support::TDW_SQL_SINTEGER:
        return ConvertNumericCell<tolva_int32>(in_column, value, in_target, io_sink);
    case Support::TDW_SQL_SBIGINT:
        return ConvertNumericCell<tolva_int64>(in_column, value, in_target, io_sink);
    case Support::TDW_SQL_UBIGINT:
        return ConvertNumericCell<tolva_uint64>(in_column, value, in_target, io_sink);
    case Support::TDW_SQL_DOUBLE:
        return ConvertNumericCell<double>(in_column, value, in_target, io_sink);
    case Support::TDW_SQL_TYPE_TIMESTAMP:
        return ConvertFixedCell<Support::TDWTimestamp>(in_column, value, in_target, io_sink,
                                                       [&](Support::TDWTimestamp& out_timestamp) {
                                                           return ConvertToTimestamp(value, in_column, out_timestamp);
                                                       });
    case Support::TDW_SQL_GUID:
        if constexpr (Sink::TAKES_EVERY_TYPE)
        {
            const uint8_t* bytes = nullptr;
            std::size_t length = 0;
            if ((BSON_TYPE_BINARY != value.value_type) || !ConvertBinaryBytes(value, bytes, length) || (16 != length))
            {
                return Unreadable(in_column, in_target, value, io_sink);
            }
            return io_sink.Fixed(ConvertGuid(bytes));
        }
        break;
    default:
        break;
    }
    ThrowKey("MDUnknownType", {in_target.GetLocalTypeName()});
}

} // namespace DocODBC
} // namespace Tolva
