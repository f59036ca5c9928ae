// Sockets over 127.0.0.1 with ports the kernel hands out.
#include "helpers.h"

#include "tools/sock.h"
#include "tools/sock_impl.h"

#include <arpa/inet.h>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <unistd.h>

using namespace Tolva;
using ::testing::KilledBySignal;
using ToolsTest::AsBytes;

namespace {

// One user of the layer for the length of a test.
class Sock : public ::testing::Test
{
protected:
    // Calls such as sock_bind abort with "sock not initialized!" while the layer has no user, so
    // every TEST_F body relies on this. TearDown gives the use back, which CallsNeedAUser depends
    // on when it runs in the same process.
    void SetUp() override { sock_init(); }
    void TearDown() override { sock_exit(); }
};

// Passes null for the outputs it does not want. A failed lookup is recorded but does not stop the
// caller, which goes on with whatever port holds, 0 at the start.
int LocalPort(int in_skt)
{
    int port = 0;
    EXPECT_EQ(0, sock_addr(in_skt, nullptr, &port, nullptr, 0));
    return port;
}

// A port nothing listens on: bound, then closed.
int DeadPort()
{
    // Port 0 lets the kernel pick a free one. The number has to be read while the socket is still
    // open, since it belongs to the socket.
    const int skt = sock_bind("127.0.0.1", 0);
    const int port = LocalPort(skt);
    sock_close(skt);
    return port;
}

// Collects in_count bytes from a stream, where one read may return fewer: "hello" can arrive as 2
// bytes and then 3. On a blocking socket it waits until all have come or the peer closes.
std::string Received(int in_skt, size_t in_count)
{
    std::string text(in_count, '\0');
    size_t got = 0;
    while (got < in_count)
    {
        // Reads straight into the string behind what is already there and asks only for the
        // remainder, so it cannot write past the end.
        const int n = sock_recv(in_skt, reinterpret_cast<unsigned char*>(&text[got]), in_count - got);
        // 0 is the end of the stream and negative values are errors or "nothing to read now". Each
        // of them ends the loop with a short result.
        if (n <= 0)
        {
            break;
        }
        got += static_cast<size_t>(n);
    }
    // Cuts the unfilled NUL bytes, so a short read shows up in the caller's comparison as the text
    // that really arrived.
    text.resize(got);
    return text;
}

} // namespace

TEST(SockNames, OptionsTypesAndErrors)
{
    const char* const names[] = {"KEEPALIVE", "NODELAY",  "CORK",      "NOWAIT",      "EXCLOSE",
                                 "RCVSIZE",   "SNDSIZE",  "ERRNO",     "LINGER",      "QUACK",
                                 "REUSEADDR", "IPV6ONLY", "MUCAST_LOOP", "MUCAST_TTL", "LOOPBACK_FAST_PATH"};
    // The table is indexed by the enum value. It must keep the order of SOCK_OPT and have at least
    // SOCK_OPTS entries, or this loop reads past its end.
    for (unsigned opt = 0; opt < SOCK_OPTS; ++opt)
    {
        EXPECT_STREQ(names[opt], sockoptname(opt));
    }
    EXPECT_STREQ("invalid sock_opt", sockoptname(15));
    EXPECT_STREQ("INVALID", sock_typename(INVALID));
    EXPECT_STREQ("TCP6", sock_typename(TCP6));
    EXPECT_STREQ("UDP4", sock_typename(UDP4));
    EXPECT_STREQ("UNKNOWN", sock_typename(static_cast<SOCK_TYPE>(7)));

    // Three outcomes are told apart: 0 for no error, -2 for "try again" and -1 for the rest. The
    // receive calls below return the same -2 on a non-blocking socket with nothing queued.
    errno = 0;
    EXPECT_EQ(0, getSockErr());
    errno = EAGAIN;
    EXPECT_EQ(-2, getSockErr());
    errno = ECONNREFUSED;
    EXPECT_EQ(-1, getSockErr());

    char text[sock_error_size];
    int code = 0;
    // sock_error takes its code from errno, so errno is set directly before the call, with nothing
    // between that could change it.
    errno = ECONNREFUSED;
    sock_error(text, &code);
    EXPECT_EQ(ECONNREFUSED, code);
    EXPECT_STREQ(strerror(ECONNREFUSED), text);
    EXPECT_NE(nullptr, eai_name(EAI_NONAME));
}

