// The socket layer's user count, names and error texts, and TCP: connecting,
// listening, accepting, waiting and moving bytes.
#include "tools/sock.h"

#include "tools/CRTFunctions.h"
#include "tools/sock_impl.h"
#include "tools/swatch.h"
#include "tools/tools_util.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace Tolva {

namespace {

// Opens, accepts, waits on and moves bytes over TCP sockets with the POSIX calls, gated by a count
// of users. sock_init raises the count and sock_exit lowers it, and CheckInit refuses socket work
// while it is 0. Errors travel in errno: cleanup keeps it intact, and getSockErr turns it into -1
// or -2 for the byte and accept calls. To race the addresses of a host, sock_connects resolves
// them and ConnectFirstOf starts a non-blocking sock_connect per address, then waits on them
// together through a swatch.
std::atomic<unsigned int> g_initCount(0);

// Close-on-exec is set by the same call that creates the descriptor, so a fork and exec in another
// thread cannot inherit it in between.
int OpenStream(int in_family)
{
    return socket(in_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

} // namespace

namespace SockImpl {

// A relaxed load is enough because no other data is published through the count.
void CheckInit()
{
    TASSERT_AS(0 != g_initCount.load(std::memory_order_relaxed), "sock not initialized!");
}

// close() may overwrite errno, and callers on a failure path still have to report the error of the
// step that failed.
void CloseKeepErrno(int in_skt)
{
    SaveAndRestoreError keepErrno;
    if (in_skt >= 0)
    {
        close(in_skt);
    }
}

// Returns one connected descriptor, which the caller then owns, or -1. The attempts that lose are
// closed here.
int ConnectFirstOf(const std::vector<Endpoint>& in_endpoints, int in_timeout)
{
    swatch_s* watcher = swatch_create();
    if (nullptr == watcher)
    {
        TR4CE(1, "failed to create swatch");
        return -1;
    }
    // Attempts not yet decided; the wait loop ends when this reaches 0 without a winner.
    size_t pending = 0;
    for (const Endpoint& endpoint : in_endpoints)
    {
        // With nowait set, a descriptor comes back while the handshake is still running. An
        // endpoint that fails at once is skipped.
        const int skt = sock_connect(endpoint.ip.c_str(), endpoint.port, 1);
        if (skt >= 0)
        {
            swatch_add(watcher, skt, false);
            swatch_need(watcher, skt, NEED_SEND);
            ++pending;
        }
    }
    int result = -1;
    // Writable is not connected: a refused attempt is writable too, with
    // its error in SO_ERROR. Wait on until one succeeds or all have failed.
    const double deadline = tick() + ((0 == in_timeout) ? 1 : in_timeout);
    std::vector<int> ready;
    std::vector<int> writy;
    std::vector<sw_errors> errors;
    while ((0 != pending) && (-1 == result))
    {
        // The deadline is fixed before the loop, so failing attempts do not prolong the wait. A
        // timeout of 0 counts as one second; a negative one ends the loop on its first pass.
        const double left = deadline - tick();
        if (left <= 0)
        {
            break;
        }
        errors.clear();
        // The remainder is rounded up to a whole number: 0.3 left is passed as 1, where a plain
        // cast would give 0.
        const int events = swatch_get(watcher, static_cast<int>(std::ceil(left)), ready, writy, &errors);
        if (events <= 0)
        {
            break;
        }
        for (const int skt : writy)
        {
            // An SO_ERROR of 0 on a writable socket means connected. Once there is a winner, other
            // writable sockets of the same round are closed, even if they connected too.
            if ((-1 == result) && (0 == sock_getopt(skt, SOCK_ERRNO)))
            {
                result = skt;
                // The socket was non-blocking only for the race; the caller gets a blocking one.
                sock_setopt(skt, SOCK_NOWAIT, 0);
                // Taking the winner out of the watcher keeps the final sweep from closing it.
                swatch_del(watcher, skt);
            }
            else if (skt != result)
            {
                swatch_del(watcher, skt);
                sock_close(skt);
            }
            --pending;
        }
        for (const sw_errors& failed : errors)
        {
            swatch_del(watcher, failed.skt);
            sock_close(failed.skt);
            --pending;
        }
    }
    // What the watcher still holds was undecided at success or timeout, and has no other owner.
    std::vector<int> left;
    swatch_socks(watcher, left);
    for (const int skt : left)
    {
        sock_close(skt);
    }
    swatch_destroy(watcher);
    return result;
}

} // namespace SockImpl

void sock_init()
{
    // fetch_add gives the old value. At 4294967295 one more user would wrap the count to 0, which
    // CheckInit reads as no user.
    TASSERT(g_initCount.fetch_add(1u, std::memory_order_relaxed) != (0x7fffffff * 2U + 1U));
}

void sock_exit()
{
    // An old value of 0 means an exit without a matching sock_init.
    TASSERT(g_initCount.fetch_sub(1u, std::memory_order_relaxed));
}

// Must run before another call changes errno. The separate -2 lets callers tell "try again later"
// from a real failure.
int getSockErr()
{
    const int err = errno;
    if (EAGAIN == err)
    {
        return -2;
    }
    return (0 != err) ? -1 : 0;
}

void sock_error_string(int err, char* out)
{
    // A message too long for the room is cut, never overrun.
    tolva_sprintf(out, sock_error_size, "%s", tolva_strerror(err).c_str());
}

void sock_error(char* errorString, int* nativeErrorCode)
{
    // Read once and first, so that the code and the text describe the same error. Either output
    // may be null.
    const int err = errno;
    if (nullptr != nativeErrorCode)
    {
        *nativeErrorCode = err;
    }
    if (nullptr != errorString)
    {
        sock_error_string(err, errorString);
    }
}

// With nowait the returned descriptor may still be connecting: wait until it is writable, then
// check SOCK_ERRNO, as ConnectFirstOf does.
int sock_connect(const char* host, int port, int nowait)
{
    SockImpl::CheckInit();
    const char waitFlag = (0 != nowait) ? 'y' : 'n';
    TR4CE(3, "host=%s port=%d nowait=%c", SockImpl::OrNull(host), port, waitFlag);
    char ip[sock_ip_size];
    SockImpl::SockAddress address;
    socklen_t length = 0;
    if (!SockImpl::OneAddress(host, port, ip) || !SockImpl::MakeAddress(ip, port, address, length))
    {
        return -1;
    }
    // The family comes from the parsed address, so IPv4 and IPv6 hosts share this path.
    const int in_socket = OpenStream(address.sa.sa_family);
    if (in_socket < 0)
    {
        return -1;
    }
    if (0 != sock_setopt(in_socket, SOCK_EXCLOSE, 1))
    {
        SockImpl::CloseKeepErrno(in_socket);
        return -1;
    }
    TASSERT(!sock_setopt(in_socket, SOCK_NODELAY, 1));
    // Has to come before connect(), which would otherwise block.
    TASSERT(!nowait || !sock_setopt(in_socket, SOCK_NOWAIT, 1));

    int rc = connect(in_socket, &address.sa, length);
    if ((0 != rc) && (EINTR == errno))
    {
        // An interrupted connect goes on in the background; calling it
        // again would fail with EALREADY. Wait for its outcome instead.
        rc = -1;
        // Lets the nowait case pass the test below as an attempt still under way.
        errno = EINPROGRESS;
        if (0 == nowait)
        {
            if (1 == sock_ready(in_socket, 1, -1))
            {
                // Writability only says that the attempt ended; SO_ERROR says how, and goes into
                // errno for the trace and the caller.
                const int err = sock_getopt(in_socket, SOCK_ERRNO);
                rc = (0 == err) ? 0 : -1;
                errno = err;
            }
        }
    }
    // EINPROGRESS with nowait 1 keeps the descriptor; the same error with nowait 0 closes it and
    // returns -1.
    if ((0 != rc) && !((0 != nowait) && ((EINPROGRESS == errno) || (EAGAIN == errno))))
    {
        TR4CE(1, "(() failed: %s", tolva_strerror(errno).c_str());
        SockImpl::CloseKeepErrno(in_socket);
        return -1;
    }
    TR4CE(3, "host=%s port=%d nowait=%c > %d ", host, port, waitFlag, in_socket);
    return in_socket;
}

int sock_connects(const char* host, int port, int timeout)
{
    SockImpl::CheckInit();
    std::vector<char> ips(10000);
    const int count = host_ips(host, port, ips.data(), ips.size(), 999);
    std::vector<SockImpl::Endpoint> endpoints;
    std::vector<std::string> texts;
    Split(ips.data(), texts, " ");
    for (size_t i = 0; i < texts.size(); ++i)
    {
        TR4CE(3, "ips[%d]: %s", static_cast<int>(i), texts[i].c_str());
        endpoints.push_back(SockImpl::Endpoint{texts[i], port});
    }
    // Covers a failed lookup as well as one that yields no address.
    if ((count <= 0) || endpoints.empty())
    {
        return -1;
    }
    const int result = SockImpl::ConnectFirstOf(endpoints, timeout);
    TR4CE(2, "host=%s port=%d timeout=%d > %d:", host, port, timeout, result);
    return result;
}

int sock_bind(const char* host, int port, bool reuse)
{
    SockImpl::CheckInit();
    char ip[sock_ip_size];
    SockImpl::SockAddress address;
    socklen_t length = 0;
    if (!SockImpl::OneAddress(host, port, ip) || !SockImpl::MakeAddress(ip, port, address, length))
    {
        return -1;
    }
    // "::" and "0.0.0.0" bind the any-address, "::1" and "127.0.0.1" the
    // loopback address; both are what their text parses to.
    const int skt = OpenStream(address.sa.sa_family);
    if (skt < 0)
    {
        return -1;
    }
    if (0 != sock_setopt(skt, SOCK_EXCLOSE, 1))
    {
        SockImpl::CloseKeepErrno(skt);
        return -1;
    }
    if (AF_INET6 == address.sa.sa_family)
    {
        // Lets an IPv6 listener take IPv4 clients as well. The result is ignored, so binding goes
        // ahead either way.
        sock_setopt(skt, SOCK_IPV6ONLY, 0);
    }
    if (reuse)
    {
        // Takes effect only when set before bind(); it allows a restart while old connections on
        // the port are in TIME_WAIT.
        sock_setopt(skt, SOCK_REUSEADDR, 1);
    }
    if (0 != bind(skt, &address.sa, length))
    {
        TR4CE(1, "bind() failed: %s", tolva_strerror(errno).c_str());
        SockImpl::CloseKeepErrno(skt);
        return -1;
    }
    if (0 != listen(skt, 128))
    {
        TR4CE(1, "listen() failed: %s", tolva_strerror(errno).c_str());
        SockImpl::CloseKeepErrno(skt);
        return -1;
    }
    int bound = port;
    // Port 0 lets the system choose. The chosen port is read back for the trace; callers can get
    // it from sock_addr.
    if (0 == bound)
    {
        sock_addr(skt, nullptr, &bound, nullptr, 0);
    }
    TR4CE(2, "host=%s port=%d > skt = % d", host, bound, skt);
    return skt;
}

int sock_accept(int asock)
{
    SockImpl::CheckInit();
    int skt;
    do
    {
        TR4CE(3, "accept(%d)", asock);
        // The peer's address is not asked for here; sock_peer can supply it later.
        skt = accept4(asock, nullptr, nullptr, SOCK_CLOEXEC);
    } while ((skt < 0) && (EINTR == errno));
    if (skt < 0)
    {
        TR4CE(1, "accept() failed: %s", tolva_strerror(errno).c_str());
        // On a non-blocking listener with nobody waiting this gives -2.
        return getSockErr();
    }
    {
        // Local stream sockets have no such option.
        SaveAndRestoreError keepErrno;
        sock_setopt(skt, SOCK_NODELAY, 1);
    }
    if (0 != sock_setopt(skt, SOCK_EXCLOSE, 1))
    {
        SockImpl::CloseKeepErrno(skt);
        return getSockErr();
    }
    TR4CE(3, "asock=%d > skt=%d ", asock, skt);
    return skt;
}

int sock_close(int skt)
{
    SockImpl::CheckInit();
    // The result of a failed open can be passed in without a check.
    if (-1 == skt)
    {
        return 0;
    }
    // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could
    // hit one just opened by another thread.
    return close(skt);
}

// Gives 1 when ready, 0 on timeout and -1 on failure.
int sock_ready(int skt, int mode, int wait)
{
    SockImpl::CheckInit();
    pollfd entry = {};
    entry.fd = skt;
    entry.events = (0 == mode) ? POLLIN : POLLOUT;
    const double deadline = tick() + ((wait < 0) ? 0 : wait);
    int rc;
    // Seconds become milliseconds, capped against overflow: INT_MAX / 1000 is 2147483, so a wait
    // of 3000000 becomes INT_MAX. Negative waits stay -1, which poll() takes as forever.
    for (int timeout = (wait < 0) ? -1 : ((wait > INT_MAX / 1000) ? INT_MAX : wait * 1000);;)
    {
        rc = poll(&entry, 1, timeout);
        if ((rc >= 0) || (EINTR != errno))
        {
            break;
        }
        // After a signal only the rest is waited for: with wait 5 and a signal after 2 seconds,
        // about 3000 ms remain. Timeouts of 0 and -1 are repeated unchanged.
        if (timeout > 0)
        {
            const double left = deadline - tick();
            timeout = (left <= 0) ? 0 : static_cast<int>(left * 1000);
        }
    }
    // poll() reports these flags unasked. The result stays 1, so the caller meets the fault in its
    // next call on the socket.
    if ((rc > 0) && (0 != (entry.revents & (POLLERR | POLLHUP | POLLNVAL))))
    {
        TR4CE(2, "< skt=%d mode=%c wait=%d > error %s%s%s", skt, (0 == mode) ? 'r' : 'w', wait,
              (0 != (entry.revents & POLLERR)) ? " POLLERR" : "", (0 != (entry.revents & POLLHUP)) ? " POLLHUP" : "",
              (0 != (entry.revents & POLLNVAL)) ? " POLLNVAL" : "");
    }
    return rc;
}

// For a non-zero size, 0 means that the peer has closed its side.
int sock_recv(int skt, unsigned char* buf, size_t size)
{
    SockImpl::CheckInit();
    const int asked = SockImpl::CapSize(size);
    ssize_t got;
    do
    {
        got = recv(skt, buf, static_cast<size_t>(asked), 0);
    } while ((got < 0) && (EINTR == errno));
    TR4CE(4, "skt=%d size = %d: %d ", skt, asked, static_cast<int>(got));
    if (got < 0)
    {
        return getSockErr();
    }
    if (got > 0)
    {
        TDUMP(4, buf, static_cast<size_t>(got), "recv");
    }
    return static_cast<int>(got);
}

int sock_send(int skt, const unsigned char* buf, size_t size)
{
    SockImpl::CheckInit();
    const int asked = SockImpl::CapSize(size);
    ssize_t sent;
    do
    {
        // MSG_NOSIGNAL turns a broken connection into EPIPE instead of a SIGPIPE, which by default
        // ends the process. Fewer bytes than asked may be taken, so callers must send the rest.
        sent = send(skt, buf, static_cast<size_t>(asked), MSG_NOSIGNAL);
    } while ((sent < 0) && (EINTR == errno));
    TR4CE(4, "skt=%d size = %d > %d ", skt, asked, static_cast<int>(sent));
    if (sent < 0)
    {
        return getSockErr();
    }
    if (sent > 0)
    {
        TDUMP(4, buf, static_cast<size_t>(sent), "send");
    }
    return static_cast<int>(sent);
}

int sock_peek(int skt, unsigned char* buf, size_t size, int nowait)
{
    SockImpl::CheckInit();
    // A blocking socket is polled with no wait first, so that recv() does not hang. A non-blocking
    // one goes straight on and gives -2 when empty.
    if ((1 != sock_getopt(skt, SOCK_NOWAIT)) && (sock_ready(skt, 0, 0) <= 0))
    {
        return 0;
    }
    const int asked = SockImpl::CapSize(size);
    ssize_t got;
    do
    {
        // MSG_PEEK leaves the bytes queued for the next sock_recv.
        got = recv(skt, buf, static_cast<size_t>(asked), MSG_PEEK);
    } while ((got < 0) && (EINTR == errno));
    TR4CE(4, "recv skt=%d size = %d nowait = %c > %d ", skt, asked, (0 != nowait) ? 'y' : 'n', static_cast<int>(got));
    return (got < 0) ? getSockErr() : static_cast<int>(got);
}

} // namespace Tolva
