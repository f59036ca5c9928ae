// Tests of trace: TraceConfigTest, TraceLine, TraceStack, TraceDump, TracePrvec, TraceThrow, TraceIdentity.
#include "helpers.h"

#include "tools/enum.h"
#include "tools/plat.h"
#include "tools/tools.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Tolva;
using ToolsTest::CountOf;
using ToolsTest::Literal;
using ToolsTest::Matches;
using ToolsTest::ReadWholeFile;
using ToolsTest::TempDir;
using ToolsTest::TraceCapture;

namespace {

// Tests tracing through what it leaves behind: the mode word, file name and stream it sets, and
// the exact text it writes. The configuration tests pass a value to _tolva_trace_check and look at
// tolva_trace_mode, tolva_trace_filename and tolva_trace_file; the tests of lines, stacks, dumps
// and columns set a mode through TraceCapture, trace, and compare the captured text. These
// globals, errno, the TR4CE variable and the SIGPROF handler belong to the whole process, so cases
// reset them or keep a capture within a scope. The last tests cover thread and module names and
// locks on whole files.
const char* const s_file = "/src/dir/file.cpp";

std::string Pid()
{
    return std::to_string(getpid());
}


// Configures from a value against a clean state; the state and TR4CE are put
// back afterwards.
class TraceConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { m_quiet.Reset(); }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the trace is reset while m_dir still
        // exists.
        m_quiet.Reset();
        tolva_trace_mode = 0;
        unsetenv("TR4CE");
    }

    ToolsTest::QuietTrace m_quiet;
    TempDir m_dir;
};

} // namespace

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------

TEST_F(TraceConfigTest, ValuesThatLeaveTheTraceOff)
{
    const std::string offFile = m_dir.File("off");
    // None of these starts with a nonzero number, and flag letters or a file name alone do not
    // switch tracing on. In "  x3" a letter stands before the digit, so the 3 is not taken as the
    // level.
    const std::string values[] = {"0", "", "fsT", "f:" + offFile, "0fT:" + offFile, "  x3"};
    for (const std::string& value : values)
    {
        // A file that is already open survives a second configuration, so each value needs a clean
        // state.
        m_quiet.Reset();
        _tolva_trace_check(value.c_str());
        EXPECT_EQ(0, tolva_trace_mode) << value;
        EXPECT_EQ(nullptr, tolva_trace_file) << value;
    }
    // Neither spelling of the name may exist: a value that leaves tracing off must not create its
    // file.
    EXPECT_NE(0, access((offFile + ".log").c_str(), F_OK));
    EXPECT_NE(0, access(offFile.c_str(), F_OK));

    m_quiet.Reset();
    // Called without a value, the check turns to the environment; an unset variable also means
    // off.
    unsetenv("TR4CE");
    _tolva_trace_check();
    EXPECT_EQ(0, tolva_trace_mode);
}

TEST_F(TraceConfigTest, WordAndFileFromValue)
{
    struct Case
    {
        std::string value;
        int word;
        std::string file; // empty: stderr
    };
    const std::string dir = m_dir.Path();
    // A value is a number, then flag letters, then ':' and a file name. The number may carry flag
    // bits itself: 260 is 256 + 4, so level 4 with TRACE_FLUSH, and 16385 is 16384 + 1. A leading
    // blank and '+' are accepted, and the unknown letters x, y, z and q are passed over. ".log" is
    // added unless the name already ends in it in upper, lower or mixed case.
    const Case cases[] = {
        {"3", 3, ""},
        {"5fTt:" + dir + "/run", 5 | TRACE_FLUSH | TRACE_TIME | TRACE_THREAD, dir + "/run.log"},
        {"2:" + dir + "/upper.LOG", 2, dir + "/upper.LOG"},
        {"2:" + dir + "/mixed.Log", 2, dir + "/mixed.Log"},
        {"2:" + dir + "/log", 2, dir + "/log.log"},
        {"260", 4 | TRACE_FLUSH, ""},
        {"16385", 1 | TRACE_TAB, ""},
        {" +7nxyzq", 7 | TRACE_NOFILE, ""},
        {"2spm", 2 | TRACE_SECONDS | TRACE_PID | TRACE_MODULE, ""},
        // Locked writing needs a file.
        {"2l", 2, ""},
        {"2l:" + dir + "/locked", 2 | TRACE_LOCKED, dir + "/locked.log"},
        // Letters after the ':' belong to the name.
        {"1:" + dir + "/fTt", 1, dir + "/fTt.log"},
        // An empty name is no name.
        {"3:", 3, ""},
    };
    for (const Case& c : cases)
    {
        m_quiet.Reset();
        ::testing::internal::CaptureStderr();
        _tolva_trace_check(c.value.c_str());
        // The capture has to end in each round before the next one begins; the start line is in it
        // when no file was named.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.word, tolva_trace_mode) << c.value;
        EXPECT_EQ(c.file, tolva_trace_filename) << c.value;
        ASSERT_NE(nullptr, tolva_trace_file) << c.value;
        // Compares two truth values: the stream is stderr exactly when no file name is expected.
        EXPECT_EQ(c.file.empty(), stderr == tolva_trace_file) << c.value;
        EXPECT_NE(0.0, trace_start);

        const std::string start = c.file.empty() ? err : ReadWholeFile(c.file);
        // The start line shows the time and thread id even for values without the T and t flags,
        // such as "3". Literal is applied because a value may hold characters with a meaning in a
        // pattern, such as '+' and '.'.
        EXPECT_TRUE(Matches(start, "_tolva_trace_check:[0-9]+\tStarting to trace with TR4CE=\"" +
                                       Literal(c.value) +
                                       "\" from PID=" + Pid() + " and Module=tools_tests\t" +
                                       " [0-9]{2}:[0-9]{2}:[0-9]{2} tid:[0-9]+\n"))
            << c.value << ": " << start;
    }
}

