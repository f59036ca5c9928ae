// Threads, wake-up flags and child programs over the Win32 calls.
#include "tools/thread.h"

#include "tools/tools.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <process.h>
#include <string>

namespace Tolva {

namespace {

// Win32 threads, condition variables and processes are given the interface and errno style of the
// POSIX layer. Begin starts each thread: RunThread leaves its result in the THREAD that
// thread_result later reads and frees, while RunDetached owns and frees its own job. Children are
// kept in s_children under s_childrenLock, from prog_start until prog_result has waited for them
// or prog_spawn lets them go. prog_cancel and prog_result therefore accept only ids found in that
// map. Flags hold no state, so a wake without a waiter has no effect.
unsigned __stdcall RunThread(void* in_thread)
{
    THREAD* thread = static_cast<THREAD*>(in_thread);
    thread->result = thread->func(thread->arg);
    return 0;
}

// A detached thread's function and argument, freed by the thread.
struct Detached
{
    THREAD_FN* func;
    void* arg;
};

unsigned __stdcall RunDetached(void* in_detached)
{
    // Copied to the stack first, so the heap block is gone before the function runs, however long
    // that takes.
    const Detached job = *static_cast<Detached*>(in_detached);
    free(in_detached);
    job.func(job.arg);
    return 0;
}

// Starts a thread with the layer's stack size; its handle, or null with
// errno set.
HANDLE Begin(unsigned(__stdcall* in_body)(void*), void* in_arg, DWORD* out_id)
{
    // _beginthreadex rather than CreateThread, because the bodies use the C run time. It reports
    // failure as 0 with errno set, which the callers pass on.
    unsigned id = 0;
    const uintptr_t handle =
        _beginthreadex(nullptr, static_cast<unsigned>(thread_stacksize), in_body, in_arg, 0, &id);
    if (0 == handle)
    {
        TR4CE(1, "_beginthreadex failed:");
        return nullptr;
    }
    if (nullptr != out_id)
    {
        *out_id = id;
    }
    TR4CE(3, "id: %X stacksize:0x%zX :", id, thread_stacksize);
    return reinterpret_cast<HANDLE>(handle);
}

// Started children by id, with the handle that keeps the id from being
// reused until the child is waited for.
std::mutex s_childrenLock;
// prog_cancel leaves its entry in place, so a terminated child can still be waited for.
std::map<PROGID, HANDLE> s_children;

HANDLE ChildHandle(PROGID in_pid)
{
    // The lock covers only the lookup. The caller waits on the returned handle without it, so a
    // long wait does not hold up other starts and lookups.
    std::lock_guard<std::mutex> lock(s_childrenLock);
    const std::map<PROGID, HANDLE>::const_iterator found = s_children.find(in_pid);
    return (s_children.end() == found) ? nullptr : found->second;
}

// One argument quoted so that the C run time's parser gives it back as is:
// backslashes double only before a quote or the closing quote.
void AppendQuoted(std::string& io_line, const char* in_arg)
{
    // Quoted even when not needed: blanks then do not split the argument, and an empty one still
    // arrives as an argument.
    io_line += '"';
    size_t backslashes = 0;
    for (const char* p = in_arg; '\0' != *p; ++p)
    {
        if ('\\' == *p)
        {
            // Held back, because what a run of backslashes means depends on the character after
            // it.
            ++backslashes;
            continue;
        }
        if ('"' == *p)
        {
            // One backslash before a quote becomes 2 * 1 + 1 = 3: the parser reads the first two
            // as one backslash, and the third makes the quote literal.
            io_line.append(2 * backslashes + 1, '\\');
        }
        else
        {
            io_line.append(backslashes, '\\');
        }
        backslashes = 0;
        io_line += *p;
    }
    io_line.append(2 * backslashes, '\\');
    io_line += '"';
}

bool IsFile(const std::string& in_path)
{
    const DWORD attributes = GetFileAttributesA(in_path.c_str());
    return (INVALID_FILE_ATTRIBUTES != attributes) && (0 == (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

// The program's path: as given when it names a folder, else the first
// match along PATH (with ".exe" when it has no extension). The current
// folder is never searched, so a file planted there cannot stand in.
std::string FindProgram(const char* in_pgm)
{
    const std::string pgm(in_pgm);
    if (std::string::npos != pgm.find_first_of("\\/:"))
    {
        // Not checked here. If nothing can be run at that path, CreateProcessA fails in
        // prog_start.
        return pgm;
    }
    const bool hasExtension = std::string::npos != pgm.find('.');
    const char* path = getenv("PATH");
    std::string folders = (nullptr == path) ? std::string() : std::string(path);
    size_t start = 0;
    while (start <= folders.size())
    {
        // Without a further semicolon find gives npos, and the minimum turns that into the end of
        // the string. For "A;B" the folders end at 1 and 3, then start becomes 4, past the size of
        // 3, and the loop stops.
        const size_t end = std::min(folders.find(';', start), folders.size());
        std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // Skipping empty entries also keeps back() below from being called on an empty string. An
        // unset PATH gives one empty entry and so no match.
        if (folder.empty())
        {
            continue;
        }
        if (('\\' != folder.back()) && ('/' != folder.back()))
        {
            folder += '\\';
        }
        if (IsFile(folder + pgm))
        {
            return folder + pgm;
        }
        if (!hasExtension && IsFile(folder + pgm + ".exe"))
        {
            return folder + pgm + ".exe";
        }
    }
    return std::string();
}

} // namespace

FLAG* flag_create()
{
    FLAG* flag = static_cast<FLAG*>(malloc(sizeof(FLAG)));
    if (nullptr != flag)
    {
        InitializeConditionVariable(&flag->cond);
        InitializeSRWLock(&flag->lock);
    }
    return flag;
}

void flag_destroy(FLAG* flag)
{
    // Neither a condition variable nor an SRW lock needs a call to release it, and free accepts
    // null.
    free(flag);
}

void flag_any(FLAG* flag)
{
    WakeConditionVariable(&flag->cond);
}

void flag_all(FLAG* flag)
{
    WakeAllConditionVariable(&flag->cond);
}

int flag_watch(FLAG* flag, double waitsecs)
{
    // A limit beyond what a DWORD of milliseconds holds waits that long.
    DWORD ms = 0;
    // Zero, negative and NaN limits leave ms at 0, which times out without sleeping.
    if (waitsecs > 0)
    {
        // Rounded up so that a tiny positive limit still waits: 0.0004 seconds becomes 1 ms, not
        // 0.
        const double wanted = std::ceil(waitsecs * 1000.0);
        // The cap is one below INFINITE (4294967295), so even a huge limit stays a timed wait.
        ms = (wanted >= 4294967294.0) ? 4294967294u : static_cast<DWORD>(wanted);
    }
    TR4CE(3, "wait %g", waitsecs);
    AcquireSRWLockExclusive(&flag->lock);
    const BOOL woken = SleepConditionVariableSRW(&flag->cond, &flag->lock, ms, 0);
    // Read before the lock is released, since later calls may replace the last error.
    const DWORD error = woken ? 0 : GetLastError();
    ReleaseSRWLockExclusive(&flag->lock);
    if (woken)
    {
        return 0;
    }
    if (ERROR_TIMEOUT == error)
    {
        errno = ETIMEDOUT;
        return 1;
    }
    TR4CE(1, "SleepConditionVariableSRW: %u", static_cast<unsigned>(error));
    errno = EINVAL;
    return -EINVAL;
}

int thread_spawn(THREAD_FN* func, void* arg)
{
    // Checked here because RunDetached would otherwise call a null pointer on the new thread.
    if (nullptr == func)
    {
        errno = EINVAL;
        return EINVAL;
    }
    Detached* job = static_cast<Detached*>(malloc(sizeof(Detached)));
    if (nullptr == job)
    {
        errno = ENOMEM;
        return ENOMEM;
    }
    job->func = func;
    job->arg = arg;
    // Once this succeeds the job belongs to the new thread, which may already have freed it. It
    // may be touched here only when the start failed.
    const HANDLE handle = Begin(RunDetached, job, nullptr);
    if (nullptr == handle)
    {
        const int err = errno;
        free(job);
        errno = err;
        return err;
    }
    // Closing the handle does not end the thread. It only gives up the means to wait for it, which
    // makes the thread detached.
    CloseHandle(handle);
    errno = 0;
    return 0;
}

THREAD* thread_start(THREAD_FN* func, void* arg)
{
    if (nullptr == func)
    {
        errno = EINVAL;
        return nullptr;
    }
    // Zeroed memory, so result is null until the function has returned.
    THREAD* my = static_cast<THREAD*>(calloc(1, sizeof(THREAD)));
    if (nullptr == my)
    {
        errno = ENOMEM;
        return nullptr;
    }
    my->func = func;
    my->arg = arg;
    // The thread can be running before handle and id are stored. RunThread uses neither, but it
    // needs func and arg, so those are set first.
    my->handle = Begin(RunThread, my, &my->id);
    if (nullptr == my->handle)
    {
        SaveAndRestoreError keepErrno;
        free(my);
        return nullptr;
    }
    return my;
}

int thread_cancel(THREAD* my)
{
    // Ending a thread from outside would leave its locks and memory behind.
    return (nullptr == my) ? EINVAL : ENOTSUP;
}

void* thread_result(THREAD* pth)
{
    if (nullptr == pth)
    {
        errno = EINVAL;
        return nullptr;
    }
    // Waiting for itself would never end. The THREAD is not freed in this case.
    if (GetCurrentThreadId() == pth->id)
    {
        errno = EDEADLK;
        return nullptr;
    }
    TR4CE(3, "id: %X ...", static_cast<unsigned>(pth->id));
    if (WAIT_OBJECT_0 != WaitForSingleObject(pth->handle, INFINITE))
    {
        TABORT("WaitForSingleObject(thread %X) failed: %u", static_cast<unsigned>(pth->id),
               static_cast<unsigned>(GetLastError()));
    }
    // Read only after the wait: RunThread writes result just before the thread ends, and until
    // then it still uses this memory.
    void* result = pth->result;
    CloseHandle(pth->handle);
    free(pth);
    errno = 0;
    return result;
}

unsigned int thread_hardware_concurrency()
{
    // Counts over all processor groups, as a single group holds at most 64 processors.
    const unsigned int count = static_cast<unsigned int>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    TR4CE(2, "%u", count);
    return count;
}

PROGID prog_start(const char* pgm, const char* arg)
{
    if (nullptr == pgm)
    {
        errno = EINVAL;
        return -1;
    }
    const std::string program = FindProgram(pgm);
    if (program.empty())
    {
        errno = ENOENT;
        return -1;
    }
    std::string line;
    // The child sees pgm as it was given in argv[0], while the file that runs is the path from
    // FindProgram.
    AppendQuoted(line, pgm);
    if (nullptr != arg)
    {
        line += ' ';
        AppendQuoted(line, arg);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The command line is passed as a writable buffer. No handles are inherited, and the null
    // environment gives the child a copy of this process's own, which the tests use to reach it.
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    {
        TR4CE(1, "CreateProcess(%s) failed: %u", program.c_str(), static_cast<unsigned>(GetLastError()));
        errno = ENOENT;
        return -1;
    }
    // Only the process handle is needed later. Open handles have to be closed even after the child
    // has ended.
    CloseHandle(process.hThread);
    const PROGID pid = process.dwProcessId;
    {
        std::lock_guard<std::mutex> lock(s_childrenLock);
        s_children[pid] = process.hProcess;
    }
    TR4CE(1, "pgm=%s arg='%s' > pid=%lld", pgm, (nullptr == arg) ? "" : arg, static_cast<long long>(pid));
    return pid;
}

void prog_spawn(const char* pgm, const char* arg)
{
    const PROGID pid = prog_start(pgm, arg);
    if (pid > 0)
    {
        std::lock_guard<std::mutex> lock(s_childrenLock);
        // The child runs on without its handle. The entry goes under the same lock, so no lookup
        // can find the closed handle.
        CloseHandle(s_children[pid]);
        s_children.erase(pid);
    }
}

int prog_cancel(PROGID pid)
{
    const HANDLE child = (pid > 0) ? ChildHandle(pid) : nullptr;
    if (nullptr == child)
    {
        errno = EINVAL;
        return -1;
    }
    // The exit code a SIGTERM gives elsewhere (128 + 15).
    if (!TerminateProcess(child, 143))
    {
        errno = EPERM;
        return -1;
    }
    // The entry stays, so prog_result can still collect the 143.
    return 0;
}

int prog_result(PROGID pid)
{
    const HANDLE child = (pid > 0) ? ChildHandle(pid) : nullptr;
    if (nullptr == child)
    {
        // Also the answer for a child already waited for, because its entry is gone.
        errno = ECHILD;
        return -1;
    }
    DWORD code = 0;
    if ((WAIT_OBJECT_0 != WaitForSingleObject(child, INFINITE)) || !GetExitCodeProcess(child, &code))
    {
        errno = ECHILD;
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(s_childrenLock);
        // Removed before the handle is closed, so that a later lookup cannot return a closed
        // handle.
        s_children.erase(pid);
    }
    CloseHandle(child);
    TR4CE(1, "pid=%lld > %u", static_cast<long long>(pid), static_cast<unsigned>(code));
    return static_cast<int>(code);
}

} // namespace Tolva
