// Tests of timestamp: TDWTimestamp.
#include "value_helpers.h"

#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;

namespace {

// Checks how TDWTimestamp reads text, prints itself, does date and time arithmetic, and forms sort
// keys and hashes. TimestampText gives the text of the fields, which leaves out a zero fraction
// and otherwise shows all nine digits, and the tables compare either that text or the error
// caught. The calendar rules that the expected values rest on are that year -1 is followed
// directly by year 1 and that 9999 is the last year.
std::string TimestampText(const TDWTimestamp& in_value)
{
    return in_value.FieldsText();
}

} // namespace

TEST(TDWTimestamp, TextForms)
{
    struct Case
    {
        const char* m_text;
        const char* m_result;
    };
    // A date alone, with or without a trailing space, means midnight in a new value. Where the
    // time part is malformed, the message names that part alone, as in T10:11:12; where the text
    // is well formed but a field is out of range, as in 2023-02-29 or hour 24, it names the whole
    // text.
    const Case cases[] = {
        {"2024-01-02", "2024-01-02 00:00:00"},
        {"2024-01-02 ", "2024-01-02 00:00:00"},
        {"2024-01-02 10:11:12", "2024-01-02 10:11:12"},
        {"2024-01-02 10:11:12.5", "2024-01-02 10:11:12.500000000"},
        {"-0044-03-15 12:00:00", "-0044-03-15 12:00:00"},
        {"2024-01-02T10:11:12", "InvalidTimestampFormat(T10:11:12)"},
        {"2024-01-02 10:11", "InvalidTimestampFormat(10:11)"},
        {"2024-01-02 10:11:12.", "InvalidTimestampValue(10:11:12.)"},
        {"2024-01-02 10:1x:12", "InvalidTimestampValue(10:1x:12)"},
        {"2024-1", "InvalidTimestampFormat(2024-1)"},
        {"2024-1-02 10:11:12", "InvalidTimestampFormat(2024-1-02 10:11:12)"},
        {"2024-0x-02", "InvalidTimestampValue(2024-0x-02)"},
        {"2023-02-29 10:11:12", "InvalidTimestampValue(2023-02-29 10:11:12)"},
        {"2024-01-02 24:00:00", "InvalidTimestampValue(2024-01-02 24:00:00)"},
    };
    for (const Case& c : cases)
    {
        std::string result;
        const SupportTest::Thrown thrown = Catch([&] { result = TimestampText(TDWTimestamp(c.m_text, true)); });
        EXPECT_EQ(c.m_result, thrown.m_threw ? thrown.Text() : result) << c.m_text;
    }

    // The date alone keeps the time a timestamp already holds.
    TDWTimestamp value(2000, 1, 1, 10, 11, 12, 0);
    value.Set("2024-01-02", true);
    EXPECT_EQ("2024-01-02 10:11:12", TimestampText(value));

    // Malformed text read without throwing fills the fields with the largest values of their
    // types; the year is signed, hence 32767 and not 65535.
    const TDWTimestamp marked("2024-01-02T10:11:12", false);
    EXPECT_EQ(32767, marked.Year);
    EXPECT_EQ(4294967295u, marked.Fraction);
}

TEST(TDWTimestamp, TimeAloneTakesTodaysLocalDate)
{
    // Read the clock on both sides so a midnight in between cannot fool the test.
    const auto today = [] {
        const time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        // The C library counts tm_year from 1900 and tm_mon from 0.
        return TDWTimestamp(static_cast<tolva_int16>(local.tm_year + 1900), static_cast<tolva_uint16>(local.tm_mon + 1),
                            static_cast<tolva_uint16>(local.tm_mday), 10, 11, 12, 0);
    };
    const TDWTimestamp before = today();
    const TDWTimestamp parsed("10:11:12", true);
    const TDWTimestamp after = today();
    // The parsed date has to match one of the two readings; if midnight falls between them, either
    // day is right.
    EXPECT_TRUE((parsed == before) || (parsed == after)) << TimestampText(parsed);
}

TEST(TDWTimestamp, OutputCutsTheFraction)
{
    const TDWTimestamp value(2024, 1, 2, 3, 4, 5, 6007008);
    EXPECT_EQ("2024-01-02 03:04:05.006", value.ToString(3, false));
    // A precision above nine is taken as nine here, whereas TDWTime refuses ten.
    EXPECT_EQ("2024-01-02 03:04:05.006007008", value.ToString(12, false));
    EXPECT_EQ("2024-01-02 03:04:05.006007008", value.ToString(9, false));
    // Cut, not rounded: rounding up would have to turn second 5 into second 6.
    EXPECT_EQ("2024-01-02 03:04:05.99", TDWTimestamp(2024, 1, 2, 3, 4, 5, 999999999).ToString(2, false));
    EXPECT_EQ("2024-01-02 03:04:05", TDWTimestamp(2024, 1, 2, 3, 4, 5, 0).ToString(3, false));
    EXPECT_EQ("2024-01-02 03:04:05.000", TDWTimestamp(2024, 1, 2, 3, 4, 5, 0).ToString(3, true));
    EXPECT_EQ("2024-01-02 03:04:05", value.ToString(0, true));
    // The minus sign makes this text 30 characters long, one more than a positive year needs.
    EXPECT_EQ("-9999-12-31 23:59:59.999999999", TDWTimestamp(-9999, 12, 31, 23, 59, 59, 999999999).ToString(9, false));
    // The caller owns the array and must free it with delete[].
    tolva_char* array = value.ToCharArray(1, false);
    EXPECT_STREQ("2024-01-02 03:04:05.0", array);
    delete[] array;
    EXPECT_EQ("InvalidOperation", Catch([&] { TDWTimestamp("2024-13-01", false).ToString(0, false); }).m_key);
}

