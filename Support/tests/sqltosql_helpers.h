// The SQL-to-SQL conversion tests: a SQL value of any type converted into a
// SQL value of another type through the converter factory, the way the SQL
// engine converts, and the outcome in the compact form of the C-to-SQL tests.
#pragma once

#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace SupportTest {

class SqlToSqlTest : public CToSqlTest
{
protected:
    AutoPtr<ISqlToSqlConverter> SqlConverter(SqlTypeMetadata& in_source, SqlTypeMetadata& in_target)
    {
        AutoPtr<SqlData> source = m_dataFactory.CreateNewSqlData(in_source);
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_target);
        return m_factory.CreateNewSqlToSqlConverter(*source, *target, &m_listener);
    }

    // A value of the source type holding in_length bytes (null: NULL).
    AutoPtr<SqlData> SourceValue(SqlTypeMetadata& in_source, const void* in_value, tolva_uint32 in_length)
    {
        AutoPtr<SqlData> source = m_dataFactory.CreateNewSqlData(in_source);
        source->SetNull(nullptr == in_value);
        if (nullptr != in_value)
        {
            // A fixed-size value takes the low bytes of a wider one.
            source->SetLength(in_length);
            const tolva_uint32 length = std::min(in_length, source->GetLength());
            if (0 < length)
            {
                memcpy(source->GetBuffer(), in_value, length);
            }
        }
        return source;
    }

    CToSqlOutcome RunSql(SqlTypeMetadata& in_source, const void* in_value, tolva_uint32 in_length,
                         SqlTypeMetadata& in_target)
    {
        AutoPtr<ISqlToSqlConverter> converter = SqlConverter(in_source, in_target);
        AutoPtr<SqlData> source = SourceValue(in_source, in_value, in_length);
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(in_target);
        return RunSqlInto(*converter, *source, *target);
    }

    CToSqlOutcome RunSqlInto(ISqlToSqlConverter& in_converter, SqlData& in_source, SqlData& io_target)
    {
        io_target.SetConvertedLength(-12345);
        AutoPtr<ConversionResult> result(in_converter.Convert(in_source, io_target));
        return OutcomeOf(io_target, result.Get());
    }

    template <typename T>
    CToSqlOutcome RunSqlValue(TDWType in_type, const T& in_value, SqlTypeMetadata& in_target)
    {
        return RunSql(Sql(in_type), &in_value, sizeof(T), in_target);
    }

    // Narrow text of a VARCHAR in UTF-8.
    CToSqlOutcome RunSqlText(const std::string& in_text, SqlTypeMetadata& in_target)
    {
        return RunSql(Text(TDW_SQL_VARCHAR, 1000, ENC_UTF8), in_text.data(), static_cast<tolva_uint32>(in_text.size()),
                      in_target);
    }

    // Wide text of a WVARCHAR in UTF-16LE, one unit a code point.
    CToSqlOutcome RunSqlWideText(const std::u16string& in_text, SqlTypeMetadata& in_target)
    {
        return RunSql(Text(TDW_SQL_WVARCHAR, 1000, ENC_UTF16_LE), in_text.data(),
                      static_cast<tolva_uint32>(2 * in_text.size()), in_target);
    }

    CToSqlOutcome RunSqlExact(const std::string& in_value, SqlTypeMetadata& in_target)
    {
        const TDWExactNumericType value(in_value, true);
        return RunSql(Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 38, static_cast<tolva_int16>(value.GetScale())), &value,
                      sizeof(value), in_target);
    }
};

// The narrow text of UTF-16LE bytes, one byte a unit.
inline std::string NarrowOfUtf16(const std::string& in_bytes)
{
    std::string text;
    for (size_t i = 0; i + 1 < in_bytes.size(); i += 2)
    {
        text += in_bytes[i];
    }
    return text;
}

} // namespace SupportTest
