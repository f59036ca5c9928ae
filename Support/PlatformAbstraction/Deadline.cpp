// The absolute real-time deadline of a wait of some milliseconds from now.
#include "Support/PlatformAbstraction/Deadline.h"

#include <sys/time.h>

using namespace Tolva;

timespec Tolva::Support::MakeDeadline(tolva_uint32 in_milliseconds)
{
    timeval now;
    gettimeofday(&now, nullptr);
    timespec deadline;
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(in_milliseconds / 1000);
    long nanoseconds = static_cast<long>(now.tv_usec) * 1000L + static_cast<long>(in_milliseconds % 1000) * 1000000L;
    deadline.tv_sec += nanoseconds / 1000000000L;
    deadline.tv_nsec = nanoseconds % 1000000000L;
    return deadline;
}
