// The date and time functions.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETDateTimeFns.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "Support/WideInt128.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarUtils.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTextUnits.h"

#include <cstring>
#include <sqlext.h>
#include <limits>
#include <string>
#include <sys/time.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Computes the date and time scalar functions: current date and time, fields and names of a date,
// TIMESTAMPADD, TIMESTAMPDIFF and EXTRACT. Each RetrieveData that takes arguments fetches them
// first and stops early on NULL, then computes and stores into the request's holder. Timestamp
// arithmetic runs in 128-bit integers and is checked just before it is narrowed, by SetYear for
// years and by FitBigint for differences. Calendar years have no year 0, so year -1 is directly
// followed by year 1 and arithmetic across that point needs a correction.
const tolva_int64 NANOS_PER_SECOND = 1000000000;
// 86,400,000,000,000. The 128-bit type carries over into products with a row's count, which could
// pass 64 bits.
const tolva_int128 NANOS_PER_DAY = static_cast<tolva_int128>(86400) * NANOS_PER_SECOND;

// The units in the order they are tested.
enum Unit
{
    // These values index units in ETTimestampUnitOf and s_nanos in ETTimestampAddFn, so the enum
    // and both tables must be reordered together.
    UNIT_DAY,
    UNIT_HOUR,
    UNIT_MINUTE,
    UNIT_YEAR,
    UNIT_MONTH,
    UNIT_SECOND,
    UNIT_WEEK,
    UNIT_QUARTER,
    UNIT_FRAC_SECOND
};

// Rounds towards minus infinity, where the language's division rounds towards zero: -1 / 12 gives
// 0 with remainder -1, the signs differ, and the answer becomes -1. The remainder a caller then
// derives is never negative for a positive divisor, as months and times of day need.
tolva_int128 FloorDiv(tolva_int128 in_a, tolva_int128 in_b)
{
    tolva_int128 quotient = in_a / in_b;
    if ((in_a % in_b != 0) && ((in_a < 0) != (in_b < 0)))
    {
        --quotient;
    }
    return quotient;
}

tolva_int128 NanosOfDay(const TDWTimestamp& in_value)
{
    return ((static_cast<tolva_int128>(in_value.Hour) * 60 + in_value.Minute) * 60 + in_value.Second) * NANOS_PER_SECOND +
           in_value.Fraction;
}

[[noreturn]] void ThrowYearRange(tolva_int128 in_year)
{
    const bool negative = in_year < 0;
    std::string digits;
    // The digits are made by hand, lowest first, as std::to_string takes no 128-bit integer. The
    // test for an empty string lets a zero still give one digit.
    for (tolva_int128 magnitude = negative ? -in_year : in_year; (magnitude > 0) || digits.empty(); magnitude /= 10)
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    }
    ETThrowSqlError(SE_ERR_SCALAR_FN_YEAR_RANGE_ERROR, {tolva_wstring((negative ? "-" : "") + digits)});
}

// Years on the astronomical scale (year 0 is 1 BC) to the calendar's.
tolva_int128 CalendarYear(tolva_int128 in_astronomical)
{
    return (in_astronomical <= 0) ? in_astronomical - 1 : in_astronomical;
}

void SetYear(TDWTimestamp& io_value, tolva_int128 in_year)
{
    // The check comes before the cast to 16 bits, where a year such as 70000 would wrap to 4464
    // and look valid.
    if ((in_year < -9999) || (in_year > 9999))
    {
        ThrowYearRange(in_year);
    }
    io_value.Year = static_cast<tolva_int16>(in_year);
}

