// A recursive mutex over a Win32 critical section, and its scope guard.
#include "Support/PlatformAbstraction/CriticalSection.h"

#include "Support/PlatformAbstraction/Win32CriticalSection_Windows.h"

#include <windows.h>

using namespace Tolva::Support;

static_assert(sizeof(CRITICAL_SECTION) <= sizeof(tolva_critical_section), "room for a CRITICAL_SECTION");
static_assert(alignof(CRITICAL_SECTION) <= alignof(tolva_critical_section), "alignment of a CRITICAL_SECTION");

// A Win32 critical section is recursive by nature.
CriticalSection::CriticalSection()
{
    InitializeCriticalSection(Win32CriticalSection(&m_criticalSection));
}

CriticalSection::~CriticalSection()
{
    DeleteCriticalSection(Win32CriticalSection(&m_criticalSection));
}

void CriticalSection::Enter() const
{
    EnterCriticalSection(Win32CriticalSection(&m_criticalSection));
}

void CriticalSection::Leave() const
{
    LeaveCriticalSection(Win32CriticalSection(&m_criticalSection));
}
