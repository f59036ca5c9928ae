// The SQL-to-C conversion tests: values and buffers of any pair of types,
// converted through the converter factory the way the ODBC layer does, and
// the outcome in a compact form.
#pragma once

#include "type_support.h"

#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/IWarningListener.h"
#include "recording_listener.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sqlext.h>
#include <memory>
#include <string>
#include <vector>

namespace SupportTest {

using namespace Tolva;
using namespace Tolva::Support;

// The ODBC code of each TDWType.
inline tolva_int16 OdbcCodeOf(TDWType in_type)
{
    static const tolva_int16 codes[] = {
#define TOLVA_TEST_TDW_CODE(name, code, text, def) code,
        TOLVA_TDW_TYPES(TOLVA_TEST_TDW_CODE)
#undef TOLVA_TEST_TDW_CODE
    };
    return codes[in_type];
}

inline bool IsUnsignedSqlType(TDWType in_type)
{
    return (TDW_SQL_UTINYINT == in_type) || (TDW_SQL_USMALLINT == in_type) || (TDW_SQL_UINTEGER == in_type) ||
           (TDW_SQL_UBIGINT == in_type);
}

// The SQLSTATE of a result with its specifier: "22003 large", "01S07 down",
// "01004", or "ok" for none.
inline std::string ResultText(const ConversionResult* in_result)
{
    if (nullptr == in_result)
    {
        return "ok";
    }
    static const char* const states[] = {"HY000", "22007", "22007", "22008", "HY000", "22003", "07006", "01004",
                                         "22001", "01S07", "22015", "22018", "HY013", "22002", "retrieval", "custom",
                                         "custom"};
    std::string text = states[in_result->conversionState];
    static const char* const overflow[] = {" large", " small", " invalid"};
    static const char* const truncation[] = {" up", " down", " invalid"};
    if ((CONV_NUMERIC_OUT_OF_RANGE == in_result->conversionState) ||
        (CONV_INTERVAL_FIELD_OVERFLOW == in_result->conversionState))
    {
        text += overflow[in_result->overflowInfo];
    }
    else if (CONV_FRAC_TRUNCATION == in_result->conversionState)
    {
        text += truncation[in_result->fractionalTruncationInfo];
    }
    else if (CONV_INVALID_DATA == in_result->conversionState)
    {
        text += " invalid data";
    }
    return text;
}

// New C metadata of a type; a capacity of -1 keeps the type's own.
inline std::unique_ptr<SqlCTypeMetadata> NewCMetadata(SqlCTypeMetadataFactory& in_factory, TDWType in_type,
                                                      tolva_signed_native in_capacity, EncodingType in_encoding)
{
    // Types without an ODBC code of their own start from C BINARY; C LONG
    // is read as C SLONG, so its type is set again.
    const tolva_int16 code = (0 == OdbcCodeOf(in_type)) ? SQL_C_BINARY : OdbcCodeOf(in_type);
    std::unique_ptr<SqlCTypeMetadata> meta(in_factory.CreateNewSqlCTypeMetadata(code).Detach());
    meta->SetTDWType(in_type);
    if (0 <= in_capacity)
    {
        meta->ClearFixedCapacity();
        meta->SetOctetLength(in_capacity);
    }
    if (ENC_INVALID != in_encoding)
    {
        meta->SetEncoding(in_encoding);
    }
    return meta;
}

// Five answers, one per question.
class FixedFlagsSource : public IConversionFlagsSource
{
public:
    explicit FixedFlagsSource(bool in_keepLeadingZero = false, bool in_truncateZero = false, bool in_pad = false,
                              bool in_keepTimestampZero = false, bool in_keepTimeZero = false)
        : m_keepLeadingZero(in_keepLeadingZero), m_truncateZero(in_truncateZero), m_pad(in_pad),
          m_keepTimestampZero(in_keepTimestampZero), m_keepTimeZero(in_keepTimeZero)
    {
    }
    bool ShouldNumericToStringKeepLeadingZero() override { return m_keepLeadingZero; }
    bool ShouldNumericToStringTruncateZero() override { return m_truncateZero; }
    bool IsPaddingIntervalLeadingField() override { return m_pad; }
    bool IsKeepTimestampZeroFraction() override { return m_keepTimestampZero; }
    bool IsKeepTimeZeroFraction() override { return m_keepTimeZero; }

