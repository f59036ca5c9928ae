// Flags, threads, child programs and the identifier counter across threads.
#include "../helpers.h"

#include "tools/thread.h"
#include "tools/uuid.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <vector>

using namespace Tolva;

namespace {

// Checks flags, threads, child programs and identifier generation with real threads and processes.
// Threads report through objects owned by the test, by way of atomics or a join before the test
// reads the results. Because a wake without a waiter is lost, the flag tests repeat their wakes
// until each watcher has said it is done. The death test and the program tests do their work in
// child processes and judge it by message or exit code.
struct Watch
{
    FLAG* flag;
    double seconds;
    std::atomic<bool> done{false};
    // Neither 0 for woken nor 1 for timed out, so a result that was never written shows up.
    int result = -99;
};

void* WatchBody(void* in_arg)
{
    Watch* watch = static_cast<Watch*>(in_arg);
    watch->result = flag_watch(watch->flag, watch->seconds);
    // Stored after the result, so whoever sees done as true can also read the result.
    watch->done.store(true);
    return nullptr;
}

void* Return42(void*)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(42));
}

} // namespace

TEST(Flag, WatchTimesOutWhenNobodyWakes)
{
    FLAG* flag = flag_create();
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(1, flag_watch(flag, 0.05));
    EXPECT_EQ(1, flag_watch(flag, 0)); // a deadline already past
    EXPECT_EQ(1, flag_watch(flag, -5));
    // A wake given while nobody waits is lost.
    flag_any(flag);
    flag_all(flag);
    // A remembered wake would make this return 0 at once.
    EXPECT_EQ(1, flag_watch(flag, 0.05));
    flag_destroy(flag);
    flag_destroy(nullptr);
}

// The waker keeps waking until the watcher has returned, so the test does not
// depend on who gets there first.
TEST(Flag, WokenByAnotherThread)
{
    FLAG* flag = flag_create();
    ASSERT_NE(nullptr, flag);
    Watch watch;
    watch.flag = flag;
    // Far longer than the test runs, so a return means a wake and not a timeout.
    watch.seconds = 3600;
    THREAD* watcher = thread_start(WatchBody, &watch);
    ASSERT_NE(nullptr, watcher);
    while (!watch.done.load())
    {
        flag_any(flag);
        sched_yield();
    }
    thread_result(watcher);
    EXPECT_EQ(0, watch.result);
    flag_destroy(flag);
}

TEST(Flag, AllWakesEveryWatcher)
{
    FLAG* flag = flag_create();
    ASSERT_NE(nullptr, flag);
    // Sized once and never grown, since the threads keep pointers to its elements.
    std::vector<Watch> watches(4);
    std::vector<THREAD*> threads;
    for (Watch& watch : watches)
    {
        watch.flag = flag;
        watch.seconds = 3600;
        threads.push_back(thread_start(WatchBody, &watch));
        ASSERT_NE(nullptr, threads.back());
    }
    for (bool allDone = false; !allDone;)
    {
        flag_all(flag);
        sched_yield();
        // One watcher that is not done is enough for another round, which also reaches those that
        // started waiting after the last flag_all.
        allDone = true;
        for (const Watch& watch : watches)
        {
            allDone = allDone && watch.done.load();
        }
    }
    for (size_t i = 0; i < threads.size(); ++i)
    {
        thread_result(threads[i]);
        EXPECT_EQ(0, watches[i].result);
    }
    flag_destroy(flag);
}

TEST(Thread, JoinableResultAndErrors)
{
    THREAD* thread = thread_start(Return42, nullptr);
    ASSERT_NE(nullptr, thread);
    // The stale EBADF shows that a successful join sets errno to 0. That matters because a null
    // result can come from the thread itself or from an error, and only errno tells them apart.
    errno = EBADF;
    EXPECT_EQ(reinterpret_cast<void*>(static_cast<uintptr_t>(42)), thread_result(thread));
    EXPECT_EQ(0, errno);

    errno = 0;
    EXPECT_EQ(nullptr, thread_result(nullptr));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(EINVAL, thread_cancel(nullptr));
    EXPECT_GE(thread_hardware_concurrency(), 1u);
}

namespace {

struct Stack
{
    std::atomic<bool> ran{false};
    size_t size = 0;
};

void* MeasureStack(void* in_arg)
{
    Stack* stack = static_cast<Stack*>(in_arg);
    pthread_attr_t attributes;
    if (0 == pthread_getattr_np(pthread_self(), &attributes))
    {
        // Reads the size that the running thread really has, which pthread_getattr_np fills in for
        // the calling thread.
        pthread_attr_getstacksize(&attributes, &stack->size);
        pthread_attr_destroy(&attributes);
    }
    // Must come last: once the test sees it, the test may return and the Stack object is gone.
    stack->ran.store(true);
    return nullptr;
}

void* SpinUntilCancelled(void*)
{
    for (;;)
    {
        // sched_yield need not be a cancellation point, so without this call the cancel request
        // might never take effect.
        pthread_testcancel();
        sched_yield();
    }
    return nullptr;
}

} // namespace

