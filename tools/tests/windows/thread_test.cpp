// Threads, wake-up flags and child programs on Windows.
#include "tools/thread.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <string>
#include <windows.h>

using namespace Tolva;

namespace {

struct Watch
{
    FLAG* flag;
    std::atomic<bool> done{false};
    int result = -99;
};

void* WatchForever(void* in_arg)
{
    Watch* watch = static_cast<Watch*>(in_arg);
    watch->result = flag_watch(watch->flag, 1e9);
    watch->done.store(true);
    return nullptr;
}

void* Return42(void*)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(42));
}

// The child's side of the program tests: set by the parent in the
// environment the child inherits.
const char* const s_expectVar = "DOCODBC_PROG_CHILD_EXPECT";
const char* const s_sleepVar = "DOCODBC_PROG_CHILD_SLEEP";

std::string OwnProgram()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// Runs this program as a child that only runs the child test.
PROGID StartChild(const char* in_var, const char* in_value, const char* in_arg)
{
    SetEnvironmentVariableA("GTEST_FILTER", "WindowsProgChild.*");
    SetEnvironmentVariableA(in_var, in_value);
    const PROGID pid = prog_start(OwnProgram().c_str(), in_arg);
    SetEnvironmentVariableA(in_var, nullptr);
    SetEnvironmentVariableA("GTEST_FILTER", nullptr);
    return pid;
}

} // namespace

// Only does something in a child started by the tests below.
TEST(WindowsProgChild, AnswersItsParent)
{
    char expected[1024] = {};
    if (0 != GetEnvironmentVariableA(s_sleepVar, expected, sizeof(expected)))
    {
        Sleep(INFINITE);
    }
    if (0 == GetEnvironmentVariableA(s_expectVar, expected, sizeof(expected)))
    {
        return;
    }
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring wanted(expected, expected + strlen(expected));
    // 3: exactly one argument, and it arrived as it was sent.
    ExitProcess(((2 == count) && (wanted == argv[1])) ? 3 : 9);
}

TEST(WindowsThread, AThreadsResultComesBackOnce)
{
    THREAD* thread = thread_start(Return42, nullptr);
    ASSERT_NE(nullptr, thread);
    errno = -1;
    EXPECT_EQ(reinterpret_cast<void*>(static_cast<uintptr_t>(42)), thread_result(thread));
    EXPECT_EQ(0, errno);
    EXPECT_EQ(nullptr, thread_result(nullptr));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(nullptr, thread_start(nullptr, nullptr));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_GE(thread_hardware_concurrency(), 1u);
}

TEST(WindowsFlag, WatchTimesOutOrIsWoken)
{
    FLAG* flag = flag_create();
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(1, flag_watch(flag, 0));
    EXPECT_EQ(1, flag_watch(flag, -5));
    EXPECT_EQ(1, flag_watch(flag, 0.01));
    // The waker keeps waking until the watcher has returned, so the test
    // does not depend on who gets there first.
    Watch watch;
    watch.flag = flag;
    THREAD* thread = thread_start(WatchForever, &watch);
    ASSERT_NE(nullptr, thread);
    while (!watch.done.load())
    {
        flag_all(flag);
        Sleep(1);
    }
    thread_result(thread);
    EXPECT_EQ(0, watch.result);
    flag_destroy(flag);
    flag_destroy(nullptr);
}

TEST(WindowsProg, TheArgumentArrivesWhole)
{
    // Blanks, quotes and backslashes before a quote and at the end.
    const char* const cases[] = {"plain", "with blanks in it", "say \"hi\" now", "back\\\\slash\\\"quote", "tail\\",
                                 "", "a&b|c>d"};
    for (const char* arg : cases)
    {
        const PROGID pid = StartChild(s_expectVar, ('\0' == arg[0]) ? "" : arg, arg);
        ASSERT_GT(pid, 0) << arg;
        if ('\0' == arg[0])
        {
            // An empty expectation reads as no variable: the child just passes.
            EXPECT_EQ(0, prog_result(pid));
            continue;
        }
        EXPECT_EQ(3, prog_result(pid)) << arg;
    }
}

TEST(WindowsProg, CancellingEndsAChildAsATerminationWould)
{
    const PROGID pid = StartChild(s_sleepVar, "1", nullptr);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(0, prog_cancel(pid));
    EXPECT_EQ(143, prog_result(pid));
    // Waited for: the id is no child of ours any more.
    EXPECT_EQ(-1, prog_result(pid));
    EXPECT_EQ(-1, prog_cancel(pid));
    EXPECT_EQ(-1, prog_cancel(0));
    EXPECT_EQ(-1, prog_start("docodbc-no-such-program", nullptr));
}
