// INTERVAL DAY TO HOUR: days and hours ('3 04').
#pragma once

#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {

// Holds an interval of days and hours as unsigned magnitudes with a separate sign flag, and
// describes that layout to the shared interval base through a traits specialisation. The field
// constructor stores its arguments first and then replaces the object with what Build returns. The
// traits arrays run in parallel, day at index 0 and hour at index 1.
class TDWDayHourInterval : public TDWIntervalBase<TDWDayHourInterval>
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 9;
    static constexpr tolva_uint32 PADDING_LENGTH = 3;

    // Zero, positive.
    TDWDayHourInterval() : Day(0), Hour(0), IsNegative(false) {}
    // Throws TL_ERR_INVALID_DAYHOUR_INTERVAL_VALUE with the value's text when a field is out of range.
    TDWDayHourInterval(tolva_uint32 in_day, tolva_uint32 in_hour, bool in_isNegative)
        : Day(in_day), Hour(in_hour), IsNegative(in_isNegative)
    {
        *this = Build(*this);
    }
    TDW_INTERVAL_CONSTRUCTORS(TDWDayHourInterval)
    TDW_INTERVAL_PRECISION_CONSTRUCTOR(TDWDayHourInterval)

    // The ranges of IsValid.
    static bool Validate(tolva_uint32 in_day, tolva_uint32 in_hour)
    {
        return (in_day < TDW_INTERVAL_LEADING_LIMIT) && (in_hour < 24);
    }

    tolva_uint32 Day;
    tolva_uint32 Hour;
    bool IsNegative;
};

template <>
struct TDWIntervalTraits<TDWDayHourInterval>
{
    static constexpr int FIELD_COUNT = 2;
    static constexpr bool HAS_FRACTION = false;
    static constexpr tolva_uint32 TDWDayHourInterval::*FIELDS[2] = {&TDWDayHourInterval::Day, &TDWDayHourInterval::Hour};
    // Hours in one unit of each field: '3 04' is 3 * 24 + 4 = 76 hours.
    static constexpr tolva_uint64 UNITS[2] = {24, 1};
    // Exclusive bounds that repeat those in Validate, so change both together.
    static constexpr tolva_uint32 LIMITS[2] = {TDW_INTERVAL_LEADING_LIMIT, 24};
    static constexpr const char* SEPARATORS = " ";
    static constexpr SupportErrorType ERROR_TYPE = TL_ERR_INVALID_DAYHOUR_INTERVAL_VALUE;
    static constexpr const char* NAME = "TDWDayHourInterval";
    static constexpr bool SIGNED_DECIMAL = false;
};

} // namespace Support
} // namespace Tolva