// Names of up to three characters get ".log" even when they spell "log".
TEST_F(TraceConfigTest, ShortNamesAreRelativeToTheCurrentDirectory)
{
    char previous[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    // The current directory belongs to the whole process, so it is saved first and set back at the
    // end.
    ASSERT_EQ(0, chdir(m_dir.Path().c_str()));
    // ".log" has four characters and counts as having its ending already; "log" does not and
    // becomes "log.log".
    const std::pair<const char*, const char*> cases[] = {{"1:log", "log.log"}, {"1:.log", ".log"}, {"1:ab", "ab.log"}};
    for (const auto& c : cases)
    {
        m_quiet.Reset();
        _tolva_trace_check(c.first);
        EXPECT_EQ(c.second, tolva_trace_filename) << c.first;
        EXPECT_EQ(0, access(c.second, F_OK)) << c.first;
    }
    // The checks in the loop do not leave the test on failure, so this line is reached after any
    // mismatch.
    ASSERT_EQ(0, chdir(previous));
}

TEST_F(TraceConfigTest, UnopenableFileRevertsToStderr)
{
    // The directory "missing" is never created, so opening fails with ENOENT.
    const std::string value = "1:" + m_dir.File("missing/run");
    ::testing::internal::CaptureStderr();
    _tolva_trace_check(value.c_str());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(stderr, tolva_trace_file);
    EXPECT_EQ("", tolva_trace_filename);
    // Position 0 shows that the failure is reported before the start line.
    EXPECT_EQ(0u, err.find("Failed to open \"" + m_dir.File("missing/run.log") +
                           "\" for TR4CE, reverting to stderr: ENOENT\n"))
        << err;
    EXPECT_EQ(1u, CountOf(err, "Starting to trace with TR4CE="));
    // The last line from _tolva_trace_check must be the note about stderr, so the search runs from
    // the end.
    EXPECT_TRUE(Matches(err.substr(err.rfind("_tolva_trace_check:")),
                        "_tolva_trace_check:[0-9]+\tFailed to open trace file, reverted to stderr\t [0-9:]{8} tid:[0-9]+\n"))
        << err;
}

TEST_F(TraceConfigTest, EnvironmentIsReadAndARereadKeepsTheFile)
{
    const std::string value = "2:" + m_dir.File("env");
    setenv("TR4CE", value.c_str(), 1);
    // No explicit check comes before this call; it has to read the variable by itself.
    EXPECT_EQ(2, tolva_trace_check()); // first read happens here
    EXPECT_EQ(m_dir.File("env.log"), tolva_trace_filename);
    FILE* opened = tolva_trace_file;

    // A second configuration changes the level and flags only. The name in it is ignored, the
    // stream stays the same and no second start line is written.
    _tolva_trace_check("4t:/elsewhere/ignored");
    EXPECT_EQ(4 | TRACE_THREAD, tolva_trace_mode);
    EXPECT_EQ(opened, tolva_trace_file);
    EXPECT_EQ(m_dir.File("env.log"), tolva_trace_filename);
    EXPECT_EQ(1u, CountOf(ReadWholeFile(m_dir.File("env.log")), "Starting to trace"));
}

TEST_F(TraceConfigTest, ProfilingSignalTogglesTracing)
{
    const std::string value = "3:" + m_dir.File("prof");
    _tolva_trace_check(value.c_str());
    // Given a known value, so that the 3 seen below can only come from the signal.
    save_mode = 0;
    // raise returns after the handler has run, so the result can be checked at once. Without a
    // handler SIGPROF would end the process.
    ASSERT_EQ(0, raise(SIGPROF));
    EXPECT_EQ(0, tolva_trace_mode);
    EXPECT_EQ(3, save_mode);
    // The second signal brings back the saved mode, so tracing goes on at the level it had before.
    ASSERT_EQ(0, raise(SIGPROF));
    EXPECT_EQ(3, tolva_trace_mode);
    // Signal handlers outlast the fixture; the default is put back for the tests that follow.
    signal(SIGPROF, SIG_DFL);
}

namespace {
// The type that a signal handler may write while other code reads it.
volatile sig_atomic_t s_foreignHandlerCalls = 0;
void ForeignHandler(int)
{
    s_foreignHandlerCalls = s_foreignHandlerCalls + 1;
}
} // namespace

TEST_F(TraceConfigTest, ProfilingSignalKeepsAnExistingHandler)
{
    s_foreignHandlerCalls = 0;
    // Must be installed before the trace is configured, so that the configuration finds a handler
    // already in place.
    signal(SIGPROF, ForeignHandler);
    const std::string value = "3:" + m_dir.File("prof");
    _tolva_trace_check(value.c_str());
    ASSERT_EQ(0, raise(SIGPROF));
    EXPECT_EQ(1, s_foreignHandlerCalls);
    // The mode stays at 3, so the signal reached only the foreign handler.
    EXPECT_EQ(3, tolva_trace_mode);
    signal(SIGPROF, SIG_DFL);
}

// The child reads TR4CE again, reopens the file and writes its own start
// line; what the parent had buffered is written once.
TEST_F(TraceConfigTest, ForkedChildReopensTheTraceFile)
{
    // The p flag puts the process id on each line, which tells the lines of parent and child
    // apart.
    const std::string value = "1p:" + m_dir.File("fork");
    // The value goes through the environment because the child reads it again from there.
    setenv("TR4CE", value.c_str(), 1);
    _tolva_trace_check();
    const unsigned char pending[] = {'A', 'B', 'C', 'D'};
    TDUMP(1, pending, sizeof(pending), "before"); // left in the stream's buffer

    // The child inherits a copy of the stream's buffer. If both processes wrote it out, the dump
    // would appear twice in the file.
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (0 == child)
    {
        TR4CE(1, "in child");
        // _exit skips the exit handlers and does not flush streams, so the child neither runs on
        // into the other tests nor writes inherited text. Its own line must therefore have left
        // the buffer by now. A mode still at INT_MAX after a traced line makes the child report
        // failure.
        _exit(INT_MAX == tolva_trace_mode ? 1 : 0);
    }
    int status = 0;
    // Waiting here ensures that the child's lines are complete before the file is read.
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && (0 == WEXITSTATUS(status)));
    TR4CE(1, "in parent");

    const std::string text = ReadWholeFile(m_dir.File("fork.log"));
    // One start line from the parent and one from the child.
    EXPECT_EQ(2u, CountOf(text, "Starting to trace with TR4CE=\"" + value + "\""));
    EXPECT_EQ(1u, CountOf(text, "from PID=" + std::to_string(child)));
    EXPECT_EQ(1u, CountOf(text, "\tin child pid:" + std::to_string(child) + " trace_test.cpp\n"));
    EXPECT_EQ(1u, CountOf(text, "\tin parent pid:" + Pid() + " trace_test.cpp\n"));
    EXPECT_EQ(1u, CountOf(text, "(before) [4]"));
    EXPECT_EQ(1u, CountOf(text, "| 41 42 43 44\n")) << text;
}

