// Our own Linux stand-in for the few macOS system calls the macOS variants
// make (kern.osrelease through sysctl, the executable's path, the thread's
// port number, dispatch semaphores), written from their documented results
// with Linux calls underneath, so that the variants build and run in tests
// here. Not used on macOS, where the system's own calls are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pthread.h>

namespace Tolva {
namespace MacOSShim {

// sysctl: only {CTL_KERN, KERN_OSRELEASE} is known (the kernel's release,
// here uname's). With a null old buffer the length the text needs, its NUL
// included, goes to *io_oldLength; a buffer too small gives -1 with ENOMEM
// and a name that is not known -1 with ENOENT. Setting values is refused
// (EPERM).
constexpr int CTL_KERN = 1;
constexpr int KERN_OSRELEASE = 2;
int sysctl(int* in_name, unsigned int in_nameLength, void* out_old, size_t* io_oldLength, void* in_new,
           size_t in_newLength);

// The running program's path (here the link /proc/self/exe). 0 with the
// path when *io_size can hold it and its NUL, else -1 with *io_size set to
// the size it needs.
int _NSGetExecutablePath(char* out_buffer, uint32_t* io_size);

// The calling thread's number, here the kernel's thread id: unique among
// live threads and fixed for a thread's life. Only the calling thread is
// known; for any other thread 0 (MACH_PORT_NULL).
typedef unsigned int mach_port_t;
mach_port_t pthread_mach_thread_np(pthread_t in_thread);

// Dispatch times are nanoseconds of the monotonic clock; DISPATCH_TIME_NOW
// and DISPATCH_TIME_FOREVER are the two special values.
typedef uint64_t dispatch_time_t;
constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
constexpr dispatch_time_t DISPATCH_TIME_FOREVER = ~0ULL;
// in_when (now for DISPATCH_TIME_NOW) plus in_delta nanoseconds, saturating
// to DISPATCH_TIME_FOREVER; FOREVER stays FOREVER.
dispatch_time_t dispatch_time(dispatch_time_t in_when, int64_t in_delta);

// A counting semaphore. create gives null for a negative value; wait
// answers 0 when it took a unit, non-zero when the time ran out; signal
// answers non-zero when it woke a waiter. Releasing the last reference
// while the count is below the value it was created with is a fault of
// the caller, as on macOS, and ends the process.
typedef struct dispatch_semaphore_s* dispatch_semaphore_t;
dispatch_semaphore_t dispatch_semaphore_create(intptr_t in_value);
intptr_t dispatch_semaphore_signal(dispatch_semaphore_t in_semaphore);
intptr_t dispatch_semaphore_wait(dispatch_semaphore_t in_semaphore, dispatch_time_t in_timeout);
void dispatch_retain(dispatch_semaphore_t in_semaphore);
void dispatch_release(dispatch_semaphore_t in_semaphore);

} // namespace MacOSShim
} // namespace Tolva
