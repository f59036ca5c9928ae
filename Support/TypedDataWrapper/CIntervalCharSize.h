// How many characters the C-to-SQL conversions reserve for the text of a C
// interval value: a sign, the leading digits, the fixed separators and
// two-digit fields, the fraction with its point, and the terminating NUL.
#pragma once

#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {

namespace CIntervalCharSize {

// The characters besides the leading digits, without and with a fraction
// point (the fraction digits come on top); 0 for a type without seconds.
struct Shape
{
    tolva_size_t m_fixed;
    tolva_size_t m_withFraction;
};

constexpr Shape ShapeOf(TDWType in_type)
{
    switch (in_type)
    {
    case TDW_C_INTERVAL_YEAR:
    case TDW_C_INTERVAL_MONTH:
    case TDW_C_INTERVAL_DAY:
    case TDW_C_INTERVAL_HOUR:
    case TDW_C_INTERVAL_MINUTE:
        return {2, 0};
    case TDW_C_INTERVAL_YEAR_TO_MONTH:
    case TDW_C_INTERVAL_DAY_TO_HOUR:
    case TDW_C_INTERVAL_HOUR_TO_MINUTE:
        return {5, 0};
    case TDW_C_INTERVAL_DAY_TO_MINUTE:
        return {8, 0};
    case TDW_C_INTERVAL_DAY_TO_SECOND:
        return {11, 12};
    case TDW_C_INTERVAL_HOUR_TO_SECOND:
        return {8, 9};
    case TDW_C_INTERVAL_MINUTE_TO_SECOND:
        return {5, 6};
    case TDW_C_INTERVAL_SECOND:
        return {2, 3};
    default:
        return {0, 0};
    }
}

} // namespace CIntervalCharSize

template <TDWType T>
tolva_size_t ComputeCIntervalToSqlCharSize(tolva_unsigned_native in_leadingPrecision, tolva_int16 in_fractionPrecision)
{
    constexpr CIntervalCharSize::Shape shape = CIntervalCharSize::ShapeOf(T);
    static_assert(0 != shape.m_fixed, "a C interval type");
    if ((0 != shape.m_withFraction) && (0 != in_fractionPrecision))
    {
        return in_leadingPrecision + static_cast<tolva_size_t>(in_fractionPrecision) + shape.m_withFraction;
    }
    return in_leadingPrecision + shape.m_fixed;
}

} // namespace Support
} // namespace Tolva
