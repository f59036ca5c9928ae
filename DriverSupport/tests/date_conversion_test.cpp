// Tests of date conversion: DSConversionUtilsToTimestamp, DSConversionUtilsToMilliseconds, DSConversionUtilsDays.
#include "ds_test_support.h"

#include "DriverSupport/DateTime/DSConversionUtils.h"

#include <cstdlib>
#include <limits>
#include <ctime>

using namespace DSTest;

namespace {

// Writes all seven fields with fixed widths, so a comparison of two texts compares each field. The
// fraction has nine digits because it counts nanoseconds: one millisecond reads 001000000.
std::string TimestampText(const TDWTimestamp& in_timestamp)
{
    char text[64];
    snprintf(text, sizeof(text), "%04d-%02u-%02u %02u:%02u:%02u.%09u", in_timestamp.Year, in_timestamp.Month,
             in_timestamp.Day, in_timestamp.Hour, in_timestamp.Minute, in_timestamp.Second, in_timestamp.Fraction);
    return text;
}

TEST(DSConversionUtilsToTimestamp, EpochCountsTable)
{
    struct EpochCase
    {
        tolva_int64 m_milliseconds;
        const char* m_expected;
    };
    // Counts before 1970 have to round down, not towards zero: -1 is the last millisecond of
    // 1969-12-31, not a moment of 1970-01-01. The two rows of February 2000 are the first and last
    // millisecond of one leap day, and the outer rows reach the years 0 and 9999.
    const EpochCase cases[] = {
        {0, "1970-01-01 00:00:00.000000000"},
        {-1, "1969-12-31 23:59:59.999000000"},
        {951782400000, "2000-02-29 00:00:00.000000000"},
        {951868799999, "2000-02-29 23:59:59.999000000"},
        {-62167219200000, "0000-01-01 00:00:00.000000000"},
        {-8515238400000, "1700-03-01 00:00:00.000000000"},
        {7258118400000, "2200-01-01 00:00:00.000000000"},
        {253402300799999, "9999-12-31 23:59:59.999000000"},
    };
    for (const EpochCase& c : cases)
    {
        TDWTimestamp timestamp;
        EXPECT_TRUE(DSConversionUtils::ConvertMsToTimestamp(c.m_milliseconds, timestamp));
        EXPECT_EQ(c.m_expected, TimestampText(timestamp)) << c.m_milliseconds;
    }
    TDWTimestamp timestamp;
    // Exactly one day before the epoch has to give midnight with no borrowed second.
    DSConversionUtils::ConvertSecToTimestamp(-86400, timestamp);
    EXPECT_EQ("1969-12-31 00:00:00.000000000", TimestampText(timestamp));
    // One microsecond is 1000 in the fraction. For -1 the borrow runs through all the time fields,
    // leaving 999999 microseconds, or 999999000 nanoseconds.
    DSConversionUtils::ConvertMicroSecondToTimestamp(1, timestamp);
    EXPECT_EQ(1000u, timestamp.Fraction);
    DSConversionUtils::ConvertMicroSecondToTimestamp(-1, timestamp);
    EXPECT_EQ("1969-12-31 23:59:59.999999000", TimestampText(timestamp));
}

TEST(DSConversionUtilsToTimestamp, CountsBeyondTheTimestampAreRefusedWithoutOverflow)
{
    const tolva_int64 max = std::numeric_limits<tolva_int64>::max();
    const tolva_int64 min = std::numeric_limits<tolva_int64>::min();
    // The years of the timestamp end at 32767; its microseconds at 64 bits.
    const struct
    {
        const char* m_name;
        tolva_int64 m_count;
        // The number of counts in one second: 1 for seconds, 1000 for milliseconds, 1000000 for
        // microseconds. It selects the conversion below.
        int m_unit;
        bool m_converts;
    } cases[] = {
        {"2^62 ms", tolva_int64(1) << 62, 1000, false},
        {"-2^62 ms", -(tolva_int64(1) << 62), 1000, false},
        {"the largest ms", max, 1000, false},
        {"the smallest ms", min, 1000, false},
        {"ms whose microseconds just fit", max / 1000, 1000, false},
        {"the last ms of year 32767", 971890963199999, 1000, true},
        {"the first ms of year 32768", 971890963200000, 1000, false},
        {"the largest seconds", max, 1, false},
        {"the smallest microseconds", min, 1000000, false},
        {"the largest microseconds", max, 1000000, false},
    };
    // Two limits are tested. Multiplying 2^62 ms by 1000 would pass 64 bits, while the largest
    // value divided by 1000 survives that step and is refused for its year. The counts ending in
    // 199999 and 200000 are neighbours on both sides of the last year that 16 signed bits can
    // hold.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Seven distinctive fields are set, so a refused conversion that had written even one of
        // them would show in the text.
        TDWTimestamp timestamp(1999, 1, 2, 3, 4, 5, 6);
        const bool converted =
            (1000 == c.m_unit)      ? DSConversionUtils::ConvertMsToTimestamp(c.m_count, timestamp)
            : (1 == c.m_unit)       ? DSConversionUtils::ConvertSecToTimestamp(c.m_count, timestamp)
                                    : DSConversionUtils::ConvertMicroSecondToTimestamp(c.m_count, timestamp);
        EXPECT_EQ(c.m_converts, converted);
        if (!converted)
        {
            EXPECT_EQ("1999-01-02 03:04:05.000000006", TimestampText(timestamp)) << "left untouched";
        }
        else
        {
            EXPECT_EQ(32767, timestamp.Year);
        }
    }
    TDWDate date;
    // Day counts are refused at both ends too. The date itself is not checked, only the return
    // value.
    EXPECT_FALSE(DSConversionUtils::ConvertDaysToDate(max, date));
    EXPECT_FALSE(DSConversionUtils::ConvertDaysToDate(min, date));
}

