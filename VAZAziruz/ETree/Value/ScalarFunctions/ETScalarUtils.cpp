// Calendar arithmetic of the date functions over the proleptic Gregorian calendar without a year 0.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarUtils.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// The year on the astronomical scale, where year 0 is 1 BC.
tolva_int64 Astronomical(tolva_int64 in_year)
{
    // Moves BC years up by one so that -1 becomes 0 and -5 becomes -4, which lets the divisibility
    // tests and era arithmetic run across the missing year 0.
    return (in_year < 0) ? in_year + 1 : in_year;
}

tolva_int64 FloorDiv(tolva_int64 in_a, tolva_int64 in_b)
{
    // Plain division truncates toward zero; rounding down puts year -1 in era -1, not 0, so the
    // remainder within an era is never negative.
    return (in_a >= 0) ? in_a / in_b : -((-in_a + in_b - 1) / in_b);
}

const tolva_uint16 s_daysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

} // namespace

bool ETScalarUtils::IsLeapYear(tolva_int64 in_year)
{
    const tolva_int64 year = Astronomical(in_year);
    return (0 == year % 4) && ((0 != year % 100) || (0 == year % 400));
}

tolva_uint16 ETScalarUtils::DaysInMonth(tolva_int64 in_year, tolva_uint16 in_month)
{
    static const tolva_uint16 s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return ((2 == in_month) && IsLeapYear(in_year)) ? 29 : s_days[(in_month - 1) % 12];
}

tolva_uint16 ETScalarUtils::CalculateDayOfYear(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    // The table holds common-year offsets, so the leap day is added from March on.
    return static_cast<tolva_uint16>(in_day + s_daysBeforeMonth[(in_month - 1) % 12] +
                                     (((in_month > 2) && IsLeapYear(in_year)) ? 1 : 0));
}

tolva_int64 ETScalarUtils::DayNumber(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    // Days from civil: the year starts in March so that leap days come last.
    const tolva_int64 year = Astronomical(in_year) - ((in_month <= 2) ? 1 : 0);
    const tolva_int64 era = FloorDiv(year, 400);
    const tolva_int64 yearOfEra = year - era * 400;
    const tolva_int64 month = in_month;
    // Months count from March as 0; (153 * m + 2) / 5 gives the days before month m, such as 31
    // for April and 61 for May.
    const tolva_int64 dayOfYear = (153 * (month + ((month > 2) ? -3 : 9)) + 2) / 5 + in_day - 1;
    const tolva_int64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, era 4 and dayOfEra 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void ETScalarUtils::CivilFromDayNumber(tolva_int64 in_dayNumber, tolva_int64& out_year, tolva_uint16& out_month,
                                       tolva_uint16& out_day)
{
    const tolva_int64 z = in_dayNumber + 719468;
    const tolva_int64 era = FloorDiv(z, 146097);
    const tolva_int64 dayOfEra = z - era * 146097;
    // The corrections take out leap days before dividing; the era's last day, 146096, becomes
    // 145999 and stays in year 399.
    const tolva_int64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const tolva_int64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const tolva_int64 mp = (5 * dayOfYear + 2) / 153;
    out_day = static_cast<tolva_uint16>(dayOfYear - (153 * mp + 2) / 5 + 1);
    out_month = static_cast<tolva_uint16>(mp + ((mp < 10) ? 3 : -9));
    // January and February close the March-based year, so they belong to the next civil year.
    const tolva_int64 year = yearOfEra + era * 400 + ((out_month <= 2) ? 1 : 0);
    out_year = (year <= 0) ? year - 1 : year;
}

tolva_uint16 ETScalarUtils::CalculateDayOfWeek(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    // 1970-01-01 was a Thursday.
    const tolva_int64 days = DayNumber(in_year, in_month, in_day) + 4;
    // The remainder keeps the dividend's sign: 1969-12-27 gives -1, which becomes 6, Saturday.
    return static_cast<tolva_uint16>(((days % 7) + 7) % 7);
}