// Moves by whole months, the day clamped to the new month's last day.
void AddMonths(TDWTimestamp& io_value, tolva_int128 in_months)
{
    // Year -1 becomes 0 here, which closes the gap between the eras: December of year -1 plus one
    // month is 0 * 12 + 11 + 1 = 12, hence January of year 1.
    const tolva_int128 astronomical = (io_value.Year < 0) ? io_value.Year + 1 : io_value.Year;
    const tolva_int128 total = astronomical * 12 + (io_value.Month - 1) + in_months;
    const tolva_int128 year = FloorDiv(total, 12);
    // Year and month are set before the day, as the clamp reads the new ones. 31 January 2023 plus
    // one month totals 24277, which is year 2023, month 2, and the day falls to 28.
    SetYear(io_value, CalendarYear(year));
    io_value.Month = static_cast<tolva_uint16>(total - year * 12 + 1);
    io_value.Day = std::min(io_value.Day, ETScalarUtils::DaysInMonth(io_value.Year, io_value.Month));
}

// Moves by nanoseconds, carrying into days.
void AddNanos(TDWTimestamp& io_value, tolva_int128 in_nanos)
{
    const tolva_int128 total = NanosOfDay(io_value) + in_nanos;
    // Flooring keeps ofDay within 0 and one day less a nanosecond. 00:00:01 less two seconds
    // totals minus one second, so days is -1 and ofDay is 86399 seconds, 23:59:59 of the day
    // before.
    const tolva_int128 days = FloorDiv(total, NANOS_PER_DAY);
    tolva_int128 ofDay = total - days * NANOS_PER_DAY;
    const tolva_int128 dayNumber = ETScalarUtils::DayNumber(io_value.Year, io_value.Month, io_value.Day) + days;
    // Years -9999 to 9999 lie within some 4.4 million days of 1970; far
    // beyond, the year is only estimated for the error.
    if ((dayNumber < -1000000000000LL) || (dayNumber > 1000000000000LL))
    {
        ThrowYearRange(1970 + dayNumber / 365);
    }
    // The year goes to a 64-bit local first, so that SetYear can check it before it is narrowed.
    tolva_int64 year = 0;
    ETScalarUtils::CivilFromDayNumber(static_cast<tolva_int64>(dayNumber), year, io_value.Month, io_value.Day);
    SetYear(io_value, year);
    // The fraction must be taken before ofDay is cut to whole seconds. 45296 seconds then split
    // into 12:34:56.
    io_value.Fraction = static_cast<tolva_uint32>(ofDay % NANOS_PER_SECOND);
    ofDay /= NANOS_PER_SECOND;
    io_value.Second = static_cast<tolva_uint16>(ofDay % 60);
    io_value.Minute = static_cast<tolva_uint16>((ofDay / 60) % 60);
    io_value.Hour = static_cast<tolva_uint16>(ofDay / 3600);
}

// -1, 0 or 1 as the time of day of in_a is before, equal to or after in_b's.
int CompareTimeOfDay(const TDWTimestamp& in_a, const TDWTimestamp& in_b)
{
    const tolva_int128 a = NanosOfDay(in_a);
    const tolva_int128 b = NanosOfDay(in_b);
    return (a < b) ? -1 : ((a > b) ? 1 : 0);
}

// The same for what follows the month (day, then time of day), or the year.
int CompareRest(const TDWTimestamp& in_a, const TDWTimestamp& in_b, bool in_withMonth)
{
    // With in_withMonth false the month is passed over, since the caller has already counted it in
    // its difference of months.
    if (in_withMonth && (in_a.Month != in_b.Month))
    {
        return (in_a.Month < in_b.Month) ? -1 : 1;
    }
    if (in_a.Day != in_b.Day)
    {
        return (in_a.Day < in_b.Day) ? -1 : 1;
    }
    return CompareTimeOfDay(in_a, in_b);
}

// Nanosecond differences are what can get here too large: 64 bits hold about 292 years of them, so
// a span of 300 years throws.
tolva_int64 FitBigint(tolva_int128 in_value)
{
    if ((in_value < std::numeric_limits<tolva_int64>::min()) || (in_value > std::numeric_limits<tolva_int64>::max()))
    {
        ETThrowOverflow(19, 0, 20);
    }
    return static_cast<tolva_int64>(in_value);
}

} // namespace

