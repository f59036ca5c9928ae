// Tests of the floating-point guard every exported function runs under.
#include "ODBC/CInterface/FPExceptionDisabler.h"

#include <gtest/gtest.h>

#include <fenv.h>

using Tolva::ODBC::FPExceptionDisabler;

namespace {

// A division the compiler cannot fold: raises FE_DIVBYZERO.
double DivideByZero()
{
    volatile double zero = 0.0;
    volatile double one = 1.0;
    return one / zero;
}

// Leaves the thread with every trap masked and no flag raised.
struct CleanEnvironment
{
    CleanEnvironment() { Reset(); }
    ~CleanEnvironment() { Reset(); }
    static void Reset()
    {
#if defined(__GLIBC__)
        fedisableexcept(FE_ALL_EXCEPT);
#endif
        feclearexcept(FE_ALL_EXCEPT);
    }
};

} // namespace

// A caller that enabled a trap and holds a raised flag: the call runs in
// non-stop mode (its division by zero does not trap), and afterwards the
// caller has exactly its own flags and traps back, not the call's.
TEST(FPGuard, ACallerWithATrapEnabledGetsItsEnvironmentBack)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "traps are enabled through glibc";
#else
    CleanEnvironment clean;
    struct Case
    {
        int m_trap;
        int m_callerFlags;
    } cases[] = {{FE_DIVBYZERO, FE_INEXACT}, {FE_DIVBYZERO | FE_INVALID, FE_UNDERFLOW}, {FE_OVERFLOW, FE_INEXACT}};
    for (const Case& c : cases)
    {
        CleanEnvironment::Reset();
        feraiseexcept(c.m_callerFlags);
        ASSERT_NE(-1, feenableexcept(c.m_trap));
        {
            FPExceptionDisabler guard;
            EXPECT_EQ(0, fegetexcept()) << "traps masked inside the call";
            DivideByZero();
            EXPECT_NE(0, fetestexcept(FE_DIVBYZERO));
        }
        EXPECT_EQ(c.m_trap, fegetexcept());
        EXPECT_EQ(c.m_callerFlags, fetestexcept(FE_ALL_EXCEPT));
        CleanEnvironment::Reset();
    }
#endif
}

// With every trap masked nothing can trap, and the guard leaves the
// environment alone: masks stay masked and the caller's flags stay raised.
TEST(FPGuard, ACallerWithEveryTrapMaskedKeepsItsFlags)
{
    CleanEnvironment clean;
    feraiseexcept(FE_INEXACT);
    {
        FPExceptionDisabler guard;
        EXPECT_NE(0, fetestexcept(FE_INEXACT));
    }
#if defined(__GLIBC__)
    EXPECT_EQ(0, fegetexcept());
#endif
    EXPECT_NE(0, fetestexcept(FE_INEXACT));
}
