// Numbers: decimal parsing, pretty printing, day numbers, varbig, identifiers.
#include "helpers.h"

#include "tools/atobig.h"
#include "tools/tools_util.h"
#include "tools/uuid.h"
#include "tools/varint.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace Tolva;

// Runs the number helpers over tables of inputs and exact results. Parsers are checked for the
// value and for the count of characters used, which comes back through the same pointer that
// carried the limit in. Day numbers and varbig values are converted both ways, so an error in one
// direction cannot hide behind the other. The identifier test looks inside two successive
// identifiers and compares their parts.
TEST(Atobig, ParsesWithAndWithoutLimit)
{
    struct Case
    {
        const char* text;
        int limit; // INT_MIN: no limit pointer
        big value;
        int used;
    };
    // The two long numbers mark the overflow limit. UINT64_MAX / 10 is 1844674407370955161: a
    // 19-digit prefix one below it still takes another digit, but a prefix equal to it stops there
    // with 19 used. The accepted 18446744073709551609 is 7 short of 2^64 and so becomes -7 as a
    // signed value.
    const Case cases[] = {
        {"  -42x", INT_MIN, -42, 0},
        {"  -42x", 3, 0, 3},  // sees blanks and sign only
        {"  -42x", 0, 0, 0},  // a zero limit reads nothing
        {"  -42x", -1, -42, 5},
        {"\t+007", 99, 7, 5}, // zeros count as used
        {"000", 10, 0, 3},
        {"abc", 10, 0, 0},
        {"- 5", 10, 0, 1},
        {"18446744073709551615", 31, 1844674407370955161LL, 19}, // the 20th digit would wrap
        {"18446744073709551609", 31, static_cast<big>(18446744073709551609ULL), 20},
        {"-9223372036854775808", 31, INT64_MIN, 20},
        // Only 31 characters are looked at.
        {"                              12", 40, 1, 31},
    };
    for (const Case& c : cases)
    {
        // Goes in as the limit and comes out as the count used, so it has to be set afresh for
        // each case.
        int used = c.limit;
        const big value = atobig(c.text, (INT_MIN == c.limit) ? nullptr : &used);
        EXPECT_EQ(c.value, value) << '"' << c.text << "\" limit " << c.limit;
        if (INT_MIN != c.limit)
        {
            EXPECT_EQ(c.used, used) << '"' << c.text << "\" limit " << c.limit;
        }
    }
}

TEST(Atobig, SaturatingAndClampedForms)
{
    struct Case
    {
        const char* text;
        big saturated;
    };
    const Case cases[] = {
        {"18446744073709551615", INT64_MAX},
        {"-18446744073709551615", INT64_MIN},
        // 19 and 20 digits that do not fit the signed range keep their sign.
        {"9999999999999999999", INT64_MAX},
        {"12345678901234567890", INT64_MAX},
        {"-12345678901234567890", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775807", -INT64_MAX},
        {"123", 123},
        {"1234567890123456789012345678901234567890", INT64_MAX}, // longer than 31, no limit pointer
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.saturated, atobigs(c.text, nullptr)) << c.text;
    }
    int used = 31;
    // The value saturates, yet the count still reports where digit reading stopped: 19, as with
    // atobig.
    EXPECT_EQ(INT64_MAX, atobigs("18446744073709551615", &used));
    EXPECT_EQ(19, used);

    // The clamp is symmetric here: the text of INT_MIN comes back one higher, as -INT_MAX.
    EXPECT_EQ(-2147483647, atoint("-2147483648", nullptr));
    EXPECT_EQ(2147483647, atoint("99999999999", nullptr));
    EXPECT_EQ(-12, atoint(" -12", nullptr));
}

TEST(Pretty, GroupsOfThree)
{
    struct Case
    {
        ubig number;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const Case& c : cases)
    {
        // UINT64_MAX needs 20 digits, 6 commas and the terminator, exactly 27 bytes. The returned
        // length leaves out the terminator.
        char out[27];
        EXPECT_EQ(static_cast<int>(strlen(c.text)), prettybig(out, c.number));
        EXPECT_STREQ(c.text, out);
    }
    // Ten digits, three commas and the terminator fill these 14 bytes.
    char small[14];
    EXPECT_EQ(13, prettyint(small, 4294967295u));
    EXPECT_STREQ("4,294,967,295", small);
}

TEST(DayNumbers, KnownDatesBothWays)
{
    struct Case
    {
        int year;
        int mon; // 0-based
        int mday;
        int day;
        int yday;
        int wday;
    };
    // Day 0 is Monday, 1 January 1900, and earlier dates are negative. 1970 gives 70 * 365 + 17
    // leap days = 25567. 1900 has no 29 February, so its 1 March is day 31 + 28 = 59, whereas in
    // 2000 the leap day itself has tm_yday 59.
    const Case cases[] = {
        {1900, 0, 1, 0, 0, 1},          {1970, 0, 1, 25567, 0, 4},     {2000, 1, 29, 36583, 59, 2},
        {2000, 2, 1, 36584, 60, 3},     {1900, 2, 1, 59, 59, 4},       {1899, 11, 31, -1, 364, 0},
        {2024, 11, 31, 45655, 365, 2},  {2100, 1, 28, 73107, 58, 0},   {1, 0, 1, -693595, 0, 1},
    };
    for (const Case& c : cases)
    {
        struct tm date = {};
        date.tm_year = c.year - 1900;
        date.tm_mon = c.mon;
        date.tm_mday = c.mday;
        EXPECT_EQ(c.day, tm2day(&date)) << c.year << "-" << c.mon + 1 << "-" << c.mday;

        struct tm back = {};
        back.tm_hour = 13; // not touched
        day2tm(&back, c.day);
        EXPECT_EQ(c.year - 1900, back.tm_year) << c.day;
        EXPECT_EQ(c.mon, back.tm_mon) << c.day;
        EXPECT_EQ(c.mday, back.tm_mday) << c.day;
        EXPECT_EQ(c.yday, back.tm_yday) << c.day;
        EXPECT_EQ(c.wday, back.tm_wday) << c.day;
        EXPECT_EQ(13, back.tm_hour);
    }
}

