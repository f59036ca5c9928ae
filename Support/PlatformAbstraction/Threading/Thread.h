// A joinable worker thread: a subclass supplies the body and, when it can be
// asked to finish early, a stop hook.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/Threading/INotifiable.h"
#include "Support/TolvaTypes.h"

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace Tolva {
namespace Support {

#if defined(_WIN32)
// The Win32 thread handle.
typedef void* tolva_thread;
#else
typedef pthread_t tolva_thread;
#endif
typedef void (*ThreadFunctionPointer)(void* in_parameters);

class Thread
{
public:
    // in_notifiable (may be null, not owned) is told when the body ends.
    explicit Thread(INotifiable* in_notifiable);
    // Joins. A subclass whose body is still running must join first.
    virtual ~Thread();

    void Start();
    // Waits for the body to end; a second caller during a join returns at once.
    void Join();
    // Asks the body to finish (DoStop runs with the thread's lock held).
    void Stop();
    bool IsRunning() const;

    static tolva_uint32 GetThreadId();
    static void StartDetachedThread(ThreadFunctionPointer in_function, void* in_parameters);

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

protected:
    virtual void DoExecute() = 0;
    virtual void DoStop() {}

private:
#if defined(_WIN32)
    static unsigned __stdcall StartThreadFunction(void* in_thread);
#else
    static void* StartThreadFunction(void* in_thread);
#endif
    void Execute();

    CriticalSection m_criticalSection;
    tolva_thread m_thread;
    INotifiable* m_notifiable;
    bool m_isJoining;
    bool m_isRunning;
};

} // namespace Support
} // namespace Tolva
