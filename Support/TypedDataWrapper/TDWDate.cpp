// An SQL DATE: proleptic Gregorian from -9999 to 9999, no year 0 (year -1 comes right before year 1).
#include "Support/TypedDataWrapper/TDWDate.h"

#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWHash.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "tools/CRTFunctions.h"

#include <cstring>

namespace Tolva {
namespace Support {

using namespace TDWValueSupport;

namespace {

// Indexed directly by month, 1 to 12; the leading 0 is a filler that spares the callers a
// subtraction.
const tolva_uint16 MONTH_DAYS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const tolva_uint16 MONTH_DAYS_LEAP[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of the year before each month begins; row 1 is for leap years. March has 59 before it in a
// common year and 60 in a leap year.
const tolva_int32 monthCumulativeDays[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

const tolva_int64 MAX_YEAR = 9999;
// More days than the whole valid range (-9999-01-01 to 9999-12-31) spans.
const tolva_int64 MAX_DAY_SPAN = 7304119;
// Beyond this many years (or months in years) no result can be valid; the
// bound keeps the sums below from overflowing.
const tolva_int64 MAX_YEAR_SPAN = 20000;

// The astronomical year: -1 is 0, -5 is -4.
inline tolva_int64 Astronomical(tolva_int64 in_year)
{
    // Closes the gap at the missing year 0, so that differences and the leap year rule work across
    // it. Year -1 becomes 0, which counts as a leap year, so -0001-02-29 is a valid date.
    return (in_year < 1) ? in_year + 1 : in_year;
}

inline tolva_int64 FromAstronomical(tolva_int64 in_year)
{
    // Undoes Astronomical: 0 becomes -1 and -4 becomes -5. A computed year must pass through here
    // before it is stored in Year.
    return (in_year < 1) ? in_year - 1 : in_year;
}

inline bool IsLeapAstronomical(tolva_int64 in_year)
{
    // The remainder of a negative year may be negative, but it is only compared with 0, so the
    // rule holds on both sides of year 1.
    return (0 == in_year % 4) && ((0 != in_year % 100) || (0 == in_year % 400));
}

inline tolva_int64 FloorDiv(tolva_int64 in_a, tolva_int64 in_b)
{
    // Plain division truncates toward zero and would give 0 for -1 / 4; this gives -((1 + 3) / 4)
    // = -1. The divisor must be positive.
    return (in_a >= 0) ? in_a / in_b : -((-in_a + in_b - 1) / in_b);
}

// Leap years from a fixed origin up to and including in_year (astronomical).
inline tolva_int64 LeapYearsThrough(tolva_int64 in_year)
{
    // Only the difference of two results is meaningful: 477 through 1969 less 460 through 1899
    // gives the 17 leap years between.
    return FloorDiv(in_year, 4) - FloorDiv(in_year, 100) + FloorDiv(in_year, 400);
}

// Days from 1899-12-30 (day 0); 1900-01-01 is day 2: the whole years since
// 1900, the leap days between, and the days of the year so far.
tolva_int64 DayNumber(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    const tolva_int64 year = Astronomical(in_year);
    tolva_int64 days = (year - 1900) * 365 + 2;
    // Stops at the year before, because the leap day of the year itself counts only from March on,
    // and the cumulative table on the next line adds it.
    days += LeapYearsThrough(year - 1) - LeapYearsThrough(1899);
    // The month is used as an index without a check, so callers must pass a valid date.
    days += monthCumulativeDays[IsLeapAstronomical(year) ? 1 : 0][in_month];
    return days + in_day - 1;
}

// These come to -4345653 and 2958465, which are 7304118 days apart. A step cut to MAX_DAY_SPAN
// therefore still leaves the range from either end, and AddDays and SubtractDays can clamp first
// without changing the outcome.
const tolva_int64 FIRST_DAY = DayNumber(-9999, 1, 1);
const tolva_int64 LAST_DAY = DayNumber(9999, 12, 31);

// The Gregorian calendar repeats every 400 years, which hold 146097 days.
const tolva_int64 DAYS_PER_ERA = 146097;
// The day number of 1970-01-01, counted from 1899-12-30.
const tolva_int64 DAY_OF_1970_01_01 = 25569;
// Days from 0000-03-01 to 1970-01-01. Eras start on the first of March, so
// that a leap day is the last day of its year.
const tolva_int64 ERA_START_TO_1970_01_01 = 719468;

// Hinnant's civil-from-days conversion: the era, the day of the era, then
// the year of the era with each cycle's leap days taken out (a 4-year cycle
// is 1461 days, a century 36524, an era 146097: the divisions by one less
// find the days that are past a cycle's last leap day), the day of the year
// from March, and the month from it: the month lengths from March repeat
// 31 30 31 30 31, five months in 153 days, so (5 * day + 2) / 153 is the month.
TDWDate FromDayNumber(tolva_int64 in_dayNumber)
{
    // Day 25569 gives z = 719468, era 4, day of era 135080, year of era 369, day of year 306 and
    // mp 10, which ends as 1970-01-01.
    tolva_int64 z = in_dayNumber - DAY_OF_1970_01_01 + ERA_START_TO_1970_01_01;
    const tolva_int64 era = FloorDiv(z, DAYS_PER_ERA);
    const tolva_int64 doe = z - era * DAYS_PER_ERA;
    const tolva_int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / (DAYS_PER_ERA - 1)) / 365;
    const tolva_int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const tolva_int64 mp = (5 * doy + 2) / 153;
    const tolva_int64 day = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March as 0, so January and February are 10 and 11. They close a year that
    // began the March before, hence the 1 added to the year below.
    const tolva_int64 month = (mp < 10) ? mp + 3 : mp - 9;
    const tolva_int64 year = yoe + era * 400 + ((month <= 2) ? 1 : 0);
    TDWDate result;
    result.Year = static_cast<tolva_int16>(FromAstronomical(year));
    result.Month = static_cast<tolva_uint16>(month);
    result.Day = static_cast<tolva_uint16>(day);
    return result;
}

tolva_double64 GetAsDouble64(const TDWDate& in_date)
{
    return static_cast<tolva_double64>(DayNumber(in_date.Year, in_date.Month, in_date.Day));
}

tolva_int16 GetAddYearResult(tolva_int64 in_year, tolva_int64 in_yearsToAdd)
{
    // Checked before the addition, so the sum stays small whatever count the caller passed.
    if ((in_year < -MAX_YEAR) || (in_year > MAX_YEAR) || (in_yearsToAdd < -MAX_YEAR_SPAN) ||
        (in_yearsToAdd > MAX_YEAR_SPAN))
    {
        ThrowSupportError(TL_ERR_DATETIME_FIELD_OVERFLOW);
    }
    tolva_int64 result = in_year + in_yearsToAdd;
    // Steps over the missing year 0 when the sum reaches or crosses it: -1 plus 1 gives 0 and
    // becomes 1, while 1 minus 2 gives -1 and becomes -2. The range check has to follow, as this
    // step can itself leave the range: -9999 plus 19998 ends at 10000.
    if ((in_year < 0) && (result >= 0))
    {
        ++result;
    }
    else if ((in_year > 0) && (result <= 0))
    {
        --result;
    }
    if ((result < -MAX_YEAR) || (result > MAX_YEAR))
    {
        ThrowSupportError(TL_ERR_DATETIME_FIELD_OVERFLOW);
    }
    return static_cast<tolva_int16>(result);
}

void ThrowInvalidDateValue(const TDWDate& in_date)
{
    // Uses FieldsText because ToString refuses an invalid date, which is just what is reported
    // here.
    ThrowSupportError(TL_ERR_INVALID_DATE_VALUE, {tolva_wstring(in_date.FieldsText())});
}

} // namespace

TDWDate::TDWDate() : Year(1900), Month(1), Day(1)
{
}

TDWDate::TDWDate(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
    : Year(in_year), Month(in_month), Day(in_day)
{
    if (!IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_DATETIME_VALUE);
    }
}

TDWDate::TDWDate(const tolva_char* in_value, bool in_throwOnError)
    : TDWDate(in_value, (nullptr == in_value) ? 0 : strlen(in_value), in_throwOnError)
{
}

TDWDate::TDWDate(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError) : TDWDate()
{
    Set(in_value, in_length, in_throwOnError);
    // Set checks only the layout and the digits, so 2023-02-30 gets through it and is caught here.
    // Without in_throwOnError the object may hold an invalid date, and the caller has to ask
    // IsValid.
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_DATE_VALUE, {TextParameter(in_value, in_length)});
    }
}

TDWDate::TDWDate(const std::string& in_value, bool in_throwOnError)
    : TDWDate(in_value.data(), in_value.size(), in_throwOnError)
{
}

TDWDate::TDWDate(const tolva_wstring& in_value, bool in_throwOnError) : TDWDate()
{
    Set(in_value, in_throwOnError);
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_DATE_VALUE, {in_value});
    }
}