TEST(SockAddresses, HostIpsLocalAndMulticast)
{
    ToolsTest::QuietTrace quiet;
    char ips[sock_ip_size];
    EXPECT_EQ(1, host_ips("127.0.0.1", 80, ips, sizeof(ips), 1));
    EXPECT_STREQ("127.0.0.1", ips);
    // The result is the normal form of the address, not a copy of the input: "0:0::1" comes back
    // as "::1".
    EXPECT_EQ(1, host_ips("0:0::1", 0, ips, sizeof(ips), 1));
    EXPECT_STREQ("::1", ips);
    errno = 0;
    // 70000 is above 65535, the highest port, and is refused even though the address is good. A
    // zero size or a null buffer is refused as well.
    EXPECT_EQ(-1, host_ips("127.0.0.1", 70000, ips, sizeof(ips), 1));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, host_ips("127.0.0.1", 0, ips, 0, 1));
    EXPECT_EQ(-1, host_ips("127.0.0.1", 0, nullptr, 46, 1));
    // EBADF is planted to prove that errno is cleared. An empty or null host is not an error: the
    // result is 0 and the buffer ends as an empty string.
    errno = EBADF;
    EXPECT_EQ(0, host_ips("", 0, ips, sizeof(ips), 1));
    EXPECT_EQ(0, errno);
    EXPECT_EQ(0, host_ips(nullptr, 0, ips, sizeof(ips), 1));
    EXPECT_STREQ("", ips);

    // A name is resolved; answers that do not fit are counted but left out.
    ASSERT_GE(host_ips("localhost", 0, ips, sizeof(ips), 999), 1);
    EXPECT_NE(nullptr, strstr(ips, "127.0.0.1")) << ips;
    char tiny[5];
    EXPECT_GE(host_ips("localhost", 0, tiny, sizeof(tiny), 999), 1);
    EXPECT_STREQ("", tiny);
    EXPECT_EQ(-1, host_ips("no-such-host.invalid", 0, ips, sizeof(ips), 1));

    struct Case
    {
        const char* text;
        int local;
        int multicast;
    };
    const Case cases[] = {
        {"127.0.0.1", 1, 0}, {"::1", 1, 0},          {"localhost", 0, 0},  {"127.0.0.2", 0, 0},
        {"224.0.0.1", 0, 1}, {"239.255.255.255", 0, 1}, {"240.0.0.1", 0, 0}, {"ff02::1", 0, 1},
        {"fe80::1", 0, 0},   {"fec0::1", 0, 0},       {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.local, is_local(c.text)) << c.text;
        EXPECT_EQ(c.multicast, is_mucast(c.text)) << c.text;
    }
    EXPECT_EQ(0, is_local(nullptr));
}

TEST_F(Sock, IpTypes)
{
    ToolsTest::QuietTrace quiet;
    struct Case
    {
        const char* text;
        IP_TYPE type;
        const char* normal;
    };
    // An IPv4 address mapped into IPv6 has its own type, IP_V4_V6, and its normal form is the
    // plain IPv4 text. Names are resolved first, so "localhost" takes the type and text of its
    // address.
    const Case cases[] = {
        {"10.0.0.1", IP_V4, "10.0.0.1"},
        {"::ffff:10.0.0.1", IP_V4_V6, "10.0.0.1"},
        {"::1", IP_V6, "::1"},
        {"0:0:0:0:0:0:0:1", IP_V6, "::1"},
        {"localhost", IP_V4, "127.0.0.1"},
        {"no-such-host.invalid", IP_UNK, ""},
    };
    for (const Case& c : cases)
    {
        // Starting from "junk" shows that a name that cannot be resolved empties the buffer and
        // does not leave the old text there.
        char normal[sock_ip_size] = "junk";
        EXPECT_EQ(c.type, ip_type(c.text, normal)) << c.text;
        EXPECT_STREQ(c.normal, normal) << c.text;
        EXPECT_EQ(c.type, ip_type(c.text, nullptr)) << c.text;
    }
}

