// The shared behaviour of the nine interval classes: validity, order, sign, sort keys, hashing.
#include "Support/TypedDataWrapper/TDWIntervalBase.h"

namespace Tolva {
namespace Support {
namespace TDWIntervalSupport {

void ThrowArithOverflow(const char* in_operator)
{
    TDWValueSupport::ThrowSupportError(TL_ERR_INTERVAL_ARITH_OVERFLOW, {tolva_wstring(in_operator)});
}

} // namespace TDWIntervalSupport
} // namespace Support
} // namespace Tolva