TEST(DSConversionUtilsToMilliseconds, TextAndArithmeticAgree)
{
    struct BackCase
    {
        TDWTimestamp m_timestamp;
        tolva_int64 m_expected;
    };
    // The fraction is cut to whole milliseconds, not rounded: 999999999 ns gives 999. The third
    // row is the midnight count 951782400000 plus 45015 seconds for 12:30:15. The last two rows
    // lie one second apart, and their results differ by exactly 1000 across the turn to 2200.
    const BackCase cases[] = {
        {TDWTimestamp(1700, 3, 1, 0, 0, 0, 0), -8515238400000},
        {TDWTimestamp(1970, 1, 1, 0, 0, 0, 999999999), 999},
        {TDWTimestamp(2000, 2, 29, 12, 30, 15, 0), 951827415000},
        {TDWTimestamp(1969, 12, 31, 23, 59, 59, 0), -1000},
        {TDWTimestamp(2199, 12, 31, 23, 59, 59, 0), 7258118399000},
        {TDWTimestamp(2200, 1, 1, 0, 0, 0, 0), 7258118400000},
    };
    for (const BackCase& c : cases)
    {
        tolva_int64 byText = 0;
        tolva_int64 byArithmetic = 0;
        // Both conversions have to give the same count, so a change to one of them that the other
        // does not follow fails here.
        EXPECT_TRUE(DSConversionUtils::ConvertTimestampToMs(c.m_timestamp, byText)) << TimestampText(c.m_timestamp);
        EXPECT_TRUE(DSConversionUtils::ConvertTimestampToMsManually(c.m_timestamp, byArithmetic));
        EXPECT_EQ(c.m_expected, byText) << TimestampText(c.m_timestamp);
        EXPECT_EQ(c.m_expected, byArithmetic) << TimestampText(c.m_timestamp);
    }
    TDWTimestamp yearZero;
    // Year 0 is set field by field and tested with the arithmetic conversion alone. It lies 719528
    // days before the epoch, and that times 86400000 ms is the expected count.
    yearZero.Year = 0;
    yearZero.Month = 1;
    yearZero.Day = 1;
    yearZero.Hour = yearZero.Minute = yearZero.Second = 0;
    yearZero.Fraction = 0;
    tolva_int64 milliseconds = 0;
    EXPECT_TRUE(DSConversionUtils::ConvertTimestampToMsManually(yearZero, milliseconds));
    EXPECT_EQ(-62167219200000, milliseconds);
}

