// Our own Linux stand-in for the macOS calls of the macOS variants.
#if !defined(__APPLE__)
#include "Support/PlatformAbstraction/MacOSShim.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Tolva {
namespace MacOSShim {

// m_lock guards m_value, the units free to take, and m_waiters, the threads inside a wait. m_value
// does not drop below zero, because a waiter takes a unit only after seeing one. The reference
// count is atomic and starts at one, for the creator.
struct dispatch_semaphore_s
{
    std::mutex m_lock;
    std::condition_variable m_available;
    intptr_t m_value;
    intptr_t m_waiters;
    const intptr_t m_originalValue;
    std::atomic<int> m_references;

    explicit dispatch_semaphore_s(intptr_t in_value)
        : m_value(in_value), m_waiters(0), m_originalValue(in_value), m_references(1)
    {
    }
};

int sysctl(int* in_name, unsigned int in_nameLength, void* out_old, size_t* io_oldLength, void* in_new,
           size_t in_newLength)
{
    if ((nullptr != in_new) || (0 != in_newLength))
    {
        errno = EPERM;
        return -1;
    }
    // A missing length pointer is answered like an unknown name, as there is nowhere to put the
    // length.
    if ((nullptr == in_name) || (2 != in_nameLength) || (CTL_KERN != in_name[0]) || (KERN_OSRELEASE != in_name[1]) ||
        (nullptr == io_oldLength))
    {
        errno = ENOENT;
        return -1;
    }
    utsname names;
    if (0 != uname(&names))
    {
        return -1;
    }
    const size_t needed = strlen(names.release) + 1;
    if (nullptr == out_old)
    {
        *io_oldLength = needed;
        return 0;
    }
    // On this failure *io_oldLength keeps the caller's value.
    if (*io_oldLength < needed)
    {
        errno = ENOMEM;
        return -1;
    }
    memcpy(out_old, names.release, needed);
    *io_oldLength = needed;
    return 0;
}

int _NSGetExecutablePath(char* out_buffer, uint32_t* io_size)
{
    // The link's length is not known before it is read: grow until it fits.
    std::string path(256, '\0');
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
        if (length < 0)
        {
            return -1;
        }
        // readlink adds no NUL and cuts a long target without an error. A result that fills the
        // buffer may therefore be cut, and only a shorter one is taken; otherwise 256 bytes grow
        // to 512 and so on.
        if (static_cast<size_t>(length) < path.size())
        {
            path.resize(static_cast<size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    const uint32_t needed = static_cast<uint32_t>(path.size() + 1);
    if ((nullptr == out_buffer) || (*io_size < needed))
    {
        *io_size = needed;
        return -1;
    }
    memcpy(out_buffer, path.c_str(), needed);
    return 0;
}

mach_port_t pthread_mach_thread_np(pthread_t in_thread)
{
    if (0 == pthread_equal(in_thread, pthread_self()))
    {
        return 0;
    }
    return static_cast<mach_port_t>(syscall(SYS_gettid));
}

dispatch_time_t dispatch_time(dispatch_time_t in_when, int64_t in_delta)
{
    if (DISPATCH_TIME_FOREVER == in_when)
    {
        return DISPATCH_TIME_FOREVER;
    }
    // The wait builds its deadline on the same steady clock, so both places must change together.
    if (DISPATCH_TIME_NOW == in_when)
    {
        in_when = static_cast<dispatch_time_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    }
    if (in_delta < 0)
    {
        // Adding 1 before negating keeps the most negative delta from overflowing: -5 gives 4,
        // then 5.
        const dispatch_time_t back = static_cast<dispatch_time_t>(-(in_delta + 1)) + 1;
        // Stops at 1, not 0, because 0 would read as DISPATCH_TIME_NOW.
        return (back < in_when) ? (in_when - back) : 1;
    }
    const dispatch_time_t forward = static_cast<dispatch_time_t>(in_delta);
    // Compares with the room left below FOREVER, so the sum cannot wrap around.
    return (DISPATCH_TIME_FOREVER - in_when <= forward) ? DISPATCH_TIME_FOREVER : (in_when + forward);
}

dispatch_semaphore_t dispatch_semaphore_create(intptr_t in_value)
{
    if (in_value < 0)
    {
        return nullptr;
    }
    return new dispatch_semaphore_s(in_value);
}

intptr_t dispatch_semaphore_signal(dispatch_semaphore_t in_semaphore)
{
    std::lock_guard<std::mutex> hold(in_semaphore->m_lock);
    ++in_semaphore->m_value;
    if (0 == in_semaphore->m_waiters)
    {
        return 0;
    }
    in_semaphore->m_available.notify_one();
    return 1;
}

intptr_t dispatch_semaphore_wait(dispatch_semaphore_t in_semaphore, dispatch_time_t in_timeout)
{
    std::unique_lock<std::mutex> hold(in_semaphore->m_lock);
    // FOREVER does not fit the signed count, so 0 stands in and the deadline goes unread on that
    // path. For DISPATCH_TIME_NOW the deadline is the clock's epoch, already past, so the wait
    // only polls.
    const std::chrono::steady_clock::time_point deadline{
        std::chrono::nanoseconds(static_cast<int64_t>((DISPATCH_TIME_FOREVER == in_timeout) ? 0 : in_timeout))};
    ++in_semaphore->m_waiters;
    // Checked again after each wake-up, since a condition variable can wake without a signal and
    // another thread may have taken the unit first.
    while (0 == in_semaphore->m_value)
    {
        if (DISPATCH_TIME_FOREVER == in_timeout)
        {
            in_semaphore->m_available.wait(hold);
        }
        else if ((std::cv_status::timeout == in_semaphore->m_available.wait_until(hold, deadline)) &&
                 (0 == in_semaphore->m_value))
        {
            // Reached only with the count still zero; a unit that arrived just as the time ran out
            // is taken below instead.
            --in_semaphore->m_waiters;
            return 1;
        }
    }
    --in_semaphore->m_waiters;
    --in_semaphore->m_value;
    return 0;
}

void dispatch_retain(dispatch_semaphore_t in_semaphore)
{
    // Needs no ordering, because the caller must already hold a reference.
    in_semaphore->m_references.fetch_add(1, std::memory_order_relaxed);
}

void dispatch_release(dispatch_semaphore_t in_semaphore)
{
    // fetch_sub returns the count before the decrement, so 1 marks the last reference. The acquire
    // and release order makes the other threads' earlier writes visible before the delete.
    if (1 != in_semaphore->m_references.fetch_sub(1, std::memory_order_acq_rel))
    {
        return;
    }
    // Created with 1 and waited on once without a signal, the count is 0 and the process ends
    // here.
    if (in_semaphore->m_value < in_semaphore->m_originalValue)
    {
        std::fprintf(stderr, "dispatch semaphore released while in use\n");
        std::abort();
    }
    delete in_semaphore;
}

} // namespace MacOSShim
} // namespace Tolva
#endif