// ---------------------------------------------------------------------------
// Line format
// ---------------------------------------------------------------------------

TEST(TraceLine, LayoutByFlags)
{
    const std::string pid = Pid();
    const std::string tid = GetThreadID();
    struct Case
    {
        int flags;
        const char* func;
        const char* fmt;
        std::string pattern;
    };
    // The parts at the end come in a fixed order: time, seconds, thread id, process id, module,
    // file. A tab goes in front of them for the time, seconds, thread, tab and locked flags, but
    // not for process id or module alone. An empty format has no newline in its pattern. A
    // function name that begins with a quoted part loses it, while "`odd", without a closing
    // quote, stays whole; a null name shows as "?".
    const Case cases[] = {
        {TRACE_NOFILE, "fn", "hello", "fn:42\thello\n"},
        {0, "fn", "hello", "fn:42\thello file\\.cpp\n"},
        {TRACE_PID, "fn", "hello", "fn:42\thello pid:" + pid + " file\\.cpp\n"},
        {TRACE_THREAD, "fn", "hello", "fn:42\thello\t tid:" + tid + " file\\.cpp\n"},
        {TRACE_TAB, "fn", "hello", "fn:42\thello\t file\\.cpp\n"},
        {TRACE_LOCKED, "fn", "hello", "fn:42\thello\t file\\.cpp\n"},
        {TRACE_MODULE | TRACE_NOFILE, "fn", "hello", "fn:42\thello module:tools_tests\n"},
        {TRACE_SECONDS, "fn", "hello", "fn:42\thello\t @[0-9]+\\.[0-9]{5} file\\.cpp\n"},
        {TRACE_TIME, "fn", "hello", "fn:42\thello\t [0-2][0-9]:[0-5][0-9]:[0-6][0-9] file\\.cpp\n"},
        {TRACE_TIME | TRACE_SECONDS | TRACE_THREAD | TRACE_PID | TRACE_MODULE, "fn", "hello",
         "fn:42\thello\t [0-9:]{8} @[0-9.]+ tid:" + tid + " pid:" + pid + " module:tools_tests file\\.cpp\n"},
        {0, "fn", "", "fn:42\t file\\.cpp"},
        {TRACE_NOFILE, "`anonymous namespace'::Helper", "x", "::Helper:42\tx\n"},
        {TRACE_NOFILE, "`odd", "x", "`odd:42\tx\n"},
        {0, nullptr, "x", "\\?:42\tx file\\.cpp\n"},
    };
    for (const Case& c : cases)
    {
        // Level 1 is needed besides the flags, since flags alone write nothing.
        TraceCapture capture(1 | c.flags);
        tolva_trace(1, c.func, s_file, 42, c.fmt, 0);
        const std::string text = capture.Text();
        EXPECT_TRUE(Matches(text, c.pattern)) << std::hex << c.flags << ": [" << text << "]";
    }

    // A null file path also shows as "?".
    TraceCapture capture(1);
    tolva_trace(1, "fn", nullptr, 7, "no file");
    EXPECT_EQ("fn:7\tno file ?\n", capture.Text());
}

