// Starting and joining a thread over POSIX threads; the thread id.
#include "Support/PlatformAbstraction/Threading/Thread.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/Threading/Thread_MacOS.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cstdlib>
#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Runs thread bodies on POSIX threads in two ways. Start launches a Thread object whose body goes
// through StartThreadFunction to Execute, and Join waits for it and clears the handle; the
// object's lock guards the handle and the two state flags. A detached thread has no object: its
// function and argument travel in a heap block that the new thread deletes.
struct DetachedParameters
{
    ThreadFunctionPointer m_function;
    void* m_parameters;
};

void* DetachedThreadFunction(void* in_threadParameters)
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
    return nullptr;
}

} // namespace

void Thread::Start()
{
    // Held until m_isRunning is set, so a body that ends at once cannot clear the flag in Execute
    // before it is set here.
    CriticalSectionLock lock(m_criticalSection);
    if (m_isRunning)
    {
        TOLVA_THROW(ProductException(tolva_wstring("ThreadAlreadyStarted")));
    }
    if (0 != pthread_create(&m_thread, nullptr, &Thread::StartThreadFunction, this))
    {
        // A failed create leaves the handle undefined; zero makes Join return instead of waiting
        // on it.
        m_thread = 0;
        TOLVA_THROW(ProductException(tolva_wstring("ThreadCreationFailed")));
    }
    m_isRunning = true;
}

void* Thread::StartThreadFunction(void* in_thread)
{
    TOLVA_ASSERT(in_thread);
    static_cast<Thread*>(in_thread)->Execute();
    return nullptr;
}

void Thread::Join()
{
    tolva_thread thread;
    {
        CriticalSectionLock lock(m_criticalSection);
        if (m_isJoining || (0 == m_thread))
        {
            return;
        }
        m_isJoining = true;
        thread = m_thread;
    }
    // Waited for without the lock, because Execute takes it after the body to clear m_isRunning,
    // and holding it here would deadlock.
    const int rc = pthread_join(thread, nullptr);
    if (0 != rc)
    {
        TOLVA_ABORT("pthread_join() failed: (%d) %s", rc, strerror(rc));
    }
    CriticalSectionLock lock(m_criticalSection);
    m_thread = 0;
    m_isJoining = false;
}

tolva_uint32 Thread::GetThreadId()
{
#if defined(__APPLE__)
    return MacOS::GetThreadId();
#else
    // pthread_t is an integer on this platform.
    return static_cast<tolva_uint32>(static_cast<tolva_uint64>(pthread_self()));
#endif
}

void Thread::StartDetachedThread(ThreadFunctionPointer in_function, void* in_parameters)
{
    pthread_attr_t attributes;
    if (0 != pthread_attr_init(&attributes))
    {
        TOLVA_THROW(ProductException(tolva_wstring("ThreadAttributeCreationFailed")));
    }
    // Destroys the attributes on return and on each throw below; declared only once
    // pthread_attr_init has succeeded.
    struct AttributesGuard
    {
        pthread_attr_t& m_attributes;
        ~AttributesGuard() { pthread_attr_destroy(&m_attributes); }
    } guard{attributes};
    if (0 != pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED))
    {
        TOLVA_THROW(ProductException(tolva_wstring("ThreadAttributeCreationFailed")));
    }
    TOLVA_ASSERT(in_function);
    // On the heap because this call may return before the new thread reads it.
    DetachedParameters* parameters = new DetachedParameters{in_function, in_parameters};
    pthread_t thread;
    if (0 != pthread_create(&thread, &attributes, &DetachedThreadFunction, parameters))
    {
        // No thread started, so nobody else will delete the block.
        delete parameters;
        TOLVA_THROW(ProductException(tolva_wstring("ThreadCreationFailed")));
    }
}
