// Tests of date: TDWDate.
#include "value_helpers.h"

#include "Support/TypedDataWrapper/TDWDate.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;

namespace {

// FieldsText also prints dates that are not valid, such as 2001-02-30, while ToString throws on
// the invalid marker. Comparisons that may meet a bad date therefore go through here.
std::string DateText(const TDWDate& in_date)
{
    return in_date.FieldsText();
}

} // namespace

TEST(TDWDate, TextForms)
{
    struct Case
    {
        const char* m_text;
        const char* m_result; // the date read, or what was thrown
    };
    // The shape is judged before the values. "2024-2-29" has the wrong layout and gives
    // InvalidDateFormat, while "2024-0a-29" has its dashes in the right places and fails later as
    // InvalidDateValue. Both errors quote the input exactly, including stray blanks.
    const Case cases[] = {
        {"2024-02-29", "2024-02-29"},
        {"-0044-03-15", "-0044-03-15"},
        {"9999-12-31", "9999-12-31"},
        {"2023-02-29", "InvalidDateValue(2023-02-29)"},
        {"0000-01-01", "InvalidDateValue(0000-01-01)"},
        {"2024-13-01", "InvalidDateValue(2024-13-01)"},
        {"2024-2-29", "InvalidDateFormat(2024-2-29)"},
        {"2024/02/29", "InvalidDateFormat(2024/02/29)"},
        {" 2024-02-29", "InvalidDateFormat( 2024-02-29)"},
        {"2024-02-29 ", "InvalidDateFormat(2024-02-29 )"},
        {"+2024-02-29", "InvalidDateFormat(+2024-02-29)"},
        {"", "InvalidDateFormat()"},
        {"2024-0a-29", "InvalidDateValue(2024-0a-29)"},
        {"-202a-01-01", "InvalidDateValue(-202a-01-01)"},
    };
    for (const Case& c : cases)
    {
        std::string result;
        const SupportTest::Thrown thrown = Catch([&] { result = DateText(TDWDate(c.m_text, true)); });
        // One column serves both outcomes: the error text if the constructor threw, otherwise the
        // date read.
        EXPECT_EQ(c.m_result, thrown.m_threw ? thrown.Text() : result) << c.m_text;
        if (thrown.m_threw)
        {
            EXPECT_EQ(DIAG_INVALID_DATETIME_FMAT, thrown.m_state) << c.m_text;
        }
    }

    // Set alone leaves ranges to the caller; the lenient forms leave a marker.
    TDWDate date;
    date.Set("2001-02-30", true);
    EXPECT_EQ("2001-02-30", DateText(date));
    EXPECT_FALSE(date.IsValid());
    // A badly shaped text read leniently fills each field with the largest value of its 16-bit
    // type, none of which can occur in a real date.
    const TDWDate marked("2024-2-29", false);
    EXPECT_EQ(32767, marked.Year);
    EXPECT_EQ(65535, marked.Month);
    EXPECT_EQ(65535, marked.Day);
    EXPECT_FALSE(marked.IsValid());
    // A null pointer is reported just like an empty text, with nothing between the parentheses.
    EXPECT_EQ("InvalidDateFormat()", Catch([] { TDWDate(static_cast<const char*>(nullptr), true); }).Text());
    EXPECT_EQ("InvalidDateValue(2023-02-29)", Catch([] { TDWDate(tolva_wstring("2023-02-29"), true); }).Text());
    EXPECT_EQ("2024-02-29", TDWDate(tolva_wstring("2024-02-29"), true).ToString());

    EXPECT_EQ("-0001-12-31", TDWDate(-1, 12, 31).ToString());
    EXPECT_EQ("0001-01-01", TDWDate(1, 1, 1).ToString());
    // The marker has no text form, so ToString throws instead of printing 32767-65535-65535.
    EXPECT_EQ("InvalidOperation", Catch([&] { marked.ToString(); }).m_key);
    EXPECT_EQ("InvalidDatetimeValue", Catch([] { TDWDate(2023, 2, 29); }).Text());
}