TDWDate::TDWDate(const tolva_byte* in_sortKeyBuff, tolva_size_t in_length, bool in_throwOnError)
{
    TOLVA_ASSERT(in_length == TDWDate::SORTKEY_LENGTH);
    TOLVA_ASSERT(in_sortKeyBuff);
    // Reads the fields at the offsets GetSortKey writes them to: year at 0, month at 2, day at 4.
    // The two must change together.
    IntegerSortKeyGetter::GetTolvaInt16FromSortKey(Year, in_sortKeyBuff, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Month, in_sortKeyBuff + 2, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Day, in_sortKeyBuff + 4, 2);
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_DATETIME_VALUE);
    }
}

void TDWDate::Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError)
{
    SupportErrorType failure = TL_ERR_INVALID_DATE_FORMAT;
    if (nullptr != in_value)
    {
        // A leading minus shifts every later position by one, so the text must be 10 characters
        // long, or 11 with the sign. A plus sign, blanks or a shorter year fail as a format error.
        const tolva_size_t n = ((0 < in_length) && ('-' == in_value[0])) ? 1 : 0;
        if ((n + 10 == in_length) && ('-' == in_value[n + 4]) && ('-' == in_value[n + 7]))
        {
            // From here on the layout is right, so a field that can't be read is reported as a bad
            // value, not a bad format.
            failure = TL_ERR_INVALID_DATE_VALUE;
            tolva_uint32 field = 0;
            if (ReadDigits(in_value + n, 4, field))
            {
                Year = static_cast<tolva_int16>((1 == n) ? -static_cast<tolva_int32>(field) : field);
                if (ReadDigits(in_value + n + 5, 2, field))
                {
                    Month = static_cast<tolva_uint16>(field);
                    if (ReadDigits(in_value + n + 8, 2, field))
                    {
                        Day = static_cast<tolva_uint16>(field);
                        return;
                    }
                }
            }
        }
    }
    if (in_throwOnError)
    {
        ThrowSupportError(failure, {TextParameter(in_value, in_length)});
    }
    // Overwrites all the fields, including those already read, so that a failed parse leaves a
    // clearly invalid date and not a mix of old and new parts.
    Year = 32767;
    Month = 65535;
    Day = 65535;
}