TEST_F(Sock, StreamRoundTrip)
{
    const int listener = sock_bind("127.0.0.1", 0);
    ASSERT_GE(listener, 0);
    const int port = LocalPort(listener);
    ASSERT_GT(port, 0);
    EXPECT_EQ(TCP4, sock_type(listener));
    EXPECT_EQ(1, sock_getopt(listener, SOCK_EXCLOSE));

    // The kernel completes the connection in the listener's queue, so one thread can connect first
    // and accept afterwards without blocking for ever.
    const int client = sock_connect("127.0.0.1", port, 0);
    ASSERT_GE(client, 0);
    const int server = sock_accept(listener);
    ASSERT_GE(server, 0);
    // sock_connect itself has switched NODELAY on, and the socket it returns is blocking.
    EXPECT_EQ(1, sock_getopt(client, SOCK_NODELAY));
    EXPECT_EQ(0, sock_getopt(client, SOCK_NOWAIT));

    char ip[sock_ip_size];
    int peerPort = 0;
    // The two ends mirror each other: the server's peer port is the client's own port, while the
    // client's peer port is the listener's.
    EXPECT_EQ(0, sock_peer(server, ip, &peerPort, nullptr, 0));
    EXPECT_STREQ("127.0.0.1", ip);
    EXPECT_EQ(LocalPort(client), peerPort);
    EXPECT_EQ(0, sock_peer(client, ip, &peerPort, nullptr, 0));
    EXPECT_EQ(port, peerPort);

    // Nothing to read yet.
    unsigned char buffer[16];
    EXPECT_EQ(0, sock_ready(server, 0, 0));
    EXPECT_EQ(0, sock_peek(server, buffer, sizeof(buffer), 0));
    // With 1 as the second argument the fresh connection is ready at once, though nothing has been
    // sent to this end.
    EXPECT_EQ(1, sock_ready(client, 1, 0));

    EXPECT_EQ(5, sock_send(client, AsBytes("hello"), 5));
    // The wait gives the bytes time to arrive. Without it, the peek that follows could run too
    // early.
    EXPECT_EQ(1, sock_ready(server, 0, 30));
    // Peeking leaves the bytes queued, which is why Received still gets all 5 afterwards.
    EXPECT_EQ(5, sock_peek(server, buffer, sizeof(buffer), 0));
    EXPECT_EQ("hello", Received(server, 5));
    // A size above INT_MAX is cut, never refused.
    EXPECT_EQ(3, sock_send(server, AsBytes("abc"), 3));
    EXPECT_EQ(1, sock_ready(client, 0, 30));
    // The kernel checks the whole claimed range, so the claim must lie in
    // mapped-able user space: a heap block, not the top-of-memory stack.
    std::vector<unsigned char> heapBuffer(16);
    // 5000000000 is more than an int can hold (2147483647), the type of the result. Only 3 bytes
    // are queued, so the 16-byte block is large enough for what is written.
    EXPECT_EQ(3, sock_recv(client, heapBuffer.data(), 5000000000ULL));

    // Must come before the next receive: the queue is empty and the peer still open, so a blocking
    // socket would hang here.
    EXPECT_EQ(0, sock_setopt(server, SOCK_NOWAIT, 1));
    EXPECT_EQ(-2, sock_recv(server, buffer, sizeof(buffer)));
    EXPECT_EQ(EAGAIN, errno);

    sock_close(client);
    // A closed peer makes the socket readable, because the end of the stream can be read. The
    // receive below then gives 0, not the -2 of an empty queue.
    EXPECT_EQ(1, sock_ready(server, 0, 30));
    EXPECT_EQ(0, sock_setopt(server, SOCK_NOWAIT, 0));
    EXPECT_EQ(0, sock_recv(server, buffer, sizeof(buffer)));
    sock_close(server);
    sock_close(listener);
    // Closing -1 is accepted and does nothing, so callers need no check of their own. It still
    // needs a user of the layer, as CallsNeedAUser shows.
    EXPECT_EQ(0, sock_close(-1));
}