TEST(TDWDate, CalendarRules)
{
    // Year -1 is the astronomical year 0, a leap year; -5 and -401 too, -101 not.
    EXPECT_EQ(29, TDWDate::GetNumberDays(-1, 2));
    EXPECT_EQ(29, TDWDate::GetNumberDays(-5, 2));
    EXPECT_EQ(29, TDWDate::GetNumberDays(-401, 2));
    EXPECT_EQ(28, TDWDate::GetNumberDays(-101, 2));
    // 1900 is divisible by 100 but not by 400, so it has no leap day; 2000 is divisible by 400 and
    // has one.
    EXPECT_EQ(28, TDWDate::GetNumberDays(1900, 2));
    EXPECT_EQ(29, TDWDate::GetNumberDays(2000, 2));
    // Valid years run from -9999 to 9999 without a year 0.
    EXPECT_FALSE(TDWDate::Validate(0, 1, 1));
    EXPECT_FALSE(TDWDate::Validate(10000, 1, 1));
    EXPECT_FALSE(TDWDate::Validate(-10000, 1, 1));
    EXPECT_FALSE(TDWDate::Validate(2024, 1, 0));
    EXPECT_TRUE(TDWDate::Validate(-9999, 1, 1));
}

// Day numbers and day steps over the whole range against a day-by-day walk
// of the proleptic Gregorian calendar.
TEST(TDWDate, DayNumbersMatchADayByDayWalkOverTheWholeRange)
{
    // Day numbers are counted from this date, so 2000-01-01 is number 36526 and a
    // default-constructed date, number 2, is 1900-01-01.
    const TDWDate origin(1899, 12, 30);
    int year = -9999;
    int month = 1;
    int day = 1;
    // The starting number comes from the subtraction under test, so the walk alone proves only
    // that each day adds one. The fixed numbers checked after the loop would reveal a constant
    // offset.
    double expected = TDWDate(-9999, 1, 1) - origin;
    const TDWDate first(-9999, 1, 1);
    long checked = 0;
    while (true)
    {
        const TDWDate date(static_cast<tolva_int16>(year), static_cast<tolva_uint16>(month), static_cast<tolva_uint16>(day));
        ASSERT_EQ(expected, date - origin) << DateText(date);
        // Sampled: stepping from the first day lands here.
        if (0 == checked % 997)
        {
            ASSERT_EQ(date, first + static_cast<tolva_int64>(checked)) << DateText(date);
            ASSERT_EQ(first, date - static_cast<tolva_int64>(checked)) << DateText(date);
        }
        ++checked;
        // Leaves before advancing, so year 10000 is never built. The count already includes this
        // last date, which makes it one more than the distance in days.
        if ((9999 == year) && (12 == month) && (31 == day))
        {
            break;
        }
        const int astronomical = (year < 0) ? year + 1 : year;
        // For negative years % may give a negative remainder, but the tests compare only with
        // zero, so the rule holds on both sides of year 1.
        const bool leap = (0 == astronomical % 4) && ((0 != astronomical % 100) || (0 == astronomical % 400));
        const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        ++expected;
        // The day is advanced inside the condition. From 2023-02-28 it becomes 29, exceeds 28, and
        // the date rolls to March 1.
        if (++day > lengths[month - 1])
        {
            day = 1;
            if (++month > 12)
            {
                month = 1;
                // Steps from -1 straight to 1, since there is no year 0.
                year = (-1 == year) ? 1 : year + 1;
            }
        }
    }
    EXPECT_EQ(7304119, checked); // dates, 7,304,118 days apart
    EXPECT_EQ(36526.0, TDWDate(2000, 1, 1) - origin);
    EXPECT_EQ(2.0, TDWDate() - origin);
    EXPECT_EQ(2958465.0, TDWDate(9999, 12, 31) - origin);
    EXPECT_EQ(-1.0, TDWDate(-1, 12, 31) - TDWDate(1, 1, 1));
}

