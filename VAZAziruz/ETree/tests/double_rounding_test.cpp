// ROUND and TRUNCATE of doubles against an exact reference: the double's
// value as a fraction of integers, rounded at the places in integer
// arithmetic, then made the nearest double.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETDoubleRounding.h"

#include "Support/WideInt128.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

const double EXACT_TENS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

tolva_uint128 PowerOfFive(int in_exponent)
{
    tolva_uint128 power = 1;
    for (int i = 0; i < in_exponent; ++i)
    {
        power *= 5;
    }
    return power;
}

// The expected result, or false where the fraction would not fit 128 bits
// or the rounded multiple is no exact double (|places| at most 22).
bool Reference(double in_x, int in_places, bool in_truncate, double& out_expected)
{
    if (0.0 == in_x)
    {
        out_expected = in_truncate ? in_x : 0.0;
        return true;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(in_x), &exponent);
    // |x| = mantissa * 2^binary exactly.
    const tolva_uint128 mantissa(static_cast<tolva_uint64>(std::ldexp(fraction, 53)));
    int binary = exponent - 53;
    // |x| * 10^places = numerator / denominator.
    tolva_uint128 numerator = mantissa;
    tolva_uint128 denominator = 1;
    if (in_places >= 0)
    {
        numerator *= PowerOfFive(in_places);
    }
    else
    {
        denominator = PowerOfFive(-in_places);
    }
    binary += in_places;
    if (binary >= 0)
    {
        if (binary > 18)
        {
            return false;
        }
        numerator = numerator << binary;
    }
    else
    {
        int denominatorBits = 0;
        for (tolva_uint128 rest = denominator; rest != 0; rest = rest >> 1)
        {
            ++denominatorBits;
        }
        if (denominatorBits - binary > 125)
        {
            // The numerator has at most 105 bits: far below half a unit.
            out_expected = ((in_x < 0) && in_truncate) ? -0.0 : 0.0;
            return true;
        }
        denominator = denominator << -binary;
    }
    tolva_uint128 multiple = numerator / denominator;
    const tolva_uint128 twiceRest = (numerator % denominator) * 2;
    if (!in_truncate)
    {
        // Halves toward positive infinity: a negative value's magnitude goes down.
        if ((twiceRest > denominator) || ((twiceRest == denominator) && (in_x > 0)))
        {
            ++multiple;
        }
    }
    if (multiple >= (tolva_uint128(1) << 53))
    {
        return false;
    }
    const double magnitude = static_cast<double>(static_cast<tolva_uint64>(multiple));
    const double power = EXACT_TENS[std::abs(in_places)];
    const double result = (in_places >= 0) ? magnitude / power : magnitude * power;
    out_expected = (in_x < 0) ? -result : result;
    if (!in_truncate)
    {
        out_expected += 0.0;
    }
    return true;
}

std::string Bits(double in_value)
{
    std::ostringstream text;
    text.precision(17);
    text << in_value << (std::signbit(in_value) ? " (sign set)" : "");
    return text.str();
}

void ExpectMatchesReference(double in_x, int in_places, bool in_truncate, int& io_checked)
{
    double expected = 0;
    if (!Reference(in_x, in_places, in_truncate, expected))
    {
        return;
    }
    ++io_checked;
    const double actual = ETRoundDouble(in_x, in_places, in_truncate);
    EXPECT_TRUE((actual == expected) && (std::signbit(actual) == std::signbit(expected)))
        << (in_truncate ? "TRUNCATE(" : "ROUND(") << Bits(in_x) << ", " << in_places << "): " << Bits(actual)
        << " instead of " << Bits(expected);
}

} // namespace

TEST(DoubleRoundingTest, KnownValues)
{
    const struct
    {
        double m_x;
        int m_places;
        bool m_truncate;
        double m_expected;
    } cases[] = {
        {3.44, 1, false, 3.4},
        {3.44, 1, true, 3.4},
        {-3.44, 1, false, -3.4},
        {0.1 + 0.2, 1, false, 0.3},
        // 2.675 and 1.005 are doubles just below the half.
        {2.675, 2, false, 2.67},
        {1.005, 2, false, 1.0},
        // Exact halves go toward positive infinity.
        {0.125, 2, false, 0.13},
        {-0.125, 2, false, -0.12},
        {2.5, 0, false, 3.0},
        {-2.5, 0, false, -2.0},
        {-0.3, 0, false, 0.0},
        {-0.3, 0, true, -0.0},
        {-1.99, 0, true, -1.0},
        {1234.5678, -2, false, 1200.0},
        {1250.0, -2, false, 1300.0},
        {-1250.0, -2, false, -1200.0},
        {-1299.0, -2, true, -1200.0},
        {1e300, 2, false, 1e300},
        {1.5, 400, false, 1.5},
        {123.0, -400, false, 0.0},
        {123.0, -2147483647 - 1, true, 0.0},
    };
    for (const auto& c : cases)
    {
        const double actual = ETRoundDouble(c.m_x, c.m_places, c.m_truncate);
        EXPECT_TRUE((actual == c.m_expected) && (std::signbit(actual) == std::signbit(c.m_expected)))
            << (c.m_truncate ? "TRUNCATE(" : "ROUND(") << Bits(c.m_x) << ", " << c.m_places << "): " << Bits(actual);
    }
    EXPECT_TRUE(std::isnan(ETRoundDouble(std::nan(""), 2, false)));
    EXPECT_EQ(-INFINITY, ETRoundDouble(-INFINITY, -2, true));
}

// Decimal-looking values (the nearest doubles to k / 10^j), values of
// random bits, and exact halves at some place (odd / 2^j) with their
// neighbours, at places from -8 to 15, both ways.
TEST(DoubleRoundingTest, EveryPlaceGivesTheNearestDoubleToTheRoundedValue)
{
    std::mt19937_64 random(20240229);
    std::uniform_int_distribution<tolva_int64> digits(-99999999, 99999999);
    std::uniform_int_distribution<int> scale(0, 10);
    std::uniform_int_distribution<tolva_uint64> bits(0, (tolva_uint64(1) << 53) - 1);
    std::uniform_int_distribution<int> binary(-60, 30);
    std::uniform_int_distribution<tolva_int64> odd(-500000, 500000);
    std::uniform_int_distribution<int> halving(1, 12);
    int checked = 0;
    for (int i = 0; (i < 4000) && !HasFailure(); ++i)
    {
        const double decimal = static_cast<double>(digits(random)) / EXACT_TENS[scale(random)];
        const double any = std::ldexp(static_cast<double>(bits(random)), binary(random) - 20) * ((i % 2) ? -1 : 1);
        const double half = std::ldexp(static_cast<double>(2 * odd(random) + 1), -halving(random));
        const double values[] = {decimal, any, half, std::nextafter(half, -INFINITY), std::nextafter(half, INFINITY)};
        for (int places = -8; places <= 15; ++places)
        {
            for (bool truncate : {false, true})
            {
                for (double x : values)
                {
                    ExpectMatchesReference(x, places, truncate, checked);
                }
            }
        }
    }
    EXPECT_GT(checked, 200000);
}
