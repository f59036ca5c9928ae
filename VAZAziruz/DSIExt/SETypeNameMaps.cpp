// The SQL type names CONVERT and CAST accept.
#include "VAZAziruz/DSIExt/SETypeNameMaps.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Two constant tables pair SQL type names with ODBC type codes, and the constructor copies them
// into two separate maps, one per naming style. The single instance is built by the first
// GetInstance call and handed out as const, so lookups work on maps that no longer change. Each
// public lookup searches just its own map through a shared helper, so "SQL_VARCHAR" is found by
// TypeNameToSQLType and not by SQL92TypeNameToSQLType. A name that is missing from the map yields
// 0, a code that no row uses.
struct TypeNameMapsRow
{
    // Points at a string literal, so it stays valid for the whole run and the row owns nothing.
    const wchar_t* m_name;
    tolva_int16 m_sqlType;
};

// The older date and time names stand for the ODBC 3 codes.
const TypeNameMapsRow s_typeNameMapsOdbcRows[] = {
    {L"SQL_BIGINT", SQL_BIGINT},
    {L"SQL_BINARY", SQL_BINARY},
    {L"SQL_BIT", SQL_BIT},
    {L"SQL_CHAR", SQL_CHAR},
    {L"SQL_DECIMAL", SQL_DECIMAL},
    {L"SQL_DOUBLE", SQL_DOUBLE},
    {L"SQL_FLOAT", SQL_FLOAT},
    {L"SQL_GUID", SQL_GUID},
    {L"SQL_INTEGER", SQL_INTEGER},
    {L"SQL_LONGVARBINARY", SQL_LONGVARBINARY},
    {L"SQL_LONGVARCHAR", SQL_LONGVARCHAR},
    {L"SQL_NUMERIC", SQL_NUMERIC},
    {L"SQL_REAL", SQL_REAL},
    {L"SQL_SMALLINT", SQL_SMALLINT},
    {L"SQL_TYPE_DATE", SQL_TYPE_DATE},
    {L"SQL_DATE", SQL_TYPE_DATE},
    {L"SQL_TYPE_TIME", SQL_TYPE_TIME},
    {L"SQL_TIME", SQL_TYPE_TIME},
    {L"SQL_TYPE_TIMESTAMP", SQL_TYPE_TIMESTAMP},
    {L"SQL_TIMESTAMP", SQL_TYPE_TIMESTAMP},
    {L"SQL_TINYINT", SQL_TINYINT},
    {L"SQL_VARBINARY", SQL_VARBINARY},
    {L"SQL_VARCHAR", SQL_VARCHAR},
    {L"SQL_WCHAR", SQL_WCHAR},
    {L"SQL_WVARCHAR", SQL_WVARCHAR},
    {L"SQL_WLONGVARCHAR", SQL_WLONGVARCHAR},
    {L"SQL_INTERVAL_DAY", SQL_INTERVAL_DAY},
    {L"SQL_INTERVAL_DAY_TO_HOUR", SQL_INTERVAL_DAY_TO_HOUR},
    {L"SQL_INTERVAL_DAY_TO_MINUTE", SQL_INTERVAL_DAY_TO_MINUTE},
    {L"SQL_INTERVAL_DAY_TO_SECOND", SQL_INTERVAL_DAY_TO_SECOND},
    {L"SQL_INTERVAL_HOUR", SQL_INTERVAL_HOUR},
    {L"SQL_INTERVAL_HOUR_TO_MINUTE", SQL_INTERVAL_HOUR_TO_MINUTE},
    {L"SQL_INTERVAL_HOUR_TO_SECOND", SQL_INTERVAL_HOUR_TO_SECOND},
    {L"SQL_INTERVAL_MINUTE", SQL_INTERVAL_MINUTE},
    {L"SQL_INTERVAL_MINUTE_TO_SECOND", SQL_INTERVAL_MINUTE_TO_SECOND},
    {L"SQL_INTERVAL_MONTH", SQL_INTERVAL_MONTH},
    {L"SQL_INTERVAL_SECOND", SQL_INTERVAL_SECOND},
    {L"SQL_INTERVAL_YEAR", SQL_INTERVAL_YEAR},
    {L"SQL_INTERVAL_YEAR_TO_MONTH", SQL_INTERVAL_YEAR_TO_MONTH},
};