TEST(TraceLine, ErrnoNameAfterTrailingColonOrBlank)
{
    struct Case
    {
        const char* fmt;
        int err;
        const char* expected;
    };
    // The name of errno is added only when the format ends in ':' or a blank and errno is not 0.
    const Case cases[] = {
        {"open failed:", ENOENT, "fn:1\topen failed:ENOENT\n"},
        {"open failed ", EACCES, "fn:1\topen failed EACCES\n"},
        {"open failed", ENOENT, "fn:1\topen failed\n"},
        {"no error:", 0, "fn:1\tno error:\n"},
    };
    for (const Case& c : cases)
    {
        TraceCapture capture(1 | TRACE_NOFILE);
        // Set after the capture is built, because setting that up may change errno.
        errno = c.err;
        tolva_trace(1, "fn", s_file, 1, c.fmt, 0);
        // Checked before Text() for the same reason: reading the output may change errno.
        EXPECT_EQ(c.err, errno) << c.fmt;
        EXPECT_EQ(c.expected, capture.Text()) << c.fmt;
    }
}

TEST(TraceLine, LevelFilteringWritesNothingAndKeepsErrno)
{
    int evaluated = 0;
    // Counts how often it is called, which reveals whether a macro evaluated its arguments.
    auto argument = [&evaluated] { return ++evaluated; };
    {
        // The blocks end one capture before the next one sets another mode.
        TraceCapture capture(1);
        errno = EBADF;
        TR4CE(2, "hidden %d", argument());
        TSTACK(2);
        TDUMP(2, "abc", 3, "label");
        const int values[] = {1, 2};
        TPRVEC(2, values, 2);
        EXPECT_EQ(EBADF, errno);
        EXPECT_EQ(0, evaluated); // disabled calls do not evaluate arguments
        EXPECT_EQ("", capture.Text());

        TR4CE(1, "shown %d", argument());
        EXPECT_EQ(EBADF, errno);
        EXPECT_EQ(1, evaluated);
        EXPECT_NE(std::string::npos, capture.Text().find("\tshown 1 trace_test.cpp\n"));
    }
    {
        // Off: nothing at any level, even a level-0 call.
        TraceCapture capture(0);
        TR4CE(0, "never");
        // A negative level lies below any mode and must still write nothing while tracing is off.
        tolva_trace(-1, "fn", s_file, 1, "never");
        EXPECT_EQ("", capture.Text());
    }
    {
        // Flags without a level write nothing at level 1.
        TraceCapture capture(TRACE_FLUSH);
        TR4CE(1, "never");
        EXPECT_EQ("", capture.Text());
    }
}

