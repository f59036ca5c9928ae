// INTERVAL HOUR TO MINUTE ('27:05').
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

class TDWHourMinuteInterval : public TDWIntervalBase<TDWHourMinuteInterval>
{
public:
    // One sign byte and two 4-byte fields; it must agree with SortKeyLength() in the base.
    static constexpr tolva_uint32 SORTKEY_LENGTH = 9;
    // The members take 4 + 4 + 1 = 9 bytes, which 4-byte alignment rounds up to 12.
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWHourMinuteInterval() : Hour(0), Minute(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWHourMinuteInterval(tolva_uint32 in_hour, tolva_uint32 in_minute, bool in_isNegative)
        : Hour(in_hour), Minute(in_minute), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWHourMinuteInterval)
    TDW_INTERVAL_PRECISION_CONSTRUCTOR(TDWHourMinuteInterval)

    // The ranges of IsValid.
    static bool Validate(tolva_uint32 in_hour, tolva_uint32 in_minute)
    {
        // Repeats the bounds of LIMITS in the traits below, so both must change together.
        return (in_hour < TDW_INTERVAL_LEADING_LIMIT) && (in_minute < 60);
    }

    tolva_uint32 Hour;
    tolva_uint32 Minute;
    bool IsNegative;
};

// Stands after the class because FIELDS points to its members. The arrays run in parallel, leading
// field first.
template <>
struct TDWIntervalTraits<TDWHourMinuteInterval>
{
    static constexpr int FIELD_COUNT = 2;
    static constexpr bool HAS_FRACTION = false;
    static constexpr tolva_uint32 TDWHourMinuteInterval::*FIELDS[2] = {&TDWHourMinuteInterval::Hour, &TDWHourMinuteInterval::Minute};
    // Minutes per field: 27:05 totals 27 * 60 + 5 = 1625.
    static constexpr tolva_uint64 UNITS[2] = {60, 1};
    // Exclusive upper bounds: minute 59 passes and 60 fails.
    static constexpr tolva_uint32 LIMITS[2] = {TDW_INTERVAL_LEADING_LIMIT, 60};
    static constexpr const char* SEPARATORS = ":";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWHourMinuteInterval";
    static constexpr bool SIGNED_DECIMAL = false;
};

} // namespace Support
} // namespace Tolva