void Tolva::VAZAziruz::ETReadClock(std::tm& out_time, tolva_uint32& out_fraction)
{
    timeval now;
    gettimeofday(&now, nullptr);
    const time_t seconds = now.tv_sec;
    // Local time of the process's time zone, written into the caller's structure rather than a
    // shared static one, so threads do not disturb each other.
    localtime_r(&seconds, &out_time);
    // Microseconds to nanoseconds: 123456 becomes 123456000, so the last three digits are zero.
    out_fraction = static_cast<tolva_uint32>(now.tv_usec) * 1000;
    TOLVA_ASSERT(out_time.tm_mon >= 0 && out_time.tm_mon <= 11);
}

namespace {

// Writes in place over the holder's buffer, which must therefore be of the type Value stands for.
// The answer is false because the whole value is stored at once and no piece remains.
template <ETClockValue Value>
bool StoreClock(ETDataRequest& io_request, const std::tm& in_time, tolva_uint32 in_fraction)
{
    void* buffer = io_request.GetSqlData()->GetBuffer();
    TOLVA_ASSERT(buffer);
    if (ET_CLOCK_DATE == Value)
    {
        TDWDate* date = static_cast<TDWDate*>(buffer);
        // Clears the whole structure first, so that no byte of an earlier value stays in a field
        // or padding not set below.
        std::memset(static_cast<void*>(date), 0, sizeof(TDWDate));
        // std::tm counts years from 1900 and months from 0: 2024 is held as 124 and January as 0.
        date->Year = static_cast<tolva_int16>(in_time.tm_year + 1900);
        date->Month = static_cast<tolva_uint16>(in_time.tm_mon + 1);
        date->Day = static_cast<tolva_uint16>(in_time.tm_mday);
    }
    else if (ET_CLOCK_TIME == Value)
    {
        TDWTime* time = static_cast<TDWTime*>(buffer);
        std::memset(static_cast<void*>(time), 0, sizeof(TDWTime));
        time->Hour = static_cast<tolva_uint16>(in_time.tm_hour);
        time->Minute = static_cast<tolva_uint16>(in_time.tm_min);
        time->Second = static_cast<tolva_uint16>(in_time.tm_sec);
        time->Fraction = in_fraction;
    }
    else
    {
        TDWTimestamp* stamp = static_cast<TDWTimestamp*>(buffer);
        std::memset(static_cast<void*>(stamp), 0, sizeof(TDWTimestamp));
        stamp->Year = static_cast<tolva_int16>(in_time.tm_year + 1900);
        stamp->Month = static_cast<tolva_uint16>(in_time.tm_mon + 1);
        stamp->Day = static_cast<tolva_uint16>(in_time.tm_mday);
        stamp->Hour = static_cast<tolva_uint16>(in_time.tm_hour);
        stamp->Minute = static_cast<tolva_uint16>(in_time.tm_min);
        stamp->Second = static_cast<tolva_uint16>(in_time.tm_sec);
        stamp->Fraction = in_fraction;
    }
    return false;
}

} // namespace

template <ETClockValue Value>
bool ETClockFnT<Value>::RetrieveData(ETDataRequest& io_request)
{
    // Takes m_time as it stands, without reading the clock, and drops the fraction.
    return StoreClock<Value>(io_request, m_time, 0);
}

template <ETClockValue Value>
bool ETClockPrecisionFnT<Value>::RetrieveData(ETDataRequest& io_request)
{
    if (RetrieveArguments(io_request))
    {
        return false;
    }
    const tolva_int32 precision = Arg<0>();
    tolva_uint32 fraction = 0;
    // Nine or more digits keep the whole fraction, and zero or a negative precision leaves none.
    // Between them the rest is cut off, not rounded: precision 3 makes unit 1000000, and 123456000
    // becomes 123000000.
    if (precision >= 9)
    {
        fraction = m_fraction;
    }
    else if (precision > 0)
    {
        tolva_uint32 unit = 1;
        for (tolva_int32 i = precision; i < 9; ++i)
        {
            unit *= 10;
        }
        fraction = m_fraction - (m_fraction % unit);
    }
    return StoreClock<Value>(io_request, m_time, fraction);
}

