// The readiness watch over WSAPoll: readable, writable, closed, and what
// stays watched after a socket fired.
#include "tools/sock.h"
#include "tools/swatch.h"
#include "tools/tests/windows/sock_fixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Tolva;
using SockTesting::Connection;
using SockTesting::WindowsSock;

namespace {

// Registers loopback sockets with a readiness watch, makes them readable, writable, closed or
// reset from the other end, and checks what the watch reports. Watch owns the swatch_s and the
// result lists that Get fills, so a test reads the lists right after Get. In the tests that open a
// Connection, Watch is declared after it and so is destroyed before the sockets close.
const unsigned char s_bytes[] = {1, 2, 3};

struct Watch
{
    swatch_s* my = swatch_create();
    std::vector<SKT> ready;
    std::vector<SKT> writy;
    std::vector<sw_errors> errors;
    ~Watch() { swatch_destroy(my); }
    int Get(int in_seconds)
    {
        // The error list is emptied by hand; the tests count on swatch_get itself to reset the
        // other two.
        errors.clear();
        return swatch_get(my, in_seconds, ready, writy, &errors);
    }
};

} // namespace

TEST_F(WindowsSock, AnEmptyWatchAnswersAtOnce)
{
    Watch watch;
    // Even without a limit: nothing can fire.
    EXPECT_EQ(0, watch.Get(-1));
    EXPECT_TRUE(watch.ready.empty());
    // Destroying a null watch is allowed.
    swatch_destroy(nullptr);
}

TEST_F(WindowsSock, AWritableSocketFiresOnceAndLeaves)
{
    Connection tcp;
    ASSERT_TRUE(tcp.Ok());
    Watch watch;
    // A need is good for one report: after the first Get the socket has left the watch, and a wait
    // without limit returns 0 at once.
    swatch_need(watch.my, tcp.connected, NEED_SEND);
    // A second need replaces the first instead of adding an entry.
    swatch_need(watch.my, tcp.connected, NEED_SEND);
    std::vector<SKT> all;
    swatch_socks(watch.my, all);
    EXPECT_EQ(std::vector<SKT>{tcp.connected}, all);
    ASSERT_EQ(1, watch.Get(-1));
    EXPECT_EQ(std::vector<SKT>{tcp.connected}, watch.writy);
    EXPECT_TRUE(watch.ready.empty());
    swatch_socks(watch.my, all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(0, watch.Get(-1));
}

TEST_F(WindowsSock, ASteadySocketIsReadableUntilItsBytesAreRead)
{
    Connection tcp;
    ASSERT_TRUE(tcp.Ok());
    Watch watch;
    // The true makes the entry steady, so it stays after firing.
    swatch_add(watch.my, tcp.accepted, true);
    EXPECT_EQ(0, watch.Get(0));
    ASSERT_EQ(3, sock_send(tcp.connected, s_bytes, sizeof(s_bytes)));
    // Nothing is read between the rounds, so the same bytes must be reported twice.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_EQ(1, watch.Get(-1)) << round;
        EXPECT_EQ(std::vector<SKT>{tcp.accepted}, watch.ready) << round;
    }
    unsigned char got[8];
    ASSERT_EQ(3, sock_recv(tcp.accepted, got, sizeof(got)));
    EXPECT_EQ(0, watch.Get(0));
    // Still watched: the next bytes fire again, and so does the close.
    sock_close(tcp.connected);
    tcp.connected = SKT_NONE;
    ASSERT_EQ(1, watch.Get(-1));
    // The close may show up as readable or as an error, but only in one of the two lists.
    EXPECT_EQ(watch.ready.size() + watch.errors.size(), 1u);
    EXPECT_EQ(0, sock_recv(tcp.accepted, got, sizeof(got)));
    swatch_del(watch.my, tcp.accepted);
    EXPECT_EQ(0, watch.Get(-1));
}

TEST_F(WindowsSock, AnUnsteadySocketWatchedForNothingComesBackOnlyWhenItFails)
{
    Connection tcp;
    ASSERT_TRUE(tcp.Ok());
    Watch watch;
    swatch_add(watch.my, tcp.accepted, false);
    ASSERT_EQ(3, sock_send(tcp.connected, s_bytes, sizeof(s_bytes)));
    // Bytes are waiting, but the socket is not watched for reading, so nothing is reported.
    EXPECT_EQ(0, watch.Get(0));
    // A reset (linger 0) makes the peer fail.
    ASSERT_EQ(0, sock_setopt(tcp.connected, SOCK_LINGER, 0));
    // Linger switched on with a time of zero makes the close send a reset instead of an orderly
    // end.
    linger reset = {1, 0};
    setsockopt(tcp.connected, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof(reset));
    sock_close(tcp.connected);
    tcp.connected = SKT_NONE;
    ASSERT_EQ(1, watch.Get(-1));
    ASSERT_EQ(1u, watch.errors.size());
    EXPECT_EQ(tcp.accepted, watch.errors[0].skt);
    EXPECT_NE(0u, watch.errors[0].eflags & (POLLERR | POLLHUP));
    EXPECT_TRUE(watch.ready.empty());
    EXPECT_TRUE(watch.writy.empty());
    // Gone from the watch once it fired.
    EXPECT_EQ(0, watch.Get(-1));
}

TEST_F(WindowsSock, RemovingKeepsTheOrderOfTheRest)
{
    Connection a;
    Connection b;
    ASSERT_TRUE(a.Ok() && b.Ok());
    Watch watch;
    swatch_add(watch.my, a.accepted, true);
    swatch_need(watch.my, a.connected, NEED_RECV);
    swatch_add(watch.my, b.accepted, true);
    swatch_need(watch.my, b.connected, NEED_SEND_RECV);
    swatch_del(watch.my, a.connected);
    // Removing a socket that is no longer watched does nothing.
    swatch_del(watch.my, a.connected);
    std::vector<SKT> all;
    swatch_socks(watch.my, all);
    // Sockets are listed newest first: the last one added, b.connected, leads.
    EXPECT_EQ((std::vector<SKT>{b.connected, b.accepted, a.accepted}), all);
}
