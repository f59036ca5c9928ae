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
#include <pthread.h>
#endif

namespace Tolva {
namespace Support {

#if !defined(_WIN32)
typedef pthread_mutex_t tolva_critical_section;
#endif

// The holding thread may enter again and must leave as often as it entered.
class CriticalSection
{
public:
    CriticalSection();
    virtual ~CriticalSection();

    // In line where it is a pthread mutex: every ODBC call enters some.
#if defined(_WIN32)
    void Enter() const;
    void Leave() const;
#else
    void Enter() const { pthread_mutex_lock(&m_criticalSection); }
    void Leave() const { pthread_mutex_unlock(&m_criticalSection); }
#endif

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