TEST(TDWDate, DayArithmetic)
{
    struct Case
    {
        const char* m_date;
        tolva_int64 m_days;
        const char* m_result;
    };
    // A result outside the range is reported as the first date beyond the end that was crossed,
    // not as the date the count would reach. One day and TOLVA_INT64_MAX days too many thus give
    // the same 10000-01-01. The last two rows cross the entire range in one step, in both
    // directions.
    const Case cases[] = {
        {"0001-01-01", -1, "-0001-12-31"},
        {"-0001-12-31", 1, "0001-01-01"},
        {"-0001-02-28", 1, "-0001-02-29"},
        {"2000-03-01", -1, "2000-02-29"},
        {"1900-03-01", -1, "1900-02-28"},
        {"2024-01-01", 366, "2025-01-01"},
        {"9999-12-31", 1, "InvalidDateValue(10000-01-01)"},
        {"-9999-01-01", -1, "InvalidDateValue(-10000-12-31)"},
        // Huge counts fail at once, however far they reach.
        {"2024-01-01", 9000000000000000000LL, "InvalidDateValue(10000-01-01)"},
        {"2024-01-01", TOLVA_INT64_MIN, "InvalidDateValue(-10000-12-31)"},
        {"2024-01-01", TOLVA_INT64_MAX, "InvalidDateValue(10000-01-01)"},
        {"-9999-01-01", 7304118, "9999-12-31"},
        {"9999-12-31", -7304118, "-9999-01-01"},
    };
    for (const Case& c : cases)
    {
        std::string result;
        const SupportTest::Thrown thrown = Catch([&] { result = DateText(TDWDate(c.m_date, true) + c.m_days); });
        EXPECT_EQ(c.m_result, thrown.m_threw ? thrown.Text() : result) << c.m_date << " + " << c.m_days;
    }
    EXPECT_EQ("2001-02-28", DateText(TDWDate(2001, 3, 1) - 1));
    EXPECT_EQ(TDWDate(2024, 5, 5), TDWDate(2024, 5, 5).AddDays(0));
    EXPECT_EQ(TDWDate(2024, 5, 5), TDWDate(2024, 5, 5).SubtractDays(-3));
    // The lenient constructor keeps the fields of a well-shaped but impossible date, so the error
    // can still quote 2023-02-29. AddDays rejects such a starting date instead of rolling it over
    // to March.
    EXPECT_EQ("InvalidDateValue(2023-02-29)", Catch([] { TDWDate("2023-02-29", false).AddDays(1); }).Text());
}

TEST(TDWDate, MonthAndYearArithmetic)
{
    struct Case
    {
        const char* m_date;
        tolva_int64 m_months;
        const char* m_result;
    };
    // A day missing from the target month is cut to that month's last day: January 31 plus 13
    // months is 2002-02-28. Counts that leave the year range give DatetimeFieldOverflow, unlike
    // day steps, which give InvalidDateValue.
    const Case months[] = {
        {"2001-01-31", 1, "2001-02-28"},
        {"2001-03-31", -1, "2001-02-28"},
        {"2001-01-31", 13, "2002-02-28"},
        {"2000-01-15", -12, "1999-01-15"},
        {"2000-01-15", -1, "1999-12-15"},
        {"2000-01-15", -13, "1998-12-15"},
        {"0001-01-15", -1, "-0001-12-15"},
        {"-0001-12-15", 1, "0001-01-15"},
        {"9999-12-01", 1, "DatetimeFieldOverflow"},
        {"2000-01-01", TOLVA_INT64_MAX, "DatetimeFieldOverflow"},
        {"2000-01-01", TOLVA_INT64_MIN, "DatetimeFieldOverflow"},
    };
    for (const Case& c : months)
    {
        std::string result;
        const SupportTest::Thrown thrown =
            Catch([&] { result = DateText(TDWDate(c.m_date, true).AddMonths(c.m_months)); });
        EXPECT_EQ(c.m_result, thrown.m_threw ? thrown.Text() : result) << c.m_date << " + " << c.m_months;
    }
    EXPECT_EQ("2001-02-28", DateText(TDWDate(2000, 2, 29).AddYears(1)));
    EXPECT_EQ("-0001-06-15", DateText(TDWDate(1, 6, 15).SubtractYears(1)));
    // Years are counted without a year 0: -3, -2, -1, 1, 2, 3 is five steps.
    EXPECT_EQ("0003-06-15", DateText(TDWDate(-3, 6, 15).AddYears(5)));
    EXPECT_EQ("DatetimeFieldOverflow", Catch([] { TDWDate(9999, 6, 15).AddYears(1); }).Text());
    EXPECT_EQ("2001-02-28", DateText(TDWDate(2001, 3, 31).SubtractMonths(1)));

    TDWDate negated(44, 3, 15);
    EXPECT_EQ("-0044-03-15", DateText(-negated));
    TDWDate leap(4, 2, 29);
    // Year 4 is a leap year, but -4 is astronomical year -3 and is not, so February 29 doesn't
    // survive the change of sign.
    EXPECT_EQ("InvalidDateValue(-0004-02-29)", Catch([&] { -leap; }).Text());
    // Negation works on the object itself and validates afterwards, so the year stays negated even
    // though the call threw.
    EXPECT_EQ(-4, leap.Year);
}

