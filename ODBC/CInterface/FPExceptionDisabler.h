// Shields the caller's floating-point environment for one call: when the
// caller enters with an exception flag raised and a trap enabled, its
// environment is saved, the call runs in non-stop mode, and the flags and
// masks it had are put back afterwards. With every trap masked (the usual
// environment) no operation of the driver can trap, and the saving and
// restoring, which cost more than many a call, are left out.
#pragma once

#include <atomic>
#include <fenv.h>

namespace Tolva {
namespace ODBC {

class FPExceptionDisabler
{
public:
    FPExceptionDisabler();
    ~FPExceptionDisabler();

    // Off from the next call on when the driver setting says so.
    static std::atomic<bool> s_enabled;

private:
    // Some floating-point exception traps (where the platform tells).
    static bool AnyTrapEnabled();

    FPExceptionDisabler(const FPExceptionDisabler&) = delete;
    FPExceptionDisabler& operator=(const FPExceptionDisabler&) = delete;

    fenv_t m_savedEnvironment;
    bool m_isActive;
    bool m_mustRestore;

    static std::atomic<bool> s_behaviourLogged;
};

} // namespace ODBC
} // namespace Tolva
