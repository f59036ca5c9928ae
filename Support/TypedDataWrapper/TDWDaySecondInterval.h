// INTERVAL DAY TO SECOND ('-3 04:05:06.789'); Fraction counts units of 10^-p
// seconds, p being the type's fractional precision, which is not stored.
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

class TDWDaySecondInterval : public TDWIntervalBase<TDWDaySecondInterval>
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 21;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWDaySecondInterval() : Day(0), Hour(0), Minute(0), Second(0), Fraction(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_DAYSECOND_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWDaySecondInterval(tolva_uint32 in_day, tolva_uint32 in_hour, tolva_uint32 in_minute, tolva_uint32 in_second, tolva_uint32 in_fraction, bool in_isNegative)
        : Day(in_day), Hour(in_hour), Minute(in_minute), Second(in_second), Fraction(in_fraction), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWDaySecondInterval)
    TDW_INTERVAL_FRACTION_PRECISION_CONSTRUCTOR(TDWDaySecondInterval)

    // The ranges of IsValid, and the fraction below 10^9 too.
    static bool Validate(tolva_uint32 in_day, tolva_uint32 in_hour, tolva_uint32 in_minute, tolva_uint32 in_second, tolva_uint32 in_fraction)
    {
        return (in_day < TDW_INTERVAL_LEADING_LIMIT) && (in_hour < 24) && (in_minute < 60) && (in_second < 60) && (in_fraction < TDW_INTERVAL_LEADING_LIMIT);
    }

    tolva_uint32 Day;
    tolva_uint32 Hour;
    tolva_uint32 Minute;
    tolva_uint32 Second;
    tolva_uint32 Fraction;
    bool IsNegative;
};

template <>
struct TDWIntervalTraits<TDWDaySecondInterval>
{
    static constexpr int FIELD_COUNT = 5;
    static constexpr bool HAS_FRACTION = true;
    static constexpr tolva_uint32 TDWDaySecondInterval::*FIELDS[5] = {&TDWDaySecondInterval::Day, &TDWDaySecondInterval::Hour, &TDWDaySecondInterval::Minute, &TDWDaySecondInterval::Second, &TDWDaySecondInterval::Fraction};
    static constexpr tolva_uint64 UNITS[5] = {86400, 3600, 60, 1, 0};
    static constexpr tolva_uint32 LIMITS[5] = {TDW_INTERVAL_LEADING_LIMIT, 24, 60, 60, 0};
    static constexpr const char* SEPARATORS = " ::.";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_DAYSECOND_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWDaySecondInterval";
    static constexpr bool FRACTION_REQUIRED_WITHOUT_PRECISION = true;
    static constexpr bool SIGNED_DECIMAL = false;
};

} // namespace Support
} // namespace Tolva
