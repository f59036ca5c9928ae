// ROUND and TRUNCATE of a double to a number of decimal places: the double
// nearest to the exact value of x rounded at 10^-places (halves toward
// positive infinity) or cut toward zero there.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

// x scaled by the power of ten is split into its rounded value and the
// exact remainder (fused multiply-add), so that a scaled value that rounded
// onto or across a half or an integer is still decided by the exact one;
// the multiple found comes back by one division by the power (one product
// for negative places), the nearest double to it. Powers beyond 10^22 are
// not exact doubles, and there the result is only as close as the power.
// NaN and the infinities come back unchanged; more places than a double
// holds give x, a power of ten beyond the doubles gives 0.
double ETRoundDouble(double in_x, tolva_int32 in_places, bool in_truncate);

} // namespace VAZAziruz
} // namespace Tolva
