// The macOS thread id, from pthread_mach_thread_np.
#include "Support/PlatformAbstraction/Threading/Thread_MacOS.h"

#include "Support/PlatformAbstraction/MacOSCalls.h"

namespace Tolva {
namespace Support {
namespace MacOS {

tolva_uint32 GetThreadId()
{
    return static_cast<tolva_uint32>(pthread_mach_thread_np(pthread_self()));
}

} // namespace MacOS
} // namespace Support
} // namespace Tolva
