// The socket layer's shared pieces across threads: the user count, the
// atomic descriptor-set updates and the per-thread SIGPIPE state.
#include "tools/sock.h"
#include "tools/thread.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using namespace Tolva;

namespace {

// Runs socket and thread-local helpers from several threads at once and checks the outcome after
// joining them. The first test lets four threads change interleaved bits of one fd_set, the second
// counts the values freed when threads end, and the third has each thread write to a closed pair
// without being killed by SIGPIPE. Results are read only after thread_result, which waits for the
// thread.
struct SetWork
{
    fd_set* set;
    int first;
};

// Each thread owns every fourth descriptor but shares the words.
void* SetAndClear(void* in_arg)
{
    SetWork* work = static_cast<SetWork*>(in_arg);
    for (int round = 0; round < 50; ++round)
    {
        // Thread 1 sets 1, 5, 9, 13 and so on, then clears 1, 9, 17, which leaves 5 and 13 set. A
        // plain read-modify-write could lose the neighbouring bits of other threads.
        for (int fd = work->first; fd < FD_SETSIZE; fd += 4)
        {
            sync_fd_set(fd, work->set);
        }
        for (int fd = work->first; fd < FD_SETSIZE; fd += 8)
        {
            sync_fd_clr(fd, work->set);
        }
    }
    sock_init();
    sock_exit();
    return nullptr;
}

std::atomic<int> s_freed{0};

void CountFree(void* in_value)
{
    s_freed.fetch_add(1);
    delete static_cast<int*>(in_value);
}

void* UseThreadVar(void* in_arg)
{
    ThreadVar* var = static_cast<ThreadVar*>(in_arg);
    // The thread never frees this value; CountFree does so when the thread ends.
    var->Set(new int(7));
    return nullptr;
}

void* SuppressInThread(void*)
{
    int pair[2];
    if (0 != unpipe(pair))
    {
        return reinterpret_cast<void*>(1);
    }
    // With the other end closed, the write fails with EPIPE, and an unsuppressed SIGPIPE would end
    // the whole process.
    close(pair[1]);
    bool failed = suppress_epipe_if_needed();
    failed = failed || (-1 != write(pair[0], "x", 1)) || (EPIPE != errno);
    // The call stands before the || so that it runs even after an earlier failure.
    failed = unsuppress_epipe_if_needed() || failed;
    close(pair[0]);
    return reinterpret_cast<void*>(failed ? 1 : 0);
}

} // namespace

TEST(SockThreads, DescriptorSetsChangeAtomically)
{
    fd_set set;
    FD_ZERO(&set);
    std::vector<SetWork> work(4);
    std::vector<THREAD*> threads;
    for (int t = 0; t < 4; ++t)
    {
        work[t] = SetWork{&set, t};
        threads.push_back(thread_start(SetAndClear, &work[t]));
        ASSERT_NE(nullptr, threads.back());
    }
    for (THREAD* thread : threads)
    {
        thread_result(thread);
    }
    for (int fd = 0; fd < FD_SETSIZE; ++fd)
    {
        // Set by its thread; cleared again when it was also a multiple of 8 away.
        const bool cleared = 0 == (fd - fd % 4) % 8;
        // Descriptor 5 gives 5 - 1 = 4, not a multiple of 8, so it stays set; 9 gives 8 and is
        // cleared.
        EXPECT_EQ(!cleared, 0 != FD_ISSET(fd, &set)) << fd;
    }
}

TEST(SockThreads, ThreadVarReleasesValuesOfEndedThreads)
{
    ThreadVar var(CountFree);
    std::vector<THREAD*> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.push_back(thread_start(UseThreadVar, &var));
        ASSERT_NE(nullptr, threads.back());
    }
    for (THREAD* thread : threads)
    {
        thread_result(thread);
    }
    // Joining returns after the thread-local destructors have run, so the count is complete here.
    EXPECT_EQ(3, s_freed.load());
}

TEST(SockThreads, SigpipeStateIsPerThread)
{
    sock_init();
    std::vector<THREAD*> threads;
    for (int t = 0; t < 3; ++t)
    {
        threads.push_back(thread_start(SuppressInThread, nullptr));
        ASSERT_NE(nullptr, threads.back());
    }
    for (THREAD* thread : threads)
    {
        EXPECT_EQ(nullptr, thread_result(thread));
    }
    sock_exit();
}
