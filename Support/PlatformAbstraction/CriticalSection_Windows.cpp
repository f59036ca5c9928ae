// A recursive mutex over a Win32 critical section, and its scope guard.
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <windows.h>

using namespace Tolva::Support;

static_assert(sizeof(CRITICAL_SECTION) <= sizeof(tolva_critical_section), "room for a CRITICAL_SECTION");
static_assert(alignof(CRITICAL_SECTION) <= alignof(tolva_critical_section), "alignment of a CRITICAL_SECTION");

namespace {

CRITICAL_SECTION* AsWin32(tolva_critical_section* in_section)
{
    return reinterpret_cast<CRITICAL_SECTION*>(in_section->m_storage);
}

} // namespace

// A Win32 critical section is recursive by nature.
CriticalSection::CriticalSection()
{
    InitializeCriticalSection(AsWin32(&m_criticalSection));
}

CriticalSection::~CriticalSection()
{
    DeleteCriticalSection(AsWin32(&m_criticalSection));
}

void CriticalSection::Enter() const
{
    EnterCriticalSection(AsWin32(&m_criticalSection));
}

void CriticalSection::Leave() const
{
    LeaveCriticalSection(AsWin32(&m_criticalSection));
}