TEST_F(Sock, ConnectToADeadPortFails)
{
    ToolsTest::QuietTrace quiet;
    const int port = DeadPort();
    errno = 0;
    EXPECT_EQ(-1, sock_connect("127.0.0.1", port, 0));
    // The reason for the failure must still be in errno when sock_connect returns, after any
    // clean-up it does.
    EXPECT_EQ(ECONNREFUSED, errno);
    EXPECT_EQ(-1, sock_connects("127.0.0.1", port, 30));
    EXPECT_EQ(-1, sock_connect("", port, 0));
    EXPECT_EQ(-1, sock_bind("no-such-host.invalid", 0));
}

TEST_F(Sock, ParallelConnectTakesTheLiveEndpoint)
{
    ToolsTest::QuietTrace quiet;
    const int listener = sock_bind("127.0.0.1", 0);
    ASSERT_GE(listener, 0);
    const int live = LocalPort(listener);
    const int dead = DeadPort();

    const int direct = sock_connects("127.0.0.1", live, 30);
    ASSERT_GE(direct, 0);
    EXPECT_EQ(0, sock_getopt(direct, SOCK_NOWAIT)); // blocking again
    sock_close(direct);

    // Whichever comes first, the refused attempt is never the result.
    const std::vector<std::vector<SockImpl::Endpoint>> orders = {
        {{"127.0.0.1", dead}, {"127.0.0.1", live}},
        {{"127.0.0.1", live}, {"127.0.0.1", dead}},
        {{"127.0.0.1", dead}, {"127.0.0.1", dead}, {"127.0.0.1", live}},
    };
    for (const std::vector<SockImpl::Endpoint>& endpoints : orders)
    {
        const int skt = SockImpl::ConnectFirstOf(endpoints, 30);
        ASSERT_GE(skt, 0);
        int peerPort = 0;
        // All endpoints share one address, so only the peer port can tell which attempt won. The
        // address output is null because it is not needed.
        EXPECT_EQ(0, sock_peer(skt, nullptr, &peerPort, nullptr, 0));
        EXPECT_EQ(live, peerPort);
        EXPECT_EQ(0, sock_getopt(skt, SOCK_NOWAIT));
        sock_close(skt);
    }
    // With every attempt refused, or no endpoint at all, there is no winner and the result is -1.
    EXPECT_EQ(-1, SockImpl::ConnectFirstOf({{"127.0.0.1", dead}}, 30));
    EXPECT_EQ(-1, SockImpl::ConnectFirstOf({}, 30));
    sock_close(listener);
}