TEST(Thread, DetachedThreadRunsWithTheFixedStack)
{
    Stack stack;
    ASSERT_EQ(0, thread_spawn(MeasureStack, &stack));
    // A detached thread cannot be joined, so the flag it sets is the only sign that it has run.
    while (!stack.ran.load())
    {
        sched_yield();
    }
    EXPECT_EQ(thread_stacksize, stack.size);
}

TEST(Thread, CancelEndsTheThread)
{
    THREAD* thread = thread_start(SpinUntilCancelled, nullptr);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(0, thread_cancel(thread));
    // Cancelling only sends the request; the join waits for the end and returns the special value.
    EXPECT_EQ(PTHREAD_CANCELED, thread_result(thread));
    EXPECT_EQ(0, errno);
}

namespace {

std::atomic<THREAD*> s_self{nullptr};

void* JoinSelf(void*)
{
    THREAD* self = nullptr;
    // thread_start gives the handle to the starter alone, so the thread waits until it has been
    // published here.
    while (nullptr == (self = s_self.load()))
    {
        sched_yield();
    }
    return thread_result(self);
}

} // namespace

TEST(ThreadDeathTest, JoiningItselfIsFatal)
{
    ToolsTest::QuietTrace quiet;
    // This style runs the test program anew for the child instead of continuing from a plain fork,
    // which suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            THREAD* thread = thread_start(JoinSelf, nullptr);
            s_self.store(thread);
            thread_result(thread);
        },
        "Assertion failed: !pthread_equal\\(pthread_self\\(\\), pth->tid\\)");
}

TEST(Prog, ExitCodesOfChildren)
{
    ToolsTest::QuietTrace quiet;
    struct Case
    {
        const char* pgm;
        const char* arg;
        int code;
    };
    // A missing program still gets a process id and shows its failure as exit code 255. In the
    // last row, a shell would run false after the semicolon and give 1 instead of 0.
    const Case cases[] = {
        {"true", nullptr, 0},
        {"false", nullptr, 1},
        // The one argument arrives as it is, without a shell.
        {"test", "x", 0},
        {"test", "", 1},
        {"test", "-n", 0},
        {"no-such-program-here", nullptr, 255},
        {"/bin/true", "ignored; false", 0},
    };
    for (const Case& c : cases)
    {
        const PROGID pid = prog_start(c.pgm, c.arg);
        ASSERT_GT(pid, 0) << c.pgm;
        EXPECT_EQ(c.code, prog_result(pid)) << c.pgm << " " << (c.arg ? c.arg : "(none)");
    }
}

TEST(Prog, CancelledChildReportsItsSignal)
{
    ToolsTest::QuietTrace quiet;
    const PROGID pid = prog_start("sleep", "1000");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(0, prog_cancel(pid));
    // A child ended by a signal gives 128 plus the signal number, so SIGTERM, 15 on Linux, gives
    // 143.
    EXPECT_EQ(128 + SIGTERM, prog_result(pid));
    // Reaped: a second wait fails.
    EXPECT_LT(prog_result(pid), 0);
    EXPECT_EQ(ECHILD, errno);

    // Ids that would reach whole process groups or any child are refused.
    for (const PROGID bad : {PROGID(0), PROGID(-1), PROGID(-2)})
    {
        // Cleared before each call, so EINVAL must come from that call and not from the one
        // before.
        errno = 0;
        EXPECT_EQ(-1, prog_cancel(bad));
        EXPECT_EQ(EINVAL, errno);
        errno = 0;
        EXPECT_EQ(-1, prog_result(bad));
        EXPECT_EQ(EINVAL, errno);
    }
}

namespace {

constexpr int s_perThread = 2000;

void* MakeIdentifiers(void* in_arg)
{
    std::vector<UUID>* out = static_cast<std::vector<UUID>*>(in_arg);
    for (int i = 0; i < s_perThread; ++i)
    {
        UUID id;
        uuid_gen(&id);
        // Each thread appends to its own vector, so only uuid_gen is shared between them.
        out->push_back(id);
    }
    return nullptr;
}

} // namespace

TEST(Uuid, ThreadsNeverShareAnIdentifier)
{
    std::vector<std::vector<UUID>> made(4);
    std::vector<THREAD*> threads;
    for (std::vector<UUID>& out : made)
    {
        threads.push_back(thread_start(MakeIdentifiers, &out));
        ASSERT_NE(nullptr, threads.back());
    }
    // The set drops duplicates, so one repeated identifier among the 4 * 2000 would leave fewer
    // than 8000.
    std::set<UUID> all;
    for (size_t i = 0; i < threads.size(); ++i)
    {
        // The vector of a thread may be read only once that thread has been joined.
        thread_result(threads[i]);
        all.insert(made[i].begin(), made[i].end());
    }
    EXPECT_EQ(made.size() * s_perThread, all.size());
}
