// The kinds of SQL interval literal the parser tells apart.
#pragma once

namespace Tolva {
namespace Support {

enum IntervalType : int
{
    INVALIDINTERVALTYPE = -1,
    MONTH = 0,
    YEAR = 1,
    YEAR_TO_MONTH = 2,
    DAY = 3,
    HOUR = 4,
    MINUTE = 5,
    SECOND = 6,
    DAY_TO_HOUR = 7,
    DAY_TO_MINUTE = 8,
    DAY_TO_SECOND = 9,
    HOUR_TO_MINUTE = 10,
    HOUR_TO_SECOND = 11,
    MINUTE_TO_SECOND = 12
};

} // namespace Support
} // namespace Tolva
