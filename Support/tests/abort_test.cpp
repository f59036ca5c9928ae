// Tests of abort: TolvaAbort, CurrentExceptionMessageNoFail.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Tolva;
using namespace Tolva::Support;
using ::testing::KilledBySignal;

// Runs the aborting calls in child processes, because they end the process they run in, and
// matches what the child writes to standard error. The trace test sends the same line to a file
// and reads that file from the parent afterwards. The exception text helper returns normally, so
// it is tested in place, inside catch blocks where a current exception exists.
TEST(TolvaAbort, WritesOneLineWithTheStackAndAborts)
{
    ToolsTest::QuietTrace quiet;
    // A null function name prints as <UNKNOWN>, without the parentheses that follow a real name
    // such as Run().
    EXPECT_EXIT(tolva_abort(nullptr, "f", 12, "x=%d", 5), KilledBySignal(SIGABRT),
                "^tolva_abort\\(\\) called from <UNKNOWN> at f:12 for reason: x=5\nCurrent stack trace:\n");
    // The reason is formatted once: a %d that arrives inside an argument stays literal text.
    EXPECT_EXIT(tolva_abort("Run", "g.cpp", 3, "%s", "50% done %d"), KilledBySignal(SIGABRT),
                "^tolva_abort\\(\\) called from Run\\(\\) at g.cpp:3 for reason: 50% done %d\n");
    // TestBody is the method that the TEST macro generates around this code.
    EXPECT_EXIT(TOLVA_ASSERT(1 + 1 == 3), KilledBySignal(SIGABRT),
                "^tolva_abort\\(\\) called from TestBody\\(\\) at .*abort_test\\.cpp:[0-9]+ for reason: "
                "Assertion Failed: 1 \\+ 1 == 3\n");
    // Runs in the parent, so an assertion that aborted on a true condition would end the test
    // program.
    TOLVA_ASSERT(1 + 1 == 2);
}

TEST(TolvaAbort, LineAlsoGoesToTheTrace)
{
    ToolsTest::QuietTrace quiet;
    ToolsTest::TempDir dir;
    // The path carries no extension; the trace is read back from abort.log.
    const std::string value = "1n:" + dir.File("abort");
    setenv("TR4CE", value.c_str(), 1);
    quiet.Reset();
    // The variable is set before this check, and the check runs before the child starts.
    _tolva_trace_check();
    EXPECT_EXIT(tolva_abort(nullptr, "f", 1, "traced"), KilledBySignal(SIGABRT), "for reason: traced");
    unsetenv("TR4CE");
    const std::string trace = ToolsTest::ReadWholeFile(dir.File("abort.log"));
    EXPECT_NE(std::string::npos, trace.find("tolva_abort() called from <UNKNOWN> at f:1 for reason: traced")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Current stack trace:")) << trace;
    quiet.Reset();
    tolva_trace_mode = 0;
}

TEST(CurrentExceptionMessageNoFail, MessagesAndStaticTexts)
{
    try
    {
        throw std::runtime_error("broken pipe");
    }
    catch (...)
    {
        bool isStatic = true;
        // Starting from true shows that the call writes the flag; false means the caller has to
        // free the text.
        const char* message = tolva_getCurrentExceptionMessageNoFail(&isStatic);
        EXPECT_STREQ("broken pipe", message);
        EXPECT_FALSE(isStatic);
        free(const_cast<char*>(message));
    }
    try
    {
        throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "Key");
    }
    catch (...)
    {
        const char* message = tolva_getCurrentExceptionMessageNoFail(nullptr);
        // 37 is the length of the quoted prefix, so the rest of the message may vary.
        EXPECT_EQ(0, strncmp("Unformatted ErrorException: {Message=", message, 37));
        free(const_cast<char*>(message));
    }
    try
    {
        throw std::bad_alloc();
    }
    catch (...)
    {
        // Its what() text is a message like any other.
        bool isStatic = true;
        const char* message = tolva_getCurrentExceptionMessageNoFail(&isStatic);
        EXPECT_FALSE(isStatic);
        free(const_cast<char*>(message));
    }
}
