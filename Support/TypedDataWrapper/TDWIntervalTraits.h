// What the interval classes have in common is described per class by a
// traits specialisation: the fields in order, their units and ranges, the
// text separators and the error type. TDWIntervalBase runs every algorithm
// over that description.
#pragma once

#include "Support/Exceptions/SupportError.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

// The largest fractional-seconds precision of an interval.
const tolva_int16 TDW_INTERVAL_MAX_FRACTION_PRECISION = 9;

// Leading fields hold at most nine digits.
const tolva_uint32 TDW_INTERVAL_LEADING_LIMIT = 1000000000u;

// A specialisation gives FIELD_COUNT, HAS_FRACTION, FIELDS, UNITS (seconds or
// months per field), LIMITS, SEPARATORS, ERROR_TYPE and NAME, and two flags:
// FRACTION_REQUIRED_WITHOUT_PRECISION, whether text read without precisions
// must carry every separator, the '.' too; SIGNED_DECIMAL, whether the text
// without fraction is written as a signed number, so that a zero never shows
// a sign.
template <class D>
struct TDWIntervalTraits;

} // namespace Support
} // namespace Tolva
