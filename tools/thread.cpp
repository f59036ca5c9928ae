// Threads, wake-up flags and child programs over the POSIX calls.
#include "tools/thread.h"

#include "tools/tools.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tolva {

namespace {

// Thin wrappers turn pthreads, condition variables and fork/exec/waitpid into small handles and
// integer results. Attached and detached threads both go through DoCreateThread. thread_start
// hands out a heap THREAD that has to come back through thread_result, which joins it and frees
// it. A flag pairs a condition with a mutex but stores no state, so flag_watch sees a wake only
// while it is waiting. A child started by prog_start is known by its process id alone, and
// prog_result has to collect it even after prog_cancel.
size_t ThreadTag(pthread_t in_id)
{
    const size_t id = static_cast<size_t>(in_id);
    // Folds the id for shorter trace lines: 0x12345678 gives 0x5678 ^ 0x1234 = 0x444C. Bits above
    // the low 32 stay in the result, so it can be longer than four digits.
    return (id & 0xFFFF) ^ (id >> 16);
}

// Returns the pthread error number and leaves the same value in errno, 0 on success. Once the
// attributes are initialised, each way out destroys them.
int DoCreateThread(THREAD_FN* func, void* arg, pthread_t* out_result, bool isDetached)
{
    pthread_attr_t attributes;
    int rc = pthread_attr_init(&attributes);
    if (0 != rc)
    {
        errno = rc;
        TR4CE(1, "pthread_attr_init failed:");
        return rc;
    }
    rc = pthread_attr_setstacksize(&attributes, thread_stacksize);
    if (0 != rc)
    {
        size_t defaultSize = 0;
        pthread_attr_getstacksize(&attributes, &defaultSize);
        errno = rc;
        TR4CE(1, "setstacksize %zu --> %llu failed:", defaultSize, static_cast<unsigned long long>(thread_stacksize));
        pthread_attr_destroy(&attributes);
        // Set again because the trace and the destroy call in between may have changed errno.
        errno = rc;
        return rc;
    }
    if (isDetached)
    {
        rc = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        if (0 != rc)
        {
            errno = rc;
            TR4CE(1, "pthread_attr_setdetachstate(PTHREAD_CREATE_DETACHED) failed:");
            pthread_attr_destroy(&attributes);
            errno = rc;
            return rc;
        }
    }
    pthread_t id = 0;
    rc = pthread_create(&id, &attributes, func, arg);
    TR4CE(3, "id: %zX #%04zX stacksize:0x%lX :", static_cast<size_t>(id), ThreadTag(id),
          static_cast<unsigned long>(thread_stacksize));
    // The new thread does not depend on the attributes object, so it can go right after creation.
    pthread_attr_destroy(&attributes);
    // The id is stored only for a thread that exists. thread_spawn passes null, because a detached
    // thread may already have ended and its id is then no longer usable.
    if ((0 == rc) && (nullptr != out_result))
    {
        *out_result = id;
    }
    errno = rc;
    return rc;
}

// A deadline far beyond any real wait, so a huge limit cannot overflow.
constexpr double s_latestDeadline = 1e15;

} // namespace

FLAG* flag_create()
{
    FLAG* flag = static_cast<FLAG*>(malloc(sizeof(FLAG)));
    if (nullptr != flag)
    {
        // The static initialisers give default attributes, so the condition measures its deadline
        // on the realtime clock, the one gettimeofday reads in flag_watch.
        flag->cond = PTHREAD_COND_INITIALIZER;
        flag->lock = PTHREAD_MUTEX_INITIALIZER;
    }
    return flag;
}

void flag_destroy(FLAG* flag)
{
    if (nullptr == flag)
    {
        return;
    }
    pthread_cond_destroy(&flag->cond);
    pthread_mutex_destroy(&flag->lock);
    free(flag);
}

void flag_any(FLAG* flag)
{
    const int rc = pthread_cond_signal(&flag->cond);
    if (0 != rc)
    {
        errno = rc;
        TR4CE(1, "pthread_cond_signal: %d:", rc);
    }
}

void flag_all(FLAG* flag)
{
    const int rc = pthread_cond_broadcast(&flag->cond);
    if (0 != rc)
    {
        errno = rc;
        TR4CE(1, "pthread_cond_broadcast: %d:", rc);
    }
}

int flag_watch(FLAG* flag, double waitsecs)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // pthread_cond_timedwait takes an absolute time, not a duration. At 100.75 with waitsecs 0.5
    // the deadline is 101.25, which becomes 101 seconds and 250000000 nanoseconds.
    double deadline = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6 + waitsecs;
    // Written as a negated comparison so that a NaN limit also ends up at the latest deadline.
    if (!(deadline < s_latestDeadline))
    {
        deadline = s_latestDeadline;
    }
    // A strongly negative limit could pass below zero and give negative timespec fields. A
    // deadline of 0 is long past and times out at once.
    if (deadline < 0)
    {
        deadline = 0;
    }
    struct timespec until;
    until.tv_sec = static_cast<time_t>(deadline);
    until.tv_nsec = static_cast<long>((deadline - static_cast<double>(until.tv_sec)) * 1e9);
    // A nanosecond part of a full second or more would make the wait fail with EINVAL.
    if (until.tv_nsec > 999999999)
    {
        until.tv_nsec = 999999999;
    }

    TR4CE(3, "wait %g", waitsecs);
    TR4CE(3, "mutex_lock %p...", static_cast<void*>(&flag->lock));
    // The wait needs the mutex held by the caller. It releases the mutex while sleeping and holds
    // it again on return, also after a timeout, hence the unlock below.
    pthread_mutex_lock(&flag->lock);
    TR4CE(3, "cond_wait cond:%p", static_cast<void*>(flag));
    const int rc = pthread_cond_timedwait(&flag->cond, &flag->lock, &until);
    errno = rc;
    TR4CE(3, "unlock...");
    pthread_mutex_unlock(&flag->lock);
    if (0 == rc)
    {
        return 0;
    }
    TR4CE(1, "pthread_cond_timedwait: %d:", rc);
    errno = rc;
    return (ETIMEDOUT == rc) ? 1 : -rc;
}

