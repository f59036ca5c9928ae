// Tests of floating text: FloatingText.
#include "Support/PlatformAbstraction/modp_numtoa.h"
#include "Support/PlatformAbstraction/tolva_strtod.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Checks the writing of doubles and integers as text and the reading of doubles back. Dtoa3 and
// Dtoa each run a modp writer on a local buffer, compare the returned length with the text and
// hand the text to the table tests; Dtoa picks between the fixed and the trimmed writer. Dtoa3
// also fills its buffer with '#', so that a write reaching index 25 is noticed. Integer writers
// and tolva_strtod are called directly.
std::string Dtoa3(double in_value, Tolva::tolva_uint16 in_precision)
{
    char buffer[32];
    memset(buffer, '#', sizeof(buffer));
    const int length = modp_dtoa3(in_value, buffer, in_precision);
    EXPECT_EQ(static_cast<size_t>(length), strlen(buffer));
    EXPECT_EQ('#', buffer[25]);
    return buffer;
}

std::string Dtoa(double in_value, int in_precision, bool in_trimmed)
{
    char buffer[64];
    const int length = in_trimmed ? modp_dtoa2(in_value, buffer, in_precision) : modp_dtoa(in_value, buffer, in_precision);
    EXPECT_EQ(static_cast<size_t>(length), strlen(buffer));
    return buffer;
}

} // namespace

TEST(FloatingText, SignificantDigits)
{
    // The precision counts significant digits: -1234.5678 at 6 is -1234.57. The whole part is
    // never shortened, so 123456.7 at 3 is 123457. Ties in the fraction go to the even digit, 0.25
    // to 0.2 and 0.75 to 0.8, and zero loses its sign.
    struct Case
    {
        double m_value;
        int m_precision;
        const char* m_expected;
    } const cases[] = {
        {0.1, 17, "0.1"},
        {1.0 / 3, 17, "0.33333333333333332"},
        {1.5e-7, 17, "0.00000015"},
        {2147483647.5, 17, "2147483647.5"},
        {1e-18, 17, "1.0000000000000001e-18"},
        {-0.0, 17, "0"},
        {0.0, 3, "0"},
        {0.96, 1, "1"},
        {0.25, 1, "0.2"},
        {0.75, 1, "0.8"},
        {99.99, 3, "100"},
        {-1234.5678, 6, "-1234.57"},
        {123456.7, 3, "123457"},
        {2.5, 0, "3"},
        {0.5, 0, "0.5"},
        {1.0, 30, "1"},
        {-2147483647.0, 17, "-2147483647"},
        {std::numeric_limits<double>::infinity(), 17, "inf"},
        {-std::numeric_limits<double>::infinity(), 17, "-inf"},
        // Rounding that reaches the next power of ten carries into the whole part.
        {0.99999999999999999, 17, "1"},
        {9.9999999999999982, 17, "9.9999999999999982"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_expected, Dtoa3(c.m_value, static_cast<Tolva::tolva_uint16>(c.m_precision)))
            << c.m_value << " at " << c.m_precision;
    }
}

TEST(FloatingText, FixedFractionDigits)
{
    // Here the precision counts digits after the point, and a negative one acts as 0. Ties go to
    // the even number: 2.5 gives 2 and 3.5 gives 4. In the fixed form zero comes out with an
    // exponent and six decimals whatever the precision.
    struct Case
    {
        double m_value;
        int m_precision;
        const char* m_fixed;
        const char* m_trimmed;
    } const cases[] = {
        {1.0, 2, "1.00", "1"},
        {0.96, 1, "1.0", "1"},
        {2.5, 0, "2", "2"},
        {3.5, 0, "4", "4"},
        {-1.25, 3, "-1.250", "-1.25"},
        {0.0, 2, "0.000000e+00", "0"},
        {-0.0, 2, "-0.000000e+00", "-0"},
        {1.5, -4, "2", "2"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_fixed, Dtoa(c.m_value, c.m_precision, false)) << c.m_value;
        EXPECT_EQ(c.m_trimmed, Dtoa(c.m_value, c.m_precision, true)) << c.m_value;
    }
}

TEST(FloatingText, IntegerWriters)
{
    char buffer[32];
    // The magnitude of the smallest signed value does not fit its own type, so simply negating it
    // would overflow.
    modp_itoa10(INT32_MIN, buffer);
    EXPECT_STREQ("-2147483648", buffer);
    modp_uitoa10(UINT32_MAX, buffer);
    EXPECT_STREQ("4294967295", buffer);
    modp_litoa10(INT64_MIN, buffer);
    EXPECT_STREQ("-9223372036854775808", buffer);
    // Zero must still produce one digit.
    modp_ulitoa10(0, buffer);
    EXPECT_STREQ("0", buffer);
    modp_itoa10(-7, buffer);
    EXPECT_STREQ("-7", buffer);
}

TEST(FloatingText, Strtod)
{
    const double inf = std::numeric_limits<double>::infinity();
    // m_end is the offset of the first character not read. Overflow gives infinity and underflow
    // 0, both with ERANGE, but "0.000e-400" is an exact zero and no error. The last text is built
    // from two literals because "\03" would be read as one octal escape; its embedded zero byte
    // stops the number at offset 2.
    struct Case
    {
        std::string m_text;
        double m_value;
        size_t m_end;
        int m_errno;
    } const cases[] = {
        {"  1.5", 1.5, 5, 0},
        {"1.5abc", 1.5, 3, 0},
        {"+-1", 0.0, 1, EINVAL},
        {"abc", 0.0, 0, EINVAL},
        {"", 0.0, 0, EINVAL},
        {"   ", 0.0, 0, EINVAL},
        {"1e400", inf, 5, ERANGE},
        {"-1e400", -inf, 6, ERANGE},
        {"1e-400", 0.0, 6, ERANGE},
        {"0.000e-400", 0.0, 10, 0},
        {"inf", inf, 3, 0},
        {"+infinity", inf, 9, 0},
        {"1,5", 1.0, 1, 0},
        {"\t\n\v\f\r7", 7.0, 6, 0},
        {std::string("12\0" "3", 4), 12.0, 2, 0},
    };
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        // A value no row expects, so rows with 0 prove that success resets errno, which the C
        // library's strtod does not do.
        errno = 12345;
        const double value = tolva_strtod(c.m_text.data(), c.m_text.data() + c.m_text.size(), &end);
        EXPECT_EQ(c.m_errno, errno) << c.m_text;
        EXPECT_EQ(c.m_value, value) << c.m_text;
        EXPECT_EQ(c.m_end, static_cast<size_t>(end - c.m_text.data())) << c.m_text;
    }
    char* end = nullptr;
    const char text[] = "2.25x";
    EXPECT_EQ(2.25, tolva_strtod(text, &end));
    EXPECT_EQ(text + 4, end);
    // This overload accepts a null end pointer.
    EXPECT_EQ(-1.0, tolva_strtod("-1", static_cast<char**>(nullptr)));
}
