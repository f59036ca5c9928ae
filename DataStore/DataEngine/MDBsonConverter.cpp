// SQL values into BSON fields of the documents that INSERT and UPDATE send.
#include "DataStore/DataEngine/MDBsonConverter.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDErrors.h"
#include "DriverSupport/DateTime/DSConversionUtils.h"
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

using Support::SqlData;
using Support::TDWType;

namespace {

// Every conversion that has no rule ends here, so the callers rely on it not returning: a switch
// case may end in this call without a break, and the variables a branch would have set are not
// read after it.
[[noreturn]] void BsonConvRefuse(const SqlData& in_value, const char* in_target)
{
    const Support::SqlTypeMetadata& type = *in_value.GetMetadata();
    // The error names the local type name where the metadata has one and falls back to the plain
    // type name when it is empty.
    const Support::tolva_wstring& name = type.GetLocalTypeName().IsEmpty() ? type.GetTypeName() : type.GetLocalTypeName();
    ThrowKey("MDWriteConvError", {name, Support::tolva_wstring(in_target)});
}

// Types outside these four go on to the non-text branches of the callers. IsAnyCharacterType,
// which some source types test instead, is a separate check and need not agree with this one.
bool BsonConvIsText(TDWType in_type)
{
    return (Support::TDW_SQL_VARCHAR == in_type) || (Support::TDW_SQL_LONGVARCHAR == in_type) ||
           (Support::TDW_SQL_WVARCHAR == in_type) || (Support::TDW_SQL_WLONGVARCHAR == in_type);
}

// Both types are read from the value's buffer as a TDWExactNumericType, so a type added here must
// be stored in that form too.
bool BsonConvIsExact(TDWType in_type)
{
    return (Support::TDW_SQL_NUMERIC == in_type) || (Support::TDW_SQL_DECIMAL == in_type);
}

// Callers read both types as an 8-byte double. A single-precision type must not be added here,
// because BsonConvAs<double> would then read past its four bytes.
bool BsonConvIsFloating(TDWType in_type)
{
    return (Support::TDW_SQL_FLOAT == in_type) || (Support::TDW_SQL_DOUBLE == in_type);
}

// The value's text as UTF-8: the bytes themselves in the store's encoding,
// re-encoded when the value carries another (an engine-made wide text).
const char* BsonConvText(const SqlData& in_value, std::string& io_scratch, std::size_t& out_length)
{
    // The cast is there only to call GetBuffer; the bytes are read and not changed.
    const char* bytes = static_cast<const char*>(const_cast<SqlData&>(in_value).GetBuffer());
    const Support::SqlTypeMetadata& type = *in_value.GetMetadata();
    if (Support::ENC_UTF8 == type.GetEncoding())
    {
        out_length = in_value.GetLength();
        // The pointer is into the value itself, so it stays good only as long as the value's
        // buffer does. A missing buffer becomes an empty text, so that callers can pass the
        // pointer on without a test for null.
        return (nullptr == bytes) ? "" : bytes;
    }
    // The re-encoded text lives in io_scratch, and the returned pointer refers to it. The caller
    // must keep the scratch string alive and unchanged until the text has been used. The length is
    // then counted in UTF-8 bytes, not in those of the original encoding.
    io_scratch = Support::tolva_wstring(bytes, static_cast<tolva_int32>(in_value.GetLength()), type.GetEncoding())
                     .GetAsUTF8();
    out_length = io_scratch.size();
    return io_scratch.data();
}

// Reads the value's buffer as a T without any check. The caller must have tested the SQL type
// first, and the value must not be NULL: with the wrong T the bytes are simply misread.
template <typename T>
const T& BsonConvAs(const SqlData& in_value)
{
    return *static_cast<const T*>(const_cast<SqlData&>(in_value).GetBuffer());
}

// Truncated toward zero into [in_low, in_high]; false for NaN and values outside.
bool BsonConvTruncate(double in_value, double in_low, double in_high, double& out_value)
{
    // out_value is not written for NaN, so callers must look at the result before they use it.
    if (std::isnan(in_value))
    {
        return false;
    }
    // The range is tested after truncation, so a fraction beyond a bound still fits: 2147483647.9
    // becomes 2147483647 and passes the 32-bit range, while 2147483648.0 fails. An infinity stays
    // infinite and fails any finite bound.
    out_value = std::trunc(in_value);
    return (out_value >= in_low) && (out_value <= in_high);
}

// The 16 bytes of a GUID, Data1 to Data3 most significant byte first.
void BsonConvGuidBytes(const Support::TDWGuid& in_guid, uint8_t out_bytes[16])
{
    // Shifts give the same order on any host, where a plain copy of the integers would follow the
    // host's byte order. For 00112233-4455-6677-8899-aabbccddeeff, Data1 is 0x00112233 and yields
    // 00 11 22 33, and Data2 yields 44 55.
    out_bytes[0] = static_cast<uint8_t>(in_guid.Data1 >> 24);
    out_bytes[1] = static_cast<uint8_t>(in_guid.Data1 >> 16);
    out_bytes[2] = static_cast<uint8_t>(in_guid.Data1 >> 8);
    out_bytes[3] = static_cast<uint8_t>(in_guid.Data1);
    out_bytes[4] = static_cast<uint8_t>(in_guid.Data2 >> 8);
    out_bytes[5] = static_cast<uint8_t>(in_guid.Data2);
    out_bytes[6] = static_cast<uint8_t>(in_guid.Data3 >> 8);
    out_bytes[7] = static_cast<uint8_t>(in_guid.Data3);
    // Data4 is already a sequence of bytes, so it has no order to correct.
    memcpy(out_bytes + 8, in_guid.Data4, 8);
}

// Gives 0 to 15, or -1 for a character that is no hex digit. Both letter cases are accepted. The
// caller must test for the negative result before it shifts the digit.
int BsonConvHexDigit(char in_char)
{
    if ((in_char >= '0') && (in_char <= '9'))
    {
        return in_char - '0';
    }
    if ((in_char >= 'a') && (in_char <= 'f'))
    {
        return in_char - 'a' + 10;
    }
    if ((in_char >= 'A') && (in_char <= 'F'))
    {
        return in_char - 'A' + 10;
    }
    return -1;
}

bool BsonConvObjectIdFromText(const char* in_text, std::size_t in_length, bson_oid_t& out_oid)
{
    // The length is tested before any character is read: the loop below goes up to index 23 and
    // looks for no terminator.
    if (24 != in_length)
    {
        return false;
    }
    for (std::size_t i = 0; i < 12; ++i)
    {
        const int high = BsonConvHexDigit(in_text[2 * i]);
        const int low = BsonConvHexDigit(in_text[2 * i + 1]);
        if ((high < 0) || (low < 0))
        {
            return false;
        }
        // Two digits make one byte: "4f" gives 4 and 15, so (4 << 4) | 15 is 0x4f. When a later
        // pair is bad, out_oid is left partly filled, so it counts only when the result is true.
        out_oid.bytes[i] = static_cast<uint8_t>((high << 4) | low);
    }
    return true;
}

// A 32-bit or 64-bit integer from text, BIT, an exact number, an integer or
// a floating value (truncated toward zero); a value outside the target's
// range is refused. False for any other SQL type.
template <typename T>
bool BsonConvInteger(const SqlData& in_value, TDWType in_type, std::string& io_scratch, const char* in_target,
                     T& out_number)
{
    if (BsonConvIsText(in_type))
    {
        std::size_t length = 0;
        const char* text = BsonConvText(in_value, io_scratch, length);
        // The text is parsed directly as the target type, so the range check for text is left to
        // the converter and not made here.
        out_number = Support::NumberConverter::ConvertStringToType<T>(text, length, true);
        return true;
    }
    if (Support::TDW_SQL_BIT == in_type)
    {
        out_number = (0 != BsonConvAs<tolva_uint8>(in_value)) ? 1 : 0;
        return true;
    }
    if (BsonConvIsExact(in_type))
    {
        bool outOfRange = false;
        const Support::TDWExactNumericType& exact = BsonConvAs<Support::TDWExactNumericType>(in_value);
        // The size of T picks the getter, and with it the range that outOfRange reports on. Both
        // branches are compiled for either T, hence the casts.
        out_number = (4 == sizeof(T)) ? static_cast<T>(exact.GetInt32(outOfRange))
                                      : static_cast<T>(exact.GetInt64(outOfRange));
        if (outOfRange)
        {
            BsonConvRefuse(in_value, in_target);
        }
        return true;
    }
    if ((Support::TDW_SQL_SINTEGER == in_type) || (Support::TDW_SQL_SBIGINT == in_type))
    {
        const tolva_int64 wide = (Support::TDW_SQL_SINTEGER == in_type) ? BsonConvAs<tolva_int32>(in_value)
                                                                        : BsonConvAs<tolva_int64>(in_value);
        // Both integer types are widened to 64 bits first, so one comparison serves each pairing.
        // 5000000000 is refused for INT32; for a 64-bit target the test cannot fail.
        if ((wide < std::numeric_limits<T>::min()) || (wide > std::numeric_limits<T>::max()))
        {
            BsonConvRefuse(in_value, in_target);
        }
        out_number = static_cast<T>(wide);
        return true;
    }
    if (BsonConvIsFloating(in_type))
    {
        // The largest double below 2^63 bounds the 64-bit range: 2^63 itself does not fit.
        const double high = (4 == sizeof(T)) ? 2147483647.0 : 9223372036854774784.0;
        double truncated = 0;
        // The lower bound is a negative power of two, which a double holds exactly for both
        // widths.
        if (!BsonConvTruncate(BsonConvAs<double>(in_value), static_cast<double>(std::numeric_limits<T>::min()), high,
                              truncated))
        {
            BsonConvRefuse(in_value, in_target);
        }
        // The range test has to come before this cast: converting a double that does not fit the
        // integer type is undefined behaviour in C++.
        out_number = static_cast<T>(truncated);
        return true;
    }
    // Nothing has been written to out_number at this point. The caller decides what an unsupported
    // type means: INT32 refuses it, INT64 first tries it as a timestamp.
    return false;
}

// The number goes through its decimal text, so it does not pick up the rounding of a double on the
// way. in_sqlValue is used only to name the SQL type in the error, since in_value may be a
// temporary parsed from text.
bool BsonConvDecimal(bson_t* io_document, const std::string& in_key, const Support::TDWExactNumericType& in_value,
                     const SqlData& in_sqlValue)
{
    bson_decimal128_t decimal;
    if (!bson_decimal128_from_string(in_value.ToString(true).c_str(), &decimal))
    {
        BsonConvRefuse(in_sqlValue, "DECIMAL128");
    }
    return bson_append_decimal128(io_document, in_key.data(), static_cast<int>(in_key.size()), &decimal);
}

} // namespace