// The member templates are defined in this source file, so other sources can link only to the
// instances listed here; a further clock value needs its own line.
template class Tolva::VAZAziruz::ETClockFnT<ET_CLOCK_DATE>;
template class Tolva::VAZAziruz::ETClockFnT<ET_CLOCK_TIME>;
template class Tolva::VAZAziruz::ETClockFnT<ET_CLOCK_TIMESTAMP>;
template class Tolva::VAZAziruz::ETClockPrecisionFnT<ET_CLOCK_TIME>;
template class Tolva::VAZAziruz::ETClockPrecisionFnT<ET_CLOCK_TIMESTAMP>;

ETDateFieldFn::ETDateFieldFn(const std::vector<SqlTypeMetadata*>& in_argMetadata, AutoPtr<ETValueList> in_arguments,
                             ETDateField in_field)
    : ETScalarFnT(in_argMetadata, in_arguments), m_field(in_field)
{
}

tolva_wstring ETDateFieldFn::GetLogString() const
{
    // Indexed by m_field, so the order has to follow the values of ETDateField.
    static const char* const s_names[] = {"ETDayNameFn", "ETDayOfMonthFn", "ETDayOfWeekFn", "ETDayOfYearFn",
                                          "ETHourFn",    "ETMinuteFn",     "ETMonthFn",     "ETMonthNameFn",
                                          "ETQuarterFn", "ETSecondFn",     "ETWeekFn",      "ETWeekIsoFn",
                                          "ETYearFn"};
    return tolva_wstring(s_names[m_field]);
}

tolva_int32 ETDateFieldFn::NumberOf(ETDateField in_field, const TDWTimestamp& in_value)
{
    const tolva_int64 year = in_value.Year;
    const tolva_int32 dayOfYear = ETScalarUtils::CalculateDayOfYear(year, in_value.Month, in_value.Day);
    const tolva_int32 dayOfWeek = ETScalarUtils::CalculateDayOfWeek(year, in_value.Month, in_value.Day);
    switch (in_field)
    {
    case ET_FIELD_DAYOFMONTH:
        return in_value.Day;
    case ET_FIELD_DAYOFWEEK:
        // dayOfWeek runs from 0 for Sunday, so the result runs from 1 for Sunday to 7 for
        // Saturday.
        return dayOfWeek + 1;
    case ET_FIELD_DAYOFYEAR:
        return dayOfYear;
    case ET_FIELD_HOUR:
        return in_value.Hour;
    case ET_FIELD_MINUTE:
        return in_value.Minute;
    case ET_FIELD_MONTH:
        return in_value.Month;
    case ET_FIELD_QUARTER:
        // Months 1 to 3 give 3 / 3 to 5 / 3, which is 1; month 4 gives 6 / 3 = 2 and month 12
        // gives 14 / 3 = 4.
        return (in_value.Month + 2) / 3;
    case ET_FIELD_SECOND:
        return in_value.Second;
    case ET_FIELD_YEAR:
        return in_value.Year;
    case ET_FIELD_WEEK:
    {
        // Weeks begin on Sunday and 1 January is in week 1. The quotient counts the Sundays
        // reached so far, and a year that does not start on a Sunday adds one for its short first
        // week. In 2024, which starts on a Monday, 1 January gives 0 + 1 and Sunday 7 January
        // gives 13 / 7 + 1 = 2.
        const tolva_int32 firstDay = ETScalarUtils::CalculateDayOfWeek(year, 1, 1);
        return (dayOfYear - dayOfWeek + 6) / 7 + ((0 != firstDay) ? 1 : 0);
    }
    case ET_FIELD_WEEK_ISO:
    {
        // Weeks begin on Monday; week 1 holds the year's first Thursday.
        tolva_int64 isoYear = year;
        tolva_int32 dayInYear = dayOfYear;
        tolva_int32 weekday = (0 == dayOfWeek) ? 7 : dayOfWeek;
        // The day of the year on which this week's Monday falls; zero or less lies in the year
        // before.
        tolva_int32 monday = dayInYear - weekday + 1;
        // With its Monday at -3 or earlier, the week has its Thursday in the previous year and
        // takes its number there, found from that year's 31 December. For Sunday 1 January 2023
        // monday is -5; 31 December 2022 is day 365, a Saturday, so monday becomes 360 and the
        // answer is 52.
        if (monday < -2)
        {
            // The year before 1 is -1.
            isoYear = (1 == isoYear) ? -1 : isoYear - 1;
            dayInYear = ETScalarUtils::CalculateDayOfYear(isoYear, 12, 31);
            const tolva_int32 lastWeekday = ETScalarUtils::CalculateDayOfWeek(isoYear, 12, 31);
            weekday = (0 == lastWeekday) ? 7 : lastWeekday;
            monday = dayInYear - weekday + 1;
        }
        else if ((12 == in_value.Month) && (in_value.Day - weekday >= 28))
        {
            return 1;
        }
        if (monday <= 0)
        {
            return 1;
        }
        // monday % 7 places the year's first Monday. On days 1 to 4 it opens week 1; on day 5 or 6
        // a week 1 came before it, hence the extra one. A first Monday on day 7 leaves remainder
        // 0, and its division already adds that one: 7 / 7 + 1 = 2.
        return (monday % 7 <= 4) ? monday / 7 + 1 : monday / 7 + 2;
    }
    default:
        break;
    }
    TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_field));
}

