// Interval values as signed totals of their smallest unit (for the kinds with
// seconds, units of 10^-p seconds at the fractional precision p), wide
// enough that sums of any realistic number of values stay exact, and back.
#pragma once

#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "Support/WideInt128.h"
#include "VAZAziruz/ETree/Boolean/ComparisonAlgorithms/ETValueOrderT.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETOperatorUtils.h"

#include <cstring>
#include <string>

namespace Tolva {
namespace VAZAziruz {

typedef tolva_int128 ETIntervalUnits;

// A total as two words in memory: a native 128-bit integer asks for
// 16-byte alignment, more than an aggregate's state may (value-initialised
// it is 0).
struct ETStoredIntervalUnits
{
    tolva_uint64 m_words[2];
};

inline ETStoredIntervalUnits ETStoreIntervalUnits(ETIntervalUnits in_units)
{
    static_assert(sizeof(ETIntervalUnits) == sizeof(ETStoredIntervalUnits), "two words");
    ETStoredIntervalUnits stored;
    std::memcpy(stored.m_words, &in_units, sizeof(stored.m_words));
    return stored;
}

inline ETIntervalUnits ETLoadIntervalUnits(const ETStoredIntervalUnits& in_stored)
{
    ETIntervalUnits units;
    std::memcpy(&units, in_stored.m_words, sizeof(units));
    return units;
}

// Decimal digits of a magnitude, for messages.
inline std::string ETWideMagnitudeText(tolva_uint128 in_value)
{
    std::string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(in_value % 10)));
        in_value /= 10;
    } while (0 != in_value);
    return digits;
}

template <class I>
ETIntervalUnits ETIntervalToUnits(const I& in_value, tolva_int16 in_precision)
{
    typedef ETIntervalOrderT<I> Order;
    tolva_uint128 magnitude = Order::WholeTotal(in_value);
    if (Support::TDWIntervalTraits<I>::HAS_FRACTION)
    {
        magnitude = magnitude * Support::TDWIntervalSupport::FractionLimit(in_precision) + Order::Fraction(in_value);
    }
    const ETIntervalUnits units = static_cast<ETIntervalUnits>(magnitude);
    return in_value.IsNegative ? -units : units;
}

// SE_ERR_LEADING_PRECISION_EXCEEDED (22015) when the total's leading field
// leaves the interval's nine digits or the result's leading precision.
template <class I>
I ETIntervalFromUnits(ETIntervalUnits in_units, tolva_int16 in_precision, tolva_unsigned_native in_leadingPrecision)
{
    typedef Support::TDWIntervalTraits<I> Traits;
    constexpr int WHOLE_COUNT = Traits::HAS_FRACTION ? Traits::FIELD_COUNT - 1 : Traits::FIELD_COUNT;
    const bool isNegative = in_units < 0;
    tolva_uint128 whole = isNegative ? (0 - static_cast<tolva_uint128>(in_units))
                                         : static_cast<tolva_uint128>(in_units);
    I value;
    if constexpr (Traits::HAS_FRACTION)
    {
        const tolva_uint64 limit = Support::TDWIntervalSupport::FractionLimit(in_precision);
        value.*Traits::FIELDS[Traits::FIELD_COUNT - 1] = static_cast<tolva_uint32>(whole % limit);
        whole /= limit;
    }
    const tolva_uint128 leading = whole / Traits::UNITS[0];
    if (leading >= Support::TDW_INTERVAL_LEADING_LIMIT)
    {
        ETOperatorUtils::ThrowLeadingPrecisionExceeded(Support::tolva_wstring(ETWideMagnitudeText(leading)));
    }
    ETOperatorUtils::CheckLeadingPrecision(static_cast<tolva_uint32>(leading), in_leadingPrecision);
    value.*Traits::FIELDS[0] = static_cast<tolva_uint32>(leading);
    tolva_uint64 rest = static_cast<tolva_uint64>(whole % Traits::UNITS[0]);
    for (int i = 1; i < WHOLE_COUNT; ++i)
    {
        value.*Traits::FIELDS[i] = static_cast<tolva_uint32>(rest / Traits::UNITS[i]);
        rest %= Traits::UNITS[i];
    }
    value.IsNegative = isNegative;
    return value;
}

// A sum of two totals; one that leaves the wide type can fit no interval.
inline ETIntervalUnits ETAddIntervalUnits(ETIntervalUnits in_left, ETIntervalUnits in_right)
{
    ETIntervalUnits sum;
    if (AddOverflows(in_left, in_right, sum))
    {
        ETOperatorUtils::ThrowLeadingPrecisionExceeded(Support::tolva_wstring("*"));
    }
    return sum;
}

} // namespace VAZAziruz
} // namespace Tolva
