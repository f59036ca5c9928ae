// The Windows socket layer: start and end, the error mapping, options,
// TCP and UDP over loopback, descriptor sets.
#include "tools/sock.h"
#include "tools/sock_impl_Windows.h"
#include "tools/tests/windows/sock_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using SockTesting::Connection;
using SockTesting::WindowsSock;

namespace {

// Checks the socket layer against real WinSock sockets on the local machine, from startup counting
// and error translation to options, TCP, UDP, address texts and descriptor sets. Tests on the
// WindowsSock fixture hold one user of the layer while they run; the plain ones either manage the
// user count themselves or need none. A Connection supplies a listener with both ends of a TCP
// link, so one thread can send on one end and receive on the other. The last error is often
// cleared before a call, so that the code read afterwards belongs to that call.
const unsigned char s_hello[] = {'h', 'e', 'l', 'l', 'o'};

} // namespace

TEST(WindowsSockStart, StartupFailureTextsNameTheKnownCodes)
{
    const struct
    {
        int code;
        const char* text;
    } cases[] = {
        {WSASYSNOTREADY, "WSAStartup() failed: WSASYSNOTREADY"},
        {WSAVERNOTSUPPORTED, "WSAStartup() failed: WSAVERNOTSUPPORTED"},
        {WSAEINPROGRESS, "WSAStartup() failed: WSAEINPROGRESS"},
        {WSAEPROCLIM, "WSAStartup() failed: WSAEPROCLIM"},
        {WSAEFAULT, "WSAStartup() failed: WSAEFAULT"},
        {12345, "WSAStartup() failed: Unknown error 12345"},
        {-7, "WSAStartup() failed: Unknown error -7"},
    };
    // Codes without a name are printed as a signed decimal number, as the rows for 12345 and -7
    // show.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.text, SockImpl::StartupFailureMessage(c.code)) << c.code;
    }
}

// A plain test and not the fixture, whose own user would keep the count above zero. The count runs
// 1, 2, 1, then 0 after the second sock_exit, and only at 0 does WinSock stop.
TEST(WindowsSockStart, WinsockRunsUntilTheLastUserEnds)
{
    sock_init();
    sock_init();
    sock_exit();
    // Still started: a socket can be made.
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(INVALID_SOCKET, probe);
    closesocket(probe);
    sock_exit();
    probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_EQ(INVALID_SOCKET, probe);
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    // And it starts again.
    sock_init();
    probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    EXPECT_NE(INVALID_SOCKET, probe);
    closesocket(probe);
    sock_exit();
}

TEST(WindowsSockStartDeathTest, UseWithoutAUserEndsTheProcess)
{
    // The statement runs in a child process, so the test program survives. No sock_init precedes
    // it, and the handle's value plays no part.
    EXPECT_DEATH(sock_close(4), "sock not initialized!");
}

TEST_F(WindowsSock, ErrorsMapBetweenWinsockAndErrnoStyle)
{
    const struct
    {
        int winsock;
        // The number sock_error reports. Codes with no errno-style counterpart in this table, such
        // as WSAECONNRESET, come through unchanged.
        int errnoStyle;
        // What getSockErr returns: -2 sets "would block" apart from real failures at -1, and 0
        // means no error.
        int result;
    } cases[] = {
        {WSAEINTR, 4, -1},
        {WSAEWOULDBLOCK, 11, -2},
        {WSAEINPROGRESS, 112, -1},
        {WSAETIMEDOUT, 138, -1},
        {WSAECONNRESET, WSAECONNRESET, -1},
        {WSAECONNREFUSED, WSAECONNREFUSED, -1},
        {0, 0, 0},
    };
    for (const auto& c : cases)
    {
        WSASetLastError(c.winsock);
        // This must leave the last error in place, because sock_error reads it again just below.
        EXPECT_EQ(c.result, getSockErr()) << c.winsock;
        // Neither -99 nor "unchanged" is an expected result, so both outputs are shown to have
        // been written.
        int code = -99;
        char text[sock_error_size] = "unchanged";
        sock_error(text, &code);
        EXPECT_EQ(c.errnoStyle, code) << c.winsock;
        // The text of the errno-style code is the system's text of the
        // WinSock code it stands for.
        char expected[sock_error_size] = "";
        char mapped[sock_error_size] = "";
        sock_error_string(c.winsock, expected);
        // The text lookup takes either numbering: 11 and WSAEWOULDBLOCK must give the same string.
        sock_error_string(c.errnoStyle, mapped);
        EXPECT_STREQ(expected, mapped) << c.winsock;
        EXPECT_STREQ(expected, text) << c.winsock;
        // Setting the errno-style code sets the WinSock one.
        SockImpl::SetError(c.errnoStyle);
        // The way back, for example 11 to WSAEWOULDBLOCK; codes that map to themselves stay as
        // they are.
        EXPECT_EQ(c.winsock, WSAGetLastError()) << c.winsock;
    }
}