TEST(TraceLine, LongLinesMoveToTheHeap)
{
    TraceCapture capture(1 | TRACE_NOFILE);
    // Long enough to outgrow a small line buffer; the comparison below shows that nothing is cut
    // off.
    const std::string longText(5000, 'x');
    TR4CE(1, "%s", longText.c_str());
    // __LINE__ - 1 is the line of the TR4CE call, so the two statements must stay next to each
    // other. TestBody is the method that the test macro defines.
    EXPECT_EQ(std::string("TestBody:") + std::to_string(__LINE__ - 1) + "\t" + longText + "\n", capture.Text());
}

TEST(TraceLine, ThreadsWriteWholeLines)
{
    TraceCapture capture(1 | TRACE_LOCKED | TRACE_NOFILE);
    const std::string body(300, 'y');
    auto writer = [&body] {
        for (int i = 0; i < 200; ++i)
        {
            TR4CE(1, "%s", body.c_str());
        }
    };
    std::thread one(writer);
    std::thread two(writer);
    // Both writers must have finished before the text is read.
    one.join();
    two.join();
    const std::string text = capture.Text();
    std::istringstream lines(text);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line))
    {
        ++count;
        // The tab at the end comes from TRACE_LOCKED, and operator() is the name of the lambda's
        // function. Text from the other thread inside a line would break the pattern.
        EXPECT_TRUE(Matches(line, "operator\\(\\):[0-9]+\t" + body + "\t")) << line.substr(0, 80);
    }
    // Two threads with 200 lines each; lines that ran together would lower the count.
    EXPECT_EQ(400u, count);
}

// ---------------------------------------------------------------------------
// Stacks, dumps and integer columns
// ---------------------------------------------------------------------------

TEST(TraceStack, HeaderThenFramesWithThreadId)
{
    TraceCapture capture(1 | TRACE_NOFILE);
    // Set to a real error, so that a header treated like an ordinary line ending in ':' would show
    // ENOENT.
    errno = ENOENT;
    tolva_tstack(1, "fn", s_file, 9);
    EXPECT_EQ(ENOENT, errno);
    const std::string text = capture.Text();
    const std::string tid = GetThreadID();
    ASSERT_EQ(0u, text.find("fn:9\tCurrent stack trace:\n")) << text; // no errno name after the ':'
    std::istringstream lines(text.substr(text.find('\n') + 1));
    std::string line;
    size_t frames = 0;
    while (std::getline(lines, line))
    {
        ++frames;
        // Frames carry the thread id even though TRACE_THREAD is not set.
        EXPECT_TRUE(Matches(line, "\tat .* tid:" + tid)) << line;
    }
    // The depth depends on the build and the test framework, so only a lower bound is checked.
    EXPECT_GT(frames, 2u);
}

TEST(TraceStack, StackToAStream)
{
    TempDir dir;
    FILE* out = fopen(dir.File("stack").c_str(), "w");
    ASSERT_NE(nullptr, out);
    tolva_stack(out);
    // Closing writes out the buffered text, which has to happen before the file is read.
    fclose(out);
    const std::string text = ReadWholeFile(dir.File("stack"));
    EXPECT_EQ(0u, text.find("Current stack trace:\n\tat "));
    // Unlike the traced form, a stack written to a stream has no thread ids.
    EXPECT_EQ(std::string::npos, text.find("tid:"));
}

