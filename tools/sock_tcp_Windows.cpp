// The Windows socket layer's TCP: binding, listening, connecting (to one
// address or to every address of a host at once), accepting, peeking and
// waiting for readiness.
#include "tools/sock.h"

#include "tools/sock_impl_Windows.h"
#include "tools/swatch.h"
#include "tools/tools.h"
#include "tools/tools_util.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace Tolva {

namespace {

// Returns a string because the text buffer is local. Call it right after the failure, before
// another socket call can change the last error.
std::string ErrorText()
{
    char text[sock_error_size];
    sock_error(text, nullptr);
    return text;
}

} // namespace

namespace SockImpl {

// Binds to an address that is already resolved; sock_bind and the overload taking a host text both
// end up here. The options have to be set before bind() to affect it.
int do_bind(SKT in_socket, const sockaddr* in_address, int in_length, bool in_reuse)
{
    TASSERT_AS(SKT_NONE != in_socket, "in_socket != (SOCKET)(~0)");
    if (AF_INET6 == in_address->sa_family)
    {
        // Dual stack: IPv4 peers reach an IPv6 socket through mapped addresses.
        const int off = 0;
        // Windows turns IPV6_V6ONLY on by default, so without this an IPv6 listener would not take
        // IPv4 peers.
        if (0 != setsockopt(in_socket, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&off), sizeof(off)))
        {
            return -1;
        }
    }
    if (in_reuse && (0 != sock_setopt(in_socket, SOCK_REUSEADDR, 1)))
    {
        return -1;
    }
    if (0 != bind(in_socket, in_address, in_length))
    {
        TR4CE(1, "bind() failed: %s", ErrorText().c_str());
        return getSockErr();
    }
    return 0;
}

// The socket exists before the host is resolved, so its family must match the one the text
// resolves to: an IPv4 socket cannot be bound to "::1".
int do_bind(SKT in_socket, const char* in_host, int in_port, bool in_reuse)
{
    TASSERT_AS(SKT_NONE != in_socket, "in_socket != (SOCKET)(~0)");
    SockAddress address;
    int length = 0;
    if (0 != ResolveForBind(in_host, in_port, address, length))
    {
        return -1;
    }
    return do_bind(in_socket, &address.sa, length, in_reuse);
}

// With in_nowait, 0 means connected or still in progress. The caller then has to wait for
// writability and read the socket's error, as sock_connects does.
int do_connect(SKT in_socket, const sockaddr* in_address, int in_length, bool in_nowait)
{
    TASSERT_AS(SKT_NONE != in_socket, "in_socket != (SOCKET)(~0)");
    TASSERT(in_address);
    TASSERT(!sock_setopt(in_socket, SOCK_NODELAY, 1));
    TASSERT(!in_nowait || !sock_setopt(in_socket, SOCK_NOWAIT, 1));
    for (;;)
    {
        // Cleared on each pass so that the checks below cannot pick up a code left by an earlier
        // call.
        WSASetLastError(0);
        if (0 == connect(in_socket, in_address, in_length))
        {
            return 0;
        }
        if (Interrupted())
        {
            continue;
        }
        const int err = CurrentError();
        // A non-blocking connect normally returns before the handshake ends, so these codes mean
        // it has started, not that it failed.
        if (in_nowait && ((EINPROGRESS == err) || (EAGAIN == err)))
        {
            return 0;
        }
        TR4CE(1, "(() failed: %s", ErrorText().c_str());
        return getSockErr();
    }
}

} // namespace SockImpl

// The returned socket is already listening and belongs to the caller. Resolving comes first
// because the address decides the family the socket is created with.
SKT sock_bind(const char* host, int port, bool reuse)
{
    SockImpl::CheckInit();
    TR4CE(2, "host=%s port=%d", (nullptr == host) ? "<NULL>" : host, port);
    SockImpl::SockAddress address;
    int length = 0;
    if (0 != SockImpl::ResolveForBind(host, port, address, length))
    {
        return SKT_NONE;
    }
    const SKT skt = SockImpl::Sockit(address.sa.sa_family, SOCK_STREAM, IPPROTO_TCP);
    if (SKT_NONE == skt)
    {
        return SKT_NONE;
    }
    if (0 != SockImpl::do_bind(skt, &address.sa, length, reuse))
    {
        // The caller gets no handle on failure, so the socket has to be closed here or it would
        // leak.
        SockImpl::CloseKeepError(skt);
        return SKT_NONE;
    }
    if (0 != listen(skt, SOMAXCONN))
    {
        TR4CE(1, "listen() failed: %s", ErrorText().c_str());
        SockImpl::CloseKeepError(skt);
        return SKT_NONE;
    }
    if (tolva_trace_enabled(1))
    {
        int bound = port;
        // Port 0 lets the system choose a port, so the real one is read back for the trace. If
        // that fails the trace shows -1, and the listener is still returned.
        if ((0 == bound) && (0 != sock_addr(skt, nullptr, &bound, nullptr, 0)))
        {
            bound = -1;
        }
        TR4CE(1, "host=%s port=%d > skt = %llu", SockImpl::OrNull(host), bound, SockImpl::Handle(skt));
    }
    return skt;
}

