// A joinable worker thread: a subclass supplies the body and, when it can be asked to finish early, a stop hook.
// How a thread is started and joined is ThreadPlatform's.
#include "Support/PlatformAbstraction/Threading/Thread.h"

#include "Support/TolvaAbort.h"
#include "tools/tools.h"

using namespace Tolva;
using namespace Tolva::Support;

Thread::Thread(INotifiable* in_notifiable)
    : m_thread(), m_notifiable(in_notifiable), m_isJoining(false), m_isRunning(false)
{
}

Thread::~Thread()
{
    Join();
}

void Thread::Execute()
{
    try
    {
        DoExecute();
    }
    catch (...)
    {
        TR4CE(1, "Thread body ended with an exception: %s", tolva_getCurrentExceptionMessageNoFail(nullptr));
    }
    INotifiable* notifiable;
    {
        CriticalSectionLock lock(m_criticalSection);
        m_isRunning = false;
        notifiable = m_notifiable;
    }
    if (nullptr != notifiable)
    {
        notifiable->Notify();
    }
}

void Thread::Stop()
{
    CriticalSectionLock lock(m_criticalSection);
    if (m_isRunning)
    {
        DoStop();
        m_isRunning = false;
    }
}

bool Thread::IsRunning() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_isRunning;
}