TEST_F(Sock, Options)
{
    ToolsTest::QuietTrace quiet;
    // Made with the plain system call, not sock_connect, so that no option has been set by the
    // layer beforehand.
    const int skt = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(skt, 0);
    // The keep-alive total is spread over the current probe interval and count.
    const int interval = 75;
    const int count = 9;
    setsockopt(skt, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
    setsockopt(skt, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count));
    EXPECT_EQ(0, sock_getopt(skt, SOCK_KEEPALIVE));
    EXPECT_EQ(0, sock_setopt(skt, SOCK_KEEPALIVE, 30));
    int idle = 0;
    int probe = 0;
    int probes = 0;
    // getsockopt writes the length back. An int is read each time, so one variable can serve all
    // three calls.
    socklen_t length = sizeof(int);
    getsockopt(skt, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &length);
    getsockopt(skt, IPPROTO_TCP, TCP_KEEPINTVL, &probe, &length);
    getsockopt(skt, IPPROTO_TCP, TCP_KEEPCNT, &probes, &length);
    // One idle period plus 9 probes make ten periods, and 30 / 10 = 3 seconds each. Reading back
    // adds them up again: 3 + 9 * 3 = 30.
    EXPECT_EQ(3, idle);
    EXPECT_EQ(3, probe);
    EXPECT_EQ(9, probes);
    EXPECT_EQ(30, sock_getopt(skt, SOCK_KEEPALIVE));
    EXPECT_EQ(0, sock_setopt(skt, SOCK_KEEPALIVE, 5)); // too short to keep the count
    // Spread over ten periods, 5 seconds would give less than one second each, and the kernel
    // takes whole seconds from 1 up. The number of probes gives way so that the total stays 5.
    EXPECT_EQ(5, sock_getopt(skt, SOCK_KEEPALIVE));
    EXPECT_EQ(0, sock_setopt(skt, SOCK_KEEPALIVE, 0));
    EXPECT_EQ(0, sock_getopt(skt, SOCK_KEEPALIVE));

    struct Flag
    {
        SOCK_OPT opt;
        int on;
    };
    // Each option is switched on, read back, switched off and read back. LINGER carries a time and
    // not just a flag, hence 7, which must return unchanged.
    for (const Flag& f : {Flag{SOCK_NOWAIT, 1}, Flag{SOCK_EXCLOSE, 1}, Flag{SOCK_NODELAY, 1}, Flag{SOCK_REUSEADDR, 1},
                          Flag{SOCK_LINGER, 7}, Flag{SOCK_CORK, 1}})
    {
        EXPECT_EQ(0, sock_setopt(skt, f.opt, f.on)) << sockoptname(f.opt);
        EXPECT_EQ(f.on, sock_getopt(skt, f.opt)) << sockoptname(f.opt);
        EXPECT_EQ(0, sock_setopt(skt, f.opt, 0)) << sockoptname(f.opt);
        EXPECT_EQ(0, sock_getopt(skt, f.opt)) << sockoptname(f.opt);
    }
    // A flush must not end corking: the option still reads 1 afterwards, so later writes go on
    // being gathered.
    EXPECT_EQ(0, sock_setopt(skt, SOCK_CORK, 1));
    EXPECT_EQ(0, sock_flush(skt));
    EXPECT_EQ(1, sock_getopt(skt, SOCK_CORK));
    EXPECT_EQ(0, sock_getopt(skt, SOCK_ERRNO));
    // Setting this option is accepted without error but has no effect here: it still reads as 0.
    EXPECT_EQ(0, sock_setopt(skt, SOCK_LOOPBACK_FAST_PATH, 1));
    EXPECT_EQ(0, sock_getopt(skt, SOCK_LOOPBACK_FAST_PATH));
    // The kernel chooses the default buffer size, so only its sign is checked.
    EXPECT_GT(sock_getopt(skt, SOCK_RCVSIZE), 0);

    errno = 0;
    // SOCK_OPTS is the count of options and so one past the last valid value. Both calls must
    // refuse it.
    EXPECT_EQ(-1, sock_getopt(skt, SOCK_OPTS));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, sock_setopt(skt, SOCK_OPTS, 1));
    EXPECT_EQ(-1, sock_getopt(-1, SOCK_NODELAY));
    close(skt);

    const int udp = udp_open(UDP4);
    ASSERT_GE(udp, 0);
    EXPECT_EQ(UDP4, sock_type(udp));
    // The multicast TTL is a single byte, so 255 is the highest value. 256 has to be refused, not
    // wrapped round to 0.
    EXPECT_EQ(0, sock_setopt(udp, SOCK_MUCAST_TTL, 15));
    EXPECT_EQ(15, sock_getopt(udp, SOCK_MUCAST_TTL));
    errno = 0;
    EXPECT_EQ(-1, sock_setopt(udp, SOCK_MUCAST_TTL, 256));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, sock_setopt(udp, SOCK_MUCAST_LOOP, -1));
    sock_close(udp);
    EXPECT_EQ(INVALID, sock_type(-1));
}

TEST_F(Sock, Datagrams)
{
    ToolsTest::QuietTrace quiet;
    const int receiver = udp_bind("127.0.0.1", 0);
    ASSERT_GE(receiver, 0);
    const int port = LocalPort(receiver);
    const int sender = udp_open(UDP4);
    ASSERT_GE(sender, 0);
    sockaddr_in any = {};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // udp_open leaves the socket without a port. Binding it before the send fixes the source
    // address and port, which can then be compared with what udp_recv reports.
    ASSERT_EQ(0, bind(sender, reinterpret_cast<const sockaddr*>(&any), sizeof(any)));
    EXPECT_EQ(4, udp_send(sender, AsBytes("ping"), 4, "127.0.0.1", port));
    EXPECT_EQ(1, sock_ready(receiver, 0, 30));
    unsigned char buffer[16];
    char from[sock_ip_size];
    int fromPort = 0;
    EXPECT_EQ(4, udp_recv(receiver, buffer, sizeof(buffer), from, &fromPort));
    EXPECT_EQ(0, memcmp(buffer, "ping", 4));
    EXPECT_STREQ("127.0.0.1", from);
    EXPECT_EQ(LocalPort(sender), fromPort);

    EXPECT_EQ(0, sock_setopt(receiver, SOCK_NOWAIT, 1));
    // The only datagram has been taken, so the queue is empty and the result is -2. Null is
    // allowed for the sender's address and port when they are not wanted.
    EXPECT_EQ(-2, udp_recv(receiver, buffer, sizeof(buffer), nullptr, nullptr));
    EXPECT_EQ(-1, udp_send(sender, AsBytes("x"), 1, "no-such-host.invalid", port));
    sock_close(sender);
    sock_close(receiver);
}

