// What the index planner asks of the types involved.
#include "VAZAziruz/DSIExt/AEIndexUtilities.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <sqlext.h>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

namespace {

// Decides whether a value of one SQL type may serve as a key for an index column of another.
// General refusals come first, then anything that is not an interval is accepted, and intervals
// are settled by a table that pairs value types with column types. The interval test relies on
// ODBC numbering its interval codes consecutively from YEAR to MINUTE_TO_SECOND.
bool IndexIsInterval(tolva_int16 in_type)
{
    return (in_type >= SQL_INTERVAL_YEAR) && (in_type <= SQL_INTERVAL_MINUTE_TO_SECOND);
}

// The interval columns a value of an interval type may seek: those that hold
// every field of the value.
struct IndexIntervalRow
{
    std::vector<tolva_int16> m_valueTypes;
    std::vector<tolva_int16> m_columnTypes;
};

// Shared by HOUR and DAY_TO_HOUR values: every day-time type except plain DAY, which would lose
// the hours.
const std::vector<tolva_int16> s_indexDayTimeTwoFields = {
    SQL_INTERVAL_HOUR,          SQL_INTERVAL_MINUTE,          SQL_INTERVAL_SECOND,
    SQL_INTERVAL_DAY_TO_HOUR,   SQL_INTERVAL_DAY_TO_MINUTE,   SQL_INTERVAL_DAY_TO_SECOND,
    SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND};

// What counts is the finest field: a column must reach at least as fine as the value. A
// DAY_TO_MINUTE value may seek a SECOND column but not an HOUR one. Year-month and day-time types
// never share a row.
const std::vector<IndexIntervalRow>& IndexIntervalRows()
{
    static const std::vector<IndexIntervalRow> rows = {
        {{SQL_INTERVAL_YEAR}, {SQL_INTERVAL_YEAR, SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR_TO_MONTH}},
        {{SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR_TO_MONTH}, {SQL_INTERVAL_MONTH, SQL_INTERVAL_YEAR_TO_MONTH}},
        {{SQL_INTERVAL_DAY},
         {SQL_INTERVAL_DAY, SQL_INTERVAL_HOUR, SQL_INTERVAL_MINUTE, SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_HOUR,
          SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_MINUTE,
          SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND}},
        {{SQL_INTERVAL_HOUR, SQL_INTERVAL_DAY_TO_HOUR}, s_indexDayTimeTwoFields},
        {{SQL_INTERVAL_MINUTE, SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_HOUR_TO_MINUTE},
         {SQL_INTERVAL_MINUTE, SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_MINUTE, SQL_INTERVAL_DAY_TO_SECOND,
          SQL_INTERVAL_HOUR_TO_MINUTE, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND}},
        {{SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_SECOND, SQL_INTERVAL_MINUTE_TO_SECOND},
         {SQL_INTERVAL_SECOND, SQL_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_HOUR_TO_SECOND,
          SQL_INTERVAL_MINUTE_TO_SECOND}},
    };
    return rows;
}

bool IndexListHas(const std::vector<tolva_int16>& in_list, tolva_int16 in_type)
{
    return std::find(in_list.begin(), in_list.end(), in_type) != in_list.end();
}

} // namespace

bool AEIndexUtilities::IsSupportedConversionForIndexing(Support::SqlTypeMetadata& in_valueType,
                                                        Support::SqlTypeMetadata& in_columnType)
{
    if (0 != in_columnType.GetUserDataType())
    {
        return false;
    }
    // One direction only: a text value with a numeric column passes this check.
    if (!in_valueType.IsAnyCharacterType() && in_columnType.IsAnyCharacterType())
    {
        return false;
    }
    const tolva_int16 value = in_valueType.GetSqlType();
    const tolva_int16 column = in_columnType.GetSqlType();
    // Both the ODBC 2 and ODBC 3 codes are tested, since either may be reported. A date value with
    // a timestamp column is not refused.
    if (((SQL_TIMESTAMP == value) || (SQL_TYPE_TIMESTAMP == value)) &&
        ((SQL_DATE == column) || (SQL_TIME == column) || (SQL_TYPE_DATE == column) || (SQL_TYPE_TIME == column)))
    {
        return false;
    }
    if (!IndexIsInterval(value))
    {
        return true;
    }
    if (!IndexIsInterval(column))
    {
        return false;
    }
    // Each interval type is a value type in exactly one row, so the first match decides. YEAR with
    // a MONTH column gives true; MONTH with a YEAR column gives false.
    for (const IndexIntervalRow& row : IndexIntervalRows())
    {
        if (IndexListHas(row.m_valueTypes, value))
        {
            return IndexListHas(row.m_columnTypes, column);
        }
    }
    return false;
}

} // namespace VAZAziruz
} // namespace Tolva