TEST(DSConversionUtilsToMilliseconds, YearsAfter2199InAnyTimeZone)
{
    const char* zones[] = {"UTC", "America/New_York", "Asia/Kolkata", "Pacific/Kiritimati"};
    const char* saved = getenv("TZ");
    // The text is copied before the loop because setenv may invalidate what getenv returned. The
    // pointer is used afterwards only to tell an unset variable from an empty one.
    const std::string savedZone = (nullptr == saved) ? "" : saved;
    for (const char* zone : zones)
    {
        setenv("TZ", zone, 1);
        // The C library has to take over the changed variable before the conversion runs, or the
        // row would test the zone of the row before.
        tzset();
        tolva_int64 milliseconds = 0;
        EXPECT_TRUE(DSConversionUtils::ConvertTimestampToMs(TDWTimestamp(2200, 1, 1, 0, 0, 0, 0), milliseconds));
        EXPECT_EQ(7258118400000, milliseconds) << zone;
        // The fraction of 5000000 ns is 5 ms, the final 5 of the expected count. The July date
        // lies in daylight saving time in New York, which must not shift the result either.
        EXPECT_TRUE(DSConversionUtils::ConvertTimestampToMs(TDWTimestamp(2400, 7, 1, 6, 0, 0, 5000000), milliseconds));
        EXPECT_EQ(13585212000005, milliseconds) << zone;
    }
    // A variable that was unset is removed again, since setting it to an empty text is not the
    // same. The checks in the loop are EXPECT and do not return, so a failed one still reaches
    // this restore.
    if (nullptr == saved)
    {
        unsetenv("TZ");
    }
    else
    {
        setenv("TZ", savedZone.c_str(), 1);
    }
    tzset();
}

TEST(DSConversionUtilsToMilliseconds, NegativeYearsAreRefusedAndLeaveTheOutput)
{
    TDWTimestamp negative(1, 1, 1, 0, 0, 0, 0);
    negative.Year = -5;
    // The preset 42 shows that neither refusal writes to the output. One check after both calls is
    // enough, as a write by either would remain.
    tolva_int64 milliseconds = 42;
    EXPECT_FALSE(DSConversionUtils::ConvertTimestampToMsManually(negative, milliseconds));
    EXPECT_FALSE(DSConversionUtils::ConvertTimestampToMs(negative, milliseconds));
    EXPECT_EQ(42, milliseconds);
    TDWDate date(2000, 1, 1);
    date.Year = -1;
    tolva_int64 days = 42;
    EXPECT_FALSE(DSConversionUtils::ConvertDateToDays(date, days));
    EXPECT_EQ(42, days);
}

