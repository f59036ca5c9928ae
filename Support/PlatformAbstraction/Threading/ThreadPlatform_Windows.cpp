// Starting and joining a thread over the C run time's Win32 threads; the
// thread id.
#include "Support/PlatformAbstraction/Threading/Thread.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <process.h>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

struct DetachedParameters
{
    ThreadFunctionPointer m_function;
    void* m_parameters;
};

unsigned __stdcall DetachedThreadFunction(void* in_threadParameters)
{
    TOLVA_ASSERT(in_threadParameters);
    DetachedParameters* parameters = static_cast<DetachedParameters*>(in_threadParameters);
    try
    {
        parameters->m_function(parameters->m_parameters);
    }
    catch (...)
    {
        // Nothing waits for a detached thread: the error can only be traced.
        TR4CE(1, "Detached thread ended with an exception: %s",
              tolva_getCurrentExceptionMessageNoFail(nullptr));
    }
    delete parameters;
    return 0;
}

} // namespace

void Thread::Start()
{
    CriticalSectionLock lock(m_criticalSection);
    if (m_isRunning)
    {
        TOLVA_THROW(ProductException(tolva_wstring("ThreadAlreadyStarted")));
    }
    // A body that ended must be joined before the thread starts again.
    TOLVA_ASSERT(!m_thread);
    const uintptr_t handle = _beginthreadex(nullptr, 0, &Thread::StartThreadFunction, this, 0, nullptr);
    if (0 == handle)
    {
        TOLVA_THROW(ProductException(tolva_wstring("ThreadCreationFailed")));
    }
    m_thread = reinterpret_cast<tolva_thread>(handle);
    m_isRunning = true;
}

unsigned __stdcall Thread::StartThreadFunction(void* in_thread)
{
    TOLVA_ASSERT(in_thread);
    static_cast<Thread*>(in_thread)->Execute();
    return 0;
}

void Thread::Join()
{
    tolva_thread thread;
    {
        CriticalSectionLock lock(m_criticalSection);
        if (m_isJoining || (nullptr == m_thread))
        {
            return;
        }
        m_isJoining = true;
        thread = m_thread;
    }
    // The lock is free while waiting, so that Stop stays possible.
    if (WAIT_OBJECT_0 != WaitForSingleObject(thread, INFINITE))
    {
        TOLVA_ABORT("WaitForSingleObject() failed: %s", GetLastErrorText().GetAsAnsiString(ENC_UTF8).c_str());
    }
    CriticalSectionLock lock(m_criticalSection);
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_isJoining = false;
}

tolva_uint32 Thread::GetThreadId()
{
    return static_cast<tolva_uint32>(GetCurrentThreadId());
}

void Thread::StartDetachedThread(ThreadFunctionPointer in_function, void* in_parameters)
{
    TOLVA_ASSERT(in_function);
    DetachedParameters* parameters = new DetachedParameters{in_function, in_parameters};
    const uintptr_t handle = _beginthreadex(nullptr, 0, &DetachedThreadFunction, parameters, 0, nullptr);
    if (0 == handle)
    {
        delete parameters;
        TOLVA_THROW(ProductException(tolva_wstring("ThreadCreationFailed")));
    }
    // Nobody joins it: the handle goes at once, the thread runs on.
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}