tolva_wstring ETDateFieldFn::NameOf(ETDateField in_field, const TDWTimestamp& in_value)
{
    // strftime reads only tm_wday for %A and tm_mon for %B, so the other fields may stay zero. The
    // names follow the process's LC_TIME locale.
    std::tm time = std::tm();
    time.tm_wday = ETScalarUtils::CalculateDayOfWeek(in_value.Year, in_value.Month, in_value.Day);
    time.tm_mon = in_value.Month - 1;
    char name[64] = {0};
    const size_t length = std::strftime(name, sizeof(name), (ET_FIELD_DAYNAME == in_field) ? "%A" : "%B", &time);
    return tolva_wstring(std::string(name, length));
}

bool ETDateFieldFn::RetrieveData(ETDataRequest& io_request)
{
    if (RetrieveArguments(io_request))
    {
        return false;
    }
    const TDWTimestamp value = Arg<0>();
    // Names are text and go through SatisfyWith; the other fields are stored as integers.
    if ((ET_FIELD_DAYNAME == m_field) || (ET_FIELD_MONTHNAME == m_field))
    {
        return io_request.SatisfyWith(NameOf(m_field, value));
    }
    return StoreResult(io_request, NumberOf(m_field, value));
}

// Answers the position in the table, which callers use as a Unit, or -1 for a text that matches no
// unit.
int Tolva::VAZAziruz::ETTimestampUnitOf(const tolva_wstring& in_text)
{
    const tolva_wstring* const units[] = {&SE_SCALAR_INTERVAL_DAY,    &SE_SCALAR_INTERVAL_HOUR,
                                          &SE_SCALAR_INTERVAL_MINUTE, &SE_SCALAR_INTERVAL_YEAR,
                                          &SE_SCALAR_INTERVAL_MONTH,  &SE_SCALAR_INTERVAL_SECOND,
                                          &SE_SCALAR_INTERVAL_WEEK,   &SE_SCALAR_INTERVAL_QUARTER,
                                          &SE_SCALAR_INTERVAL_FRACTION};
    for (int unit = 0; unit < 9; ++unit)
    {
        if (in_text.IsEqual(*units[unit], false))
        {
            return unit;
        }
    }
    return -1;
}

