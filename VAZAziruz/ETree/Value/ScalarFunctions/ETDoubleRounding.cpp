// ROUND and TRUNCATE of a double to a number of decimal places.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETDoubleRounding.h"

#include <cmath>

namespace Tolva {
namespace VAZAziruz {

namespace {

// The powers of ten that doubles hold exactly.
const double EXACT_DECIMAL_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const tolva_int32 EXACT_DECIMAL_POWER_COUNT = static_cast<tolva_int32>(sizeof(EXACT_DECIMAL_POWERS) / sizeof(EXACT_DECIMAL_POWERS[0]));

// From 2^53 on every double is an integer and its neighbours lie 2 apart.
const double ALL_INTEGRAL_FROM = 9007199254740992.0;

double DecimalPower(tolva_int32 in_exponent)
{
    return (in_exponent < EXACT_DECIMAL_POWER_COUNT) ? EXACT_DECIMAL_POWERS[in_exponent]
                                             : std::pow(10.0, static_cast<double>(in_exponent));
}

// A value v = in_high + in_rest / in_scale with v >= 0, in_high below 2^53
// and in_rest / in_scale at most half a unit of in_high's last place: the
// integer part of in_high is then exact, and so is its fraction d (both are
// multiples of that unit, as is 0.5 when the unit is below 1).
struct ScaledValue
{
    double m_high;
    double m_rest;
    double m_scale;
};

double FloorOfScaled(const ScaledValue& in_v)
{
    const double whole = std::floor(in_v.m_high);
    return ((whole == in_v.m_high) && (in_v.m_rest < 0)) ? whole - 1 : whole;
}

// The nearest integer, a half going up (in_halfUp) or down.
double NearestOfScaled(const ScaledValue& in_v, bool in_halfUp)
{
    const double whole = std::floor(in_v.m_high);
    const double fraction = in_v.m_high - whole;
    bool up;
    if (0.0 == fraction)
    {
        // Only the remainder is left: below half a unit unless the unit is
        // 1 (2^52 and beyond), where it may be a half either way.
        const double half = 0.5 * in_v.m_scale;
        if (!in_halfUp && (in_v.m_rest <= -half))
        {
            return whole - 1;
        }
        up = in_halfUp ? (in_v.m_rest >= half) : (in_v.m_rest > half);
    }
    else if (0.5 == fraction)
    {
        up = in_halfUp ? (in_v.m_rest >= 0) : (in_v.m_rest > 0);
    }
    else
    {
        up = fraction > 0.5;
    }
    return up ? whole + 1 : whole;
}

} // namespace

double ETRoundDouble(double in_x, tolva_int32 in_places, bool in_truncate)
{
    if (!std::isfinite(in_x))
    {
        return in_x;
    }
    const bool scaleUp = in_places >= 0;
    const tolva_int32 exponent = scaleUp ? in_places : ((in_places < -400) ? 400 : -in_places);
    const double power = DecimalPower(exponent);
    if (!std::isfinite(power))
    {
        // More places than a double holds: nothing to cut; or fewer than the
        // magnitude of any double: every value goes to 0.
        return scaleUp ? in_x : 0.0;
    }
    // v = high + rest / scale exactly: the product's or the quotient's error.
    ScaledValue v;
    if (scaleUp)
    {
        v.m_high = in_x * power;
        v.m_rest = std::fma(in_x, power, -v.m_high);
        v.m_scale = 1.0;
    }
    else
    {
        v.m_high = in_x / power;
        v.m_rest = std::fma(-v.m_high, power, in_x);
        v.m_scale = power;
    }
    if (!(std::fabs(v.m_high) < ALL_INTEGRAL_FROM))
    {
        // x has no digit below 10^-places that a double could show.
        return in_x;
    }
    const bool negative = (v.m_high < 0) || ((0.0 == v.m_high) && (v.m_rest < 0));
    if (negative)
    {
        v.m_high = -v.m_high;
        v.m_rest = -v.m_rest;
    }
    // ROUND takes halves toward positive infinity: down for a negative value.
    double n = in_truncate ? FloorOfScaled(v) : NearestOfScaled(v, !negative);
    if (negative)
    {
        n = -n;
    }
    if (!in_truncate)
    {
        // A negative value rounded to 0 is 0, not -0.
        n += 0.0;
    }
    return scaleUp ? n / power : n * power;
}

} // namespace VAZAziruz
} // namespace Tolva