// The fields are read without strptime (Windows has none) but accept and
// refuse exactly what strptime's "%Y-%m-%d %H:%M:%S" does.
TEST(DSConversionUtilsToMilliseconds, FieldRangesAgreeWithStrptime)
{
    const struct
    {
        tolva_int16 m_year;
        tolva_uint16 m_month, m_day, m_hour, m_minute, m_second;
    } cases[] = {
        {2020, 1, 1, 0, 0, 0},    {2020, 12, 31, 23, 59, 59}, {2020, 13, 1, 0, 0, 0},  {2020, 0, 1, 0, 0, 0},
        {2020, 1, 0, 0, 0, 0},    {2020, 1, 32, 0, 0, 0},     {2020, 1, 1, 24, 0, 0},  {2020, 1, 1, 0, 60, 0},
        {2020, 1, 1, 0, 0, 60},   {2020, 1, 1, 0, 0, 61},     {2020, 1, 1, 0, 0, 62},  {2020, 2, 30, 12, 0, 0},
        {0, 1, 1, 0, 0, 0},       {9999, 12, 31, 23, 59, 59}, {1969, 7, 20, 20, 17, 40}, {2400, 2, 29, 6, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Set field by field: the constructor refuses what is out of range.
        TDWTimestamp timestamp(2000, 1, 1, 0, 0, 0, 0);
        timestamp.Year = c.m_year;
        timestamp.Month = c.m_month;
        timestamp.Day = c.m_day;
        timestamp.Hour = c.m_hour;
        timestamp.Minute = c.m_minute;
        timestamp.Second = c.m_second;
        // The text of the fields is what strptime gets to read, so it has to keep the layout of
        // the format below even for values out of range.
        const std::string text = timestamp.FieldsText();
        SCOPED_TRACE(text);
        struct tm fields = {};
        // The table has no expected column: strptime decides for each row. It checks a field by
        // its own range and not against the month, so 30 February is accepted while day 32 is not.
        const bool byStrptime = nullptr != strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &fields);
        tolva_int64 milliseconds = 0;
        // Only acceptance is compared. The count of an accepted row is not checked here.
        EXPECT_EQ(byStrptime, DSConversionUtils::ConvertTimestampToMs(timestamp, milliseconds));
    }
}

TEST(DSConversionUtilsDays, DatesAndDayCountsTable)
{
    struct DayCase
    {
        tolva_int16 m_year;
        tolva_uint16 m_month;
        tolva_uint16 m_day;
        tolva_int64 m_days;
    };
    // The rows around the end of February test the century rule. 1900-01-01 is day -25567, and 31
    // + 28 days later 1 March is -25508, so 1900 has no leap day. 2000 has one: its 29 February
    // and 1 March are the neighbours 11016 and 11017.
    const DayCase cases[] = {
        {1970, 1, 1, 0},   {2000, 3, 1, 11017},  {2000, 2, 29, 11016}, {1969, 12, 31, -1},
        {0, 1, 1, -719528}, {1900, 3, 1, -25508}, {2100, 3, 1, 47541},  {1600, 2, 29, -135081},
    };
    for (const DayCase& c : cases)
    {
        TDWDate date;
        DSConversionUtils::ConvertDaysToDate(c.m_days, date);
        EXPECT_EQ(c.m_year, date.Year) << c.m_days;
        EXPECT_EQ(c.m_month, date.Month) << c.m_days;
        EXPECT_EQ(c.m_day, date.Day) << c.m_days;
        tolva_int64 days = 0;
        // The way back starts from the table's own fields, not from the date computed above, so an
        // error in one direction cannot cancel one in the other.
        TDWDate source;
        source.Year = c.m_year;
        source.Month = c.m_month;
        source.Day = c.m_day;
        EXPECT_TRUE(DSConversionUtils::ConvertDateToDays(source, days));
        EXPECT_EQ(c.m_days, days) << c.m_year << "-" << c.m_month << "-" << c.m_day;
    }
}

TEST(DSConversionUtilsDays, EveryDayOfFourCenturiesRoundTrips)
{
    // The loop starts at 0000-01-01. 400 years have 400 * 365 + 97 = 146097 days, so it covers two
    // such cycles and ten days more, 292204 days in all.
    for (tolva_int64 days = -719528; days < -719528 + 146097 * 2 + 10; days += 1)
    {
        TDWDate date;
        DSConversionUtils::ConvertDaysToDate(days, date);
        tolva_int64 back = 0;
        // ASSERT ends the test at the first bad day, where EXPECT could report hundreds of
        // thousands of failures.
        ASSERT_TRUE(DSConversionUtils::ConvertDateToDays(date, back));
        ASSERT_EQ(days, back);
    }
}

