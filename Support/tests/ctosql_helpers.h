// The C-to-SQL conversion tests: application buffers of any C type sent
// into SQL values of any type through the converter factory, the way the
// ODBC layer converts parameters, and the outcome in a compact form.
#pragma once

#include "sqltoc_helpers.h"
#include "value_helpers.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"

#include <sql.h>
#include <sqltypes.h>

namespace SupportTest {

// What one conversion left in the SQL value: its bytes (its length of
// them), its length, its converted length and the result.
struct CToSqlOutcome
{
    std::string m_bytes;
    tolva_uint32 m_length = 0;
    tolva_signed_native m_converted = 0;
    std::string m_result;
    // The message key of the result, empty for none.
    std::string m_key;
    bool m_isNull = false;

    // The value the bytes hold; a class type is read through an aligned copy.
    template <typename T>
    T Value() const
    {
        alignas(T) unsigned char raw[sizeof(T)] = {};
        memcpy(raw, m_bytes.data(), std::min(sizeof(T), m_bytes.size()));
        return *reinterpret_cast<const T*>(raw);
    }
};

class CToSqlTest : public ConversionTypesTest
{
protected:
    // A length that keeps the type's own.
    static constexpr tolva_unsigned_native OWN_LENGTH = ~static_cast<tolva_unsigned_native>(0);

    // SQL metadata of a type, kept by the fixture; the length is the column
    // size or the leading precision, the precision the seconds digits of an
    // interval.
    SqlTypeMetadata& Sql(TDWType in_type, tolva_unsigned_native in_length = OWN_LENGTH, tolva_int16 in_precision = -1,
                         tolva_int16 in_scale = 0, EncodingType in_encoding = ENC_INVALID)
    {
        m_sqlMetadata.emplace_back(
            m_sqlFactory.CreateNewSqlTypeMetadata(OdbcCodeOf(in_type), IsUnsignedSqlType(in_type)));
        SqlTypeMetadata& meta = *m_sqlMetadata.back();
        EXPECT_EQ(in_type, meta.GetTDWType());
        if (OWN_LENGTH != in_length)
        {
            meta.SetLengthOrIntervalPrecision(in_length);
        }
        if (0 <= in_precision)
        {
            meta.SetPrecision(in_precision);
            meta.SetScale(in_scale);
        }
        if (ENC_INVALID != in_encoding)
        {
            meta.SetEncoding(in_encoding);
        }
        return meta;
    }

    SqlTypeMetadata& Text(TDWType in_type, tolva_unsigned_native in_length, EncodingType in_encoding = ENC_INVALID)
    {
        return Sql(in_type, in_length, -1, 0, in_encoding);
    }

    // An interval C type with its leading and seconds digits.
    SqlCTypeMetadata& CInterval(TDWType in_type, tolva_unsigned_native in_leading, tolva_int16 in_precision = 0)
    {
        SqlCTypeMetadata& meta = C(in_type);
        meta.SetLengthOrIntervalPrecision(in_leading);
        meta.SetPrecision(in_precision);
        return meta;
    }

    AutoPtr<ICToSqlConverter> Converter(SqlCTypeMetadata& in_c, SqlTypeMetadata& in_sql)
    {
        SqlCData source(m_cFactory, in_c);
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_sql);
        return m_factory.CreateNewCToSqlConverter(source, *target, &m_listener);
    }

    // Converts in_length bytes at in_value (null: a NULL value).
    CToSqlOutcome Run(SqlCTypeMetadata& in_c, const void* in_value, tolva_signed_native in_length,
                      SqlTypeMetadata& in_sql)
    {
        AutoPtr<ICToSqlConverter> converter = Converter(in_c, in_sql);
        return RunWith(*converter, in_c, in_value, in_length, in_sql);
    }