TEST(TraceDump, FortyBytesMakeTwoRows)
{
    // 36 printable characters and 4 others; the terminating zero is not part of the 40 bytes
    // dumped.
    const char data[] = "0123456789abcdefghijklmnopqrstuvwxyz\x00\x01\x7f\xff";
    TraceCapture capture(1 | TRACE_NOFILE);
    tolva_tdump(1, "fn", s_file, 3, data, 40, "lbl");
    // A row holds 32 bytes in two groups of 16, first as characters, with '.' for unprintable
    // ones, then as hex. The second row has 8 bytes, so 8 + 1 + 16 blanks fill the first group,
    // the gap and the second group and keep the '|' in its column.
    EXPECT_EQ("fn:3\t(lbl) [40]\n"
              "  0123456789abcdef ghijklmnopqrstuv|"
              " 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66"
              "  67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76\n"
              "  wxyz...." +
                  std::string(8 + 1 + 16, ' ') + "| 77 78 79 7A 00 01 7F FF\n",
              capture.Text());
}

TEST(TraceDump, EmptyAndThreadTagged)
{
    {
        TraceCapture capture(1);
        // Without bytes only the header is written, and a null label drops the parentheses.
        tolva_tdump(1, "fn", s_file, 3, "", 0, nullptr);
        EXPECT_EQ("fn:3\t[0] file.cpp\n", capture.Text());
    }
    {
        TraceCapture capture(1 | TRACE_THREAD | TRACE_NOFILE | TRACE_FLUSH);
        // An empty label is dropped just like a null one.
        tolva_tdump(1, "fn", s_file, 3, "ab", 2, "");
        const std::string tid = GetThreadID();
        // With the thread flag the id stands on the header and on the data row. Two characters
        // leave 14 + 1 + 16 blanks to fill.
        EXPECT_EQ("fn:3\t[2]\t tid:" + tid + "\n  ab" + std::string(14 + 1 + 16, ' ') + "| 61 62 tid:" + tid + "\n",
                  capture.Text());
    }
}

TEST(TracePrvec, ColumnWidthFollowsTheWidestBitPattern)
{
    struct Case
    {
        std::vector<int> values;
        std::string expected;
    };
    // All columns share the width of the widest value: 255 beside 1 gives three places. Negative
    // values count by their bits read as unsigned, so -1 takes ten places, the length of
    // 4294967295. A row holds 16 values, so 17 need a second one, and an empty list writes
    // nothing.
    const Case cases[] = {
        {{1, 2, 3}, "\t 1 2 3\n"},
        {{0, 0}, "\t 0 0\n"},
        {{255, 1}, "\t 255   1\n"},
        {{1000, 5}, "\t 1000    5\n"},
        {{1024}, "\t 1024\n"},
        {{-1}, "\t         -1\n"},
        {{}, ""},
        {std::vector<int>(17, 7), "\t 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7\n\t 7\n"},
    };
    for (const Case& c : cases)
    {
        // The file name is not switched off here, yet the rows carry neither it nor the function
        // name.
        TraceCapture capture(1);
        tolva_prvec(1, "fn", s_file, 1, c.values.data(), static_cast<int>(c.values.size()));
        EXPECT_EQ(c.expected, capture.Text());
    }

    TraceCapture capture(1 | TRACE_THREAD);
    const int values[] = {4, 5};
    tolva_prvec(1, "fn", s_file, 1, values, 2);
    EXPECT_EQ(std::string("\t 4 5 tid:") + GetThreadID() + "\n", capture.Text());
}

// ---------------------------------------------------------------------------
// Traced throws
// ---------------------------------------------------------------------------

TEST(TraceThrow, TracesTheExpressionAndStackThenThrows)
{
    TraceCapture capture(1 | TRACE_NOFILE);
    try
    {
        // The split literal tells the two texts apart: the trace shows the expression as written,
        // with both pieces, while what() gives the joined "boom".
        TTHROW(std::runtime_error("bo" "om"));
        // Reached only if the macro returns without throwing.
        FAIL() << "no throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ("boom", e.what());
    }
    const std::string text = capture.Text();
    // Only the first line is compared here; the stack follows it and differs between builds.
    EXPECT_TRUE(Matches(text.substr(0, text.find('\n') + 1),
                        "TestBody:[0-9]+\tThrowing: std::runtime_error\\(\"bo\" \"om\"\\)\n"))
        << text;
    EXPECT_EQ(1u, CountOf(text, "\tCurrent stack trace:\n"));

    TraceCapture off(0);
    // The exception must be thrown even when nothing is traced.
    EXPECT_THROW(TTHROW(std::invalid_argument("x")), std::invalid_argument);
    EXPECT_EQ("", off.Text());
}

