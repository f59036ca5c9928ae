// A condition variable that carries its own recursive mutex and counts its waiters and the notifications they have.
#include "Support/PlatformAbstraction/ConditionVariable.h"

#include "Support/PlatformAbstraction/Deadline.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cerrno>
#include <cstring>
#include <new>

using namespace Tolva;
using namespace Tolva::Support;

ConditionVariable::ConditionVariable() : m_waitCount(0), m_notifyCount(0)
{
    if (0 != pthread_cond_init(&m_condVariable, nullptr))
    {
        TR4CE(1, "pthread_cond_init() failed:");
        // The base destructor releases the mutex as the exception unwinds.
        throw std::bad_alloc();
    }
}

ConditionVariable::~ConditionVariable()
{
    TOLVA_ASSERT(!pthread_cond_destroy(&m_condVariable));
}

void ConditionVariable::Wait() const
{
    ++m_waitCount;
    for (;;)
    {
        const int rc = pthread_cond_wait(&m_condVariable, GetMutex());
        if (0 != rc)
        {
            TOLVA_ABORT("pthread_cond_wait() failed: (%d) %s", rc, strerror(rc));
        }
        if (0 < m_notifyCount)
        {
            --m_waitCount;
            --m_notifyCount;
            return;
        }
    }
}

bool ConditionVariable::Wait(tolva_uint32 in_waitTimeInMiliSec) const
{
    if (0 == in_waitTimeInMiliSec)
    {
        Wait();
        return true;
    }
    ++m_waitCount;
    const timespec deadline = MakeDeadline(in_waitTimeInMiliSec);
    for (;;)
    {
        const int rc = pthread_cond_timedwait(&m_condVariable, GetMutex(), &deadline);
        if (0 < m_notifyCount)
        {
            // A notification that came with the time-out still counts as taken.
            --m_waitCount;
            --m_notifyCount;
            return true;
        }
        if (ETIMEDOUT == rc)
        {
            --m_waitCount;
            return false;
        }
        if (0 != rc)
        {
            TOLVA_ABORT("pthread_cond_timedwait() failed: (%d) %s", rc, strerror(rc));
        }
    }
}

void ConditionVariable::Notify() const
{
    if (m_notifyCount < m_waitCount)
    {
        ++m_notifyCount;
    }
    TOLVA_ASSERT(!pthread_cond_signal(&m_condVariable));
}

void ConditionVariable::NotifyAll() const
{
    m_notifyCount = m_waitCount;
    TOLVA_ASSERT(!pthread_cond_broadcast(&m_condVariable));
}
