// Threads, wake-up flags and child programs over the POSIX calls.
#pragma once

#include <cstddef>
#include <cstdint>
#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace Tolva {

typedef void* THREAD_FN(void*);

#if defined(_WIN32)
// A condition to wait on with a time limit. It holds no value: a wake given
// while nobody waits is lost.
struct flag_s
{
    CONDITION_VARIABLE cond;
    SRWLOCK lock;
};

// A joinable thread; freed by a successful thread_result.
struct thread_s
{
    HANDLE handle;
    DWORD id;
    THREAD_FN* func;
    void* arg;
    void* result;
};
#else
// A condition to wait on with a time limit. It holds no value: a wake given
// while nobody waits is lost.
struct flag_s
{
    pthread_cond_t cond;
    pthread_mutex_t lock;
};

// A joinable thread; freed by a successful thread_result.
struct thread_s
{
    pthread_t tid;
};
#endif
typedef flag_s FLAG;
typedef thread_s THREAD;

// Process id of a started child.
typedef int64_t PROGID;

// Stack size of every thread started here.
constexpr size_t thread_stacksize = 1048576;

// Null when memory fails.
FLAG* flag_create();
// Null is accepted.
void flag_destroy(FLAG* flag);
// Wakes one waiter / all waiters.
void flag_any(FLAG* flag);
void flag_all(FLAG* flag);
// Waits up to waitsecs: 0 woken, 1 timed out, or minus an error number.
int flag_watch(FLAG* flag, double waitsecs);

// A detached thread: 0 or the error number.
int thread_spawn(THREAD_FN* func, void* arg);
// A joinable thread, or null with errno set.
THREAD* thread_start(THREAD_FN* func, void* arg);
// pthread_cancel's result (on Windows, which cannot end a thread safely
// from outside, ENOTSUP).
int thread_cancel(THREAD* my);
// Waits for the thread and returns its result with errno 0 (and frees pth);
// null with errno ESRCH, EDEADLK or EINVAL when it cannot be joined.
void* thread_result(THREAD* pth);
// Processors online.
unsigned int thread_hardware_concurrency();

// Starts pgm (looked up along PATH, no shell) with the one argument arg (or
// none when null); the child's id, or -1. A child that cannot run pgm exits
// with 255.
PROGID prog_start(const char* pgm, const char* arg);
void prog_spawn(const char* pgm, const char* arg);
// SIGTERM to a started child; kill's result (-1 with EINVAL for ids <= 0).
int prog_cancel(PROGID pid);
// Waits for the child: its exit code, 128 + the signal number when a signal
// ended it, or a negative result with errno set.
int prog_result(PROGID pid);

} // namespace Tolva