    CToSqlOutcome RunWith(ICToSqlConverter& in_converter, SqlCTypeMetadata& in_c, const void* in_value,
                          tolva_signed_native in_length, SqlTypeMetadata& in_sql)
    {
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_sql);
        return RunInto(in_converter, in_c, in_value, in_length, *target);
    }

    CToSqlOutcome RunInto(ICToSqlConverter& in_converter, SqlCTypeMetadata& in_c, const void* in_value,
                          tolva_signed_native in_length, SqlData& io_target)
    {
        // The value lives in a buffer of its own size, so reading past it shows.
        std::vector<unsigned char> buffer(static_cast<size_t>(std::max<tolva_signed_native>(in_length, 0)) + 1);
        if ((nullptr != in_value) && (0 < in_length))
        {
            memcpy(buffer.data(), in_value, static_cast<size_t>(in_length));
        }
        SqlCData source(m_cFactory, in_c);
        source.SetBuffer(buffer.data());
        source.SetLength(in_length);
        source.SetNull(nullptr == in_value);
        io_target.SetConvertedLength(-12345);
        AutoPtr<ConversionResult> result(in_converter.Convert(source, io_target));
        return OutcomeOf(io_target, result.Get());
    }

    // What a conversion left in io_target, with its result.
    static CToSqlOutcome OutcomeOf(SqlData& io_target, const ConversionResult* in_result)
    {
        CToSqlOutcome outcome;
        outcome.m_isNull = io_target.IsNull();
        outcome.m_length = io_target.GetLength();
        outcome.m_converted = io_target.GetConvertedLength();
        outcome.m_result = ResultText(in_result);
        outcome.m_key = (nullptr == in_result) ? "" : in_result->msgKey.GetAsUTF8();
        if (nullptr != io_target.GetBuffer())
        {
            outcome.m_bytes.assign(static_cast<const char*>(io_target.GetBuffer()), io_target.GetLength());
        }
        return outcome;
    }

    template <typename T>
    CToSqlOutcome RunValue(TDWType in_cType, const T& in_value, SqlTypeMetadata& in_sql)
    {
        return Run(C(in_cType), &in_value, sizeof(T), in_sql);
    }

    // Narrow text.
    CToSqlOutcome RunText(const std::string& in_text, SqlTypeMetadata& in_sql)
    {
        return Run(C(TDW_C_CHAR, 1000, ENC_UTF8), in_text.data(), static_cast<tolva_signed_native>(in_text.size()),
                   in_sql);
    }

    // Wide text of the code points, one UTF-16LE unit each.
    CToSqlOutcome RunWideText(const std::u16string& in_text, SqlTypeMetadata& in_sql)
    {
        return Run(C(TDW_C_WCHAR, 2000, ENC_UTF16_LE), in_text.data(),
                   static_cast<tolva_signed_native>(2 * in_text.size()), in_sql);
    }
};

// An ODBC interval structure of a C type.
inline SQL_INTERVAL_STRUCT CIntervalOf(SQLINTERVAL in_code, bool in_isNegative, tolva_uint32 in_first,
                                       tolva_uint32 in_second = 0, tolva_uint32 in_third = 0,
                                       tolva_uint32 in_fourth = 0, tolva_uint32 in_fraction = 0)
{
    SQL_INTERVAL_STRUCT value;
    memset(&value, 0, sizeof(value));
    value.interval_type = in_code;
    value.interval_sign = in_isNegative ? SQL_TRUE : SQL_FALSE;
    if ((SQL_IS_YEAR == in_code) || (SQL_IS_MONTH == in_code) || (SQL_IS_YEAR_TO_MONTH == in_code))
    {
        value.intval.year_month.year = (SQL_IS_MONTH == in_code) ? 0 : in_first;
        value.intval.year_month.month = (SQL_IS_MONTH == in_code) ? in_first : in_second;
        return value;
    }
    SQLUINTEGER* const fields[4] = {&value.intval.day_second.day, &value.intval.day_second.hour,
                                     &value.intval.day_second.minute, &value.intval.day_second.second};
    // The first field given is the kind's leading one.
    const int lead = (SQL_IS_DAY == in_code || SQL_IS_DAY_TO_HOUR == in_code || SQL_IS_DAY_TO_MINUTE == in_code ||
                      SQL_IS_DAY_TO_SECOND == in_code)
                         ? 0
                         : ((SQL_IS_HOUR == in_code || SQL_IS_HOUR_TO_MINUTE == in_code || SQL_IS_HOUR_TO_SECOND == in_code)
                                ? 1
                                : ((SQL_IS_MINUTE == in_code || SQL_IS_MINUTE_TO_SECOND == in_code) ? 2 : 3));
    const tolva_uint32 given[4] = {in_first, in_second, in_third, in_fourth};
    for (int i = 0; (lead + i) < 4; ++i)
    {
        *fields[lead + i] = given[i];
    }
    value.intval.day_second.fraction = in_fraction;
    return value;
}

// "[-]f1 f2 ... [.fraction]" of a SQL interval value held in in_bytes.
inline std::string SqlIntervalText(TDWType in_type, const std::string& in_bytes)
{
    const tolva_byte* data = reinterpret_cast<const tolva_byte*>(in_bytes.data());
    const IntervalShape shape = IntervalShapeOf(in_type);
    const int fields = shape.FieldCount() + (shape.HasSeconds() ? 1 : 0);
    if (in_bytes.size() < static_cast<size_t>(4 * fields + 1))
    {
        return "short";
    }
    std::string text = (0 != data[4 * fields]) ? "-" : "";
    for (int i = 0; i < fields; ++i)
    {
        tolva_uint32 field = 0;
        memcpy(&field, data + 4 * i, 4);
        text += ((0 == i) ? "" : ((shape.HasSeconds() && (i == fields - 1)) ? "." : " ")) + std::to_string(field);
    }
    return text;
}

} // namespace SupportTest