bool ETTimestampAddFn::RetrieveData(ETDataRequest& io_request)
{
    if (RetrieveArguments(io_request))
    {
        return false;
    }
    const int unit = ETTimestampUnitOf(ETWideOf(ArgData(0)));
    const tolva_int128 count = Arg<1>();
    TDWTimestamp result = Arg<2>();
    // Nanoseconds per unit, indexed by Unit. Year, month and quarter have no fixed length: their
    // zeros are placeholders, as the switch sends these units to AddMonths.
    static const tolva_int128 s_nanos[] = {NANOS_PER_DAY, NANOS_PER_DAY / 24, NANOS_PER_DAY / 1440, 0, 0,
                                       NANOS_PER_SECOND, NANOS_PER_DAY * 7, 0, 1};
    switch (unit)
    {
    case UNIT_YEAR:
        AddMonths(result, count * 12);
        break;
    case UNIT_MONTH:
        AddMonths(result, count);
        break;
    case UNIT_QUARTER:
        AddMonths(result, count * 3);
        break;
    // Relies on the throw to leave the function: control would otherwise run into the default case
    // with -1 as an index.
    case -1:
        ETThrowSqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSADD);
    default:
        AddNanos(result, count * s_nanos[unit]);
        break;
    }
    return StoreResult(io_request, result);
}

bool ETTimestampDiffFn::RetrieveData(ETDataRequest& io_request)
{
    if (RetrieveArguments(io_request))
    {
        return false;
    }
    const int unit = ETTimestampUnitOf(ETWideOf(ArgData(0)));
    const TDWTimestamp t1 = Arg<1>();
    const TDWTimestamp t2 = Arg<2>();
    const tolva_int128 days = ETScalarUtils::DayNumber(t2.Year, t2.Month, t2.Day) -
                          ETScalarUtils::DayNumber(t1.Year, t1.Month, t1.Day);
    const tolva_int128 seconds = days * 86400 + (tolva_int64(t2.Hour) - t1.Hour) * 3600 +
                             (tolva_int64(t2.Minute) - t1.Minute) * 60 + (tolva_int64(t2.Second) - t1.Second);
    tolva_int128 years = tolva_int64(t2.Year) - t1.Year;
    // Without a year 0, the plain difference across the eras is one too large: from -1 to 1 it is
    // 2, corrected to 1.
    years += ((t1.Year < 0) && (t2.Year > 0)) ? -1 : (((t1.Year > 0) && (t2.Year < 0)) ? 1 : 0);
    tolva_int128 result = 0;
    switch (unit)
    {
    case UNIT_FRAC_SECOND:
        // The cast to a signed type matters when the later fraction is smaller: 0.2 less 0.7
        // seconds must give -500000000, not wrap.
        result = seconds * NANOS_PER_SECOND + (tolva_int64(t2.Fraction) - t1.Fraction);
        break;
    case UNIT_SECOND:
        result = seconds;
        break;
    case UNIT_MINUTE:
        // Division towards zero counts full minutes in both directions: 90 seconds give 1 and -90
        // give -1.
        result = seconds / 60;
        break;
    case UNIT_HOUR:
        result = seconds / 3600;
        break;
    case UNIT_DAY:
    case UNIT_WEEK:
    {
        const int order = CompareTimeOfDay(t1, t2);
        // Takes back a day that is not complete. From 1 January 18:00 to 3 January 06:00 days is
        // 2, but the start has the later time of day, so the result is 1. Negative spans mirror
        // this, and a span within one day stays 0.
        result = days + (((days > 0) && (order > 0)) ? -1 : (((days < 0) && (order < 0)) ? 1 : 0));
        result = (UNIT_WEEK == unit) ? result / 7 : result;
        break;
    }
    case UNIT_MONTH:
    case UNIT_QUARTER:
    {
        // A month counts once the day and time of the start are reached again: 31 January to 28
        // February is one month by number but gives 0, although AddMonths takes 31 January to 28
        // February.
        tolva_int128 months = years * 12 + (tolva_int64(t2.Month) - t1.Month);
        const int order = CompareRest(t1, t2, false);
        months += ((order > 0) && (months >= 1)) ? -1 : (((order < 0) && (months < 0)) ? 1 : 0);
        result = (UNIT_QUARTER == unit) ? months / 3 : months;
        break;
    }
    case UNIT_YEAR:
    {
        // Month, day and time all count here: 15 June 2020 to 1 March 2023 is 3 by year number and
        // 2 in full years.
        const int order = CompareRest(t1, t2, true);
        result = years + (((order > 0) && (years >= 1)) ? -1 : (((order < 0) && (years < 0)) ? 1 : 0));
        break;
    }
    default:
        ETThrowSqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSDIFF);
    }
    return StoreResult(io_request, FitBigint(result));
}

