// Tests of time: TDWTime.
#include "value_helpers.h"

#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;

namespace {

// Checks how TDWTime reads text, prints itself, adds and subtracts seconds, and forms sort keys
// and hashes. TimeText prints the raw fields, with the fraction as an unpadded count of
// nanoseconds, so .000000001 shows as ".1" and half a second as ".500000000". Catch runs an action
// and hands back what it threw, which lets one table hold good results and errors side by side.
// The boolean given with the text chooses between throwing on bad input and leaving an invalid
// value behind.
std::string TimeText(const TDWTime& in_time)
{
    return format_string("%.2u:%.2u:%.2u.%u", in_time.Hour, in_time.Minute, in_time.Second, in_time.Fraction);
}

} // namespace

TEST(TDWTime, TextForms)
{
    struct Case
    {
        const char* m_text;
        const char* m_result;
    };
    // Text of the wrong shape (a one-digit hour, a dash for a colon, ten fraction digits, nothing
    // at all) is a format error. A bad character, a comma for the dot, a dot without digits or a
    // field out of range is a value error. Seconds run to 61 for leap seconds, so 23:59:61 passes
    // and 23:59:62 does not.
    const Case cases[] = {
        {"12:34:56", "12:34:56.0"},
        {"12:34:56.5", "12:34:56.500000000"},
        {"12:34:56.123456789", "12:34:56.123456789"},
        {"12:34:56.000000001", "12:34:56.1"},
        {"23:59:61", "23:59:61.0"},
        {"12:34:56.1234567890", "InvalidTimeFormat(12:34:56.1234567890)"},
        {"1:34:56", "InvalidTimeFormat(1:34:56)"},
        {"12-34:56", "InvalidTimeFormat(12-34:56)"},
        {"", "InvalidTimeFormat()"},
        {"12:34:56.", "InvalidTimeValue(12:34:56.)"},
        {"12:34:56,5", "InvalidTimeValue(12:34:56,5)"},
        {"12:3x:56", "InvalidTimeValue(12:3x:56)"},
        {"12:34:56.5x", "InvalidTimeValue(12:34:56.5x)"},
        {"23:59:62", "InvalidTimeValue(23:59:62)"},
        {"24:00:00", "InvalidTimeValue(24:00:00)"},
    };
    for (const Case& c : cases)
    {
        std::string result;
        const SupportTest::Thrown thrown = Catch([&] { result = TimeText(TDWTime(c.m_text, true)); });
        EXPECT_EQ(c.m_result, thrown.m_threw ? thrown.Text() : result) << c.m_text;
    }
    TDWTime time;
    // Set does not throw here even with the flag that made the constructor throw for this same
    // text; the caller has to ask IsValid.
    time.Set("24:00:00", true);
    EXPECT_FALSE(time.IsValid());
    // Malformed text read without throwing leaves the largest 16-bit and 32-bit values in the
    // fields.
    const TDWTime marked("1:34:56", false);
    EXPECT_EQ(65535, marked.Hour);
    EXPECT_EQ(4294967295u, marked.Fraction);
    EXPECT_EQ("InvalidDatetimeValue", Catch([] { TDWTime(24, 0, 0, 0); }).Text());
}

TEST(TDWTime, OutputCutsTheFraction)
{
    const TDWTime time(12, 34, 56, 123456789);
    EXPECT_EQ("12:34:56.123", time.ToString(3, false));
    EXPECT_EQ("12:34:56.12345678", time.ToString(8, false));
    // Digits are cut, not rounded: rounding 0.999999999 to three places would have to carry into
    // the seconds.
    EXPECT_EQ("12:34:56.999", TDWTime(12, 34, 56, 999999999).ToString(3, false));
    // The flag matters for a zero fraction: false drops it along with the point, true pads it to
    // the digits asked for.
    EXPECT_EQ("12:34:56", TDWTime(12, 34, 56, 0).ToString(3, false));
    EXPECT_EQ("12:34:56.000", TDWTime(12, 34, 56, 0).ToString(3, true));
    EXPECT_EQ("12:34:56", time.ToString(0, true));
    // The fraction has nine digits, so asking a time for ten is an error.
    EXPECT_EQ("InvalidArgument", Catch([&] { time.ToString(10, false); }).m_key);
    EXPECT_EQ("InvalidOperation", Catch([] { TDWTime("24:00:00", false).ToString(0, false); }).m_key);
}