TEST_F(WindowsSock, OptionsBehaveAsTheirTableSays)
{
    Connection tcp;
    ASSERT_TRUE(tcp.Ok());
    const SKT s = tcp.connected;
    // Accepted and changing nothing, or refused with EINVAL.
    const struct
    {
        // Kept as int so that the table can also hold -1, cast only at the call.
        int option;
        int value;
        int result;
        int error; // socket error after a refusal
    } setCases[] = {
        {SOCK_CORK, 1, 0, 0},
        {SOCK_QUACK, 1, 0, 0},
        {SOCK_EXCLOSE, 1, 0, 0},
        {SOCK_LOOPBACK_FAST_PATH, 1, 0, 0},
        {SOCK_KEEPALIVE, 5, 0, 0},
        {SOCK_KEEPALIVE, 30, 0, 0},
        {SOCK_KEEPALIVE, 0, 0, 0},
        {SOCK_OPTS, 0, -1, 22},
        {-1, 0, -1, 22},
    };
    for (const auto& c : setCases)
    {
        WSASetLastError(0);
        EXPECT_EQ(c.result, sock_setopt(s, static_cast<SOCK_OPT>(c.option), c.value)) << c.option << "=" << c.value;
        if (0 != c.result)
        {
            int code = 0;
            // A null text buffer is accepted when only the code is wanted.
            sock_error(nullptr, &code);
            EXPECT_EQ(c.error, code) << c.option;
        }
    }
    const int unreadable[] = {SOCK_CORK, SOCK_EXCLOSE, SOCK_QUACK, SOCK_LOOPBACK_FAST_PATH};
    for (const int option : unreadable)
    {
        // All four were set to 1 by the table above, yet they read as 0 and not as the -1 of a
        // failure.
        EXPECT_EQ(0, sock_getopt(s, static_cast<SOCK_OPT>(option))) << option;
    }
    // The blocking mode cannot be read on Windows, whatever it is.
    for (const int nowait : {0, 1})
    {
        // Both modes are tried, so the -1 cannot be taken for a value that was read.
        ASSERT_EQ(0, sock_setopt(s, SOCK_NOWAIT, nowait));
        WSASetLastError(0);
        EXPECT_EQ(-1, sock_getopt(s, SOCK_NOWAIT));
        int code = 0;
        sock_error(nullptr, &code);
        EXPECT_EQ(22, code);
    }
    EXPECT_EQ(-1, sock_getopt(SKT_NONE, SOCK_NODELAY));
    // Values that read back as set.
    const struct
    {
        SOCK_OPT option;
        int value;
    } roundTrips[] = {
        {SOCK_NODELAY, 1}, {SOCK_NODELAY, 0}, {SOCK_LINGER, 7}, {SOCK_LINGER, 0}, {SOCK_ERRNO, 0},
    };
    for (const auto& c : roundTrips)
    {
        // SOCK_ERRNO is only read: 0 says that no error is pending on the socket.
        if (SOCK_ERRNO != c.option)
        {
            ASSERT_EQ(0, sock_setopt(s, c.option, c.value)) << sockoptname(c.option);
        }
        EXPECT_EQ(c.value, sock_getopt(s, c.option)) << sockoptname(c.option);
    }
    // Keep-alive on with its times, and off again also for a negative value.
    ASSERT_EQ(0, sock_setopt(s, SOCK_KEEPALIVE, 5));
    EXPECT_NE(0, sock_getopt(s, SOCK_KEEPALIVE));
    // Keep-alive was switched on just before, so reading 0 afterwards proves that the negative
    // value switched it off.
    ASSERT_EQ(0, sock_setopt(s, SOCK_KEEPALIVE, -3));
    EXPECT_EQ(0, sock_getopt(s, SOCK_KEEPALIVE));
    EXPECT_EQ(0, sock_flush(s));
}

