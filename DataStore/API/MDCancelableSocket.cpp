// The waits of a MongoDB client's sockets that a cancel from another thread ends.
#include "DataStore/API/MDCancelableSocket.h"

#include "DSI/CancelScope.h"
#include "DataStore/API/MDDeadline.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

namespace Tolva {
namespace DocODBC {

namespace {

typedef ssize_t (*CancelableReadvFunction)(mongoc_stream_t*, mongoc_iovec_t*, size_t, size_t, int32_t);
typedef ssize_t (*CancelableWritevFunction)(mongoc_stream_t*, mongoc_iovec_t*, size_t, int32_t);

// The type of libmongoc's socket streams (MONGOC_STREAM_SOCKET of its
// private headers).
const int CANCELABLE_SOCKET_STREAM_TYPE = 1;

// The socket streams' own calls, which the hooks stand in front of.
std::atomic<CancelableReadvFunction> s_socketReadv{nullptr};
std::atomic<CancelableWritevFunction> s_socketWritev{nullptr};

#ifdef _WIN32
const int CANCELABLE_TIMED_OUT = WSAETIMEDOUT;
#else
const int CANCELABLE_TIMED_OUT = ETIMEDOUT;
#endif

// A wait of a statement whose cancel may come from another thread.
bool CancelableIsSliced()
{
    return nullptr != DSI::CancelScope::Current();
}

// The statement is cancelled, or the thread's deadline has passed.
bool CancelableIsStopped()
{
    return 0 == MDDeadline::RemainingMs();
}

// What a socket's failed receive leaves to wait for (libmongoc's "again").
bool CancelableIsAgain(int in_error)
{
#ifdef _WIN32
    return (EAGAIN == in_error) || (WSAEWOULDBLOCK == in_error) || (WSAEINPROGRESS == in_error) ||
           (WSAETIMEDOUT == in_error) || (WSAEINTR == in_error);
#else
    return (EINTR == in_error) || (EAGAIN == in_error) || (EWOULDBLOCK == in_error) || (EINPROGRESS == in_error) ||
           (ETIMEDOUT == in_error);
#endif
}

// The end of a wait of in_timeoutMs in the socket's terms: -1 none, 0 no
// waiting at all, else microseconds of the monotonic clock.
int64_t CancelableExpiry(int32_t in_timeoutMs)
{
    if (in_timeoutMs < 0)
    {
        return -1;
    }
    return (0 == in_timeoutMs) ? 0 : bson_get_monotonic_time() + static_cast<int64_t>(in_timeoutMs) * 1000;
}

// The end of the next slice of a wait that ends at in_expiry.
int64_t CancelableSliceEnd(int64_t in_expiry)
{
    const int64_t slice = bson_get_monotonic_time() + static_cast<int64_t>(MDCancelableSocket::SLICE_MS) * 1000;
    return ((in_expiry > 0) && (in_expiry < slice)) ? in_expiry : slice;
}

bool CancelableHasExpired(int64_t in_expiry)
{
    return (0 == in_expiry) || ((in_expiry > 0) && (bson_get_monotonic_time() >= in_expiry));
}

// One receive into in_buffer: the bytes, 0 when the server closed the
// connection, -1 with errno set when it failed, timed out or was cancelled.
ssize_t CancelableReceive(mongoc_socket_t* io_socket, void* in_buffer, size_t in_size, int64_t in_expiry)
{
    for (;;)
    {
        const ssize_t got =
            mongoc_socket_recv(io_socket, in_buffer, in_size, 0, (0 == in_expiry) ? 0 : CancelableSliceEnd(in_expiry));
        if (got >= 0)
        {
            return got;
        }
        const int error = mongoc_socket_errno(io_socket);
        if (!CancelableIsAgain(error) || CancelableHasExpired(in_expiry))
        {
            errno = error;
            return -1;
        }
        if (CancelableIsStopped())
        {
            errno = CANCELABLE_TIMED_OUT;
            return -1;
        }
    }
}

// Moves the vector's start past in_done bytes; false once all are done.
bool CancelableAdvance(std::vector<mongoc_iovec_t>& io_rest, size_t& io_current, size_t in_done)
{
    while ((io_current < io_rest.size()) && (in_done >= io_rest[io_current].iov_len))
    {
        in_done -= io_rest[io_current].iov_len;
        ++io_current;
    }
    if (io_current == io_rest.size())
    {
        return false;
    }
    io_rest[io_current].iov_base = static_cast<char*>(io_rest[io_current].iov_base) + in_done;
    io_rest[io_current].iov_len -= in_done;
    return true;
}

} // namespace

void MDCancelableSocket::Hook(mongoc_stream_t* io_root)
{
    if ((CANCELABLE_SOCKET_STREAM_TYPE != io_root->type) || (&Readv == io_root->readv) ||
        (nullptr == io_root->readv) || (nullptr == io_root->writev))
    {
        return;
    }
    CancelableReadvFunction readv = nullptr;
    s_socketReadv.compare_exchange_strong(readv, io_root->readv);
    CancelableWritevFunction writev = nullptr;
    s_socketWritev.compare_exchange_strong(writev, io_root->writev);
    io_root->readv = &Readv;
    io_root->writev = &Writev;
}

ssize_t MDCancelableSocket::Poll(PollFunction in_poll, mongoc_stream_poll_t* io_streams, size_t in_count,
                                 int32_t in_timeoutMs)
{
    if ((0 == in_timeoutMs) || !CancelableIsSliced())
    {
        return in_poll(io_streams, in_count, in_timeoutMs);
    }
    const int64_t expiry = CancelableExpiry(in_timeoutMs);
    for (;;)
    {
        const int64_t sliceEnd = CancelableSliceEnd(expiry);
        const int32_t wait =
            static_cast<int32_t>(std::max<int64_t>(0, (sliceEnd - bson_get_monotonic_time() + 999) / 1000));
        const ssize_t polled = in_poll(io_streams, in_count, wait);
        if ((0 != polled) || CancelableHasExpired(expiry) || CancelableIsStopped())
        {
            return polled;
        }
    }
}

// The socket stream's own read, its wait on the socket in slices: the bytes
// of the first receives go to the vector in order until in_minBytes have come
// (or the vector is full); less than that is a failure, as there.
ssize_t MDCancelableSocket::Readv(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count,
                                  size_t in_minBytes, int32_t in_timeoutMs)
{
    const CancelableReadvFunction own = s_socketReadv.load();
    if (!CancelableIsSliced())
    {
        return own(in_stream, in_iov, in_count, in_minBytes, in_timeoutMs);
    }
    mongoc_socket_t* socket = mongoc_stream_socket_get_socket(reinterpret_cast<mongoc_stream_socket_t*>(in_stream));
    const int64_t expiry = CancelableExpiry(in_timeoutMs);
    std::vector<mongoc_iovec_t> rest(in_iov, in_iov + in_count);
    size_t current = 0;
    ssize_t total = 0;
    if (!CancelableAdvance(rest, current, 0))
    {
        return own(in_stream, in_iov, in_count, in_minBytes, in_timeoutMs);
    }
    for (;;)
    {
        const ssize_t got = CancelableReceive(socket, rest[current].iov_base, rest[current].iov_len, expiry);
        if (got <= 0)
        {
            if (total >= static_cast<ssize_t>(in_minBytes))
            {
                return total;
            }
            if (0 == got)
            {
                errno = mongoc_socket_errno(socket);
            }
            return -1;
        }
        total += got;
        if (!CancelableAdvance(rest, current, static_cast<size_t>(got)) ||
            (total >= static_cast<ssize_t>(in_minBytes)))
        {
            return total;
        }
    }
}

// The socket stream's own write, called for a slice at a time: what a slice
// sent counts, the rest goes in the next.
ssize_t MDCancelableSocket::Writev(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count,
                                   int32_t in_timeoutMs)
{
    const CancelableWritevFunction own = s_socketWritev.load();
    if ((0 == in_timeoutMs) || !CancelableIsSliced())
    {
        return own(in_stream, in_iov, in_count, in_timeoutMs);
    }
    const int64_t expiry = CancelableExpiry(in_timeoutMs);
    std::vector<mongoc_iovec_t> rest(in_iov, in_iov + in_count);
    size_t current = 0;
    ssize_t total = 0;
    if (!CancelableAdvance(rest, current, 0))
    {
        return own(in_stream, in_iov, in_count, in_timeoutMs);
    }
    for (;;)
    {
        const int64_t sliceEnd = CancelableSliceEnd(expiry);
        const int32_t wait =
            static_cast<int32_t>(std::max<int64_t>(1, (sliceEnd - bson_get_monotonic_time() + 999) / 1000));
        const ssize_t sent = own(in_stream, &rest[current], rest.size() - current, wait);
        if (sent < 0)
        {
            return (total > 0) ? total : sent;
        }
        total += sent;
        if (!CancelableAdvance(rest, current, static_cast<size_t>(sent)))
        {
            return total;
        }
        if (CancelableHasExpired(expiry) || CancelableIsStopped())
        {
            errno = CANCELABLE_TIMED_OUT;
            return total;
        }
    }
}

} // namespace DocODBC
} // namespace Tolva
