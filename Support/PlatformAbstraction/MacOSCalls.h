// The macOS system calls of the macOS variants: the system's own on macOS,
// our shim (MacOSShim.h) elsewhere, visible unqualified inside
// Tolva::Support::MacOS either way.
#pragma once

#if defined(__APPLE__)
#include <dispatch/dispatch.h>
#include <mach-o/dyld.h>
#include <pthread.h>
#include <sys/sysctl.h>
#else
#include "Support/PlatformAbstraction/MacOSShim.h"

namespace Tolva {
namespace Support {
namespace MacOS {
using namespace ::Tolva::MacOSShim;
} // namespace MacOS
} // namespace Support
} // namespace Tolva
#endif