MDBsonConverter::MDBsonConverter(bool in_alternativeSourceTypeAsString)
    : m_alternativeSourceTypeAsString(in_alternativeSourceTypeAsString)
{
}

// Timestamps up to the year 1600 try the manual conversion first. If that fails they still go to
// the general one, so false means that the general conversion has failed as well.
bool MDBsonConverter::ConvertTimestampToMsSinceUnixEpoch(const Support::TDWTimestamp& in_timestamp, tolva_int64& out_ms)
{
    if ((in_timestamp.Year <= 1600) && DriverSupport::DSConversionUtils::ConvertTimestampToMsManually(in_timestamp, out_ms))
    {
        return true;
    }
    return DriverSupport::DSConversionUtils::ConvertTimestampToMs(in_timestamp, out_ms);
}

std::string MDBsonConverter::BsonToJsonString(const bson_t* in_document)
{
    char* json = (nullptr == in_document) ? nullptr : bson_as_json(in_document, nullptr);
    if (nullptr == json)
    {
        return std::string();
    }
    // The text is copied because libbson allocated the original, which has to be given back with
    // bson_free.
    std::string text(json);
    bson_free(json);
    return text;
}

// Although const, this method writes m_text, so two threads must not share one converter without a
// lock. The text is used up by the append at the end, which copies it into the document, so the
// next call may overwrite the buffer.
bool MDBsonConverter::AppendString(bson_t* io_document, const std::string& in_key, const SqlData& in_value) const
{
    const TDWType type = in_value.GetMetadata()->GetTDWType();
    const char* text = nullptr;
    std::size_t length = 0;
    if (BsonConvIsText(type))
    {
        // UTF-8 text is appended straight from the value's own buffer; m_text is filled only when
        // the text has to be re-encoded.
        text = BsonConvText(in_value, m_text, length);
    }
    else
    {
        switch (type)
        {
        case Support::TDW_SQL_BIT: m_text = (0 != BsonConvAs<tolva_uint8>(in_value)) ? "1" : "0"; break;
        case Support::TDW_SQL_NUMERIC:
        case Support::TDW_SQL_DECIMAL: m_text = BsonConvAs<Support::TDWExactNumericType>(in_value).ToString(true); break;
        case Support::TDW_SQL_SINTEGER:
            m_text = Support::NumberConverter::ConvertToString(BsonConvAs<tolva_int32>(in_value));
            break;
        case Support::TDW_SQL_SBIGINT:
            m_text = Support::NumberConverter::ConvertToString(BsonConvAs<tolva_int64>(in_value));
            break;
        case Support::TDW_SQL_FLOAT:
        case Support::TDW_SQL_DOUBLE:
            m_text = Support::NumberConverter::ConvertToString(BsonConvAs<double>(in_value));
            break;
        case Support::TDW_SQL_TYPE_TIMESTAMP: m_text = BsonConvAs<Support::TDWTimestamp>(in_value).ToString(9, false); break;
        case Support::TDW_SQL_GUID: m_text = BsonConvAs<Support::TDWGuid>(in_value).ToString(); break;
        // Types without a text form here, binary ones among them, are refused, so m_text holds
        // this value's text whenever the lines below are reached.
        default: BsonConvRefuse(in_value, "STRING");
        }
        text = m_text.data();
        length = m_text.size();
    }
    // The length is passed explicitly, so the text needs no terminator. False from libbson means
    // that the field was not added, and it is handed up to the caller.
    return bson_append_utf8(io_document, in_key.data(), static_cast<int>(in_key.size()), text,
                            static_cast<int>(length));
}