TEST_F(Sock, LocalStreamSockets)
{
    ToolsTest::QuietTrace quiet;
    ToolsTest::TempDir dir;
    const std::string path = dir.File("pipe");
    const int listener = pipe_bind(path.c_str());
    ASSERT_GE(listener, 0);
    const int client = pipe_connect(path.c_str());
    ASSERT_GE(client, 0);
    const int server = pipe_accept(listener);
    ASSERT_GE(server, 0);
    EXPECT_EQ(0, pipe_ready(server, 0));
    EXPECT_EQ(3, pipe_send(client, AsBytes("abc"), 3));
    EXPECT_EQ(1, pipe_ready(server, 30));
    unsigned char buffer[8];
    EXPECT_EQ(3, pipe_recv(server, buffer, sizeof(buffer)));
    // The descriptor is good, but a local socket is neither TCP nor UDP, so it has the same type
    // as a bad descriptor.
    EXPECT_EQ(INVALID, sock_type(server));
    pipe_close(client);
    pipe_close(server);
    pipe_close(listener);

    // A stale socket file is replaced; any other file stays.
    const int again = pipe_bind(path.c_str());
    EXPECT_GE(again, 0);
    pipe_close(again);
    const std::string plain = dir.File("plain");
    ToolsTest::WriteWholeFile(plain, "keep me");
    errno = 0;
    EXPECT_EQ(-1, pipe_bind(plain.c_str()));
    EXPECT_EQ(EADDRINUSE, errno);
    EXPECT_EQ("keep me", ToolsTest::ReadWholeFile(plain));
    // The path exists but is a regular file. That is reported as EINVAL, so errno tells it from a
    // refused connection.
    errno = 0;
    EXPECT_EQ(-1, pipe_connect(plain.c_str()));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, pipe_connect(dir.File("missing").c_str()));

    // 5 + 103 = 108 characters. The path field of a Linux local address has 108 bytes, which
    // leaves no room for the terminator, so the path is refused and not cut.
    const std::string tooLong = "/tmp/" + std::string(103, 'p');
    EXPECT_EQ(108u, tooLong.size());
    errno = 0;
    EXPECT_EQ(-1, pipe_bind(tooLong.c_str()));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, pipe_connect(tooLong.c_str()));

    int fd = 0;
    errno = 0;
    // Passing descriptors is not supported: both calls fail with ENOSYS. errno is cleared between
    // them so that the second check cannot pass on the first call's value.
    EXPECT_EQ(-1, pipe_recvfd(0, &fd, buffer, 1));
    EXPECT_EQ(ENOSYS, errno);
    errno = 0;
    EXPECT_EQ(-1, pipe_sendfd(0, 0, buffer, 1));
    EXPECT_EQ(ENOSYS, errno);

    int pair[2];
    // unpipe gives two connected sockets, so the ordinary send and receive calls work on them.
    // Both ends belong to the caller, who closes them.
    ASSERT_EQ(0, unpipe(pair));
    EXPECT_EQ(2, sock_send(pair[0], AsBytes("hi"), 2));
    EXPECT_EQ(2, sock_recv(pair[1], buffer, sizeof(buffer)));
    EXPECT_EQ(1, sock_getopt(pair[0], SOCK_EXCLOSE));
    close(pair[0]);
    close(pair[1]);
    errno = 0;
    EXPECT_EQ(-1, unpipe(nullptr));
    EXPECT_EQ(EINVAL, errno);
}