TEST_F(WindowsSock, ReuseAddressMeansExclusiveUse)
{
    // Made with the raw call, so that only the sock_setopt below has touched its options.
    const SKT s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(SKT_NONE, s);
    ASSERT_EQ(0, sock_setopt(s, SOCK_REUSEADDR, 1));
    int exclusive = 0;
    int length = sizeof(exclusive);
    ASSERT_EQ(0, getsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<char*>(&exclusive), &length));
    EXPECT_NE(0, exclusive);
    // Starts at 1, the opposite of the expected answer, so the 0 must come from the call. The
    // length is set again because getsockopt writes to it.
    int shared = 1;
    length = sizeof(shared);
    ASSERT_EQ(0, getsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<char*>(&shared), &length));
    // On Windows SO_REUSEADDR would let another socket bind the same port while it is in use, so
    // it has to stay off.
    EXPECT_EQ(0, shared);
    sock_close(s);
}

TEST_F(WindowsSock, MulticastByteOptionsStopAt255)
{
    const SKT s = udp_open(UDP4);
    ASSERT_NE(SKT_NONE, s);
    EXPECT_EQ(0, sock_setopt(s, SOCK_MUCAST_TTL, 255));
    EXPECT_EQ(255, sock_getopt(s, SOCK_MUCAST_TTL));
    WSASetLastError(0);
    // 256 does not fit in one byte and would wrap to 0. It is refused instead, and the 255 set
    // before remains.
    EXPECT_EQ(-1, sock_setopt(s, SOCK_MUCAST_TTL, 256));
    EXPECT_EQ(22, WSAGetLastError());
    EXPECT_EQ(255, sock_getopt(s, SOCK_MUCAST_TTL));
    EXPECT_EQ(-1, sock_setopt(s, SOCK_MUCAST_LOOP, -1));
    sock_close(s);
}

TEST_F(WindowsSock, BindingNeedsAHostAndGivesAnEphemeralPort)
{
    // Port 0 lets the system pick a free port, which sock_addr then reports.
    const SKT listener = sock_bind("localhost", 0, false);
    ASSERT_NE(SKT_NONE, listener);
    int port = 0;
    char ip[sock_ip_size] = "";
    ASSERT_EQ(0, sock_addr(listener, ip, &port, nullptr, 0));
    EXPECT_GT(port, 0);
    EXPECT_TRUE(is_local(ip)) << ip;
    sock_close(listener);

    // The cast gives both list elements one type; a bare nullptr beside "" would not compile here.
    for (const char* host : {static_cast<const char*>(nullptr), ""})
    {
        WSASetLastError(0);
        EXPECT_EQ(SKT_NONE, sock_bind(host, 5000, true));
        // A failure always says why.
        EXPECT_NE(0, WSAGetLastError());
    }
}

TEST_F(WindowsSock, BytesTravelBothWaysAndTheEndOfStreamShows)
{
    Connection tcp;
    ASSERT_TRUE(tcp.Ok());
    EXPECT_EQ(TCP4, sock_type(tcp.connected));
    EXPECT_EQ(TCP4, sock_type(tcp.accepted));
    ASSERT_EQ(5, sock_send(tcp.connected, s_hello, sizeof(s_hello)));
    unsigned char got[16] = {};
    // A peek leaves the bytes for the next receive.
    EXPECT_EQ(5, sock_peek(tcp.accepted, got, sizeof(got), 0));
    // Wiped so that the comparison below proves what the receive delivered, not what the peek left
    // behind.
    memset(got, 0, sizeof(got));
    ASSERT_EQ(5, sock_recv(tcp.accepted, got, sizeof(got)));
    EXPECT_EQ(0, memcmp(got, s_hello, 5));
    ASSERT_EQ(2, sock_send(tcp.accepted, s_hello, 2));
    EXPECT_EQ(1, sock_ready(tcp.connected, 0, -1));
    ASSERT_EQ(2, sock_recv(tcp.connected, got, sizeof(got)));

    // Nothing readable: no wait, and a non-blocking receive would block.
    EXPECT_EQ(0, sock_ready(tcp.accepted, 0, 0));
    // The same socket has nothing to read but answers 1, so the second argument of 1 asks about
    // writing.
    EXPECT_EQ(1, sock_ready(tcp.accepted, 1, -1));
    ASSERT_EQ(0, sock_setopt(tcp.accepted, SOCK_NOWAIT, 1));
    EXPECT_EQ(-2, sock_recv(tcp.accepted, got, sizeof(got)));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    // Blocking again, so that the last receive waits for the close instead of returning -2.
    ASSERT_EQ(0, sock_setopt(tcp.accepted, SOCK_NOWAIT, 0));

    sock_close(tcp.connected);
    // The destructor of Connection closes this member too. SKT_NONE keeps it from closing a handle
    // number that may have been given out again.
    tcp.connected = SKT_NONE;
    // 0 means the peer closed in order, as opposed to -1 for an error and -2 for nothing there
    // yet.
    EXPECT_EQ(0, sock_recv(tcp.accepted, got, sizeof(got)));
}