namespace {

// The integer fields an interval carries, signed as the interval; false for
// a field the type does not hold.
#define ET_INTERVAL_FIELD(name)                                                                                       \
    template <class V>                                                                                                \
    auto name##Of(const V& in_value, int) -> decltype(in_value.name, std::optional<tolva_int64>())                   \
    {                                                                                                                 \
        return static_cast<tolva_int64>(in_value.name);                                                               \
    }                                                                                                                 \
    template <class V>                                                                                                \
    std::optional<tolva_int64> name##Of(const V&, long)                                                               \
    {                                                                                                                 \
        return std::nullopt;                                                                                          \
    }
// Each use makes a pair of overloads such as YearOf. The literal 0 callers pass prefers the int
// version, which drops out by SFINAE when the type has no such member and leaves the long version
// to answer nullopt.
ET_INTERVAL_FIELD(Year)
ET_INTERVAL_FIELD(Month)
ET_INTERVAL_FIELD(Day)
ET_INTERVAL_FIELD(Hour)
ET_INTERVAL_FIELD(Minute)
ET_INTERVAL_FIELD(Second)
ET_INTERVAL_FIELD(Fraction)
ET_INTERVAL_FIELD(Value)
#undef ET_INTERVAL_FIELD

template <class V>
std::optional<tolva_int64> FieldOf(const V& in_value, SEExtractType in_field)
{
    // A type with a Value member answers with it whatever in_field is. The test is for presence,
    // so a value of 0 counts too.
    if (ValueOf(in_value, 0))
    {
        return ValueOf(in_value, 0);
    }
    switch (in_field)
    {
    case SE_EXTRACT_YEAR:
        return YearOf(in_value, 0);
    case SE_EXTRACT_MONTH:
        return MonthOf(in_value, 0);
    case SE_EXTRACT_DAY:
        return DayOf(in_value, 0);
    case SE_EXTRACT_HOUR:
        return HourOf(in_value, 0);
    case SE_EXTRACT_MINUTE:
        return MinuteOf(in_value, 0);
    case SE_EXTRACT_SECOND:
        return SecondOf(in_value, 0);
    default:
        return std::nullopt;
    }
}

// Chosen by the same int and long overloads; a type without the member counts as not negative.
template <class V>
bool IsNegativeOf(const V& in_value, int, decltype(in_value.IsNegative)* = nullptr)
{
    return in_value.IsNegative;
}

template <class V>
bool IsNegativeOf(const V&, long)
{
    return false;
}

// Whole seconds and a fraction of in_fractionDigits digits (nanoseconds for
// a timestamp) as an exact number of in_precision places.
TDWExactNumericType SecondsOf(tolva_int64 in_seconds, tolva_int64 in_fraction, tolva_int32 in_fractionDigits,
                              tolva_int32 in_precision)
{
    // At most nine places, and extra digits are cut off. 12 seconds with 345678900 nanoseconds at
    // precision 3 give fraction 345 and scaled 12000, so 12345 with 3 places, which is 12.345.
    const tolva_int32 places = std::max(0, std::min(in_precision, 9));
    tolva_int64 fraction = in_fraction;
    for (tolva_int32 digits = in_fractionDigits; digits > places; --digits)
    {
        fraction /= 10;
    }
    for (tolva_int32 digits = in_fractionDigits; digits < places; ++digits)
    {
        fraction *= 10;
    }
    tolva_int64 scaled = in_seconds;
    for (tolva_int32 i = 0; i < places; ++i)
    {
        scaled *= 10;
    }
    return TDWExactNumericType(scaled + fraction, places);
}

[[noreturn]] void RefuseField(tolva_int16 in_sqlType, const tolva_wstring& in_text)
{
    ETThrowSqlError(SE_ERR_INVALID_EXTRACT_TYPE,
                    {SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType), in_text});
}

} // namespace

