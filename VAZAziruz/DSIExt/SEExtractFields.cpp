// The fields EXTRACT takes.
#include "VAZAziruz/DSIExt/SEExtractFields.h"

#include "VAZAziruz/DSIExt/SEStringConstants.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Compares the name with each field's word in turn and returns the position of the first match as
// the field.
SEExtractType SEExtractFields::FieldOf(const tolva_wstring& in_name)
{
    // The order must follow the values of SEExtractType from 0, since the index is cast to it:
    // "second" matches at 5 and gives the value 5. The loop bound below must match the number of
    // names.
    const tolva_wstring* const names[] = {
        &SE_SCALAR_EXTRACT_YEAR_STRING,   &SE_SCALAR_EXTRACT_MONTH_STRING,  &SE_SCALAR_EXTRACT_DAY_STRING,
        &SE_SCALAR_EXTRACT_HOUR_STRING,   &SE_SCALAR_EXTRACT_MINUTE_STRING, &SE_SCALAR_EXTRACT_SECOND_STRING,
        &SE_SCALAR_EXTRACT_WEEK_STRING,   &SE_SCALAR_EXTRACT_QUARTER_STRING, &SE_SCALAR_EXTRACT_DAYOFWEEK_STRING};
    for (int field = 0; field < 9; ++field)
    {
        if (in_name.IsEqual(*names[field], false))
        {
            return static_cast<SEExtractType>(field);
        }
    }
    return SE_EXTRACT_NONE;
}

bool SEExtractFields::IsIntervalField(tolva_int16 in_intervalType, SEExtractType in_field)
{
    // The leading and the trailing field of each interval type, in the
    // order of the type codes from SQL_INTERVAL_YEAR.
    static const SEExtractType s_fields[][2] = {
        {SE_EXTRACT_YEAR, SE_EXTRACT_YEAR},     {SE_EXTRACT_MONTH, SE_EXTRACT_MONTH},
        {SE_EXTRACT_DAY, SE_EXTRACT_DAY},       {SE_EXTRACT_HOUR, SE_EXTRACT_HOUR},
        {SE_EXTRACT_MINUTE, SE_EXTRACT_MINUTE}, {SE_EXTRACT_SECOND, SE_EXTRACT_SECOND},
        {SE_EXTRACT_YEAR, SE_EXTRACT_MONTH},    {SE_EXTRACT_DAY, SE_EXTRACT_HOUR},
        {SE_EXTRACT_DAY, SE_EXTRACT_MINUTE},    {SE_EXTRACT_DAY, SE_EXTRACT_SECOND},
        {SE_EXTRACT_HOUR, SE_EXTRACT_MINUTE},   {SE_EXTRACT_HOUR, SE_EXTRACT_SECOND},
        {SE_EXTRACT_MINUTE, SE_EXTRACT_SECOND}};
    // Guards the table index below: the 13 type codes run without a gap from SQL_INTERVAL_YEAR,
    // one row for each.
    if ((in_intervalType < SQL_INTERVAL_YEAR) || (in_intervalType > SQL_INTERVAL_MINUTE_TO_SECOND))
    {
        return false;
    }
    // SQL_INTERVAL_DAY_TO_MINUTE lies 8 above SQL_INTERVAL_YEAR and so picks the row of DAY and
    // MINUTE.
    const SEExtractType* range = s_fields[in_intervalType - SQL_INTERVAL_YEAR];
    // Works because the fields' values ascend from year to second. Week, quarter and day of week
    // come after second, so no interval type takes them.
    return (range[0] <= in_field) && (in_field <= range[1]);
}
