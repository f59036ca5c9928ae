// INTERVAL DAY TO MINUTE ('3 04:05').
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

// Keeps a day-to-minute interval as three unsigned fields plus a sign flag, so -1 minute is Minute
// 1 with IsNegative set. The traits specialisation below gives the shared base the fields, their
// weights, bounds and separators, most significant first. Arguments of the field constructor pass
// through Build, and the object becomes its result.
class TDWDayMinuteInterval : public TDWIntervalBase<TDWDayMinuteInterval>
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 13;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWDayMinuteInterval() : Day(0), Hour(0), Minute(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWDayMinuteInterval(tolva_uint32 in_day, tolva_uint32 in_hour, tolva_uint32 in_minute, bool in_isNegative)
        : Day(in_day), Hour(in_hour), Minute(in_minute), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWDayMinuteInterval)
    TDW_INTERVAL_PRECISION_CONSTRUCTOR(TDWDayMinuteInterval)

    // The ranges of IsValid.
    static bool Validate(tolva_uint32 in_day, tolva_uint32 in_hour, tolva_uint32 in_minute)
    {
        return (in_day < TDW_INTERVAL_LEADING_LIMIT) && (in_hour < 24) && (in_minute < 60);
    }

    tolva_uint32 Day;
    tolva_uint32 Hour;
    tolva_uint32 Minute;
    bool IsNegative;
};

template <>
struct TDWIntervalTraits<TDWDayMinuteInterval>
{
    static constexpr int FIELD_COUNT = 3;
    static constexpr bool HAS_FRACTION = false;
    static constexpr tolva_uint32 TDWDayMinuteInterval::*FIELDS[3] = {&TDWDayMinuteInterval::Day, &TDWDayMinuteInterval::Hour, &TDWDayMinuteInterval::Minute};
    // Weights in minutes, matched by index to FIELDS: '3 04:05' is 3 * 1440 + 4 * 60 + 5 = 4565.
    static constexpr tolva_uint64 UNITS[3] = {1440, 60, 1};
    static constexpr tolva_uint32 LIMITS[3] = {TDW_INTERVAL_LEADING_LIMIT, 24, 60};
    // One character between each pair of neighbouring fields: a space after the day, a colon after
    // the hour.
    static constexpr const char* SEPARATORS = " :";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWDayMinuteInterval";
    static constexpr bool SIGNED_DECIMAL = false;
};

} // namespace Support
} // namespace Tolva
