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

namespace {

// Holds the wait mutex for its lifetime.
class WaitMutexLock
{
public:
    explicit WaitMutexLock(pthread_mutex_t& io_mutex) : m_mutex(io_mutex) { pthread_mutex_lock(&m_mutex); }
    ~WaitMutexLock() { pthread_mutex_unlock(&m_mutex); }

    WaitMutexLock(const WaitMutexLock&) = delete;
    WaitMutexLock& operator=(const WaitMutexLock&) = delete;

private:
    pthread_mutex_t& m_mutex;
};

} // namespace

ConditionVariable::ConditionVariable() : m_waitCount(0), m_notifyCount(0)
{
    if (0 != pthread_mutex_init(&m_waitMutex, nullptr))
    {
        TR4CE(1, "pthread_mutex_init() failed:");
        throw std::bad_alloc();
    }
    if (0 != pthread_cond_init(&m_condVariable, nullptr))
    {
        TR4CE(1, "pthread_cond_init() failed:");
        pthread_mutex_destroy(&m_waitMutex);
        // The base destructor releases the section as the exception unwinds.
        throw std::bad_alloc();
    }
}

ConditionVariable::~ConditionVariable()
{
    TOLVA_ASSERT(!pthread_cond_destroy(&m_condVariable));
    pthread_mutex_destroy(&m_waitMutex);
}

void ConditionVariable::Wait() const
{
    {
        WaitMutexLock lock(m_waitMutex);
        ++m_waitCount;
        Leave();
        for (;;)
        {
            const int rc = pthread_cond_wait(&m_condVariable, &m_waitMutex);
            if (0 != rc)
            {
                TOLVA_ABORT("pthread_cond_wait() failed: (%d) %s", rc, strerror(rc));
            }
            if (0 < m_notifyCount)
            {
                --m_waitCount;
                --m_notifyCount;
                break;
            }
        }
    }
    Enter();
}

bool ConditionVariable::Wait(tolva_uint32 in_waitTimeInMiliSec) const
{
    if (0 == in_waitTimeInMiliSec)
    {
        Wait();
        return true;
    }
    const timespec deadline = MakeDeadline(in_waitTimeInMiliSec);
    bool notified = false;
    {
        WaitMutexLock lock(m_waitMutex);
        ++m_waitCount;
        Leave();
        for (;;)
        {
            const int rc = pthread_cond_timedwait(&m_condVariable, &m_waitMutex, &deadline);
            if (0 < m_notifyCount)
            {
                // A notification that came with the time-out still counts as taken.
                --m_waitCount;
                --m_notifyCount;
                notified = true;
                break;
            }
            if (ETIMEDOUT == rc)
            {
                --m_waitCount;
                break;
            }
            if (0 != rc)
            {
                TOLVA_ABORT("pthread_cond_timedwait() failed: (%d) %s", rc, strerror(rc));
            }
        }
    }
    Enter();
    return notified;
}

// A waiter counts itself while it holds the section, as the notifier does
// now; without waiters there is nothing to wake and nothing to keep.
void ConditionVariable::Notify() const
{
    if (0 == m_waitCount.load(std::memory_order_relaxed))
    {
        return;
    }
    WaitMutexLock lock(m_waitMutex);
    if (m_notifyCount < m_waitCount)
    {
        ++m_notifyCount;
    }
    TOLVA_ASSERT(!pthread_cond_signal(&m_condVariable));
}

void ConditionVariable::NotifyAll() const
{
    if (0 == m_waitCount.load(std::memory_order_relaxed))
    {
        return;
    }
    WaitMutexLock lock(m_waitMutex);
    m_notifyCount = m_waitCount;
    TOLVA_ASSERT(!pthread_cond_broadcast(&m_condVariable));
}
