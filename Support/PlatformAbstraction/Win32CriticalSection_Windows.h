// The Win32 critical section inside a tolva_critical_section's storage,
// shared by the mutex and the condition variable that sleeps on it.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"

#include <windows.h>

namespace Tolva {
namespace Support {

inline CRITICAL_SECTION* Win32CriticalSection(tolva_critical_section* in_section)
{
    return reinterpret_cast<CRITICAL_SECTION*>(in_section->m_storage);
}

} // namespace Support
} // namespace Tolva