// Tries one address only. With nowait set, a valid handle may still be connecting, and it stays in
// non-blocking mode.
SKT sock_connect(const char* host, int port, int nowait)
{
    SockImpl::CheckInit();
    const char waitFlag = (0 != nowait) ? 'y' : 'n';
    TR4CE(1, "host=%s port=%d nowait=%c", SockImpl::OrNull(host), port, waitFlag);
    SockImpl::SockAddress address;
    int length = 0;
    if (0 != SockImpl::ResolveForConnect(host, port, address, length))
    {
        return SKT_NONE;
    }
    const SKT skt = SockImpl::Sockit(address.sa.sa_family, SOCK_STREAM, IPPROTO_TCP);
    if (SKT_NONE == skt)
    {
        return SKT_NONE;
    }
    const int rc = SockImpl::do_connect(skt, &address.sa, length, 0 != nowait);
    TR4CE(1, "host=%s port=%d nowait=%c > %d ", SockImpl::OrNull(host), port, waitFlag, rc);
    if (0 != rc)
    {
        SockImpl::CloseKeepError(skt);
        return SKT_NONE;
    }
    return skt;
}

// Starts a non-blocking connect to each address of the host, keeps the first that succeeds and
// closes the others. The caller owns the returned socket. SKT_NONE covers a failed lookup, all
// attempts failing and running out of time.
SKT sock_connects(const char* host, int port, int timeout)
{
    SockImpl::CheckInit();
    TR4CE(1, "host=%s port=%d timeout=%d", SockImpl::OrNull(host), port, timeout);
    std::vector<char> ips(10000, '\0');
    // The list ends at 999 addresses or when the buffer is full, whichever comes first. The size
    // passed is one less than the allocation.
    const int count = host_ips(host, port, ips.data(), 9999, 999);
    if (count <= 0)
    {
        return SKT_NONE;
    }
    std::vector<std::string> texts;
    Split(ips.data(), texts, " ");
    swatch_s* watch = swatch_create();
    if (nullptr == watch)
    {
        TR4CE(1, "failed to create swatch");
        return SKT_NONE;
    }
    size_t pending = 0;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        TR4CE(2, "ips[%d]: %s", static_cast<int>(i), texts[i].c_str());
        // The text is numeric by now, so host_ips inside this call takes its short path and does
        // no second lookup. An address that fails at once is simply left out.
        const SKT skt = sock_connect(texts[i].c_str(), port, 1);
        if (SKT_NONE != skt)
        {
            swatch_need(watch, skt, NEED_SEND);
            // Counts attempts whose outcome is open. The wait loop ends when it reaches 0, so each
            // outcome has to take one off.
            ++pending;
        }
    }
    SKT result = SKT_NONE;
    // Writable is not connected: a refused attempt may come back writable
    // too, with its error in SO_ERROR. Wait on until one candidate has
    // connected, all have failed, or the time is up.
    const bool forever = timeout < 0;
    // A timeout of 0 is treated as 1, giving the attempts some time to finish. For a negative
    // timeout the deadline is computed but not used.
    const double deadline = tick() + ((0 == timeout) ? 1 : timeout);
    std::vector<SKT> ready;
    std::vector<SKT> writy;
    std::vector<sw_errors> errors;
    while ((0 != pending) && (SKT_NONE == result))
    {
        int wait = -1;
        if (!forever)
        {
            const double left = deadline - tick();
            if (left <= 0)
            {
                break;
            }
            // Rounding up keeps the wait at 1 or more: 0.2 left becomes 1, where truncating would
            // give 0. The wait can therefore pass the deadline by less than one unit.
            wait = static_cast<int>(std::ceil(left));
        }
        errors.clear();
        // A timeout or an error in the wait ends the search, and the clean-up below deals with the
        // attempts still open.
        if (swatch_get(watch, wait, ready, writy, &errors) <= 0)
        {
            break;
        }
        for (const SKT skt : writy)
        {
            --pending;
            // An error value of 0 means the connect succeeded. Once there is a result, further
            // sockets in the same batch are closed even if they connected as well.
            if ((SKT_NONE == result) && (0 == sock_getopt(skt, SOCK_ERRNO)))
            {
                result = skt;
                // The attempt was started in non-blocking mode; the caller gets the socket back in
                // blocking mode.
                sock_setopt(skt, SOCK_NOWAIT, 0);
            }
            else
            {
                sock_close(skt);
            }
        }
        for (const sw_errors& failed : errors)
        {
            --pending;
            sock_close(failed.skt);
        }
    }
    std::vector<SKT> left;
    // Collects the attempts still being watched, which must happen before the watch is destroyed.
    // It relies on swatch_get having dropped the sockets it reported, as the winner would
    // otherwise be closed here.
    swatch_socks(watch, left);
    for (const SKT skt : left)
    {
        sock_close(skt);
    }
    swatch_destroy(watch);
    TR4CE(1, "host=%s port=%d timeout=%d > %llu:", SockImpl::OrNull(host), port, timeout, SockImpl::Handle(result));
    return result;
}