TEST_F(WindowsSock, ConnectingWhereNothingListens)
{
    const int port = SockTesting::ClosedPort();
    WSASetLastError(0);
    EXPECT_EQ(SKT_NONE, sock_connect("127.0.0.1", port, 0));
    EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
    // Without waiting the socket comes back; its failure shows later.
    const SKT pending = sock_connect("127.0.0.1", port, 1);
    EXPECT_NE(SKT_NONE, pending);
    sock_close(pending);
    // Connecting to every address: a refusal is no connection.
    EXPECT_EQ(SKT_NONE, sock_connects("127.0.0.1", port, 5));
}

TEST_F(WindowsSock, ConnectingToEveryAddressKeepsOneBlockingConnection)
{
    const SKT listener = sock_bind("127.0.0.1", 0, false);
    ASSERT_NE(SKT_NONE, listener);
    int port = 0;
    ASSERT_EQ(0, sock_addr(listener, nullptr, &port, nullptr, 0));
    // "localhost" may resolve to an IPv6 and an IPv4 address, while the listener has only the IPv4
    // one. A refusal on one must not spoil the connection on the other.
    const SKT connected = sock_connects("localhost", port, 10);
    ASSERT_NE(SKT_NONE, connected);
    // The system completes the connection from the listen queue, so accepting after the connect
    // works on one thread.
    const SKT accepted = sock_accept(listener);
    ASSERT_NE(SKT_NONE, accepted);
    ASSERT_EQ(5, sock_send(accepted, s_hello, sizeof(s_hello)));
    unsigned char got[8] = {};
    // Blocking again: the receive waits for the bytes.
    EXPECT_EQ(5, sock_recv(connected, got, sizeof(got)));
    char peerIp[sock_ip_size] = "";
    int peerPort = 0;
    EXPECT_EQ(0, sock_peer(connected, peerIp, &peerPort, nullptr, 0));
    EXPECT_EQ(port, peerPort);
    sock_close(accepted);
    sock_close(connected);
    sock_close(listener);
}

TEST_F(WindowsSock, AFailedAcceptIsNeverAHandle)
{
    const SKT listener = sock_bind("127.0.0.1", 0, false);
    ASSERT_NE(SKT_NONE, listener);
    // Without this the accept would wait forever, as nobody connects.
    ASSERT_EQ(0, sock_setopt(listener, SOCK_NOWAIT, 1));
    EXPECT_EQ(SKT_NONE, sock_accept(listener));
    EXPECT_EQ(-2, getSockErr());
    sock_close(listener);
}

TEST_F(WindowsSock, ClosedOrInvalidHandlesHaveNoType)
{
    const SKT s = udp_open(UDP4);
    ASSERT_NE(SKT_NONE, s);
    ASSERT_EQ(0, sock_close(s));
    // Checked straight after the close, before another socket could take over the same handle
    // number.
    EXPECT_EQ(INVALID, sock_type(s));
    EXPECT_EQ(INVALID, sock_type(SKT_NONE));
    // Closing SKT_NONE counts as success; the destructor of Connection relies on that for ends it
    // never opened.
    EXPECT_EQ(0, sock_close(SKT_NONE));
    EXPECT_STREQ("TCP4", sock_typename(TCP4));
    EXPECT_STREQ("INVALID", sock_typename(INVALID));
    EXPECT_STREQ("UNKNOWN", sock_typename(static_cast<SOCK_TYPE>(9)));
}