int thread_spawn(THREAD_FN* func, void* arg)
{
    return DoCreateThread(func, arg, nullptr, true);
}

THREAD* thread_start(THREAD_FN* func, void* arg)
{
    THREAD* my = static_cast<THREAD*>(malloc(sizeof(THREAD)));
    if (nullptr == my)
    {
        return nullptr;
    }
    if (0 != DoCreateThread(func, arg, &my->tid, false))
    {
        // Declared before the free so that its scope covers it: the caller is promised the errno
        // of the failed creation.
        SaveAndRestoreError keepErrno;
        free(my);
        return nullptr;
    }
    return my;
}

int thread_cancel(THREAD* my)
{
    if (nullptr == my)
    {
        return EINVAL;
    }
    // The error number is the return value and errno is not set. This is only a request: the
    // THREAD stays valid and still needs thread_result, which returns PTHREAD_CANCELED if the
    // cancellation took effect.
    return pthread_cancel(my->tid);
}

void* thread_result(THREAD* pth)
{
    if (nullptr == pth)
    {
        errno = EINVAL;
        return nullptr;
    }
    // A thread that joins itself would wait for its own end.
    TASSERT(!pthread_equal(pthread_self(), pth->tid));
    const size_t id = static_cast<size_t>(pth->tid);
    TR4CE(3, "id: %zX #%04zX ...", id, ThreadTag(pth->tid));
    void* result = nullptr;
    const int rc = pthread_join(pth->tid, &result);
    errno = rc;
    TR4CE(3, "id: %zX > %X ", id, static_cast<unsigned>(reinterpret_cast<uintptr_t>(result)));
    switch (rc)
    {
        case 0:
            // Freed only after a successful join. In the error cases below, pth still belongs to
            // the caller.
            free(pth);
            errno = 0;
            return result;
        case ESRCH:
        case EDEADLK:
        case EINVAL:
            errno = rc;
            return nullptr;
        default:
            TABORT("pthread_join() returned unexpected error %d", rc);
    }
}

unsigned int thread_hardware_concurrency()
{
    const unsigned int count = static_cast<unsigned int>(sysconf(_SC_NPROCESSORS_ONLN));
    TR4CE(2, "%u", count);
    return count;
}

PROGID prog_start(const char* pgm, const char* arg)
{
    // Everything the child needs is ready before fork: after it, only exec.
    char* const argv[] = {const_cast<char*>(pgm), const_cast<char*>(arg), nullptr};
    const pid_t pid = fork();
    if (0 == pid)
    {
        // execvp returns only on failure. A null arg ends argv early, so the program then gets no
        // argument at all.
        execvp(pgm, argv);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(255);
    }
    if (pid < 0)
    {
        return -1;
    }
    TR4CE(1, "pgm=%s arg='%s' > pid=%d", pgm, (nullptr == arg) ? "" : arg, static_cast<int>(pid));
    return pid;
}

void prog_spawn(const char* pgm, const char* arg)
{
    prog_start(pgm, arg);
}

int prog_cancel(PROGID pid)
{
    // 0 and negative ids would signal whole process groups.
    if (pid <= 0)
    {
        errno = EINVAL;
        return -1;
    }
    // Does not wait. A child ended by this signal is reported by prog_result as 128 + 15 = 143.
    return kill(static_cast<pid_t>(pid), SIGTERM);
}

int prog_result(PROGID pid)
{
    // 0 and -1 would reap some other child.
    if (pid <= 0)
    {
        errno = EINVAL;
        return -1;
    }
    int status = 0;
    pid_t rc;
    do
    {
        // A signal handled in this process can interrupt the wait, which says nothing about the
        // child, so it starts over.
        rc = waitpid(static_cast<pid_t>(pid), &status, 0);
    } while ((rc < 0) && (EINTR == errno));
    TR4CE(1, "pid=%zd > %d status=0x%X ", static_cast<ssize_t>(pid), static_cast<int>(rc),
          static_cast<unsigned>(status));
    if (rc < 0)
    {
        // This is -1, for example when the child was already waited for and its id is no longer
        // known as a child.
        return rc;
    }
    if (WIFSIGNALED(status))
    {
        return 128 + WTERMSIG(status);
    }
    // A normal exit keeps its code in the second byte: exit code 3 gives status 0x300, and the
    // shift gives 3.
    return status >> 8;
}

} // namespace Tolva
