// The operation whose result type the type lookup table gives; it selects
// the table. The three set operations share one table.
#pragma once

namespace Tolva {
namespace VAZAziruz {

enum AELookupTableCode : int
{
    AE_LTC_ADD = 0,
    AE_LTC_SUBTRACT = 1,
    AE_LTC_DIVIDE = 2,
    AE_LTC_MULTIPLY = 3,
    AE_LTC_BOOLEAN = 4,
    AE_LTC_UNION = 5,
    AE_LTC_EXCEPT = 6,
    AE_LTC_INTERSECT = 7
};

} // namespace VAZAziruz
} // namespace Tolva
