// What a test does when a local test server it needs is not there: it
// fails, so that a run whose servers never started cannot pass. Only a run
// that asks for it (DOCODBC_SKIP_SERVER_TESTS=1) skips such tests instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace DocodbcTest {

// The variable a run sets to 1 to skip the tests whose server is missing.
constexpr const char* SKIP_SERVER_TESTS_VARIABLE = "DOCODBC_SKIP_SERVER_TESTS";

// Whether this run asked that tests without their server skip.
inline bool ServerTestsMaySkip()
{
    const char* value = std::getenv(SKIP_SERVER_TESTS_VARIABLE);
    return (nullptr != value) && (0 == std::strcmp(value, "1"));
}

} // namespace DocodbcTest

// Ends the test (or its SetUp) when in_available is false: a failure saying
// in_what is missing, or a skip when the run asked for one. For functions
// returning void, as GTEST_SKIP and GTEST_FAIL are.
#define DOCODBC_REQUIRE_SERVER(in_available, in_what)                                                   \
    do                                                                                                   \
    {                                                                                                    \
        if (!(in_available))                                                                             \
        {                                                                                                \
            if (::DocodbcTest::ServerTestsMaySkip())                                                     \
            {                                                                                            \
                GTEST_SKIP() << in_what << " (skipped: DOCODBC_SKIP_SERVER_TESTS=1)";                    \
            }                                                                                            \
            GTEST_FAIL() << in_what                                                                      \
                         << ": run the tests with ./dev test (DOCODBC_SKIP_SERVER_TESTS=1 skips them)";  \
        }                                                                                                \
    } while (false)
