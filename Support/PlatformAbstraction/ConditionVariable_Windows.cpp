// A condition variable over a Win32 condition variable and the base's
// critical section; it counts its waiters and the notifications they have
// not yet taken, so that a spurious wake-up never ends a wait.
#include "Support/PlatformAbstraction/ConditionVariable.h"

#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "Support/PlatformAbstraction/Win32CriticalSection_Windows.h"
#include "Support/TolvaAbort.h"

#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

static_assert(sizeof(CONDITION_VARIABLE) == sizeof(tolva_condition_variable), "room for a CONDITION_VARIABLE");

namespace {

CONDITION_VARIABLE* AsWin32(tolva_condition_variable* in_variable)
{
    return reinterpret_cast<CONDITION_VARIABLE*>(in_variable);
}

[[noreturn]] void SleepFailed(DWORD in_error)
{
    TOLVA_ABORT("SleepConditionVariableCS() failed: (%u) %s", static_cast<unsigned>(in_error),
                GetLastErrorText(in_error).GetAsAnsiString(ENC_UTF8).c_str());
}

} // namespace

ConditionVariable::ConditionVariable() : m_waitCount(0), m_notifyCount(0)
{
    InitializeConditionVariable(AsWin32(&m_condVariable));
}

// A Win32 condition variable needs no destruction.
ConditionVariable::~ConditionVariable() = default;

void ConditionVariable::Wait() const
{
    ++m_waitCount;
    for (;;)
    {
        if (!SleepConditionVariableCS(AsWin32(&m_condVariable), Win32CriticalSection(GetMutex()), INFINITE))
        {
            SleepFailed(GetLastError());
        }
        if (0 != m_notifyCount)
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
    for (;;)
    {
        // Each sleep gets the whole time again.
        if (SleepConditionVariableCS(AsWin32(&m_condVariable), Win32CriticalSection(GetMutex()), in_waitTimeInMiliSec))
        {
            if (0 != m_notifyCount)
            {
                --m_waitCount;
                --m_notifyCount;
                return true;
            }
            continue;
        }
        const DWORD error = GetLastError();
        if (ERROR_TIMEOUT == error)
        {
            --m_waitCount;
            return false;
        }
        SleepFailed(error);
    }
}

void ConditionVariable::Notify() const
{
    if (m_notifyCount < m_waitCount)
    {
        ++m_notifyCount;
    }
    WakeConditionVariable(AsWin32(&m_condVariable));
}

void ConditionVariable::NotifyAll() const
{
    m_notifyCount = m_waitCount;
    WakeAllConditionVariable(AsWin32(&m_condVariable));
}