bool MDBsonConverter::AppendJson(bson_t* io_document, const std::string& in_key, const SqlData& in_value,
                                 bool in_asArray) const
{
    std::string scratch;
    std::size_t length = 0;
    const char* text = BsonConvText(in_value, scratch, length);
    bson_t parsed;
    bson_error_t error;
    if (!bson_init_from_json(&parsed, text, static_cast<ssize_t>(length), &error))
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    // The text is parsed the same way in both cases; in_asArray decides only which BSON type the
    // field gets.
    const bool appended = in_asArray
                              ? bson_append_array(io_document, in_key.data(), static_cast<int>(in_key.size()), &parsed)
                              : bson_append_document(io_document, in_key.data(), static_cast<int>(in_key.size()), &parsed);
    // The append has copied the parsed content into io_document, so the temporary can go whether
    // or not the append succeeded.
    bson_destroy(&parsed);
    return appended;
}

void MDBsonConverter::ConvertJsonDocument(bson_t* io_document, const SqlData* in_value) const
{
    std::string scratch;
    std::size_t length = 0;
    const char* text = BsonConvText(*in_value, scratch, length);
    bson_error_t error;
    // This drops every field already in the document, so fields of other columns must be appended
    // after this call, not before it.
    bson_reinit(io_document);
    bson_t parsed;
    if (in_value->IsNull() || !bson_init_from_json(&parsed, text, static_cast<ssize_t>(length), &error))
    {
        if (in_value->IsNull())
        {
            // For NULL the parser was not run and error was not set, so it is filled here before
            // it is turned into an exception.
            bson_set_error(&error, BSON_ERROR_JSON, 1, "The whole-document column was given NULL.");
        }
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    // The parsed fields are added at the top level, not nested under a key: {"a": 1, "b": 2} gives
    // the document the two fields a and b.
    bson_concat(io_document, &parsed);
    bson_destroy(&parsed);
}

bool MDBsonConverter::AppendBsonField(bson_t* io_document, const std::string& in_key, tolva_uint32 in_sourceType,
                                      const SqlData* in_value) const
{
    const char* key = in_key.data();
    const int keyLength = static_cast<int>(in_key.size());
    // NULL is settled before the source type is looked at, so it becomes a BSON null whatever the
    // column's type is, and the branches below can read the buffer as a real value. The pointer
    // in_value itself must not be null.
    if (in_value->IsNull())
    {
        return bson_append_null(io_document, key, keyLength);
    }
    const SqlData& value = *in_value;
    const Support::SqlTypeMetadata& metadata = *value.GetMetadata();
    const TDWType type = metadata.GetTDWType();
    std::string scratch;
    std::size_t length = 0;
    switch (in_sourceType)
    {
    case MD_SOURCE_DOUBLE:
    {
        double number = 0;
        if (BsonConvIsText(type))
        {
            const char* text = BsonConvText(value, scratch, length);
            number = Support::NumberConverter::ConvertStringToType<double>(text, length, true);
        }
        else if (Support::TDW_SQL_BIT == type)
        {
            number = (0 != BsonConvAs<tolva_uint8>(value)) ? 1.0 : 0.0;
        }
        else if (BsonConvIsExact(type))
        {
            bool overflow = false;
            number = BsonConvAs<Support::TDWExactNumericType>(value).GetDouble(overflow);
            if (overflow)
            {
                BsonConvRefuse(value, "DOUBLE");
            }
        }
        else if (Support::TDW_SQL_SINTEGER == type)
        {
            number = BsonConvAs<tolva_int32>(value);
        }
        else if (Support::TDW_SQL_SBIGINT == type)
        {
            // A double holds whole numbers exactly only up to 2^53. Larger ones may be rounded
            // without an error: 9007199254740993 is stored as 9007199254740992.
            number = static_cast<double>(BsonConvAs<tolva_int64>(value));
        }
        else if (BsonConvIsFloating(type))
        {
            number = BsonConvAs<double>(value);
        }
        else
        {
            BsonConvRefuse(value, "DOUBLE");
        }
        return bson_append_double(io_document, key, keyLength, number);
    }
    case MD_SOURCE_STRING: return AppendString(io_document, in_key, value);
    case MD_SOURCE_DOCUMENT:
    case MD_SOURCE_ARRAY:
    {
        const bool asArray = MD_SOURCE_ARRAY == in_sourceType;
        // JSON can come only from text, so other SQL types are refused before their buffer is read
        // as characters.
        if (!metadata.IsAnyCharacterType())
        {
            BsonConvRefuse(value, asArray ? "ARRAY" : "DOCUMENT");
        }
        return AppendJson(io_document, in_key, value, asArray);
    }
    case MD_SOURCE_BINARY:
        if (!metadata.IsBinaryType())
        {
            BsonConvRefuse(value, "BINARY");
        }
        return bson_append_binary(io_document, key, keyLength, BSON_SUBTYPE_BINARY,
                                  static_cast<const uint8_t*>(const_cast<SqlData&>(value).GetBuffer()),
                                  value.GetLength());
    case MD_SOURCE_OBJECT_ID:
    {
        // Text of 24 hex digits becomes an object id. Other text is stored as a STRING field if
        // the converter was built with m_alternativeSourceTypeAsString, and is refused otherwise.
        // With that flag, one column can therefore write two BSON types, depending on the text.
        bson_oid_t oid;
        if (metadata.IsAnyCharacterType())
        {
            const char* text = BsonConvText(value, scratch, length);
            if (BsonConvObjectIdFromText(text, length, oid))
            {
                return bson_append_oid(io_document, key, keyLength, &oid);
            }
            if (m_alternativeSourceTypeAsString && BsonConvIsText(type))
            {
                return AppendString(io_document, in_key, value);
            }
            BsonConvRefuse(value, "OBJECT_ID");
        }
        // A binary value is taken as the raw id, so it must have exactly the 12 bytes that an
        // object id holds.
        if (metadata.IsBinaryType() && (12 == value.GetLength()))
        {
            memcpy(oid.bytes, const_cast<SqlData&>(value).GetBuffer(), 12);
            return bson_append_oid(io_document, key, keyLength, &oid);
        }
        BsonConvRefuse(value, "OBJECT_ID");
    }
    case MD_SOURCE_BOOLEAN:
    {
        bool flag = false;
        if (BsonConvIsText(type))
        {
            const char* text = BsonConvText(value, scratch, length);
            // Only the single characters 0 and 1 are accepted: "true", "01" and " 1" are refused.
            // The length is tested first, so an empty text is refused without reading text[0].
            if ((1 != length) || (('0' != text[0]) && ('1' != text[0])))
            {
                BsonConvRefuse(value, "BOOLEAN");
            }
            flag = '1' == text[0];
        }
        else if (Support::TDW_SQL_BIT == type)
        {
            flag = 0 != BsonConvAs<tolva_uint8>(value);
        }
        else if (BsonConvIsExact(type))
        {
            const Support::TDWExactNumericType& exact = BsonConvAs<Support::TDWExactNumericType>(value);
            // Exact numbers are compared, not truncated: 0.5 is refused here, although the same
            // number as a floating value is stored as false.
            if (!(exact == 0) && !(exact == 1))
            {
                BsonConvRefuse(value, "BOOLEAN");
            }
            flag = exact == 1;
        }
        else if ((Support::TDW_SQL_SINTEGER == type) || (Support::TDW_SQL_SBIGINT == type))
        {
            const tolva_int64 number = (Support::TDW_SQL_SINTEGER == type) ? BsonConvAs<tolva_int32>(value)
                                                                           : BsonConvAs<tolva_int64>(value);
            if ((0 != number) && (1 != number))
            {
                BsonConvRefuse(value, "BOOLEAN");
            }
            flag = 1 == number;
        }
        else if (BsonConvIsFloating(type))
        {
            // Truncated toward zero: 0.7 is false, 1.9 true, anything else refused.
            double truncated = 0;
            // A small negative value passes too: -0.5 truncates to -0.0, which compares equal to
            // 0.0, and is stored as false. -1.0 and 2.0 are refused.
            if (!BsonConvTruncate(BsonConvAs<double>(value), 0.0, 1.0, truncated))
            {
                BsonConvRefuse(value, "BOOLEAN");
            }
            flag = 1.0 == truncated;
        }
        else
        {
            BsonConvRefuse(value, "BOOLEAN");
        }
        return bson_append_bool(io_document, key, keyLength, flag);
    }
    case MD_SOURCE_DATE_TIME:
    {
        // An integer is taken as the milliseconds since 1970 without scaling, so 86400000 is the
        // start of 1970-01-02. Text is not parsed as a date but refused. The type is tested before
        // the conversion, so the buffer is read as a timestamp only when it holds one.
        tolva_int64 ms = 0;
        if (Support::TDW_SQL_SBIGINT == type)
        {
            ms = BsonConvAs<tolva_int64>(value);
        }
        else if (Support::TDW_SQL_SINTEGER == type)
        {
            ms = BsonConvAs<tolva_int32>(value);
        }
        else if ((Support::TDW_SQL_TYPE_TIMESTAMP != type) ||
                 !ConvertTimestampToMsSinceUnixEpoch(BsonConvAs<Support::TDWTimestamp>(value), ms))
        {
            BsonConvRefuse(value, "DATE_TIME");
        }
        return bson_append_date_time(io_document, key, keyLength, ms);
    }
    case MD_SOURCE_UUID:
    {
        uint8_t bytes[16];
        if (BsonConvIsText(type))
        {
            const char* text = BsonConvText(value, scratch, length);
            Support::TDWGuid guid;
            guid.Set(text, length, true);
            BsonConvGuidBytes(guid, bytes);
        }
        else if (Support::TDW_SQL_GUID == type)
        {
            BsonConvGuidBytes(BsonConvAs<Support::TDWGuid>(value), bytes);
        }
        else if (((Support::TDW_SQL_BINARY == type) || (Support::TDW_SQL_VARBINARY == type) ||
                  (Support::TDW_SQL_LONGVARBINARY == type)) &&
                 (16 == value.GetLength()))
        {
            // Raw bytes are stored in the order given, with no swap of the first three groups.
            // They match the other two branches only if they are already most significant byte
            // first.
            memcpy(bytes, const_cast<SqlData&>(value).GetBuffer(), 16);
        }
        else
        {
            BsonConvRefuse(value, "UUID");
        }
        // The subtype is what tells this field from an ordinary 16-byte BINARY field.
        return bson_append_binary(io_document, key, keyLength, BSON_SUBTYPE_UUID, bytes, 16);
    }
    case MD_SOURCE_INT32:
    {
        tolva_int32 number = 0;
        // A number outside the 32-bit range has already been refused inside BsonConvInteger; false
        // here means that the SQL type itself does not convert.
        if (!BsonConvInteger(value, type, scratch, "INT32", number))
        {
            BsonConvRefuse(value, "INT32");
        }
        return bson_append_int32(io_document, key, keyLength, number);
    }
    case MD_SOURCE_INT64:
    {
        tolva_int64 number = 0;
        // The order matters: the timestamp is tried only after BsonConvInteger has turned the type
        // down. It is stored as milliseconds, so 1970-01-01 00:00:01 becomes 1000. INT32 has no
        // such step and refuses timestamps.
        if (!BsonConvInteger(value, type, scratch, "INT64", number) &&
            ((Support::TDW_SQL_TYPE_TIMESTAMP != type) ||
             !ConvertTimestampToMsSinceUnixEpoch(BsonConvAs<Support::TDWTimestamp>(value), number)))
        {
            BsonConvRefuse(value, "INT64");
        }
        return bson_append_int64(io_document, key, keyLength, number);
    }
    case MD_SOURCE_DECIMAL128:
        if (BsonConvIsText(type))
        {
            const char* text = BsonConvText(value, scratch, length);
            Support::TDWExactNumericType exact;
            exact.Set(text, length, true);
            // The original value goes along with the parsed number so that an error names the text
            // type the statement supplied.
            return BsonConvDecimal(io_document, in_key, exact, value);
        }
        if (BsonConvIsExact(type))
        {
            return BsonConvDecimal(io_document, in_key, BsonConvAs<Support::TDWExactNumericType>(value), value);
        }
        // Only text and exact numbers reach DECIMAL128; integer, BIT and floating values end here.
        BsonConvRefuse(value, "DECIMAL128");
    // A source type without a case above can still take NULL, which was handled before the switch,
    // but no other value.
    default: BsonConvRefuse(value, "UNKNOWN");
    }
}

} // namespace DocODBC
} // namespace Tolva
