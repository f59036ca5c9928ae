// A condition variable that carries its own recursive mutex and counts its
// waiters and the notifications they have not yet taken.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaTypes.h"

#include <atomic>

namespace Tolva {
namespace Support {

#if defined(_WIN32)
// Room for a Win32 CONDITION_VARIABLE (one pointer).
struct tolva_condition_variable
{
    void* m_pointer;
};
#else
typedef pthread_cond_t tolva_condition_variable;
#endif

// Every call is made with the variable's own lock held exactly once
// (normally a CriticalSectionLock on the variable). A notification given
// while nobody waits is not kept.
class ConditionVariable : public CriticalSection
{
public:
    ConditionVariable();
    ~ConditionVariable() override;

    // Returns when this thread has taken a notification.
    void Wait() const;

    // 0 waits without limit and returns true; otherwise false when the time
    // ran out before a notification was taken.
    bool Wait(tolva_uint32 in_waitTimeInMiliSec) const;

    void Notify() const;
    void NotifyAll() const;

private:
    mutable tolva_condition_variable m_condVariable;
#if !defined(_WIN32)
    // A waiter counts itself under this mutex before it leaves the section
    // and sleeps on it; a notifier (holding the section) takes it to count
    // and signal, so no notification falls between leaving and sleeping.
    mutable pthread_mutex_t m_waitMutex;
#endif
    // Raised only with the section held, so a notifier (holding it) that
    // finds 0 has nobody to wake.
    mutable std::atomic<tolva_uint32> m_waitCount;
    mutable tolva_uint32 m_notifyCount;
};

} // namespace Support
} // namespace Tolva