TEST_F(Sock, DumpListsSockets)
{
    ToolsTest::TempDir dir;
    const int listener = sock_bind("127.0.0.1", 0);
    const int port = LocalPort(listener);
    FILE* fp = fopen(dir.File("dump").c_str(), "w+");
    // Using the same descriptor as both ends of the range limits the dump to one line, whatever
    // else the process has open.
    sock_dump(fp, listener, listener);
    // Closing writes out the buffered text. Reading the file before this could find it empty.
    fclose(fp);
    // A listener has no peer, so the remote side is printed as "?:0 ?". The local port is put into
    // the pattern because it differs from run to run.
    EXPECT_TRUE(ToolsTest::Matches(ToolsTest::ReadWholeFile(dir.File("dump")),
                                   " *[0-9]+: 127\\.0\\.0\\.1:" + std::to_string(port) + " [^ ]+ >> \\?:0 \\?\n"))
        << ToolsTest::ReadWholeFile(dir.File("dump"));
    sock_close(listener);
}

TEST(SockDescriptorSets, ListAndClear)
{
    fd_set set;
    FD_ZERO(&set);
    // Chosen around the 64-bit words of the set: 0 and 3 share the first word, 64 and 65 start the
    // second, and 1023 is the last descriptor an fd_set can hold.
    for (const int fd : {0, 3, 64, 65, 1023})
    {
        sync_fd_set(fd, &set);
    }
    fd_vec listed;
    // A limit of 0 or -1 means the whole set. The descriptors are listed in ascending order.
    EXPECT_EQ(5u, get_fds(&set, 0, &listed));
    EXPECT_EQ((std::vector<unsigned>{0, 3, 64, 65, 1023}),
              std::vector<unsigned>(listed.fd_array, listed.fd_array + listed.fd_count));
    EXPECT_EQ(2u, get_fds(&set, 4, &listed)); // words up to descriptor 3 only
    EXPECT_EQ(5u, get_fds(&set, -1, &listed));

    fd_set remove;
    FD_ZERO(&remove);
    FD_SET(3, &remove);
    FD_SET(1023, &remove);
    FD_SET(500, &remove); // not a member: nothing happens
    fd_set copy = set;
    clr_fds(&remove, 0, &copy);
    // Of the five, 3 and 1023 are gone, which leaves 0, 64 and 65.
    EXPECT_EQ(3u, get_fds(&copy, 0, &listed));
    sync_clr_fds(&remove, 0, &set);
    // The sync variant must leave exactly the same bits as the plain one, so the sets are compared
    // whole.
    EXPECT_EQ(0, memcmp(&copy, &set, sizeof(set)));
    // 64 and 65 are neighbours in one word, so clearing one must keep the other.
    sync_fd_clr(64, &set);
    EXPECT_FALSE(FD_ISSET(64, &set));
    EXPECT_TRUE(FD_ISSET(65, &set));
}

TEST(SockSigpipe, WriteToAClosedPeerIsSwallowed)
{
    // This test does not use the fixture, so it registers as a user itself. unpipe would abort
    // otherwise.
    sock_init();
    int pair[2];
    ASSERT_EQ(0, unpipe(pair));
    close(pair[1]);
    // False means success. Calls nest, so each suppress needs its own unsuppress, and SIGPIPE
    // stays held back until the last one.
    ASSERT_FALSE(suppress_epipe_if_needed());
    ASSERT_FALSE(suppress_epipe_if_needed()); // nested
    errno = 0;
    // With the other end closed, the write raises SIGPIPE, whose default action ends the process.
    // While it is held back, the write just fails with EPIPE.
    EXPECT_EQ(-1, write(pair[0], "x", 1));
    EXPECT_EQ(EPIPE, errno);
    EXPECT_FALSE(unsuppress_epipe_if_needed());
    EXPECT_FALSE(unsuppress_epipe_if_needed());
    // The signal raised by the write must have been taken off the pending set before it was
    // unblocked, or it would have been delivered at that moment.
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(0, sigismember(&pending, SIGPIPE));
    sigset_t mask;
    // A null new set makes this a pure query. It shows that SIGPIPE is no longer blocked in this
    // thread.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(0, sigismember(&mask, SIGPIPE));
    close(pair[0]);
    sock_exit();
}

