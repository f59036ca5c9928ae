// The SQL values the pass-down takes from the algebraic tree.
#include "DataStore/DataEngine/Passdown/SqlDataUtilities.h"

#include "DSI/WarningListenerBase.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ETParameterData.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace Tolva {
namespace DocODBC {

using Support::AutoPtr;
using Support::NumberConverter;
using Support::SqlData;
using Support::SqlTypeMetadata;
using Support::tolva_wstring;

namespace {

const char* const SQL_DATA_UTILITIES_UNIT = "DataEngine/Passdown/SqlDataUtilities";

// Takes every post and keeps none: a conversion that reports anything gives
// no value, so nothing it says is needed.
class NullWarningListener : public DSI::WarningListenerBase
{
public:
    const tolva_string& GetLocale() const override { return m_locale; }
    void SetLocale(const tolva_string& in_locale) override { m_locale = in_locale; }

protected:
    void PostKeyed(const KeyedPost&) override {}
    void PostFormatted(const FormattedPost&) override {}

private:
    tolva_string m_locale = "en_US";
};

// All conversions share this one listener. A function-local static is built on the first call,
// which the reference below forces at load.
NullWarningListener& GetWarningListener()
{
    static NullWarningListener s_listener;
    return s_listener;
}

// Made at load, before any query can run.
[[maybe_unused]] NullWarningListener& s_listenerAtLoad = GetWarningListener();

// The caller owns the new value. It has the given type but no content yet, so each user sets
// length, bytes and null flag.
AutoPtr<SqlData> NewData(SqlTypeMetadata& in_type)
{
    return Support::SingletonWrapperT<Support::SqlDataFactory>::GetInstance()->CreateNewSqlData(in_type);
}

template <typename T>
void Store(SqlData& io_data, const T& in_value)
{
    // The length is set before the buffer is fetched. T must be exactly the form in which the
    // value's type keeps its data, as nothing here checks it: its size becomes the length and its
    // bytes are copied as they are.
    io_data.SetLength(sizeof(T));
    std::memcpy(io_data.GetBuffer(), &in_value, sizeof(T));
    io_data.SetNull(false);
}

template <typename T>
T& At(SqlData& io_data)
{
    // Nothing checks T against the value's type; NegateData picks it from the TDW type.
    return *static_cast<T*>(io_data.GetBuffer());
}

// The two's complement of a signed integer in place.
template <typename T>
void NegateInteger(SqlData& io_data)
{
    T& value = At<T>(io_data);
    // Going through the unsigned type avoids signed overflow, which is undefined in C++. For an
    // 8-bit -5 the unsigned value is 251, and 0 - 251 cast back gives 5. The lowest value, -128,
    // comes back as itself.
    value = static_cast<T>(0 - static_cast<typename std::make_unsigned<T>::type>(value));
}

} // namespace

// A null pointer means that the literal gives no value, either because its text did not parse or
// because its type is not handled. Exceptions of other classes pass through.
AutoPtr<SqlData> SqlDataUtilities::GetLiteralData(VAZAziruz::AELiteral& in_literal)
{
    try
    {
        return ParseLiteralData(in_literal);
    }
    catch (const Support::ErrorException&)
    {
        // Text past its type's range: left to the engine, which reports the
        // literal's own error.
        return AutoPtr<SqlData>();
    }
}

// Parses the literal's text into the in-memory form of its type. The result is a null pointer for
// a type without a case below, and for character types that neither own their buffer nor use
// UTF-8.
AutoPtr<SqlData> SqlDataUtilities::ParseLiteralData(VAZAziruz::AELiteral& in_literal)
{
    SqlTypeMetadata& type = *in_literal.GetMetadata();
    const tolva_wstring& text = in_literal.GetLiteralValue();
    AutoPtr<SqlData> value;
    if (type.IsAnyCharacterType())
    {
        // The text in the type's own encoding, so that every later reading
        // (conversion, GetAsUTF8) takes the bytes as the type says.
        if (Support::TDW_BUFFER_OWNED == type.GetBufferOwnership())
        {
            value = NewData(type);
            Support::ConvertWStringToSqlData(text, *value);
        }
        else if (Support::ENC_UTF8 == type.GetEncoding())
        {
            const std::string utf8 = text.GetAsUTF8();
            value = NewData(type);
            // The length counts bytes, not characters: "é" takes 2. An empty literal skips the
            // copy but is still marked not null, so it stays an empty string and does not turn
            // into NULL.
            value->SetLength(static_cast<tolva_uint32>(utf8.size()));
            if (!utf8.empty())
            {
                std::memcpy(value->GetBuffer(), utf8.data(), utf8.size());
            }
            value->SetNull(false);
        }
        return value;
    }
    // Chooses between the converters below. Their return type becomes T in Store and so fixes the
    // stored width, which must fit the SQL type: 4 bytes for SQL_INTEGER, 2 for SQL_SMALLINT, 1
    // for SQL_TINYINT, 8 for SQL_BIGINT.
    const bool isUnsigned = type.IsUnsigned();
    switch (type.GetSqlType())
    {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    {
        Support::TDWExactNumericType number;
        number.Set(text, true);
        value = NewData(type);
        Store(*value, number);
        return value;
    }
    case SQL_INTEGER:
        value = NewData(type);
        isUnsigned ? Store(*value, NumberConverter::ConvertWStringToUInt32(text, true))
                   : Store(*value, NumberConverter::ConvertWStringToInt32(text, true));
        return value;
    case SQL_SMALLINT:
        value = NewData(type);
        isUnsigned ? Store(*value, NumberConverter::ConvertWStringToUInt16(text, true))
                   : Store(*value, NumberConverter::ConvertWStringToInt16(text, true));
        return value;
    case SQL_TINYINT:
        value = NewData(type);
        isUnsigned ? Store(*value, NumberConverter::ConvertWStringToUInt8(text, true))
                   : Store(*value, NumberConverter::ConvertWStringToInt8(text, true));
        return value;
    case SQL_BIGINT:
        value = NewData(type);
        isUnsigned ? Store(*value, NumberConverter::ConvertWStringToUInt64(text, true))
                   : Store(*value, NumberConverter::ConvertWStringToInt64(text, true));
        return value;
    // In ODBC, SQL_FLOAT is double precision just like SQL_DOUBLE; only SQL_REAL is single and
    // stored as a 4-byte float.
    case SQL_FLOAT:
    case SQL_DOUBLE:
        value = NewData(type);
        Store(*value, NumberConverter::ConvertWStringToDouble(text, true));
        return value;
    case SQL_REAL:
        value = NewData(type);
        Store(*value, NumberConverter::ConvertWStringToSingle(text, true));
        return value;
    // ODBC 2 and ODBC 3 use different codes for the same date type, so both are accepted; time and
    // timestamp below do likewise.
    case SQL_DATE:
    case SQL_TYPE_DATE:
    {
        Support::TDWDate date;
        date.Set(text, true);
        value = NewData(type);
        Store(*value, date);
        return value;
    }
    case SQL_TIME:
    case SQL_TYPE_TIME:
    {
        Support::TDWTime time;
        time.Set(text, true);
        value = NewData(type);
        Store(*value, time);
        return value;
    }
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
    {
        Support::TDWTimestamp timestamp;
        timestamp.Set(text, true);
        value = NewData(type);
        Store(*value, timestamp);
        return value;
    }
    case SQL_GUID:
    {
        Support::TDWGuid guid;
        guid.Set(text, true);
        value = NewData(type);
        Store(*value, guid);
        return value;
    }
    default:
        // Still a null pointer, so the caller learns that this type cannot be taken as a literal.
        return value;
    }
}

// A parameter set to its default has no value to read and gives a null pointer, which differs from
// a parameter whose value is NULL.
AutoPtr<SqlData> SqlDataUtilities::GetParameterData(VAZAziruz::ETParameterData& in_holder, SqlTypeMetadata& in_type)
{
    AutoPtr<SqlData> value;
    if (in_holder.IsDefaultValue())
    {
        return value;
    }
    value = NewData(in_type);
    // The request writes into the new value through a plain pointer; ownership stays with the
    // AutoPtr that is returned.
    VAZAziruz::ETDataRequest request(value.Get(), 0, -1);
    in_holder.RetrieveData(request);
    return value;
}

// Gives a typed NULL, that is, an object whose IsNull() is true. The null pointer that other
// methods here return means "no value" instead, so callers have to test for both.
AutoPtr<SqlData> SqlDataUtilities::GetNullData(SqlTypeMetadata& in_type)
{
    AutoPtr<SqlData> value = NewData(in_type);
    value->SetNull(true);
    return value;
}

AutoPtr<SqlData> SqlDataUtilities::CopyData(const SqlData& in_value)
{
    // The casts are needed because the factory takes a non-const type and GetBuffer is called on a
    // non-const value; the source is only read.
    SqlTypeMetadata& type = const_cast<SqlTypeMetadata&>(*in_value.GetMetadata());
    AutoPtr<SqlData> copy = NewData(type);
    // A NULL has no bytes to copy, so length and buffer are not touched. A value of length 0 takes
    // the path below and stays an empty, non-null value.
    if (in_value.IsNull())
    {
        copy->SetNull(true);
        return copy;
    }
    const tolva_uint32 length = in_value.GetLength();
    copy->SetLength(length);
    if (0 != length)
    {
        std::memcpy(copy->GetBuffer(), const_cast<SqlData&>(in_value).GetBuffer(), length);
    }
    copy->SetNull(false);
    return copy;
}

// Returns a null pointer when there is no converter for the pair of types or when the conversion
// reports anything. A NULL input gives a NULL of the target type, not a null pointer.
AutoPtr<SqlData> SqlDataUtilities::ConvertData(const SqlData& in_value, SqlTypeMetadata& in_target)
{
    AutoPtr<SqlData> converted;
    Support::SqlConverterFactory& converters = *Support::SingletonWrapperT<Support::SqlConverterFactory>::GetInstance();
    if (!converters.CanConvert(in_value.GetMetadata()->GetTDWType(), in_target.GetTDWType()))
    {
        return converted;
    }
    converted = NewData(in_target);
    if (in_value.IsNull())
    {
        converted->SetNull(true);
        return converted;
    }
    if (in_target.IsCharacterOrBinaryType())
    {
        // Room for any number's or date's text, or the source's bytes four
        // times over in a wider encoding.
        converted->SetLength(64 + 4 * in_value.GetLength());
        // The first call makes room and this one sets the length back, so the converter starts
        // with an empty value. A 10-byte source gets room for 64 + 40 = 104 bytes.
        converted->SetLength(0);
    }
    converted->SetNull(false);
    AutoPtr<Support::ISqlToSqlConverter> converter =
        converters.CreateNewSqlToSqlConverter(in_value, *converted, &GetWarningListener());
    AutoPtr<Support::ConversionResult> result(converter->Convert(const_cast<SqlData&>(in_value), *converted));
    // The converter returns a result object only when it has something to report. A warning drops
    // the value just as an error does, since a value changed on the way could make a filter match
    // other rows.
    if (!result.IsNull())
    {
        return AutoPtr<SqlData>();
    }
    return converted;
}

// Expects a non-null value of a character type, which callers check first.
void SqlDataUtilities::GetAsUTF8(const SqlData& in_value, std::string& out_text)
{
    const SqlTypeMetadata& type = *in_value.GetMetadata();
    const void* bytes = const_cast<SqlData&>(in_value).GetBuffer();
    const tolva_uint32 length = in_value.GetLength();
    if (Support::ENC_UTF8 == type.GetEncoding())
    {
        // Length is passed explicitly, so the text need not end in a zero and may contain one.
        out_text.assign(static_cast<const char*>(bytes), length);
        return;
    }
    out_text = tolva_wstring(bytes, static_cast<tolva_int32>(length), type.GetEncoding()).GetAsUTF8();
}

// The list must match the cases of NegateData, which throws for other types. Unsigned types are
// left out because they cannot hold the negative of a nonzero value.
bool SqlDataUtilities::CanNegate(const SqlTypeMetadata& in_type)
{
    switch (in_type.GetTDWType())
    {
    case Support::TDW_SQL_NUMERIC:
    case Support::TDW_SQL_DECIMAL:
    case Support::TDW_SQL_STINYINT:
    case Support::TDW_SQL_SSMALLINT:
    case Support::TDW_SQL_SINTEGER:
    case Support::TDW_SQL_SBIGINT:
    case Support::TDW_SQL_REAL:
    case Support::TDW_SQL_FLOAT:
    case Support::TDW_SQL_DOUBLE: return true;
    default: return false;
    }
}

void SqlDataUtilities::NegateData(SqlData& io_value)
{
    // NULL is its own negation. Since this comes before the switch, a NULL of a type that
    // CanNegate refuses does not throw.
    if (io_value.IsNull())
    {
        return;
    }
    switch (io_value.GetMetadata()->GetTDWType())
    {
    case Support::TDW_SQL_NUMERIC:
    case Support::TDW_SQL_DECIMAL:
        -At<Support::TDWExactNumericType>(io_value);
        return;
    case Support::TDW_SQL_STINYINT:
        NegateInteger<tolva_int8>(io_value);
        return;
    case Support::TDW_SQL_SSMALLINT:
        NegateInteger<tolva_int16>(io_value);
        return;
    case Support::TDW_SQL_SINTEGER:
        NegateInteger<tolva_int32>(io_value);
        return;
    case Support::TDW_SQL_SBIGINT:
        NegateInteger<tolva_int64>(io_value);
        return;
    // REAL is held in 4 bytes, while FLOAT and DOUBLE are held in 8, matching what
    // ParseLiteralData stores. Reading one as the other would take the wrong number of bytes.
    case Support::TDW_SQL_REAL:
        At<float>(io_value) = -At<float>(io_value);
        return;
    case Support::TDW_SQL_FLOAT:
    case Support::TDW_SQL_DOUBLE:
        At<double>(io_value) = -At<double>(io_value);
        return;
    default:
        // Reached only for a non-null value of a type that CanNegate refuses, so asking CanNegate
        // first avoids the exception.
        Support::TDWValueSupport::ThrowInvalidOperation("NegateData", SQL_DATA_UTILITIES_UNIT, __LINE__);
    }
}

} // namespace DocODBC
} // namespace Tolva