TEST_F(WindowsSock, DatagramsCarryTheirSender)
{
    const SKT receiver = udp_bind("127.0.0.1", 0);
    ASSERT_NE(SKT_NONE, receiver);
    EXPECT_EQ(UDP4, sock_type(receiver));
    int port = 0;
    ASSERT_EQ(0, sock_addr(receiver, nullptr, &port, nullptr, 0));
    // Bound, not merely opened, so that its port is known and can be compared with the one the
    // receiver reports.
    const SKT sender = udp_bind("127.0.0.1", 0);
    ASSERT_NE(SKT_NONE, sender);
    int senderPort = 0;
    ASSERT_EQ(0, sock_addr(sender, nullptr, &senderPort, nullptr, 0));
    ASSERT_EQ(5, udp_send(sender, s_hello, sizeof(s_hello), "127.0.0.1", port));
    unsigned char got[16] = {};
    char ip[sock_ip_size] = "";
    int from = 0;
    ASSERT_EQ(5, udp_recv(receiver, got, sizeof(got), ip, &from));
    EXPECT_EQ(0, memcmp(got, s_hello, 5));
    EXPECT_STREQ("127.0.0.1", ip);
    EXPECT_EQ(senderPort, from);
    EXPECT_EQ(-1, udp_send(sender, s_hello, 1, nullptr, port));
    sock_close(sender);
    sock_close(receiver);
}

TEST_F(WindowsSock, HostAddressesAsText)
{
    // Starts as "x", so the empty text checked below must have been written by the call.
    char ips[200] = "x";
    // Ports end at 65535. Bad arguments give -1, while a host without addresses gives 0.
    EXPECT_EQ(-1, host_ips("localhost", 70000, ips, sizeof(ips), 9));
    EXPECT_EQ(-1, host_ips("localhost", 80, nullptr, sizeof(ips), 9));
    EXPECT_EQ(-1, host_ips("localhost", 80, ips, 0, 9));
    EXPECT_EQ(0, host_ips("", 80, ips, sizeof(ips), 9));
    EXPECT_STREQ("", ips);
    EXPECT_EQ(1, host_ips("::1", 0, ips, sizeof(ips), 9));
    EXPECT_STREQ("::1", ips);
    EXPECT_GE(host_ips("localhost", 80, ips, sizeof(ips), 9), 1);
    // The .invalid domain is reserved and never resolves.
    EXPECT_EQ(0, host_ips("no-such-host.invalid", 80, ips, sizeof(ips), 9));
    EXPECT_EQ(IP_V4, ip_type("10.1.2.3", nullptr));
    // An IPv4 address wrapped in IPv6 form is a type of its own, and its plain IPv4 text goes to
    // the buffer.
    EXPECT_EQ(IP_V4_V6, ip_type("::ffff:10.1.2.3", ips));
    EXPECT_STREQ("10.1.2.3", ips);
    EXPECT_TRUE(is_mucast("239.1.2.3"));
    EXPECT_FALSE(is_mucast("127.0.0.1"));
}

TEST(WindowsSockSets, ClearingRemovesTheSourceAndSortsTheRest)
{
    fd_set source;
    FD_ZERO(&source);
    // The sets are filled by hand: the handles are just numbers, so no real sockets and no WinSock
    // startup are needed.
    source.fd_array[0] = 8;
    source.fd_array[1] = 4;
    source.fd_count = 2;
    fd_set destination;
    FD_ZERO(&destination);
    const SKT before[] = {4, 12, 8, 16};
    for (const SKT skt : before)
    {
        destination.fd_array[destination.fd_count++] = skt;
    }
    // 4 and 8 leave {4, 12, 8, 16}, so two remain. The 16 is an upper bound for the handles, not a
    // count.
    EXPECT_EQ(2u, clr_fds(&source, 16, &destination));
    ASSERT_EQ(2u, destination.fd_count);
    EXPECT_EQ(SKT(12), destination.fd_array[0]);
    EXPECT_EQ(SKT(16), destination.fd_array[1]);

    fd_vec copied;
    // The bound includes the socket itself: 8 passes with a largest of 8. Copying keeps the
    // source's order, 8 before 4, without sorting.
    EXPECT_EQ(2u, get_fds(&source, 8, &copied));
    EXPECT_EQ(SKT(8), copied.fd_array[0]);
    EXPECT_EQ(SKT(4), copied.fd_array[1]);
}

