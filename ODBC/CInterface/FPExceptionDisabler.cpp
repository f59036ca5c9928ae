// Shields the caller's floating-point environment for one call.
#include "ODBC/CInterface/FPExceptionDisabler.h"

#include "tools/tools.h"

#include <cerrno>
#include <cstring>

namespace Tolva {
namespace ODBC {

std::atomic<bool> FPExceptionDisabler::s_enabled{true};
std::atomic<bool> FPExceptionDisabler::s_behaviourLogged{false};

bool FPExceptionDisabler::AnyTrapEnabled()
{
#if defined(__GLIBC__)
    return 0 != fegetexcept();
#else
    return true;
#endif
}

FPExceptionDisabler::FPExceptionDisabler()
    : m_isActive(s_enabled.load(std::memory_order_relaxed)), m_mustRestore(false)
{
    // The environment is read only where it was saved.
    if (m_isActive && (0 != fetestexcept(FE_ALL_EXCEPT)) && AnyTrapEnabled())
    {
        errno = 0;
        if (0 == feholdexcept(&m_savedEnvironment))
        {
            m_mustRestore = true;
        }
        else
        {
            TR4CE(1, "feholdexcept failed: %s", std::strerror(errno));
        }
    }
    // A plain read first: the exchange, a locked write, happens once.
    if (m_isActive && !s_behaviourLogged.load(std::memory_order_relaxed) && !s_behaviourLogged.exchange(true))
    {
        TR4CE(1, "FPExceptionDisabler enabled.");
    }
}

FPExceptionDisabler::~FPExceptionDisabler()
{
    if (!m_isActive || !m_mustRestore)
    {
        return;
    }
    errno = 0;
    if (0 != feclearexcept(FE_ALL_EXCEPT))
    {
        TR4CE(1, "feclearexcept(FE_ALL_EXCEPT) failed: %s", std::strerror(errno));
    }
    errno = 0;
    if (0 != feupdateenv(&m_savedEnvironment))
    {
        TR4CE(1, "feupdateenv() failed: %s", std::strerror(errno));
    }
}

} // namespace ODBC
} // namespace Tolva