TEST_F(Sock, AddressValues)
{
    ToolsTest::QuietTrace quiet;
    EXPECT_FALSE(IP::Invalid.IsValid());
    EXPECT_EQ(IP_UNK, IP::Invalid.GetType());

    IP v4 = IP::FromHostnameOrIP("10.0.0.1", true, IP_V4);
    EXPECT_STREQ("10.0.0.1", v4.Data);
    IP mapped = IP::FromIP("::ffff:1.2.3.4", true, IP_UNK);
    IP normal = IP::Invalid;
    // GetType can also hand out the normal form: the mapped address gives IP_V4_V6 and its IPv4
    // part.
    EXPECT_EQ(IP_V4_V6, mapped.GetType(&normal));
    EXPECT_STREQ("1.2.3.4", normal.Data);
    // Data keeps the text it was given. The name is not replaced by the address it resolves to.
    EXPECT_STREQ("localhost", IP::FromHostnameOrIP("localhost", true, IP_V4).Data);

    struct Bad
    {
        const char* text;
        IP_TYPE allowed;
        const char* message;
    };
    // The longest IPv6 text has 45 characters, so 46 is the first length that is too long.
    const std::string tooLong(46, '1');
    // The first three are well-formed texts whose type is not allowed or that cannot be resolved.
    // The last three fail on the text itself, so a different message is expected.
    const Bad bad[] = {
        {"::1", IP_V4, "Invalid address for expected type!"},
        {"10.0.0.1", IP_V6, "Invalid address for expected type!"},
        {"no-such-host.invalid", IP_V4_V6, "Invalid address for expected type!"},
        {"", IP_UNK, "Invalid address! Either not null terminated, or too long."},
        {tooLong.c_str(), IP_UNK, "Invalid address! Either not null terminated, or too long."},
        {nullptr, IP_UNK, "Invalid address! Either not null terminated, or too long."},
    };
    for (const Bad& b : bad)
    {
        try
        {
            // The value is dropped because only the exception matters. Reaching the next line
            // means nothing was thrown, which counts as a failure.
            IP::FromHostnameOrIP(b.text, true, b.allowed);
            ADD_FAILURE() << (b.text ? b.text : "(null)");
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(b.message, e.what());
        }
    }
    // Without validation a bad text gives the invalid value.
    EXPECT_FALSE(IP::FromHostnameOrIP(tooLong.c_str(), false, IP_V4).IsValid());
    EXPECT_TRUE(IP::FromHostnameOrIP("", false, IP_V4).IsEmpty());
    // A type value outside the accepted ones aborts the process and does not throw. EXPECT_EXIT
    // runs the call in a child process, so the test itself goes on.
    EXPECT_EXIT(IP::FromHostnameOrIP("1.2.3.4", true, static_cast<IP_TYPE>(4)), KilledBySignal(SIGABRT),
                "Invalid in_allowedTypes=4!");
}

TEST(SockDeathTest, CallsNeedAUser)
{
    ToolsTest::QuietTrace quiet;
    // The calls are wrapped as functions so that each runs only inside the child process of
    // EXPECT_EXIT. Even sock_close(-1), which returns 0 once there is a user, aborts here.
    const std::vector<std::function<void()>> calls = {
        [] { sock_close(-1); },
        [] { sock_connect("127.0.0.1", 1, 0); },
        [] { sock_bind("127.0.0.1", 0); },
        [] { udp_open(UDP4); },
        [] { pipe_bind("/tmp/x"); },
        [] { sock_ready(0, 0, 0); },
        [] {
            int pair[2];
            unpipe(pair);
        },
    };
    for (const std::function<void()>& call : calls)
    {
        EXPECT_EXIT(call(), KilledBySignal(SIGABRT), "sock not initialized!");
    }
    // A user is needed first. Without one the check for it would abort before the check of the
    // type.
    sock_init();
    EXPECT_EXIT(udp_open(TCP4), KilledBySignal(SIGABRT), "type == UDP4 \\|\\| type == UDP6");
    sock_exit();
}
