// A recursive mutex and its scope guard.
#pragma once

#if defined(_WIN32)
namespace Tolva {
namespace Support {
// Room for a Win32 CRITICAL_SECTION, so that this header needs no
// <windows.h> (CriticalSection_Windows.cpp checks size and alignment).
struct tolva_critical_section
{
    alignas(void*) unsigned char m_storage[sizeof(void*) == 8 ? 40 : 24];
};
} // namespace Support
} // namespace Tolva
#else
#include <atomic>
#include <pthread.h>
#endif

namespace Tolva {
namespace Support {

// The holding thread may enter again and must leave as often as it entered.
class CriticalSection
{
public:
    CriticalSection();
    virtual ~CriticalSection();

#if defined(_WIN32)
    void Enter() const;
    void Leave() const;
#else
    // In line: every ODBC call enters some, SQLGetData once per cell. A
    // re-entry is the owner test alone; a first entry one compare-and-swap
    // when nobody holds the section (a three-state mutex: free, held, held
    // with sleepers; only a sleeper costs a system lock).
    void Enter() const
    {
        const pthread_t self = pthread_self();
        if (pthread_equal(m_owner.load(std::memory_order_relaxed), self))
        {
            ++m_depth;
            return;
        }
        int expected = FREE;
        if (!m_state.compare_exchange_strong(expected, HELD, std::memory_order_acquire, std::memory_order_relaxed))
        {
            EnterContended();
        }
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }

    void Leave() const
    {
        if (0 != --m_depth)
        {
            return;
        }
        m_owner.store(pthread_t(), std::memory_order_relaxed);
        if (SLEEPERS == m_state.exchange(FREE, std::memory_order_release))
        {
            WakeOne();
        }
    }
#endif

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

#if defined(_WIN32)
protected:
    // The system section, for the condition variable's wait.
    tolva_critical_section* GetMutex() const { return &m_criticalSection; }

private:
    mutable tolva_critical_section m_criticalSection;
#else
private:
    enum : int
    {
        FREE = 0,
        HELD = 1,
        SLEEPERS = 2
    };

    void EnterContended() const;
    void WakeOne() const;

    mutable std::atomic<int> m_state;
    // Written only by the holder: no other thread ever reads its own id here.
    mutable std::atomic<pthread_t> m_owner;
    mutable unsigned m_depth;
#if !defined(__linux__)
    // Where a thread that found the section held sleeps (on Linux a futex
    // on the state).
    mutable pthread_mutex_t m_sleepMutex;
    mutable pthread_cond_t m_sleepCondition;
#endif
#endif
};

// Enters the section for the guard's lifetime.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(const CriticalSection& in_criticalSection) : m_criticalSection(in_criticalSection)
    {
        m_criticalSection.Enter();
    }

    ~CriticalSectionLock() { m_criticalSection.Leave(); }

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    const CriticalSection& m_criticalSection;
};

} // namespace Support
} // namespace Tolva
