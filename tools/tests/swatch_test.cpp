// The socket watcher, driven by socket pairs and explicit readiness.
#include "helpers.h"

#include "tools/sock.h"
#include "tools/swatch.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using ::testing::KilledBySignal;

namespace {

// Exercises a socket watcher built on epoll, using local socket pairs whose readiness each test
// sets up itself. The fixture creates the watcher after sock_init and owns the descriptors that
// Pair hands out, closing them when a test ends. A test registers a socket as steady, which
// reports for as long as it is ready, or as unsteady, which reports once for each swatch_need. It
// then calls swatch_get and checks the count it returns and the two lists it fills. Waits of 0
// check that nothing is reported, while waits of 30 leave time for an event that is expected.
class Swatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sock_init();
        m_watch = swatch_create();
        ASSERT_NE(nullptr, m_watch);
    }
    void TearDown() override
    {
        // The watcher goes before the descriptors it watches. TearDown also runs when the
        // assertion in SetUp fails, so this can be called with null.
        swatch_destroy(m_watch);
        for (const int fd : m_fds)
        {
            close(fd);
        }
        sock_exit();
    }

    // A connected pair of local sockets, closed at the end.
    std::pair<int, int> Pair()
    {
        // A failed unpipe only marks the test as failed and goes on, so the -1 values make the
        // later close calls fail with EBADF instead of closing some other descriptor.
        int fds[2] = {-1, -1};
        EXPECT_EQ(0, unpipe(fds));
        m_fds.push_back(fds[0]);
        m_fds.push_back(fds[1]);
        return {fds[0], fds[1]};
    }

    swatch_s* m_watch = nullptr;
    // Descriptors that TearDown closes; a test that closes one itself must take it out, or the
    // number is closed twice.
    std::vector<int> m_fds;
    std::vector<int> m_ready;
    std::vector<int> m_writy;
};

const unsigned char s_byte[1] = {'x'};

} // namespace

TEST_F(Swatch, NothingWatchedTimesOut)
{
    // The stale 99 in both lists shows that swatch_get empties them even when it reports nothing.
    m_ready.push_back(99);
    m_writy.push_back(99);
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));
    EXPECT_TRUE(m_ready.empty());
    EXPECT_TRUE(m_writy.empty());
}

TEST_F(Swatch, SteadySocketsReportInputEveryTime)
{
    const std::pair<int, int> pair = Pair();
    swatch_add(m_watch, pair.first, true);
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));
    ASSERT_EQ(1, sock_send(pair.second, s_byte, 1));
    // The byte stays unread between the rounds, so a steady socket has to be reported both times
    // without being armed again.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(1, swatch_get(m_watch, 30, m_ready, m_writy, nullptr));
        EXPECT_EQ(std::vector<int>{pair.first}, m_ready);
        EXPECT_TRUE(m_writy.empty());
    }
    unsigned char byte;
    ASSERT_EQ(1, sock_recv(pair.first, &byte, 1));
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));
    // The byte sent after the removal makes the socket readable again, yet it must no longer be
    // reported.
    swatch_del(m_watch, pair.first);
    ASSERT_EQ(1, sock_send(pair.second, s_byte, 1));
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));
}

TEST_F(Swatch, UnsteadySocketsReportOncePerNeed)
{
    const std::pair<int, int> pair = Pair();
    swatch_add(m_watch, pair.first, false);
    swatch_add(m_watch, pair.first, false); // once only
    std::vector<int> all;
    swatch_socks(m_watch, all);
    EXPECT_EQ(std::vector<int>{pair.first}, all);
    // Registered without interest: nothing, though it is writable.
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));

    // One need buys one report: the second call returns 0 and empties m_writy, although the socket
    // is still writable.
    swatch_need(m_watch, pair.first, NEED_SEND);
    EXPECT_EQ(1, swatch_get(m_watch, 30, m_ready, m_writy, nullptr));
    EXPECT_EQ(std::vector<int>{pair.first}, m_writy);
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));
    EXPECT_TRUE(m_writy.empty());

    // The waiting byte makes the socket readable as well as writable. It then stands in both lists
    // but counts as one event, and that single event uses up both needs.
    ASSERT_EQ(1, sock_send(pair.second, s_byte, 1));
    swatch_need(m_watch, pair.first, NEED_SEND_RECV);
    EXPECT_EQ(1, swatch_get(m_watch, 30, m_ready, m_writy, nullptr));
    EXPECT_EQ(std::vector<int>{pair.first}, m_ready);
    EXPECT_EQ(std::vector<int>{pair.first}, m_writy);
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));
}