TEST(TDWTime, SecondsArithmetic)
{
    struct Case
    {
        const char* m_time;
        tolva_int64 m_seconds;
        tolva_uint32 m_fraction;
        const char* m_result;
        tolva_int64 m_carry;
    };
    // The fraction takes the sign of the seconds: 00:00:00.5 with -1 and 700000000 is 0.5 - 1.7 =
    // -1.2 seconds, which wraps to 23:59:58.8 with a carry of -1 day. Leap second 23:59:60 counts
    // as second 86400, so one more second gives 00:00:01 on the next day.
    const Case cases[] = {
        {"23:59:59", 1, 0, "00:00:00.0", 1},
        {"00:00:00", -1, 0, "23:59:59.0", -1},
        {"00:00:00.5", -1, 700000000, "23:59:58.800000000", -1},
        {"12:00:00", 0, 500000000, "12:00:00.500000000", 0},
        {"10:11:12", 86400 * 3, 0, "10:11:12.0", 3},
        {"10:11:12", -86400 * 3 - 1, 0, "10:11:11.0", -3},
        {"23:59:60", 1, 0, "00:00:01.0", 1},
        {"23:59:59.9", 0, 100000000, "00:00:00.0", 1},
    };
    for (const Case& c : cases)
    {
        // No row expects 99, so a carry that is left unwritten fails the check.
        tolva_int64 carry = 99;
        const TDWTime result = TDWTime(c.m_time, true).AddSeconds(c.m_seconds, c.m_fraction, carry);
        EXPECT_EQ(c.m_result, TimeText(result)) << c.m_time << " + " << c.m_seconds;
        EXPECT_EQ(c.m_carry, carry) << c.m_time << " + " << c.m_seconds;
        // Subtracting undoes adding, away from leap seconds.
        if (60 > TDWTime(c.m_time, true).Second)
        {
            // A leap second cannot come back: 23:59:60 plus one second is 00:00:01, and one second
            // less is 00:00:00.
            EXPECT_EQ(TDWTime(c.m_time, true), result.SubtractSeconds(c.m_seconds, c.m_fraction)) << c.m_time;
        }
    }
    EXPECT_EQ("11:59:59.500000000", TimeText(TDWTime(12, 0, 0, 0).SubtractSeconds(0, 500000000)));
    EXPECT_EQ("FractionalPrecisionExceeded(1000000000)", Catch([] { TDWTime().AddSeconds(1, 1000000000); }).Text());
    // The message prints the fields of the invalid time, so an hour of 24 read without throwing is
    // still there when the arithmetic refuses it.
    EXPECT_EQ("InvalidTimestampValue(24:00:00)", Catch([] { TDWTime("24:00:00", false).AddSeconds(1, 0); }).Text());
}

TEST(TDWTime, DifferenceIsAnHourToSecondInterval)
{
    // 10:00:00 less 12:30:00.25 is minus 2:30:00.25; the fields hold the magnitude and the sign
    // stands apart in IsNegative.
    const TDWHourSecondInterval d = TDWTime(10, 0, 0, 0) - TDWTime(12, 30, 0, 250000000);
    EXPECT_TRUE(d.IsNegative);
    EXPECT_EQ(2u, d.Hour);
    EXPECT_EQ(30u, d.Minute);
    EXPECT_EQ(0u, d.Second);
    EXPECT_EQ(250000000u, d.Fraction);
    const TDWHourSecondInterval zero = TDWTime(10, 0, 0, 0) - TDWTime(10, 0, 0, 0);
    EXPECT_FALSE(zero.IsNegative);
}

TEST(TDWTime, SortKeysAndHash)
{
    tolva_byte key[TDWTime::SORTKEY_LENGTH];
    ASSERT_EQ(10u, TDWTime(12, 34, 56, 500000000).GetSortKey(key, sizeof(key)));
    // Hour, minute and second take two bytes each and the fraction four, high byte first, so that
    // memcmp orders keys as times: 12 is 00 0C and 500000000 is 1D CD 65 00.
    const tolva_byte expected[] = {0x00, 0x0C, 0x00, 0x22, 0x00, 0x38, 0x1D, 0xCD, 0x65, 0x00};
    EXPECT_EQ(0, memcmp(expected, key, sizeof(key)));
    EXPECT_EQ(TDWTime(12, 34, 56, 500000000), TDWTime(key, sizeof(key), true));

    const char* ordered[] = {"00:00:00", "00:00:00.000000001", "00:00:01", "00:59:59.9", "01:00:00", "23:59:61.999999999"};
    std::string previous;
    for (const char* text : ordered)
    {
        tolva_byte k[10];
        TDWTime(text, true).GetSortKey(k, sizeof(k));
        // std::string compares its characters as unsigned bytes, as memcmp does; the empty string
        // that previous starts with sorts before the first key.
        const std::string bytes(reinterpret_cast<const char*>(k), sizeof(k));
        EXPECT_LT(previous, bytes) << text;
        EXPECT_TRUE(TDWTime("00:00:00", true) <= TDWTime(text, true));
        previous = bytes;
    }
    // The key bytes become the parameter as database wide text.
    tolva_wstring::SetDatabaseWCharEncoding(ENC_UTF16_LE);
    // Hour 0x18 is 24, one past the last valid hour.
    const tolva_byte bad[] = {0x00, 0x18, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ("InvalidTimeValue", Catch([&] { TDWTime(bad, sizeof(bad), true); }).m_key);

    // The fraction does not take part in the hash.
    const TDWTime a(1, 2, 3, 4);
    const TDWTime b(1, 2, 3, 5);
    EXPECT_EQ(a.Hash(reinterpret_cast<const tolva_byte*>(&a), 11), a.Hash(reinterpret_cast<const tolva_byte*>(&b), 11));
    // With no data the hash is the seed passed in.
    EXPECT_EQ(11u, a.Hash(nullptr, 11));
}
