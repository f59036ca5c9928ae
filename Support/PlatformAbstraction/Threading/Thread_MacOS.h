// The macOS thread id: the calling thread's Mach port number.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {
namespace MacOS {

tolva_uint32 GetThreadId();

} // namespace MacOS
} // namespace Support
} // namespace Tolva
