// Platform helpers: whole-file locks, swap file names, the level-2 cache size.
#include "tools/plat.h"

#include "tools/enum.h"
#include "tools/tools.h"

#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace Tolva {

namespace {

const char* LockTypeName(short in_type)
{
    switch (in_type)
    {
        case F_RDLCK: return "F_RDLCK";
        case F_WRLCK: return "F_WRLCK";
        default: return "F_UNLCK";
    }
}

// Takes or releases the lock through one fcntl call, with in_type choosing which; failures of both
// directions are therefore handled alike.
void SetWholeFileLock(int in_fd, short in_type, bool in_callingFromTr4ce)
{
    struct flock lock = {};
    lock.l_type = in_type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // A length of 0 from offset 0 reaches to the end of the file however far it grows later.
    lock.l_len = 0;
    lock.l_pid = 0; // required by OFD locks

    int rc;
    // A signal can interrupt the wait before the lock is granted, so EINTR starts it again.
    do
    {
        rc = fcntl(in_fd, F_OFD_SETLKW, &lock);
    } while ((-1 == rc) && (EINTR == errno));

    if (-1 == rc)
    {
        // Copied first, because tracing and building the message may change errno.
        const int err = errno;
        const char* type = LockTypeName(in_type);
        if (in_callingFromTr4ce)
        {
            // The trace is what failed; report without it.
            TABORT_NOTR4CE("fcntl(%d, %s, %s) failed: %s", in_fd, "F_OFD_SETLKW", type, errname(err));
        }
        TR4CE(1, "fcntl(%d, %s, %s) failed: %s", in_fd, "F_OFD_SETLKW", type, errname(err));
        throw std::runtime_error(std::string("fcntl(") + "F_OFD_SETLKW" + ", " + type + ") failed: " + errname(err));
    }
}

} // namespace

// The descriptor must be open for writing to get a write lock and for reading to get a read lock,
// or fcntl fails.
void LockEntireFile(int in_fd, bool in_exclusiveLock, bool in_callingFromTr4ce)
{
    SetWholeFileLock(in_fd, in_exclusiveLock ? F_WRLCK : F_RDLCK, in_callingFromTr4ce);
}

void UnlockEntireFile(int in_fd, bool in_callingFromTr4ce)
{
    SetWholeFileLock(in_fd, F_UNLCK, in_callingFromTr4ce);
}

namespace {

// Relaxed order suffices, since only the increment itself must be atomic and no other data is
// published through it.
std::atomic<uint32_t> s_swapFileCounter(0);

} // namespace

std::string GetSwapFileName()
{
    // fetch_add returns the value before the addition, so the first name gets 1.
    const uint32_t counter = s_swapFileCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    return "AA650EFD-D86D-416B-90C6-C5A2C5C0E49D-" + std::to_string(getpid()) + "-" + std::to_string(counter) + ".swp";
}

int GetL2CacheSize()
{
    // sysconf may return -1 without setting errno when a value is indeterminate; clearing it keeps
    // a stale error out of the trace.
    errno = 0;
    const long size = sysconf(_SC_LEVEL2_CACHE_SIZE);
    if (size < 0)
    {
        const int err = errno;
        TR4CE(1, "sysconf(_SC_LEVEL2_CACHE_SIZE) failed: (%d) %s", err, errname(err));
        return -1;
    }
    if (0 == size)
    {
        TR4CE(1, "sysconf(_SC_LEVEL2_CACHE_SIZE) returned 0");
        return -1;
    }
    // Catches a size that does not fit an int, such as 3 GiB.
    TASSERT(static_cast<int>(size) == static_cast<int64_t>(size));
    return static_cast<int>(size);
}

} // namespace Tolva