void TDWDate::Set(const tolva_char* in_value, bool in_throwOnError)
{
    Set(in_value, (nullptr == in_value) ? 0 : strlen(in_value), in_throwOnError);
}

void TDWDate::Set(const std::string& in_value, bool in_throwOnError)
{
    Set(in_value.data(), in_value.size(), in_throwOnError);
}

void TDWDate::Set(const tolva_wstring& in_value, bool in_throwOnError)
{
    // The layout check then counts UTF-8 bytes; a character outside ASCII takes several and can't
    // pass as a digit or a dash.
    Set(in_value.GetAsAnsiString(ENC_UTF8), in_throwOnError);
}

bool TDWDate::Validate(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    // The month is tested before GetNumberDays is called, since that asserts a month from 1 to 12
    // and indexes a table with it.
    return (in_year >= -MAX_YEAR) && (in_year <= MAX_YEAR) && (0 != in_year) && (in_month >= 1) &&
           (in_month <= 12) && (0 != in_day) && (in_day <= GetNumberDays(in_year, in_month));
}

tolva_uint16 TDWDate::GetNumberDays(tolva_int16 in_year, tolva_uint16 in_month)
{
    TOLVA_ASSERT((1 <= in_month) && (12 >= in_month));
    return IsLeapAstronomical(Astronomical(in_year)) ? MONTH_DAYS_LEAP[in_month] : MONTH_DAYS[in_month];
}