// ---------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------

TEST(TraceIdentity, ThreadIdIsKeptPerThread)
{
    const char* mine = GetThreadID();
    ASSERT_NE(nullptr, mine);
    // Both sides are char pointers, so this compares addresses: a second call returns the same
    // storage.
    EXPECT_EQ(mine, GetThreadID());
    EXPECT_EQ(std::to_string(static_cast<unsigned long>(pthread_self())), mine);

    std::string other;
    // The text is copied into a string inside the thread, since storage kept per thread may be
    // gone after the join.
    std::thread([&other] { other = GetThreadID(); }).join();
    EXPECT_FALSE(other.empty());
    // The calling thread is still running, so its id cannot have been given to the other one.
    EXPECT_NE(other, mine);
}

TEST(TraceIdentity, ModuleAndProgramNames)
{
    // The expected name is that of the test program without its directory; renaming the program
    // breaks this test and the start line test above.
    EXPECT_STREQ("tools_tests", GetModuleName());
    EXPECT_STREQ("tools_tests", getprogname());
    // Again a comparison of addresses, not of text.
    EXPECT_EQ(getprogname(), getprogname());
}

// ---------------------------------------------------------------------------
// Whole-file locks
// ---------------------------------------------------------------------------

namespace {

// The type of lock that would stop in_type on in_fd (F_UNLCK: none).
short Blocker(int in_fd, short in_type)
{
    // Zeros make the range start at 0 and run to the end of the file however long it grows. For
    // this kind of lock the process id field must be 0 as well.
    struct flock probe = {};
    probe.l_type = in_type;
    probe.l_whence = SEEK_SET;
    // Only asks and takes no lock: the call overwrites probe with a lock in the way, or sets its
    // type to F_UNLCK if there is none.
    EXPECT_EQ(0, fcntl(in_fd, F_OFD_GETLK, &probe));
    return probe.l_type;
}

} // namespace

TEST(TraceFileLock, SeparateOpensConflictEvenInOneProcess)
{
    TempDir dir;
    const std::string path = dir.File("locked");
    // These locks belong to the open file, not to the process, so opening the path twice gives two
    // owners that can block each other. A duplicated descriptor would share the lock.
    const int holder = open(path.c_str(), O_CREAT | O_RDWR, 0600);
    const int other = open(path.c_str(), O_RDWR);
    ASSERT_LE(0, holder);
    ASSERT_LE(0, other);

    // The second argument chooses an exclusive lock, which even a reader must wait for.
    LockEntireFile(holder, true, false);
    EXPECT_EQ(F_WRLCK, Blocker(other, F_RDLCK));
    UnlockEntireFile(holder, false);
    EXPECT_EQ(F_UNLCK, Blocker(other, F_WRLCK));

    // A shared lock lets other readers in and stops writers only.
    LockEntireFile(holder, false, false);
    EXPECT_EQ(F_UNLCK, Blocker(other, F_RDLCK));
    EXPECT_EQ(F_RDLCK, Blocker(other, F_WRLCK));
    UnlockEntireFile(holder, false);

    close(other);
    close(holder);
}

TEST(TraceFileLock, FailuresThrowOrAbort)
{
    ToolsTest::QuietTrace quiet;
    try
    {
        // Descriptor -1 is never open, so the call fails with EBADF. With false as the last
        // argument the failure arrives as an exception.
        LockEntireFile(-1, true, false);
        FAIL() << "no throw";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ("fcntl(F_OFD_SETLKW, F_WRLCK) failed: EBADF", e.what());
    }
    EXPECT_THROW(UnlockEntireFile(-1, false), std::runtime_error);
    // With true as the last argument the failure ends the process instead, and the message then
    // also names the descriptor.
    EXPECT_DEATH(LockEntireFile(-1, false, true), "fcntl\\(-1, F_OFD_SETLKW, F_RDLCK\\) failed: EBADF");
    EXPECT_DEATH(UnlockEntireFile(-1, true), "fcntl\\(-1, F_OFD_SETLKW, F_UNLCK\\) failed: EBADF");
}