TEST_F(Swatch, CompletedConnectIsWritableOnce)
{
    // Port 0 lets the kernel choose a free port, which sock_addr then reads back for the connect.
    const int listener = sock_bind("127.0.0.1", 0);
    ASSERT_GE(listener, 0);
    m_fds.push_back(listener);
    int port = 0;
    sock_addr(listener, nullptr, &port, nullptr, 0);
    const int client = sock_connect("127.0.0.1", port, 1);
    ASSERT_GE(client, 0);
    m_fds.push_back(client);
    swatch_add(m_watch, client, false);
    swatch_need(m_watch, client, NEED_SEND);
    EXPECT_EQ(1, swatch_get(m_watch, 30, m_ready, m_writy, nullptr));
    EXPECT_EQ(std::vector<int>{client}, m_writy);
    // A connect that failed would make the socket writable too, so the pending error is checked as
    // well.
    EXPECT_EQ(0, sock_getopt(client, SOCK_ERRNO));
    EXPECT_EQ(0, swatch_get(m_watch, 0, m_ready, m_writy, nullptr));
}

// epoll reports a hang-up whatever events were asked for, so it arrives without any swatch_need
// and goes to the error list instead of the other two.
TEST_F(Swatch, HangUpWithoutInterestIsAnError)
{
    const std::pair<int, int> pair = Pair();
    swatch_add(m_watch, pair.first, false);
    close(pair.second);
    // The second descriptor of the pair was pushed last, so this removes exactly the one just
    // closed.
    m_fds.pop_back();
    std::vector<sw_errors> errors = {sw_errors{-5, 0}}; // kept: appended to
    EXPECT_EQ(1, swatch_get(m_watch, 30, m_ready, m_writy, &errors));
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ(pair.first, errors[1].skt);
    EXPECT_NE(0u, errors[1].eflags & EPOLLHUP);
    EXPECT_TRUE(m_ready.empty());
    EXPECT_TRUE(m_writy.empty());
}

TEST_F(Swatch, SocksListsSteadyThenUnsteadyLastFirst)
{
    const std::pair<int, int> one = Pair();
    const std::pair<int, int> two = Pair();
    swatch_add(m_watch, one.first, true);
    swatch_add(m_watch, one.second, true);
    swatch_add(m_watch, two.first, false);
    swatch_add(m_watch, two.second, false);
    // The 42 must vanish: swatch_socks replaces the contents of the list, whereas swatch_get
    // appends to its errors.
    std::vector<int> all = {42};
    swatch_socks(m_watch, all);
    EXPECT_EQ((std::vector<int>{one.second, one.first, two.second, two.first}), all);
    swatch_del(m_watch, one.second);
    swatch_socks(m_watch, all);
    EXPECT_EQ((std::vector<int>{one.first, two.second, two.first}), all);
}

TEST_F(Swatch, DestroyLeavesTheSocketsOpen)
{
    const std::pair<int, int> pair = Pair();
    swatch_add(m_watch, pair.first, true);
    swatch_destroy(m_watch);
    // TearDown destroys m_watch again, so it needs a fresh watcher in place of the freed one.
    m_watch = swatch_create();
    // F_GETFD gives -1 for a closed descriptor, which makes it a test for being open.
    EXPECT_NE(-1, fcntl(pair.first, F_GETFD));
    EXPECT_EQ(1, sock_send(pair.first, s_byte, 1));
    swatch_destroy(nullptr);
}

TEST_F(Swatch, ManySocketsUseTheHeap)
{
    std::vector<int> sockets;
    for (int i = 0; i < 60; ++i)
    {
        const std::pair<int, int> pair = Pair();
        swatch_add(m_watch, pair.first, false);
        swatch_need(m_watch, pair.first, NEED_SEND);
        sockets.push_back(pair.first);
    }
    size_t seen = 0;
    // One call may return only part of the 60 sockets, so the batches are added up. Each socket
    // was armed once and can be counted once; the assertion on events ends the loop if a wait
    // brings nothing.
    while (seen < sockets.size())
    {
        const int events = swatch_get(m_watch, 30, m_ready, m_writy, nullptr);
        ASSERT_GT(events, 0);
        seen += m_writy.size();
    }
    EXPECT_EQ(sockets.size(), seen);
}

TEST_F(Swatch, WrongKindsAreFatal)
{
    ToolsTest::QuietTrace quiet;
    const std::pair<int, int> pair = Pair();
    swatch_add(m_watch, pair.first, false);
    swatch_add(m_watch, pair.second, true);
    // Each statement runs in a child process, so an abort leaves the watcher of the parent as it
    // was for the next check.
    EXPECT_EXIT(swatch_add(m_watch, pair.first, true), KilledBySignal(SIGABRT), "!has_unsteady\\(my, skt\\)");
    EXPECT_EXIT(swatch_add(m_watch, pair.second, false), KilledBySignal(SIGABRT), "!has_steady\\(my, skt\\)");
    EXPECT_EXIT(swatch_need(m_watch, pair.second, NEED_RECV), KilledBySignal(SIGABRT), "!has_steady\\(my, skt\\)");
    EXPECT_EXIT(swatch_add(nullptr, pair.first, true), KilledBySignal(SIGABRT), "Assertion failed: my");
    EXPECT_EXIT(swatch_need(m_watch, 12345, NEED_RECV), KilledBySignal(SIGABRT), "epoll_ctl\\([0-9]+, EPOLL_CTL_MOD");
    EXPECT_EXIT(swatch_del(m_watch, 12345), KilledBySignal(SIGABRT), "epoll_ctl\\([0-9]+, EPOLL_CTL_DEL");
}
