// Calendar arithmetic of the date functions over the proleptic Gregorian
// calendar without a year 0 (the year before 1 is -1, a leap year), for
// every signed year.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class ETScalarUtils
{
public:
    static bool IsLeapYear(tolva_int64 in_year);
    // 1 to 366.
    static tolva_uint16 CalculateDayOfYear(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day);
    // 0 for Sunday to 6 for Saturday.
    static tolva_uint16 CalculateDayOfWeek(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day);
    // Days since 1970-01-01, and back.
    static tolva_int64 DayNumber(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day);
    static void CivilFromDayNumber(tolva_int64 in_dayNumber, tolva_int64& out_year, tolva_uint16& out_month,
                                   tolva_uint16& out_day);
    static tolva_uint16 DaysInMonth(tolva_int64 in_year, tolva_uint16 in_month);

private:
    ETScalarUtils() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
