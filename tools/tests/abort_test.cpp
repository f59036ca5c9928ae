// Tests of abort: AbortReport, AbortDie.
#include "helpers.h"

#include "tools/tools.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Tolva;
using ToolsTest::ReadWholeFile;
using ToolsTest::TempDir;
using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

namespace {

// Checks how the process ends, and what it prints, when an assertion fails or when TABORT or die
// is called. Each fatal call runs inside EXPECT_EXIT, in a child process whose exit status and
// stderr are compared, so the test itself survives. This helper stands for a message argument that
// throws while it is evaluated.
const char* Unprintable()
{
    throw std::runtime_error("cannot say");
}

} // namespace

TEST(AbortReport, FailedAssertionWritesHeaderMessageStackAndAborts)
{
    ToolsTest::QuietTrace quiet;
    // TestBody is the method that googletest's TEST macro puts the body into, so it is the
    // function name expected in the report.
    EXPECT_EXIT(TASSERT(1 + 1 == 3), KilledBySignal(SIGABRT),
                "^TABORT called at TestBody:[0-9]+ in .*abort_test\\.cpp: \n\n"
                "Assertion failed: 1 \\+ 1 == 3\n"
                "Current stack trace:\n\tat ");
    TASSERT(1 + 1 == 2); // a true assertion is silent
}

TEST(AbortReport, OwnFormats)
{
    ToolsTest::QuietTrace quiet;
    EXPECT_EXIT(TABORT("Invalid length: %u", 7u), KilledBySignal(SIGABRT),
                "^TABORT called at TestBody:[0-9]+ in .*: \n\nInvalid length: 7\nCurrent stack trace:\n");
    EXPECT_EXIT(TABORT_NOTR4CE("quiet %s", "report"), KilledBySignal(SIGABRT), "\n\nquiet report\n");
}

TEST(AbortReport, MessageThatCannotBeEvaluatedStillReportsAndAborts)
{
    ToolsTest::QuietTrace quiet;
    // The expected text holds the source of the arguments, since their values cannot be had. An
    // exception escaping from the statement would fail the death test.
    EXPECT_EXIT(TABORT("%s", Unprintable()), KilledBySignal(SIGABRT),
                "^TABORT called at TestBody:[0-9]+ in .*: "
                "Exception occurred while attempting to print/trace \\[\"%s\", Unprintable\\(\\)\\]\n"
                "Current stack trace:\n");
}

// The report also reaches the trace, message and stack, unless told not to.
// The death-test child reads TR4CE again after fork, so the trace is set up
// from the environment.
TEST(AbortReport, ReportGoesToTheTrace)
{
    ToolsTest::QuietTrace quiet;
    TempDir dir;
    const std::string value = "1n:" + dir.File("abort");
    // Must be set before the check below and before the child starts, because the child inherits
    // the environment.
    setenv("TR4CE", value.c_str(), 1);
    quiet.Reset();
    _tolva_trace_check();

    const int answer = 41;
    EXPECT_EXIT(TASSERT(answer == 42), KilledBySignal(SIGABRT), "Assertion failed");
    // The child has died by now, so this finds only what reached the file before the abort.
    std::string text = ReadWholeFile(dir.File("abort.log"));
    EXPECT_TRUE(std::string::npos != text.find("TestBody:")) << text;
    EXPECT_TRUE(std::string::npos != text.find("\tAssertion failed: answer == 42\n")) << text;
    EXPECT_TRUE(std::string::npos != text.find("\tCurrent stack trace:\n\tat ")) << text;

    EXPECT_EXIT(TABORT_NOTR4CE("not traced"), KilledBySignal(SIGABRT), "not traced");
    text = ReadWholeFile(dir.File("abort.log"));
    EXPECT_EQ(std::string::npos, text.find("not traced")) << text;

    // The trace mode is global to the process and would carry over into later tests.
    quiet.Reset();
    tolva_trace_mode = 0;
}

TEST(AbortDie, MessageProgramNameAndErrno)
{
    struct Case
    {
        std::function<void()> run;
        const char* pattern;
    };
    const Case cases[] = {
        {[] { die("plain %d", 5); }, "^plain 5\n$"},
        {[] { errno = ENOENT; die(":%s failed:", "open"); }, "^tools_tests:open failed: ENOENT\n$"},
        {[] { errno = EPERM; die("no name:"); }, "^no name: EPERM\n$"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EXIT(c.run(), ExitedWithCode(1), c.pattern);
    }
}