TEST(TDWTimestamp, Arithmetic)
{
    const TDWTimestamp end(2024, 12, 31, 23, 59, 59, 900000000);
    // 0.9 + 0.1 seconds carries through every field, from the second up to the year.
    EXPECT_EQ("2025-01-01 00:00:00", TimestampText(end.AddSeconds(0, 100000000)));
    // There is no year 0: the second before 0001-01-01 lies in year -1, and the next line crosses
    // back.
    EXPECT_EQ("-0001-12-31 23:59:59", TimestampText(TDWTimestamp(1, 1, 1, 0, 0, 0, 0).SubtractSeconds(1, 0)));
    EXPECT_EQ("0001-01-01 00:00:00", TimestampText(TDWTimestamp(-1, 12, 31, 23, 59, 59, 0).AddSeconds(1, 0)));
    EXPECT_EQ("InvalidDateValue(10000-01-01)", Catch([] { TDWTimestamp(9999, 12, 31, 23, 59, 59, 0).AddSeconds(1, 0); }).Text());
    EXPECT_EQ("2024-12-31 23:59:59.800000000", TimestampText(end.SubtractSeconds(0, 100000000)));
    // The day is clipped to the length of the target month: 31 January plus a month is 29 February
    // in a leap year. December has 31 days, so the next line keeps the day.
    EXPECT_EQ("2024-02-29 10:00:00", TimestampText(TDWTimestamp(2024, 1, 31, 10, 0, 0, 0).AddMonths(1)));
    EXPECT_EQ("2023-12-31 10:00:00", TimestampText(TDWTimestamp(2024, 1, 31, 10, 0, 0, 0).SubtractMonths(1)));
    // The difference counts calendar dates and ignores the time of day: these two are a day and a
    // second apart, yet the result is 2. Below, a single minute across midnight counts as 1.
    EXPECT_EQ(2.0, TDWTimestamp(2024, 3, 1, 0, 0, 0, 0) - TDWTimestamp(2024, 2, 28, 23, 59, 59, 0));
    EXPECT_EQ(1.0, TDWTimestamp(2024, 1, 2, 0, 0, 0, 0) - TDWTimestamp(2024, 1, 1, 23, 59, 0, 0));
    EXPECT_EQ("2024-03-01 01:02:03", TimestampText(TDWTimestamp(2024, 2, 28, 1, 2, 3, 0) + 2));
    EXPECT_EQ("2024-02-27 01:02:03", TimestampText(TDWTimestamp(2024, 2, 28, 1, 2, 3, 0).SubtractDays(1)));
    // A count near the 64-bit limit must end in the same range error as one second past the last
    // date, not wrap around to some valid date.
    EXPECT_EQ("InvalidDateValue(10000-01-01)", Catch([] { TDWTimestamp(2024, 1, 1, 0, 0, 0, 0).AddDays(9000000000000000000LL); }).Text());

    // Negation flips the sign of the year. Year 4 has a 29 February but year -4 does not, because
    // the missing year 0 shifts the leap years before it by one.
    TDWTimestamp leap(4, 2, 29, 1, 0, 0, 0);
    EXPECT_EQ("InvalidTimestampValue(-0004-02-29 01:00:00)", Catch([&] { -leap; }).Text());
}

TEST(TDWTimestamp, SortKeysAndHash)
{
    // In ascending order. The signed year has to be stored so that negative years sort first when
    // the key bytes are compared unsigned; the fourth and fifth values differ by one nanosecond.
    const TDWTimestamp ordered[] = {
        TDWTimestamp(-9999, 1, 1, 0, 0, 0, 0), TDWTimestamp(-1, 12, 31, 23, 59, 59, 0),
        TDWTimestamp(1, 1, 1, 0, 0, 0, 0),      TDWTimestamp(2024, 1, 2, 3, 4, 5, 6),
        TDWTimestamp(2024, 1, 2, 3, 4, 5, 7),   TDWTimestamp(9999, 12, 31, 23, 59, 61, 999999999)};
    std::string previous;
    for (const TDWTimestamp& value : ordered)
    {
        tolva_byte key[TDWTimestamp::SORTKEY_LENGTH];
        ASSERT_EQ(16u, value.GetSortKey(key, sizeof(key)));
        const std::string bytes(reinterpret_cast<const char*>(key), sizeof(key));
        EXPECT_LT(previous, bytes) << TimestampText(value);
        previous = bytes;
        EXPECT_EQ(value, TDWTimestamp(key, sizeof(key), true));
    }
    EXPECT_TRUE(ordered[1] < ordered[2]);
    // Offset 3 in an aligned buffer puts the bytes at a misaligned address, which Hash must
    // accept. It hashes the bytes passed in, not the object it is called on, so ordered[0] gives
    // the result of ordered[3].
    alignas(8) tolva_byte storage[40] = {};
    memcpy(storage + 3, &ordered[3], sizeof(TDWTimestamp));
    EXPECT_EQ(ordered[3].Hash(reinterpret_cast<const tolva_byte*>(&ordered[3]), 5), ordered[0].Hash(storage + 3, 5));
    // Unlike the hash of a time, this one takes in the fraction: 6 and 7 nanoseconds must differ.
    EXPECT_NE(ordered[3].Hash(reinterpret_cast<const tolva_byte*>(&ordered[3]), 5),
              ordered[3].Hash(reinterpret_cast<const tolva_byte*>(&ordered[4]), 5));
    EXPECT_EQ(5u, ordered[0].Hash(nullptr, 5));
}
