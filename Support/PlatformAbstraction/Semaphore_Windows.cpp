// A process-local counting semaphore over a Win32 semaphore.
#include "Support/PlatformAbstraction/Semaphore.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

Semaphore::Semaphore()
{
    Init(0);
}

Semaphore::Semaphore(tolva_uint32 in_initialValue)
{
    // The maximum is the largest LONG, so a value that passes this check cannot turn negative in
    // Init's cast.
    if (SEMAPHORE_MAX_VALUE < in_initialValue)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SEM_MAX_VALUE)));
    }
    Init(in_initialValue);
}

void Semaphore::Init(tolva_uint32 in_initialValue)
{
    // Without a name no other process can open the semaphore by name, and the null security
    // attributes make the handle non-inheritable.
    m_semaphore = CreateSemaphoreW(nullptr, static_cast<LONG>(in_initialValue), SEMAPHORE_MAX_VALUE, nullptr);
    if (nullptr == m_semaphore)
    {
        std::vector<tolva_wstring> params{GetLastErrorText()};
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SEM_INIT), params));
    }
}

Semaphore::~Semaphore()
{
    CloseHandle(m_semaphore);
}

// Fails only when the count would pass the maximum.
void Semaphore::Up() const
{
    // A refused release leaves the count as it was, so the semaphore stays usable after the
    // exception.
    if (!ReleaseSemaphore(m_semaphore, 1, nullptr))
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SEM_MAX_VALUE)));
    }
}

bool Semaphore::Down() const
{
    WaitForSingleObject(m_semaphore, INFINITE);
    return true;
}

bool Semaphore::Down(tolva_uint32 in_msTimeout) const
{
    // A timeout of 0xFFFFFFFF equals INFINITE and waits without limit.
    return WAIT_OBJECT_0 == WaitForSingleObject(m_semaphore, in_msTimeout);
}

bool Semaphore::TryDown() const
{
    // A zero timeout tests the count and returns at once, taking a unit if there is one.
    return Down(0);
}
