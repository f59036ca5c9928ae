// The cases scripts/gtest_run.py's self-test runs, one at a time by filter:
// a run that completes, and three that do not (a crash, an early exit with
// status 0 and a hang, which ctest's time limit ends); and a test that needs
// a server, which fails without one unless the run asks to skip it.
#include "testing/support/TestServers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

TEST(Probe, Passes)
{
    EXPECT_EQ(2, 1 + 1);
}

TEST(Probe, Crashes)
{
    std::abort();
}

TEST(Probe, ExitsEarly)
{
    // What a process that ends inside a test looks like to ctest: status 0
    // and no summary (Wine ends a thread's stack overflow so).
    std::_Exit(0);
}

TEST(Probe, Hangs)
{
    // Waits for a value nobody sets.
    std::promise<void> never;
    never.get_future().wait();
}

TEST(Probe, NeedsServer)
{
    const char* uri = std::getenv("DOCODBC_TEST_URI_JAVA");
    DOCODBC_REQUIRE_SERVER((nullptr != uri) && ('\0' != *uri), "no test server (DOCODBC_TEST_URI_JAVA)");
}
