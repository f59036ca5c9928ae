// A recursive mutex and its scope guard.
#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Support/TolvaAbort.h"

#include <cerrno>
#include <cstring>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using namespace Tolva::Support;

#if defined(__linux__)

namespace {

int* FutexWord(std::atomic<int>& io_state)
{
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "a futex word");
    return reinterpret_cast<int*>(&io_state);
}

} // namespace

CriticalSection::CriticalSection() : m_state(FREE), m_owner(pthread_t()), m_depth(0)
{
}

CriticalSection::~CriticalSection()
{
}

// Marks the section as having sleepers and sleeps while it stays so; the
// kernel tests the word as it puts the thread to sleep, so no wake-up is
// lost between the test and the sleep.
void CriticalSection::EnterContended() const
{
    int state = m_state.exchange(SLEEPERS, std::memory_order_acquire);
    while (FREE != state)
    {
        const long rc = syscall(SYS_futex, FutexWord(m_state), FUTEX_WAIT_PRIVATE, SLEEPERS, nullptr, nullptr, 0);
        if ((0 != rc) && (EAGAIN != errno) && (EINTR != errno))
        {
            TOLVA_ABORT("futex wait failed: (%d) %s", errno, std::strerror(errno));
        }
        state = m_state.exchange(SLEEPERS, std::memory_order_acquire);
    }
}

void CriticalSection::WakeOne() const
{
    syscall(SYS_futex, FutexWord(m_state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

#else

CriticalSection::CriticalSection() : m_state(FREE), m_owner(pthread_t()), m_depth(0)
{
    const int res = pthread_mutex_init(&m_sleepMutex, nullptr);
    TOLVA_ASSERT(0 == res);
    const int condRes = pthread_cond_init(&m_sleepCondition, nullptr);
    TOLVA_ASSERT(0 == condRes);
}

CriticalSection::~CriticalSection()
{
    pthread_cond_destroy(&m_sleepCondition);
    pthread_mutex_destroy(&m_sleepMutex);
}

// Marks the section as having sleepers and sleeps until it is left; the
// state is tested under the sleep mutex, which the leaving thread takes to
// wake, so no wake-up is lost between the test and the sleep.
void CriticalSection::EnterContended() const
{
    int state = m_state.exchange(SLEEPERS, std::memory_order_acquire);
    while (FREE != state)
    {
        pthread_mutex_lock(&m_sleepMutex);
        while (SLEEPERS == m_state.load(std::memory_order_relaxed))
        {
            const int rc = pthread_cond_wait(&m_sleepCondition, &m_sleepMutex);
            if (0 != rc)
            {
                TOLVA_ABORT("pthread_cond_wait() failed: (%d) %s", rc, std::strerror(rc));
            }
        }
        pthread_mutex_unlock(&m_sleepMutex);
        state = m_state.exchange(SLEEPERS, std::memory_order_acquire);
    }
}

void CriticalSection::WakeOne() const
{
    pthread_mutex_lock(&m_sleepMutex);
    pthread_cond_signal(&m_sleepCondition);
    pthread_mutex_unlock(&m_sleepMutex);
}

#endif
