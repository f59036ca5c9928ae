// Dates and timestamps to and from counts of days, seconds.
#include "DriverSupport/DateTime/DSConversionUtils.h"

#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Core/DSTypes.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <cstring>
#include <ctime>
#include <limits>
#include <sys/time.h>

namespace Tolva {
namespace DriverSupport {

namespace {

// Converts dates, times and timestamps to and from counts since 1970-01-01, and also encodes bytes
// as hexadecimal and reads the clock. Milliseconds and seconds are scaled to microseconds, which
// ConvertMicroSecondToTimestamp splits into a time of day and a day count for ConvertDaysToDate.
// The way back counts days with DaysFromYearZero, except in ConvertTimestampToSec and for years
// after 2199 in ConvertTimestampToMs, where mktime and the process's time zone are used. Fractions
// are in nanoseconds. The public converters that return bool write their output only on success.
const char* const CONVERSION_UTILS_CLASS = "DSConversionUtils";

// Days before each month, and the year's total; common years, leap years.
const tolva_uint16 MONTHLY_CUMULATIVE_DAYS[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

const char* const HEX_TABLE = "0123456789abcdef";

const tolva_int64 SECONDS_PER_DAY = 86400;
// Days from 0000-01-01 to 1970-01-01.
const tolva_int64 DAYS_0000_TO_1970 = 719528;

// One field of "YYYY-MM-DD hh:mm:ss": 1 to in_maxDigits digits within
// [in_low, in_high], then in_separator (none after the last); io_at moves on.
bool ReadField(const char*& io_at, int in_maxDigits, int in_low, int in_high, char in_separator, int& out_value)
{
    int value = 0;
    int digits = 0;
    // The digit limit keeps value from overflowing, and the terminating null is no digit, so the
    // loop cannot run past the text.
    while ((digits < in_maxDigits) && (*io_at >= '0') && (*io_at <= '9'))
    {
        value = value * 10 + (*io_at - '0');
        ++io_at;
        ++digits;
    }
    if ((0 == digits) || (value < in_low) || (value > in_high))
    {
        return false;
    }
    if ('\0' != in_separator)
    {
        // Also catches a field that is too long: of "10000-" four digits are read as 1000, and the
        // next character is '0' instead of the separator.
        if (*io_at != in_separator)
        {
            return false;
        }
        ++io_at;
    }
    out_value = value;
    return true;
}

// The calendar fields of a timestamp's text, with the ranges strptime's
// "%Y-%m-%d %H:%M:%S" accepts (no sign; a leap second allowed); text after
// the seconds is left alone.
bool ParseTimestampFields(const std::string& in_text, struct tm& out_fields)
{
    const char* at = in_text.c_str();
    int year = 0;
    int month = 0;
    // The calls share one position and have to run in the order of the text, which the
    // short-circuit evaluation ensures. On failure out_fields may be partly filled.
    if (!ReadField(at, 4, 0, 9999, '-', year) || !ReadField(at, 2, 1, 12, '-', month) ||
        !ReadField(at, 2, 1, 31, ' ', out_fields.tm_mday) || !ReadField(at, 2, 0, 23, ':', out_fields.tm_hour) ||
        !ReadField(at, 2, 0, 59, ':', out_fields.tm_min) || !ReadField(at, 2, 0, 61, '\0', out_fields.tm_sec))
    {
        return false;
    }
    // struct tm counts years from 1900 and months from 0.
    out_fields.tm_year = year - 1900;
    out_fields.tm_mon = month - 1;
    return true;
}

// Rounds towards minus infinity where C++ division rounds towards zero, so that times before 1970
// fall into the right day: -1 second divided by 86400 gives day -1, not 0. The divisor must be
// positive.
tolva_int64 FloorDivide(tolva_int64 in_value, tolva_int64 in_divisor)
{
    const tolva_int64 quotient = in_value / in_divisor;
    return ((in_value % in_divisor) < 0) ? quotient - 1 : quotient;
}

// 2000 is a leap year and 1900 is not. Year 0 is one as well, which DaysFromYearZero relies on.
bool IsGregorianLeapYear(tolva_int64 in_year)
{
    return (0 == in_year % 400) || ((0 == in_year % 4) && (0 != in_year % 100));
}

// Days from 0000-01-01 to the date; the year is not negative.
tolva_int64 DaysFromYearZero(tolva_int64 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    const bool leap = IsGregorianLeapYear(in_year);
    // Leap years from 1 to the year before; year 0, a leap year too, adds
    // the one day that in_day (not in_day - 1) stands for.
    const tolva_int64 leaps = in_year / 4 + in_year / 400 - in_year / 100 - (leap ? 1 : 0);
    // The month must be 1 to 12, as it indexes the table unchecked. For 1970-01-01: 365 * 1970 =
    // 719050, plus 477 leap days, plus 0 for January, plus 1 gives 719528, the value of
    // DAYS_0000_TO_1970.
    return 365 * in_year + leaps + MONTHLY_CUMULATIVE_DAYS[leap ? 1 : 0][in_month - 1] + in_day;
}

} // namespace

bool DSConversionUtils::ConvertDaysToDate(tolva_int64 in_days, TDWDate& out_date)
{
    // Far beyond any 16-bit year, and far from overflowing below.
    const tolva_int64 DAYS_LIMIT = tolva_int64(1) << 40;
    if ((in_days > DAYS_LIMIT) || (in_days < -DAYS_LIMIT))
    {
        return false;
    }
    // Eras of 400 years counted from 0000-03-01, so that a leap day ends its year.
    const tolva_int64 z = in_days + 719468;
    // The floor keeps doe within 0 to 146096 for days before the first era too. Day 0 gives z =
    // 719468, era 4 and doe 135080.
    const tolva_int64 era = FloorDivide(z, 146097);
    const tolva_int64 doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365. For day 0: (135080 - 92 + 3 -
    // 0) / 365 = 369, and doy becomes 306.
    const tolva_int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const tolva_int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are numbered from March as 0, so January and February are 10 and 11 and belong to the
    // next calendar year. For doy 306, mp is 10, the day is 1, the month is 1 and the year is 369
    // + 1600 + 1 = 1970.
    const tolva_int64 mp = (5 * doy + 2) / 153;
    const tolva_int64 day = doy - (153 * mp + 2) / 5 + 1;
    const tolva_int64 month = (mp < 10) ? mp + 3 : mp - 9;
    const tolva_int64 year = yoe + 400 * era + ((month <= 2) ? 1 : 0);
    // Checked before the casts, which would otherwise wrap the year into 16 bits.
    if ((year > std::numeric_limits<tolva_int16>::max()) || (year < std::numeric_limits<tolva_int16>::min()))
    {
        return false;
    }
    out_date.Year = static_cast<tolva_int16>(year);
    out_date.Month = static_cast<tolva_uint16>(month);
    out_date.Day = static_cast<tolva_uint16>(day);
    return true;
}

bool DSConversionUtils::ConvertDateToDays(const TDWDate& in_date, tolva_int64& out_days)
{
    // DaysFromYearZero counts correctly only from year 0 on.
    if (in_date.Year < 0)
    {
        return false;
    }
    out_days = DaysFromYearZero(in_date.Year, in_date.Month, in_date.Day) - DAYS_0000_TO_1970;
    return true;
}

bool DSConversionUtils::ConvertMicroSecondToTimestamp(tolva_int64 in_microseconds, TDWTimestamp& out_timestamp)
{
    const tolva_int64 seconds = FloorDivide(in_microseconds, 1000000);
    // The floored remainder taken directly: seconds * 1000000 overflows for
    // the smallest counts.
    tolva_int64 micros = in_microseconds % 1000000;
    // Pairs with the floored seconds: -1 microsecond is second -1 plus 999999 microseconds, which
    // comes out as 1969-12-31 23:59:59 with a fraction of 999999000.
    if (micros < 0)
    {
        micros += 1000000;
    }
    const tolva_int64 days = FloorDivide(seconds, SECONDS_PER_DAY);
    const tolva_int64 secondOfDay = seconds - days * SECONDS_PER_DAY;
    TDWDate date;
    if (!ConvertDaysToDate(days, date))
    {
        return false;
    }
    out_timestamp.Year = date.Year;
    out_timestamp.Month = date.Month;
    out_timestamp.Day = date.Day;
    out_timestamp.Hour = static_cast<tolva_uint16>(secondOfDay / 3600);
    out_timestamp.Minute = static_cast<tolva_uint16>((secondOfDay % 3600) / 60);
    out_timestamp.Second = static_cast<tolva_uint16>(secondOfDay % 60);
    out_timestamp.Fraction = static_cast<tolva_uint32>(micros * 1000);
    return true;
}

bool DSConversionUtils::ConvertMsToTimestamp(tolva_int64 in_milliseconds, TDWTimestamp& out_timestamp)
{
    tolva_int64 microseconds = 0;
    // A count too large for 64-bit microseconds returns false before the timestamp is touched.
    return !__builtin_mul_overflow(in_milliseconds, tolva_int64(1000), &microseconds) &&
           ConvertMicroSecondToTimestamp(microseconds, out_timestamp);
}

bool DSConversionUtils::ConvertSecToTimestamp(tolva_int64 in_seconds, TDWTimestamp& out_timestamp)
{
    tolva_int64 microseconds = 0;
    return !__builtin_mul_overflow(in_seconds, tolva_int64(1000000), &microseconds) &&
           ConvertMicroSecondToTimestamp(microseconds, out_timestamp);
}

bool DSConversionUtils::ConvertTimestampToMs(const TDWTimestamp& in_timestamp, tolva_int64& out_milliseconds)
{
    // The fields as text whether or not the type holds them valid (year 0).
    const std::string text = in_timestamp.FieldsText();
    struct tm fields;
    memset(&fields, 0, sizeof(fields));
    if (!ParseTimestampFields(text, fields))
    {
        return false;
    }
    const tolva_int64 year = static_cast<tolva_int64>(fields.tm_year) + 1900;
    tolva_int64 seconds = 0;
    if (year <= 2199)
    {
        const tolva_int64 days = DaysFromYearZero(year, static_cast<tolva_uint16>(fields.tm_mon + 1),
                                                  static_cast<tolva_uint16>(fields.tm_mday)) -
                                 DAYS_0000_TO_1970;
        seconds = days * SECONDS_PER_DAY + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
    }
    else
    {
        // mktime takes the fields as local standard time. Subtracting timezone, the seconds west
        // of UTC that tzset sets, turns the result back into a count for the fields read as UTC:
        // five hours west, mktime comes out 18000 too high and timezone is 18000.
        fields.tm_isdst = 0;
        tzset();
        seconds = static_cast<tolva_int64>(mktime(&fields)) - static_cast<tolva_int64>(timezone);
    }
    // Nanoseconds are cut down to whole milliseconds, not rounded.
    out_milliseconds = seconds * 1000 + in_timestamp.Fraction / 1000000;
    return true;
}

// Works on the fields directly, without the text and range checks of ConvertTimestampToMs, so the
// caller must pass a month from 1 to 12. 1970-01-01 00:00:01 with a fraction of 500000000 gives
// 1500.
bool DSConversionUtils::ConvertTimestampToMsManually(const TDWTimestamp& in_timestamp, tolva_int64& out_milliseconds)
{
    if (in_timestamp.Year < 0)
    {
        return false;
    }
    const tolva_int64 days = DaysFromYearZero(in_timestamp.Year, in_timestamp.Month, in_timestamp.Day);
    const tolva_int64 seconds =
        days * SECONDS_PER_DAY + in_timestamp.Hour * 3600 + in_timestamp.Minute * 60 + in_timestamp.Second;
    out_milliseconds = seconds * 1000 + in_timestamp.Fraction / 1000000 - DAYS_0000_TO_1970 * SECONDS_PER_DAY * 1000;
    return true;
}

bool DSConversionUtils::ConvertTimeToMsManually(const TDWTime& in_time, tolva_int64& out_milliseconds)
{
    // The epoch day adds nothing to the count, so the result is the milliseconds since midnight.
    const TDWTimestamp timestamp(1970, 1, 1, in_time.Hour, in_time.Minute, in_time.Second, in_time.Fraction);
    return ConvertTimestampToMsManually(timestamp, out_milliseconds);
}

void DSConversionUtils::ConvertTimestampToSec(const TDWTimestamp& in_timestamp, tolva_int64& out_seconds)
{
    struct tm fields;
    memset(&fields, 0, sizeof(fields));
    fields.tm_year = in_timestamp.Year - 1900;
    fields.tm_mon = in_timestamp.Month - 1;
    fields.tm_mday = in_timestamp.Day;
    fields.tm_hour = in_timestamp.Hour;
    fields.tm_min = in_timestamp.Minute;
    fields.tm_sec = in_timestamp.Second;
    // Says that the fields are standard time, so mktime does not take them as daylight time.
    fields.tm_isdst = 0;
    const time_t local = mktime(&fields);
    // The zone's offset at 1970-01-02 00:00:00 UTC, in whole minutes.
    const time_t secondDay = SECONDS_PER_DAY;
    struct tm breakdown;
    localtime_r(&secondDay, &breakdown);
    // The second day is used so that a zone west of UTC still lands in January: five hours west it
    // reads 19:00 on the 1st, and 1140 - 1440 = -300 minutes. One hour east it reads 01:00 on the
    // 2nd, which is 60.
    const tolva_int64 offsetMinutes =
        breakdown.tm_hour * 60 + breakdown.tm_min - ((1 == breakdown.tm_mday) ? 1440 : 0);
    // mktime has taken the zone's offset off; adding it again gives the count for the fields read
    // as UTC.
    out_seconds = static_cast<tolva_int64>(local) + offsetMinutes * 60;
}

void DSConversionUtils::EncodeToHex(const std::string& in_bytes, std::string& out_hex)
{
    if (in_bytes.empty())
    {
        return;
    }
    // The two strings must be different objects, because the loop still reads the input and its
    // size after this resize.
    out_hex.resize(2 * in_bytes.size());
    for (size_t i = 0; i < in_bytes.size(); ++i)
    {
        // Unsigned, so that the shift gives an index from 0 to 15 for bytes above 0x7F as well;
        // 0xAB becomes "ab".
        const unsigned char byte = static_cast<unsigned char>(in_bytes[i]);
        out_hex[2 * i] = HEX_TABLE[byte >> 4];
        out_hex[2 * i + 1] = HEX_TABLE[byte & 0x0F];
    }
}

tolva_uint64 DSConversionUtils::GetCurrTimeAsNumMsSinceEpochUTC(Support::ILogger* in_logger)
{
    static const char* const FUNCTION = "GetCurrTimeAsNumMsSinceEpochUTC";
    DS_LOG_ENTRANCE(in_logger, CONVERSION_UTILS_CLASS, FUNCTION);
    struct timeval now;
    const int rc = gettimeofday(&now, nullptr);
    if (0 != rc)
    {
        ThrowKey("DSgettimeofdayError", {Support::NumberConverter::ConvertInt32ToWString(rc)});
    }
    // The seconds are widened before the multiplication, so the product is computed in 64 bits.
    const tolva_uint64 milliseconds =
        static_cast<tolva_uint64>(now.tv_sec) * 1000 + static_cast<tolva_uint64>(now.tv_usec) / 1000;
    DS_LOG_DEBUG(in_logger, CONVERSION_UTILS_CLASS, FUNCTION,
                 "The current time in number of milliseconds since Jan 1, 1970 (UTC) is: %llu",
                 static_cast<unsigned long long>(milliseconds));
    return milliseconds;
}

tolva_uint64 DSConversionUtils::GetCurrTimeAsUnixTimestamp(Support::ILogger* in_logger)
{
    DS_LOG_ENTRANCE(in_logger, CONVERSION_UTILS_CLASS, "GetCurrTimeAsUnixTimestamp");
    // Drops the part below a second: 1999 milliseconds give 1.
    return GetCurrTimeAsNumMsSinceEpochUTC(in_logger) / 1000;
}

} // namespace DriverSupport
} // namespace Tolva