    bool m_keepLeadingZero;
    bool m_truncateZero;
    bool m_pad;
    bool m_keepTimestampZero;
    bool m_keepTimeZero;
};

// What one conversion left: the bytes of the buffer (its capacity, plus a
// guard that must stay untouched), the converted length and the result.
struct SqlToCOutcome
{
    std::string m_bytes;
    tolva_signed_native m_length = 0;
    std::string m_result;
    bool m_guardIntact = true;

    // The bytes up to the first NUL (or all of them).
    std::string Text() const { return std::string(m_bytes.c_str()); }
};

// The factories and the kept metadata of the tests of either conversion direction.
class ConversionTypesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InstallTypeUtilities();
        Platform::InitializePlatform(false, Platform::ODBC);
    }
    static void TearDownTestSuite() { Platform::UninitializePlatform(); }

    // C metadata of a type, kept by the fixture; a capacity of -1 keeps the
    // type's own.
    SqlCTypeMetadata& C(TDWType in_type, tolva_signed_native in_capacity = -1, EncodingType in_encoding = ENC_INVALID)
    {
        m_cMetadata.push_back(NewCMetadata(m_cFactory, in_type, in_capacity, in_encoding));
        return *m_cMetadata.back();
    }

    SqlTypeMetadataFactory m_sqlFactory{nullptr};
    SqlCTypeMetadataFactory m_cFactory;
    SqlDataFactory m_dataFactory;
    SqlConverterFactory m_factory;
    std::vector<std::unique_ptr<SqlTypeMetadata>> m_sqlMetadata;
    std::vector<std::unique_ptr<SqlCTypeMetadata>> m_cMetadata;
    RecordingWarningListener m_listener;
};

class SqlToCTest : public ConversionTypesTest
{
protected:
    // SQL metadata of a type, kept by the fixture.
    SqlTypeMetadata& Sql(TDWType in_type, EncodingType in_encoding = ENC_INVALID)
    {
        m_sqlMetadata.emplace_back(
            m_sqlFactory.CreateNewSqlTypeMetadata(OdbcCodeOf(in_type), IsUnsignedSqlType(in_type)));
        SqlTypeMetadata& meta = *m_sqlMetadata.back();
        EXPECT_EQ(in_type, meta.GetTDWType());
        if (ENC_INVALID != in_encoding)
        {
            meta.SetEncoding(in_encoding);
        }
        return meta;
    }

    AutoPtr<ISqlToCConverter> Converter(SqlTypeMetadata& in_sql, SqlCTypeMetadata& in_c)
    {
        AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(in_sql);
        SqlCData target(m_cFactory, in_c);
        return m_factory.CreateNewSqlToCConverter(*value, target, &m_listener);
    }

    // Converts the value bytes; in_withBuffer false asks for the length only.
    SqlToCOutcome Run(SqlTypeMetadata& in_sql, const void* in_value, size_t in_valueLength, SqlCTypeMetadata& in_c,
                bool in_withBuffer = true)
    {
        AutoPtr<ISqlToCConverter> converter = Converter(in_sql, in_c);
        return RunWith(*converter, in_sql, in_value, in_valueLength, in_c, in_withBuffer);
    }

    SqlToCOutcome RunWith(ISqlToCConverter& in_converter, SqlTypeMetadata& in_sql, const void* in_value,
                    size_t in_valueLength, SqlCTypeMetadata& in_c, bool in_withBuffer = true)
    {
        AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(in_sql);
        if (in_sql.IsCharacterOrBinaryType())
        {
            value->SetLength(static_cast<tolva_uint32>(in_valueLength));
        }
        if (0 != in_valueLength)
        {
            memcpy(value->GetBuffer(), in_value, in_valueLength);
        }
        return RunData(in_converter, *value, in_c, in_withBuffer);
    }