// 146097 is 400 * 365 + 97 leap days, one full Gregorian cycle. Starting at -36524 makes it run
// from 1 January 1800 to 31 December 2199.
TEST(DayNumbers, RoundTripEveryDayOfFourCenturies)
{
    // The system's own calendar agrees on the weekday and day of year.
    for (int day = -36524; day < 146097 - 36524; ++day)
    {
        struct tm date = {};
        day2tm(&date, day);
        ASSERT_EQ(day, tm2day(&date)) << day;
        struct tm check = date;
        check.tm_hour = 12;
        check.tm_isdst = 0;
        // timegm works in UTC and recomputes tm_wday and tm_yday from the date, which makes it an
        // independent reference for both.
        ASSERT_NE(static_cast<time_t>(-1), timegm(&check));
        ASSERT_EQ(check.tm_wday, date.tm_wday) << day;
        ASSERT_EQ(check.tm_yday, date.tm_yday) << day;
    }
}

TEST(Varbig, EncodingsAndRoundTrips)
{
    struct Case
    {
        ubig value;
        std::vector<unsigned char> bytes;
    };
    // Longer values go out in groups of seven bits, highest first, each shifted left by one, with
    // the low bit set on the last byte. 300 is 2 * 128 + 44: 2 << 1 gives 0x04, and 44 << 1 | 1
    // gives 0x59.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {2, {0x05}},
        {127, {0xFF}},
        {128, {0x02, 0x01}},
        {300, {0x04, 0x59}},
        {16383, {0xFE, 0xFF}},
        {16384, {0x02, 0x00, 0x01}},
        {UINT64_MAX, {0x02, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFF}},
        {uint64_t(1) << 63, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
    };
    for (const Case& c : cases)
    {
        unsigned char out[varbig_max_bytes + 1] = {};
        const unsigned char* end = varbig_save(out, c.value);
        ASSERT_EQ(c.bytes.size(), static_cast<size_t>(end - out)) << c.value;
        EXPECT_EQ(c.bytes, std::vector<unsigned char>(out, out + c.bytes.size())) << c.value;

        ubig back = 12345;
        EXPECT_EQ(end, varbig_load(out, &back, c.bytes.size())) << c.value;
        EXPECT_EQ(c.value, back);
        // A limit beyond the encoding must not matter: loading stops at the byte marked as last.
        EXPECT_EQ(end, varbig_load(out, &back, sizeof(out)));
        back = 12345;
        // One byte short has to fail and leave the output alone. For the one-byte encodings this
        // is a limit of 0.
        EXPECT_EQ(nullptr, varbig_load(out, &back, c.bytes.size() - 1)) << c.value;
        EXPECT_EQ(12345u, back);
    }
}

TEST(Varbig, CorruptInputIsRefused)
{
    ubig value = 7;
    // Eleven bytes without an end, and ten whose first group is too big.
    const unsigned char endless[11] = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    EXPECT_EQ(nullptr, varbig_load(endless, &value, sizeof(endless)));
    // Nine groups of seven bits follow the first, so it is shifted by 63 and only its lowest bit
    // fits. Here it is 0x04 >> 1 = 2, which would need bit 64.
    const unsigned char tooBig[10] = {0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    EXPECT_EQ(nullptr, varbig_load(tooBig, &value, sizeof(tooBig)));
    EXPECT_EQ(7u, value);
}

TEST(Uuid, CountsUpFromTheLoadTime)
{
    UUID one;
    UUID two;
    uuid_gen(&one);
    uuid_gen(&two);
    double oneSeed[2];
    double twoSeed[2];
    // The 16 bytes are read as two doubles, the load time and a counter. memcpy does this without
    // asking for any alignment of the byte array.
    memcpy(oneSeed, one.b, sizeof(oneSeed));
    memcpy(twoSeed, two.b, sizeof(twoSeed));
    EXPECT_EQ(oneSeed[0], twoSeed[0]);
    EXPECT_GT(oneSeed[0], 1.6e9); // a time, not a count
    EXPECT_LE(oneSeed[0], tick());
    // Only a lower bound, since other code in the process may have drawn identifiers before.
    EXPECT_GE(oneSeed[1], 1.0);
    EXPECT_EQ(oneSeed[1] + 1.0, twoSeed[1]);
    EXPECT_TRUE(one != two);
    EXPECT_TRUE(one < two || two < one);
    EXPECT_TRUE(one == one);
}
