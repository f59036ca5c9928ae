// A recursive mutex and its scope guard.
#pragma once

#include <pthread.h>

namespace Tolva {
namespace Support {

typedef pthread_mutex_t tolva_critical_section;

// The holding thread may enter again and must leave as often as it entered.
class CriticalSection
{
public:
    CriticalSection();
    virtual ~CriticalSection();

    void Enter() const;
    void Leave() const;

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

protected:
    // The system mutex, for the condition variable's wait.
    tolva_critical_section* GetMutex() const { return &m_criticalSection; }

private:
    mutable tolva_critical_section m_criticalSection;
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