    SqlToCOutcome RunData(ISqlToCConverter& in_converter, SqlData& in_value, SqlCTypeMetadata& in_c, bool in_withBuffer)
    {
        const size_t capacity = static_cast<size_t>(std::max<tolva_signed_native>(in_c.GetCapacity(), 0));
        std::vector<unsigned char> buffer(capacity + GUARD, 0xEE);
        SqlCData target(m_cFactory, in_c);
        target.SetBuffer(buffer.data());
        target.SetBufferIsValid(in_withBuffer);
        target.SetConvertedLength(-12345);
        AutoPtr<ConversionResult> result(in_converter.Convert(in_value, target));
        SqlToCOutcome outcome;
        outcome.m_bytes.assign(reinterpret_cast<const char*>(buffer.data()), capacity);
        outcome.m_length = target.GetConvertedLength();
        outcome.m_result = ResultText(result.Get());
        for (size_t i = capacity; i < buffer.size(); ++i)
        {
            outcome.m_guardIntact = outcome.m_guardIntact && (0xEE == buffer[i]);
        }
        return outcome;
    }

    template <typename T>
    SqlToCOutcome RunValue(TDWType in_sqlType, const T& in_value, SqlCTypeMetadata& in_c, bool in_withBuffer = true)
    {
        SqlTypeMetadata& sql = Sql(in_sqlType);
        AutoPtr<ISqlToCConverter> converter = Converter(sql, in_c);
        AutoPtr<SqlData> value = m_dataFactory.CreateNewSqlData(sql);
        *static_cast<T*>(value->GetBuffer()) = in_value;
        return RunData(*converter, *value, in_c, in_withBuffer);
    }

    static constexpr size_t GUARD = 8;
};

// A byte string from a list of values, for the byte-exact checks.
inline std::string ByteString(std::initializer_list<int> in_bytes)
{
    std::string bytes;
    for (int b : in_bytes)
    {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

// A value's fixed-size image as a string of bytes.
template <typename T>
std::string ImageBytes(const T& in_value)
{
    return std::string(reinterpret_cast<const char*>(&in_value), sizeof(T));
}

} // namespace SupportTest

namespace SupportTest {

// "precision/scale/sign/magnitude" of a numeric structure (low 64 bits).
inline std::string NumericStructText(const std::string& in_bytes)
{
    if (in_bytes.size() < sizeof(SQL_NUMERIC_STRUCT))
    {
        return "short";
    }
    SQL_NUMERIC_STRUCT numeric;
    memcpy(&numeric, in_bytes.data(), sizeof(numeric));
    unsigned long long magnitude = 0;
    for (int i = 7; i >= 0; --i)
    {
        magnitude = (magnitude << 8) | numeric.val[i];
    }
    return std::to_string(numeric.precision) + "/" + std::to_string(numeric.scale) + "/" +
           std::to_string(numeric.sign) + "/" + std::to_string(magnitude);
}

// "type sign f1 f2 f3 f4 f5" of an interval structure.
inline std::string IntervalStructText(const std::string& in_bytes)
{
    if (in_bytes.size() < sizeof(SQL_INTERVAL_STRUCT))
    {
        return "short";
    }
    SQL_INTERVAL_STRUCT value;
    memcpy(&value, in_bytes.data(), sizeof(value));
    const SQL_DAY_SECOND_STRUCT& f = value.intval.day_second;
    return std::to_string(value.interval_type) + " " + std::to_string(value.interval_sign) + " " +
           std::to_string(f.day) + " " + std::to_string(f.hour) + " " + std::to_string(f.minute) + " " +
           std::to_string(f.second) + " " + std::to_string(f.fraction);
}

template <typename T>
T ValueFromBytes(const std::string& in_bytes)
{
    T value{};
    memcpy(&value, in_bytes.data(), std::min(sizeof(T), in_bytes.size()));
    return value;
}

} // namespace SupportTest