// "BIT VARYING" has no type of its own.
const TypeNameMapsRow s_typeNameMapsSql92Rows[] = {
    {L"CHARACTER", SQL_CHAR},
    {L"CHAR", SQL_CHAR},
    {L"CHARACTER VARYING", SQL_VARCHAR},
    {L"CHAR VARYING", SQL_VARCHAR},
    {L"VARCHAR", SQL_VARCHAR},
    {L"NATIONAL CHARACTER", SQL_WCHAR},
    {L"NATIONAL CHAR", SQL_WCHAR},
    {L"NCHAR", SQL_WCHAR},
    {L"NATIONAL CHARACTER VARYING", SQL_WVARCHAR},
    {L"NATIONAL CHAR VARYING", SQL_WVARCHAR},
    {L"NCHAR VARYING", SQL_WVARCHAR},
    {L"BIT", SQL_BIT},
    {L"NUMERIC", SQL_NUMERIC},
    {L"DECIMAL", SQL_DECIMAL},
    {L"DEC", SQL_DECIMAL},
    {L"INTEGER", SQL_INTEGER},
    {L"INT", SQL_INTEGER},
    {L"SMALLINT", SQL_SMALLINT},
    {L"DATE", SQL_TYPE_DATE},
    {L"TIME", SQL_TYPE_TIME},
    {L"TIMESTAMP", SQL_TYPE_TIMESTAMP},
    {L"FLOAT", SQL_FLOAT},
    {L"REAL", SQL_REAL},
    {L"DOUBLE PRECISION", SQL_DOUBLE},
    {L"INTERVAL DAY", SQL_INTERVAL_DAY},
    {L"INTERVAL DAY TO HOUR", SQL_INTERVAL_DAY_TO_HOUR},
    {L"INTERVAL DAY TO MINUTE", SQL_INTERVAL_DAY_TO_MINUTE},
    {L"INTERVAL DAY TO SECOND", SQL_INTERVAL_DAY_TO_SECOND},
    {L"INTERVAL HOUR", SQL_INTERVAL_HOUR},
    {L"INTERVAL HOUR TO MINUTE", SQL_INTERVAL_HOUR_TO_MINUTE},
    {L"INTERVAL HOUR TO SECOND", SQL_INTERVAL_HOUR_TO_SECOND},
    {L"INTERVAL MINUTE", SQL_INTERVAL_MINUTE},
    {L"INTERVAL MINUTE TO SECOND", SQL_INTERVAL_MINUTE_TO_SECOND},
    {L"INTERVAL MONTH", SQL_INTERVAL_MONTH},
    {L"INTERVAL SECOND", SQL_INTERVAL_SECOND},
    {L"INTERVAL YEAR", SQL_INTERVAL_YEAR},
    {L"INTERVAL YEAR TO MONTH", SQL_INTERVAL_YEAR_TO_MONTH},
};

// N is deduced from the array, so a row added to either table is picked up without a count to
// maintain.
template <size_t N>
void FillTypeNameMap(const TypeNameMapsRow (&in_rows)[N], std::map<tolva_wstring, tolva_int16>& out_map)
{
    for (const TypeNameMapsRow& row : in_rows)
    {
        // emplace leaves an existing entry alone, so if a name were listed twice the first row
        // would win. Several names may share one code: "DEC" and "DECIMAL" both give SQL_DECIMAL.
        out_map.emplace(tolva_wstring(row.m_name), row.m_sqlType);
    }
}

// The whole name is one key and is not parsed word by word: "INTERVAL DAY TO HOUR" is found
// because that exact text is a row.
tolva_int16 LookUpTypeName(const std::map<tolva_wstring, tolva_int16>& in_map, const tolva_wstring& in_name)
{
    std::map<tolva_wstring, tolva_int16>::const_iterator found = in_map.find(in_name);
    // 0 can report a miss because no row carries it; a new row with code 0 could not be told from
    // an unknown name.
    return (in_map.end() == found) ? 0 : found->second;
}

} // namespace

// Private, so GetInstance is the one place that builds the maps.
SETypeNameMaps::SETypeNameMaps()
{
    FillTypeNameMap(s_typeNameMapsOdbcRows, m_odbcTypeNames);
    FillTypeNameMap(s_typeNameMapsSql92Rows, m_sql92TypeNames);
}

const SETypeNameMaps& SETypeNameMaps::GetInstance()
{
    // The language initialises a function-local static once, even when several threads make the
    // first call together; later calls just return the reference.
    static const SETypeNameMaps s_instance;
    return s_instance;
}

tolva_int16 SETypeNameMaps::TypeNameToSQLType(const tolva_wstring& in_name) const
{
    return LookUpTypeName(m_odbcTypeNames, in_name);
}

// "DATE" gives SQL_TYPE_DATE here, while "SQL_DATE" gives 0 because that spelling is a key of the
// other map.
tolva_int16 SETypeNameMaps::SQL92TypeNameToSQLType(const tolva_wstring& in_name) const
{
    return LookUpTypeName(m_sql92TypeNames, in_name);
}
