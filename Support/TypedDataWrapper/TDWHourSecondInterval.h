// INTERVAL HOUR TO SECOND ('27:05:06.5'); Fraction counts units of 10^-p seconds.
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

class TDWHourSecondInterval : public TDWIntervalBase<TDWHourSecondInterval>
{
public:
    // One sign byte and four 4-byte fields; it must agree with SortKeyLength() in the base.
    static constexpr tolva_uint32 SORTKEY_LENGTH = 17;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWHourSecondInterval() : Hour(0), Minute(0), Second(0), Fraction(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_HOURSECOND_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWHourSecondInterval(tolva_uint32 in_hour, tolva_uint32 in_minute, tolva_uint32 in_second, tolva_uint32 in_fraction, bool in_isNegative)
        : Hour(in_hour), Minute(in_minute), Second(in_second), Fraction(in_fraction), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWHourSecondInterval)
    TDW_INTERVAL_FRACTION_PRECISION_CONSTRUCTOR(TDWHourSecondInterval)

    // The ranges of IsValid, and the fraction below 10^9 too.
    static bool Validate(tolva_uint32 in_hour, tolva_uint32 in_minute, tolva_uint32 in_second, tolva_uint32 in_fraction)
    {
        // Unlike IsValid, this looks at the fraction too, but against nine digits and not against
        // the precision in use.
        return (in_hour < TDW_INTERVAL_LEADING_LIMIT) && (in_minute < 60) && (in_second < 60) && (in_fraction < TDW_INTERVAL_LEADING_LIMIT);
    }

    tolva_uint32 Hour;
    tolva_uint32 Minute;
    tolva_uint32 Second;
    // The precision is not stored. A 5 means .5 at precision 1 and .005 at precision 3, so the
    // caller has to know which one applies.
    tolva_uint32 Fraction;
    bool IsNegative;
};

template <>
struct TDWIntervalTraits<TDWHourSecondInterval>
{
    static constexpr int FIELD_COUNT = 4;
    static constexpr bool HAS_FRACTION = true;
    static constexpr tolva_uint32 TDWHourSecondInterval::*FIELDS[4] = {&TDWHourSecondInterval::Hour, &TDWHourSecondInterval::Minute, &TDWHourSecondInterval::Second, &TDWHourSecondInterval::Fraction};
    // Seconds per field: 27:05:06 totals 97200 + 300 + 6 = 97506. The 0 for Fraction is not used,
    // since the base's loops over UNITS and LIMITS stop before it.
    static constexpr tolva_uint64 UNITS[4] = {3600, 60, 1, 0};
    static constexpr tolva_uint32 LIMITS[4] = {TDW_INTERVAL_LEADING_LIMIT, 60, 60, 0};
    // The '.' must come last, because the text reader may leave out just the final separator.
    static constexpr const char* SEPARATORS = "::.";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_HOURSECOND_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWHourSecondInterval";
    // Text without a fraction, such as '27:05:06', is accepted and reads as Fraction 0.
    static constexpr bool FRACTION_REQUIRED_WITHOUT_PRECISION = false;
    static constexpr bool SIGNED_DECIMAL = false;
};

} // namespace Support
} // namespace Tolva