TEST(TDWDate, SortKeysOrderAndRoundTrip)
{
    const char* ordered[] = {"-9999-01-01", "-0044-03-15", "-0001-12-31", "0001-01-01", "1999-12-31", "2000-01-02", "9999-12-31"};
    std::string previous;
    for (const char* text : ordered)
    {
        const TDWDate date(text, true);
        tolva_byte key[TDWDate::SORTKEY_LENGTH];
        ASSERT_EQ(6u, date.GetSortKey(key, sizeof(key)));
        const std::string bytes(reinterpret_cast<const char*>(key), sizeof(key));
        // std::string compares its bytes as unsigned values, which is the order a sort key needs.
        // The empty starting string is less than any key.
        EXPECT_LT(previous, bytes) << text;
        previous = bytes;
        EXPECT_EQ(date, TDWDate(key, sizeof(key), true)) << text;
    }
    tolva_byte key[6];
    TDWDate(2000, 1, 2).GetSortKey(key, sizeof(key));
    // Fields are stored high byte first, the year with 0x8000 added so that negative years sort
    // before positive ones: 2000 is 0x07D0 and becomes 0x87D0.
    const tolva_byte expected[] = {0x87, 0xD0, 0x00, 0x01, 0x00, 0x02};
    EXPECT_EQ(0, memcmp(expected, key, 6));
    // 0x8000 decodes to year 0, which doesn't exist. The strict form throws, while the lenient
    // form yields an invalid date.
    const tolva_byte badKey[] = {0x80, 0x00, 0x00, 0x01, 0x00, 0x01};
    EXPECT_EQ("InvalidDatetimeValue", Catch([&] { TDWDate(badKey, 6, true); }).Text());
    EXPECT_FALSE(TDWDate(badKey, 6, false).IsValid());
    // A wrong key length ends the process instead of throwing. Reading demands exactly
    // SORTKEY_LENGTH bytes, while writing also accepts a larger buffer.
    EXPECT_DEATH(TDWDate(key, 5, true), "in_length == TDWDate::SORTKEY_LENGTH");
    EXPECT_DEATH(TDWDate(2000, 1, 2).GetSortKey(key, 5), "in_length >= TDWDate::SORTKEY_LENGTH");
}

TEST(TDWDate, HashReadsTheStoredValue)
{
    const TDWDate date(2024, 7, 1);
    // Without data the second argument comes back unchanged.
    EXPECT_EQ(7u, date.Hash(nullptr, 7));
    alignas(8) tolva_byte storage[16] = {};
    // The offset of 1 from an 8-aligned buffer puts the date at an odd address. Hash must give the
    // same result there as for the aligned copy, so it can't rely on alignment.
    memcpy(storage + 1, &date, sizeof(date));
    const TDWDate copy = date;
    EXPECT_EQ(TDWDate().Hash(reinterpret_cast<const tolva_byte*>(&copy), 3),
              TDWDate().Hash(storage + 1, 3));
    // The same value with a different second argument must hash differently, so that argument has
    // to enter the result.
    EXPECT_NE(date.Hash(reinterpret_cast<const tolva_byte*>(&copy), 3),
              date.Hash(reinterpret_cast<const tolva_byte*>(&copy), 4));
}