template <class V>
bool ETExtractFn<V>::RetrieveData(ETDataRequest& io_request)
{
    // Argument 0 is not fetched: its holder is just marked as not NULL, and the field to extract
    // comes from m_extractType.
    this->ArgData(0).SetNull(false);
    if (this->RetrieveArgument(1))
    {
        return StoreNull(io_request);
    }
    const V& value = this->template Arg<1>();
    const SqlTypeMetadata& valueType = *this->ArgData(1).GetMetadata();
    // Decided at compile time, as value.Second and value.Fraction would not compile for interval
    // types that lack them.
    if constexpr (std::is_same<V, TDWTimestamp>::value)
    {
        // Compares by order, so the fields a timestamp supports must come no later than
        // SE_EXTRACT_SECOND in the enum.
        if (m_extractType > SE_EXTRACT_SECOND)
        {
            RefuseField(SQL_TIMESTAMP, tolva_wstring(""));
        }
        if (SE_EXTRACT_SECOND == m_extractType)
        {
            return StoreResult(io_request, SecondsOf(value.Second, value.Fraction, 9, valueType.GetPrecision()));
        }
    }
    const bool negative = IsNegativeOf(value, 0);
    if (SE_EXTRACT_SECOND == m_extractType)
    {
        const std::optional<tolva_int64> fraction = FractionOf(value, 0);
        if (fraction)
        {
            // An interval's fraction is counted in units of its own precision, not in nanoseconds.
            // Dereferencing SecondOf requires that a type with a Fraction also has a Second.
            TDWExactNumericType seconds = SecondsOf(*SecondOf(value, 0), *fraction, valueType.GetPrecision(),
                                                    valueType.GetPrecision());
            // The sign is applied after seconds and fraction are joined, so it covers both: 1 and
            // .5 become -1.5.
            if (negative)
            {
                seconds = seconds * static_cast<tolva_int32>(-1);
            }
            return StoreResult(io_request, seconds);
        }
    }
    const std::optional<tolva_int64> field = FieldOf(value, m_extractType);
    if (!field)
    {
        RefuseField(valueType.GetSqlType(), tolva_wstring(""));
    }
    // Interval fields hold magnitudes with the sign kept apart, so it is put back here.
    return StoreResult(io_request, static_cast<tolva_int32>(negative ? -*field : *field));
}

// One instance for each value type EXTRACT reads; a new interval type needs a line here to link.
template class Tolva::VAZAziruz::ETExtractFn<TDWTimestamp>;
template class Tolva::VAZAziruz::ETExtractFn<TDWSingleFieldInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWYearMonthInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWDayHourInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWDayMinuteInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWDaySecondInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWHourMinuteInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWHourSecondInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWMinuteSecondInterval>;
template class Tolva::VAZAziruz::ETExtractFn<TDWSecondInterval>;