TEST(WindowsSockSetsDeathTest, ASocketAboveTheLargestEndsTheProcess)
{
    fd_set set;
    FD_ZERO(&set);
    // 40 lies above the bound of 8 passed below.
    set.fd_array[0] = 40;
    set.fd_count = 1;
    fd_vec copied;
    EXPECT_DEATH(get_fds(&set, 8, &copied), "Assertion failed");
    set.fd_array[0] = INVALID_SOCKET;
    EXPECT_DEATH(CheckFDSet(&set, 8), "in_toCheck");
}

TEST_F(WindowsSock, AHostNameTooLongForItsRoomIsCut)
{
    const SKT listener = sock_bind("0.0.0.0", 0, false);
    ASSERT_NE(SKT_NONE, listener);
    char ip[sock_ip_size] = "";
    int port = 0;
    char full[1024] = "";
    // Bound to the wildcard: the machine's own name and address.
    ASSERT_EQ(0, sock_addr(listener, ip, &port, full, sizeof(full)));
    // At least two characters are needed, or the name would fit in the two-byte buffer below and
    // nothing would be cut.
    ASSERT_GT(strlen(full), 1u);
    EXPECT_STRNE("0.0.0.0", ip);
    char cut[2] = "";
    WSASetLastError(0);
    // A cut name still returns 0; only the error code read below tells of it. One character and
    // the terminator fit.
    ASSERT_EQ(0, sock_addr(listener, nullptr, &port, cut, sizeof(cut)));
    EXPECT_EQ(full[0], cut[0]);
    EXPECT_EQ('\0', cut[1]);
    int code = 0;
    sock_error(nullptr, &code);
    EXPECT_EQ(38, code);
    sock_close(listener);
}

TEST_F(WindowsSock, TheDumpShowsBothEndsOfAConnection)
{
    Connection tcp;
    ASSERT_TRUE(tcp.Ok());
    int port = 0;
    ASSERT_EQ(0, sock_addr(tcp.listener, nullptr, &port, nullptr, 0));
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    const std::string name = std::string(path) + "docodbc_sock_dump_" + std::to_string(GetCurrentProcessId());
    FILE* fp = fopen(name.c_str(), "w+");
    ASSERT_NE(nullptr, fp);
    // The dump starts from a handle, so the smallest of the three is passed to leave none of them
    // out.
    const SKT first = std::min(tcp.listener, std::min(tcp.accepted, tcp.connected));
    sock_dump(fp, first, SKT_NONE);
    // One stream is written and then read, and C requires a reposition between the two.
    rewind(fp);
    std::string text;
    char line[2048];
    while (nullptr != fgets(line, sizeof(line), fp))
    {
        text += line;
    }
    fclose(fp);
    remove(name.c_str());
    // The connecting end's line names the listener's port as its peer.
    const std::string peer = "> 127.0.0.1:" + std::to_string(port) + " ";
    // The space after the port matters: without it, port 500 would also match 5001.
    EXPECT_NE(std::string::npos, text.find(peer)) << text;
}

TEST_F(WindowsSock, BindingAMulticastAddressJoinsItsGroup)
{
    // Shows that an ordinary address binds, so a failure below comes from the multicast address.
    const SKT plain = udp_bind("127.0.0.1", 0);
    ASSERT_NE(SKT_NONE, plain);
    sock_close(plain);
    const SKT group = udp_bind("239.1.2.3", 0);
    if (SKT_NONE == group)
    {
        // A machine without a multicast route cannot join any group.
        GTEST_SKIP() << "no multicast here: " << WSAGetLastError();
    }
    // The test sets neither option: binding to a group itself leaves the TTL at 15 and loopback
    // on.
    EXPECT_EQ(15, sock_getopt(group, SOCK_MUCAST_TTL));
    EXPECT_EQ(1, sock_getopt(group, SOCK_MUCAST_LOOP));
    sock_close(group);
}