SKT sock_accept(SKT asock)
{
    SockImpl::CheckInit();
    SKT skt;
    for (;;)
    {
        WSASetLastError(0);
        skt = accept(asock, nullptr, nullptr);
        TR4CE(3, "accept:%llu", SockImpl::Handle(skt));
        if ((SKT_NONE != skt) || !SockImpl::Interrupted())
        {
            break;
        }
    }
    if (SKT_NONE == skt)
    {
        // getSockErr() tells a would-block (-2) from a failure; as a handle
        // both are SKT_NONE, which no caller can take for a socket.
        TR4CE(1, "accept() failed: %s", ErrorText().c_str());
        return SKT_NONE;
    }
    sock_setopt(skt, SOCK_NODELAY, 1);
    // Failing to set this option gives up the connection, while the results of the other two
    // options are ignored.
    if (0 != sock_setopt(skt, SOCK_EXCLOSE, 1))
    {
        SockImpl::CloseKeepError(skt);
        return SKT_NONE;
    }
    sock_setopt(skt, SOCK_LOOPBACK_FAST_PATH, 1);
    // An optional setting above may have failed and left a code behind; success should not show
    // it.
    WSASetLastError(0);
    TR4CE(1, "asock=%llu > skt=%llu ", SockImpl::Handle(asock), SockImpl::Handle(skt));
    return skt;
}

int sock_peek(SKT skt, unsigned char* buf, size_t size, int nowait)
{
    SockImpl::CheckInit();
    // The blocking mode cannot be read on Windows: a blocking socket waits
    // here for data or the end of the stream.
    const int asked = SockImpl::CapSize(size);
    int got;
    do
    {
        WSASetLastError(0);
        // MSG_PEEK leaves the bytes queued, so the next read gets them again. For a non-zero size,
        // 0 means the peer has closed its side.
        got = recv(skt, reinterpret_cast<char*>(buf), asked, MSG_PEEK);
        TR4CE(3, "recv skt=%llu size = %d nowait = %c > %d ", SockImpl::Handle(skt), asked, (0 != nowait) ? 'y' : 'n', got);
    } while ((got < 0) && SockImpl::Interrupted());
    if (got < 0)
    {
        return getSockErr();
    }
    if (got > 0)
    {
        TDUMP(4, buf, static_cast<size_t>(got), "buf");
    }
    TR4CE(2, "< skt=%llu size = %d > %d ", SockImpl::Handle(skt), asked, got);
    return got;
}

// Mode 0 waits for readability, other values for writability. A positive result means ready or
// failed, 0 means the time ran out, and a negative one is an error.
int sock_ready(SKT skt, int mode, int wait)
{
    SockImpl::CheckInit();
    int rc;
    do
    {
        // select() overwrites the sets it is given, so they are rebuilt on each pass. An
        // interrupted call starts again with the full wait.
        fd_set chosen;
        fd_set failed;
        FD_ZERO(&chosen);
        FD_ZERO(&failed);
        FD_SET(skt, &chosen);
        FD_SET(skt, &failed);
        // The wait is in whole seconds. 0 polls without blocking, and a negative value passes no
        // limit at all and blocks until something happens.
        timeval limit = {wait, 0};
        // Winsock ignores the first argument. It reports a failed non-blocking connect through the
        // third set, so without that set a wait for writability could miss a refusal.
        rc = select(0, (0 == mode) ? &chosen : nullptr, (0 == mode) ? nullptr : &chosen, &failed,
                    (wait < 0) ? nullptr : &limit);
    } while ((rc < 0) && (WSAEINTR == WSAGetLastError()));
    TR4CE(2, "< skt=%llu mode=%c wait=%d > %d ", SockImpl::Handle(skt), (0 == mode) ? 'r' : 'w', wait, rc);
    return rc;
}

} // namespace Tolva
