// INTERVAL MINUTE TO SECOND ('125:06'); Fraction counts units of 10^-p seconds.
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

// Holds an interval as unsigned minute, second and fraction counts with one separate sign, and
// leaves the algorithms to the base class, which works from the traits below. The constructor
// taking field values passes them through Build, whereas assigning to the public fields runs no
// check. The object does not store the fraction's precision.
class TDWMinuteSecondInterval : public TDWIntervalBase<TDWMinuteSecondInterval>
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 13;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWMinuteSecondInterval() : Minute(0), Second(0), Fraction(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWMinuteSecondInterval(tolva_uint32 in_minute, tolva_uint32 in_second, tolva_uint32 in_fraction, bool in_isNegative)
        : Minute(in_minute), Second(in_second), Fraction(in_fraction), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWMinuteSecondInterval)
    TDW_INTERVAL_FRACTION_PRECISION_CONSTRUCTOR(TDWMinuteSecondInterval)

    // The ranges of IsValid, and the fraction below 10^9 too.
    static bool Validate(tolva_uint32 in_minute, tolva_uint32 in_second, tolva_uint32 in_fraction)
    {
        return (in_minute < TDW_INTERVAL_LEADING_LIMIT) && (in_second < 60) && (in_fraction < TDW_INTERVAL_LEADING_LIMIT);
    }

    tolva_uint32 Minute;
    tolva_uint32 Second;
    // 5 means 0.5 seconds at precision 1 but 0.005 at precision 3.
    tolva_uint32 Fraction;
    bool IsNegative;
};

// Follows the class because the member pointers need its complete type.
template <>
struct TDWIntervalTraits<TDWMinuteSecondInterval>
{
    static constexpr int FIELD_COUNT = 3;
    static constexpr bool HAS_FRACTION = true;
    // Largest unit first; UNITS and LIMITS must keep this order.
    static constexpr tolva_uint32 TDWMinuteSecondInterval::*FIELDS[3] = {&TDWMinuteSecondInterval::Minute, &TDWMinuteSecondInterval::Second, &TDWMinuteSecondInterval::Fraction};
    // '125:06' is 125 * 60 + 6 = 7506 seconds; the fraction has no whole-second unit, hence 0.
    static constexpr tolva_uint64 UNITS[3] = {60, 1, 0};
    // The fraction's bound depends on the precision, so its 0 is no real limit.
    static constexpr tolva_uint32 LIMITS[3] = {TDW_INTERVAL_LEADING_LIMIT, 60, 0};
    static constexpr const char* SEPARATORS = ":.";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWMinuteSecondInterval";
    static constexpr bool FRACTION_REQUIRED_WITHOUT_PRECISION = false;
    static constexpr bool SIGNED_DECIMAL = false;
};

} // namespace Support
} // namespace Tolva
