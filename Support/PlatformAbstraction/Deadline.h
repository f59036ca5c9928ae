// The absolute real-time deadline of a wait of some milliseconds from now.
#pragma once

#include "Support/TolvaTypes.h"

#include <ctime>

namespace Tolva {
namespace Support {

timespec MakeDeadline(tolva_uint32 in_milliseconds);

} // namespace Support
} // namespace Tolva