TEST(DSConversionUtilsTime, MillisecondsSinceMidnight)
{
    tolva_int64 milliseconds = 0;
    // 23:59:59 is 86399 seconds, which gives 86399000 ms, and the fraction adds 500.
    EXPECT_TRUE(DSConversionUtils::ConvertTimeToMsManually(TDWTime(23, 59, 59, 500000000), milliseconds));
    EXPECT_EQ(86399500, milliseconds);
    TDWTime invalid(0, 0, 0, 0);
    invalid.Hour = 25;
    // An invalid time throws, unlike the timestamp conversions above, which return false. Callers
    // need to handle both ways of failing.
    EXPECT_THROW(DSConversionUtils::ConvertTimeToMsManually(invalid, milliseconds), ErrorException);
}

TEST(DSConversionUtilsSeconds, LocalStandardTimeShiftedByTheEpochOffset)
{
    const char* saved = getenv("TZ");
    const std::string savedZone = (nullptr == saved) ? "" : saved;
    // Without daylight saving the result is the UTC count.
    const char* zones[] = {"UTC", "Asia/Kolkata", "Etc/GMT+5"};
    for (const char* zone : zones)
    {
        setenv("TZ", zone, 1);
        tzset();
        tolva_int64 seconds = 0;
        // The fields are the UTC time of second 1000000000. Read as local time in Asia/Kolkata,
        // 5:30 ahead, they would give 999980200, so the zone's 19800 seconds have to be added
        // back. Etc/GMT+5 tests the other side: by the sign rule of these names it lies west of
        // UTC.
        DSConversionUtils::ConvertTimestampToSec(TDWTimestamp(2001, 9, 9, 1, 46, 40, 0), seconds);
        EXPECT_EQ(1000000000, seconds) << zone;
    }
    if (nullptr == saved)
    {
        unsetenv("TZ");
    }
    else
    {
        setenv("TZ", savedZone.c_str(), 1);
    }
    // Without this call the C library could go on using the last zone of the loop in later tests.
    tzset();
}

TEST(DSConversionUtilsHex, LowerCaseDigitsAndEmptyInput)
{
    std::string hex("untouched");
    // The length 3 is needed because the literal begins with a zero byte, at which a string built
    // from the pointer alone would end. That byte still gives two digits, "00".
    DSConversionUtils::EncodeToHex(std::string("\x00\xAB\xFF", 3), hex);
    EXPECT_EQ("00abff", hex);
    // Empty input leaves the output as it was instead of clearing it, so a caller that reuses a
    // string keeps the old text.
    hex = "untouched";
    DSConversionUtils::EncodeToHex(std::string(), hex);
    EXPECT_EQ("untouched", hex);
}

TEST(DSConversionUtilsClock, CurrentTimeInMillisecondsAndSeconds)
{
    SupportTest::RecordingLogger log;
    // The three clock readings are taken in this order so that each bounds the next. Whole seconds
    // are rounded down, so before * 1000 cannot exceed the milliseconds, and those divided by 1000
    // cannot exceed the later seconds.
    const tolva_uint64 before = static_cast<tolva_uint64>(time(nullptr));
    const tolva_uint64 milliseconds = DSConversionUtils::GetCurrTimeAsNumMsSinceEpochUTC(&log);
    // The logger is optional here: a null pointer is accepted.
    const tolva_uint64 seconds = DSConversionUtils::GetCurrTimeAsUnixTimestamp(nullptr);
    EXPECT_LE(before * 1000, milliseconds);
    EXPECT_LE(milliseconds / 1000, seconds);
    // The logged number has to be the returned one, so the clock must not be read a second time
    // for the message.
    EXPECT_TRUE(log.Saw("The current time in number of milliseconds since Jan 1, 1970 (UTC) is: " +
                        std::to_string(milliseconds)));
}

} // namespace