std::string TDWDate::FieldsText() const
{
    // The precision counts digits without the sign, so year -5 prints as -0005, the form Set reads
    // back.
    return format_string("%.4d-%.2u-%.2u", static_cast<int>(Year), static_cast<unsigned>(Month),
                         static_cast<unsigned>(Day));
}

std::string TDWDate::ToString() const
{
    if (!IsValid())
    {
        ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    return FieldsText();
}

tolva_size_t TDWDate::GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const
{
    TOLVA_ASSERT(in_length >= TDWDate::SORTKEY_LENGTH);
    TOLVA_ASSERT(io_buffer);
    // The most significant field goes first, in the order operator< compares, so that comparing
    // keys byte by byte can order dates the same way.
    IntegerSortKeyGetter::GetSortKeyFromTolvaInt16(Year, io_buffer, 2);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(Month, io_buffer + 2, 2);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(Day, io_buffer + 4, 2);
    return SORTKEY_LENGTH;
}

tolva_uint64 TDWDate::Hash(const tolva_byte* in_data, tolva_uint32 in_seed) const
{
    // Hashes the bytes passed in, not the fields of this object; in_data must hold at least
    // SORTKEY_LENGTH bytes.
    return TDWHashBytes(in_data, SORTKEY_LENGTH, in_seed);
}

bool TDWDate::operator==(const TDWDate& in_other) const
{
    return (Year == in_other.Year) && (Month == in_other.Month) && (Day == in_other.Day);
}

bool TDWDate::operator<(const TDWDate& in_other) const
{
    if (Year != in_other.Year)
    {
        return Year < in_other.Year;
    }
    if (Month != in_other.Month)
    {
        return Month < in_other.Month;
    }
    return Day < in_other.Day;
}

tolva_double64 TDWDate::operator-(const TDWDate& in_other) const
{
    // Counts whole days and is negative when this date is the earlier one. From -0001-12-31 to
    // 0001-01-01 is 1 day. Neither operand is checked, so both must be valid.
    return GetAsDouble64(*this) - GetAsDouble64(in_other);
}

TDWDate TDWDate::operator+(tolva_int64 in_days) const
{
    if (!IsValid())
    {
        ThrowInvalidDateValue(*this);
    }
    // -INT64_MIN does not exist; any count that large leaves the range.
    const TDWDate result =
        (in_days < 0) ? SubtractDays((in_days < -MAX_DAY_SPAN) ? MAX_DAY_SPAN : -in_days) : AddDays(in_days);
    // AddDays and SubtractDays report leaving the range by returning an invalid date; this is
    // where it becomes an error.
    if (!result.IsValid())
    {
        ThrowInvalidDateValue(result);
    }
    return result;
}

TDWDate TDWDate::operator-(tolva_int64 in_days) const
{
    // The smallest count can't be negated, so the largest stands in for it; either is far beyond
    // the range, so the result is the same error.
    return *this + ((in_days == TOLVA_INT64_MIN) ? TOLVA_INT64_MAX : -in_days);
}

TDWDate TDWDate::AddDays(tolva_int64 in_days) const
{
    if (!IsValid())
    {
        ThrowInvalidDateValue(*this);
    }
    if (in_days <= 0)
    {
        return *this;
    }
    // The count is cut before the addition, which keeps the sum from overflowing for huge values.
    const tolva_int64 target = DayNumber(Year, Month, Day) + ((in_days > MAX_DAY_SPAN) ? MAX_DAY_SPAN : in_days);
    if (target > LAST_DAY)
    {
        // Yields 10000-01-01, the day after the last valid one. IsValid rejects its year, so a
        // caller of AddDays must test the result.
        TDWDate beyond;
        beyond.Year = static_cast<tolva_int16>(MAX_YEAR + 1);
        return beyond;
    }
    return FromDayNumber(target);
}

TDWDate TDWDate::SubtractDays(tolva_int64 in_days) const
{
    if (!IsValid())
    {
        ThrowInvalidDateValue(*this);
    }
    if (in_days <= 0)
    {
        return *this;
    }
    const tolva_int64 target = DayNumber(Year, Month, Day) - ((in_days > MAX_DAY_SPAN) ? MAX_DAY_SPAN : in_days);
    if (target < FIRST_DAY)
    {
        // The mirror case: -10000-12-31, the day before the first valid one, also recognized by
        // IsValid.
        TDWDate beyond;
        beyond.Year = static_cast<tolva_int16>(-MAX_YEAR - 1);
        beyond.Month = 12;
        beyond.Day = 31;
        return beyond;
    }
    return FromDayNumber(target);
}

TDWDate TDWDate::AddMonths(tolva_int64 in_months) const
{
    if (!IsValid())
    {
        ThrowInvalidDateValue(*this);
    }
    if ((in_months < -12 * MAX_YEAR_SPAN) || (in_months > 12 * MAX_YEAR_SPAN))
    {
        ThrowSupportError(TL_ERR_DATETIME_FIELD_OVERFLOW);
    }
    const tolva_int64 m = Month + in_months;
    const tolva_int64 zeroBased = m - 1;
    // Rounding down keeps the month in 1 to 12 when going back. January minus 2 months gives
    // zeroBased -2, years -1 and month -2 + 12 + 1 = 11, November of the year before.
    const tolva_int64 years = FloorDiv(zeroBased, 12);
    TDWDate result(*this);
    result.Year = GetAddYearResult(Year, years);
    result.Month = static_cast<tolva_uint16>(zeroBased - years * 12 + 1);
    // The day is kept where the new month has it, otherwise cut: 2023-01-31 plus one month is
    // 2023-02-28. Adding a month and taking it off again may thus not return to the start.
    result.ClampToLastDayOfMonth();
    return result;
}

TDWDate TDWDate::SubtractMonths(tolva_int64 in_months) const
{
    // The substitute for the smallest value is still beyond the limit in AddMonths, so it ends in
    // the overflow error.
    return AddMonths((TOLVA_INT64_MIN == in_months) ? TOLVA_INT64_MAX : -in_months);
}

TDWDate TDWDate::AddYears(tolva_int64 in_years) const
{
    if (!IsValid())
    {
        ThrowInvalidDateValue(*this);
    }
    TDWDate result(*this);
    result.Year = GetAddYearResult(Year, in_years);
    // Matters for a leap day: 2024-02-29 plus one year becomes 2025-02-28.
    result.ClampToLastDayOfMonth();
    return result;
}

TDWDate TDWDate::SubtractYears(tolva_int64 in_years) const
{
    return AddYears((TOLVA_INT64_MIN == in_years) ? TOLVA_INT64_MAX : -in_years);
}

TDWDate& TDWDate::operator-()
{
    // Changes this object and returns it, not a negated copy. The day is not clamped: 2024-02-29
    // turns into a date in year -2024, which is no leap year, and throws.
    Year = static_cast<tolva_int16>(-Year);
    if (!IsValid())
    {
        ThrowInvalidDateValue(*this);
    }
    return *this;
}

void TDWDate::ClampToLastDayOfMonth()
{
    TOLVA_ASSERT(1 <= Month && 12 >= Month);
    // Year and Month must have their new values by now, since the last day depends on both.
    const tolva_uint16 last = GetNumberDays(Year, Month);
    if (Day > last)
    {
        Day = last;
    }
    if (!IsValid())
    {
        ThrowInvalidDateValue(*this);
    }
}

} // namespace Support
} // namespace Tolva
