// The streams of a MongoDB client that keep to the calling thread's deadline (MDDeadline).
#include "DataStore/API/MDDeadlineStream.h"

#include "DataStore/API/MDCancelableSocket.h"
#include "DataStore/API/MDDeadline.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

// The stream a client makes when it has no initiator of its own (TCP or a
// local socket, TLS with the client's options, buffering): exported by
// libmongoc, declared only in its private headers.
extern "C" mongoc_stream_t* mongoc_client_default_stream_initiator(const mongoc_uri_t* uri,
                                                                  const mongoc_host_list_t* host, void* user_data,
                                                                  bson_error_t* error);

namespace Tolva {
namespace DocODBC {

namespace {

// Outside the client's own stream types.
const int DEADLINE_STREAM_TYPE = 0x4D44;
// The type of libmongoc's socket streams (MONGOC_STREAM_SOCKET of its
// private headers).
const int DEADLINE_SOCKET_STREAM_TYPE = 1;

// The vtable comes first: the client sees a plain mongoc_stream_t.
struct DeadlineStream
{
    mongoc_stream_t m_stream;
    mongoc_stream_t* m_inner;
    bool m_timedOut;
    // A connect that failed: every read and write fails at once.
    bool m_failed;
};

typedef ssize_t (*DeadlinePollFunction)(mongoc_stream_poll_t*, size_t, int32_t);

// The socket streams' own poll, which the hook below stands in front of.
std::atomic<DeadlinePollFunction> s_socketPoll{nullptr};

// Why the last connect of this thread failed, for the connect's error.
thread_local std::string t_connectFailure;

DeadlineStream* DeadlineOf(mongoc_stream_t* in_stream)
{
    return reinterpret_cast<DeadlineStream*>(in_stream);
}

// The wait a call may take: in_timeoutMs (negative: the client's longest,
// 0: none) shortened to what is left of the deadline; false once it passed.
bool DeadlineWait(int32_t in_timeoutMs, int32_t& out_timeoutMs)
{
    out_timeoutMs = in_timeoutMs;
    const tolva_int64 left = MDDeadline::RemainingMs();
    if (left < 0)
    {
        return true;
    }
    if (0 == left)
    {
        return false;
    }
    // One millisecond more: the client's waits count whole milliseconds
    // and may end a little before their time, which must still be past the
    // deadline.
    if ((in_timeoutMs < 0) || (in_timeoutMs > left + 1))
    {
        out_timeoutMs = static_cast<int32_t>(std::min<tolva_int64>(left + 1, std::numeric_limits<int32_t>::max()));
    }
    return true;
}

ssize_t DeadlinePoll(mongoc_stream_poll_t* io_streams, size_t in_count, int32_t in_timeoutMs);

// The poll of a failed connect's socket: the same hook, and its mark.
ssize_t DeadlinePollFailed(mongoc_stream_poll_t* io_streams, size_t in_count, int32_t in_timeoutMs)
{
    return DeadlinePoll(io_streams, in_count, in_timeoutMs);
}

// The client polls the root (socket) streams of its checks through the
// first one's poll: the wait is shortened to the deadline, a failed
// connect is ready at once as failed, and once the deadline has passed
// every stream is ready as failed, so no check outlasts it.
ssize_t DeadlinePoll(mongoc_stream_poll_t* io_streams, size_t in_count, int32_t in_timeoutMs)
{
    std::vector<mongoc_stream_poll_t> live;
    std::vector<size_t> where;
    ssize_t ready = 0;
    for (size_t i = 0; i < in_count; ++i)
    {
        io_streams[i].revents = 0;
        if (&DeadlinePollFailed == io_streams[i].stream->poll)
        {
            io_streams[i].revents = POLLERR;
            ++ready;
        }
        else
        {
            live.push_back(io_streams[i]);
            where.push_back(i);
        }
    }
    const DeadlinePollFunction socketPoll = s_socketPoll.load();
    if (live.empty() || (nullptr == socketPoll))
    {
        return ready;
    }
    int32_t wait = 0;
    if (!DeadlineWait(in_timeoutMs, wait))
    {
        MDDeadline::NoteExpiredInCheck();
        for (const size_t i : where)
        {
            io_streams[i].revents = POLLERR;
        }
        return ready + static_cast<ssize_t>(where.size());
    }
    const ssize_t polled = MDCancelableSocket::Poll(socketPoll, live.data(), live.size(), (ready > 0) ? 0 : wait);
    if (0 == MDDeadline::RemainingMs())
    {
        MDDeadline::NoteExpiredInCheck();
    }
    if (polled < 0)
    {
        return (ready > 0) ? ready : polled;
    }
    for (size_t k = 0; k < where.size(); ++k)
    {
        io_streams[where[k]].revents = live[k].revents;
    }
    return ready + polled;
}

mongoc_stream_t* DeadlineRoot(mongoc_stream_t* in_stream)
{
    while (nullptr != in_stream->get_base_stream)
    {
        in_stream = in_stream->get_base_stream(in_stream);
    }
    return in_stream;
}

// Puts the hook in front of a socket stream's poll.
void DeadlineHookPoll(mongoc_stream_t* io_root, DeadlinePollFunction in_hook)
{
    if ((DEADLINE_SOCKET_STREAM_TYPE != io_root->type) || (nullptr == io_root->poll) || (&DeadlinePoll == io_root->poll) ||
        (&DeadlinePollFailed == io_root->poll))
    {
        return;
    }
    DeadlinePollFunction expected = nullptr;
    s_socketPoll.compare_exchange_strong(expected, io_root->poll);
    io_root->poll = in_hook;
}

void DeadlineDestroy(mongoc_stream_t* in_stream)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    mongoc_stream_destroy(stream->m_inner);
    delete stream;
}

void DeadlineFailed(mongoc_stream_t* in_stream)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    mongoc_stream_failed(stream->m_inner);
    delete stream;
}

int DeadlineClose(mongoc_stream_t* in_stream)
{
    return mongoc_stream_close(DeadlineOf(in_stream)->m_inner);
}

int DeadlineFlush(mongoc_stream_t* in_stream)
{
    return mongoc_stream_flush(DeadlineOf(in_stream)->m_inner);
}

// One read or write of the inner stream, with its wait shortened; none
// once the deadline has passed.
// in_isRead: what comes is the server answering (a frozen server still has
// its connections accepted and its writes buffered by the system).
template <typename IoT>
ssize_t DeadlineIo(mongoc_stream_t* in_stream, int32_t in_timeoutMs, bool in_isRead, IoT in_io)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    if (stream->m_failed)
    {
        errno = ECONNREFUSED;
        return -1;
    }
    int32_t timeout = 0;
    stream->m_timedOut = !DeadlineWait(in_timeoutMs, timeout);
    if (stream->m_timedOut)
    {
        errno = ETIMEDOUT;
        return -1;
    }
    const ssize_t done = in_io(stream->m_inner, timeout);
    if (in_isRead && (done > 0))
    {
        MDDeadline::Progress();
    }
    stream->m_timedOut = (0 == MDDeadline::RemainingMs());
    return done;
}

ssize_t DeadlineWritev(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count, int32_t in_timeoutMs)
{
    return DeadlineIo(in_stream, in_timeoutMs, false, [&](mongoc_stream_t* io_inner, int32_t in_wait) {
        return mongoc_stream_writev(io_inner, in_iov, in_count, in_wait);
    });
}

ssize_t DeadlineReadv(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count, size_t in_minBytes,
                      int32_t in_timeoutMs)
{
    return DeadlineIo(in_stream, in_timeoutMs, true, [&](mongoc_stream_t* io_inner, int32_t in_wait) {
        return mongoc_stream_readv(io_inner, in_iov, in_count, in_minBytes, in_wait);
    });
}

int DeadlineSetsockopt(mongoc_stream_t* in_stream, int in_level, int in_name, void* in_value, mongoc_socklen_t in_length)
{
    return mongoc_stream_setsockopt(DeadlineOf(in_stream)->m_inner, in_level, in_name, in_value, in_length);
}

mongoc_stream_t* DeadlineBase(mongoc_stream_t* in_stream)
{
    return DeadlineOf(in_stream)->m_inner;
}

bool DeadlineCheckClosed(mongoc_stream_t* in_stream)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    return stream->m_failed || mongoc_stream_check_closed(stream->m_inner);
}

bool DeadlineTimedOut(mongoc_stream_t* in_stream)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    return stream->m_timedOut || mongoc_stream_timed_out(stream->m_inner);
}

bool DeadlineShouldRetry(mongoc_stream_t* in_stream)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    return !stream->m_failed && !stream->m_timedOut && mongoc_stream_should_retry(stream->m_inner);
}

// The wrapper around a stream of the client's own making (in_failed: the
// socket of a connect that failed, which no data ever passes).
mongoc_stream_t* DeadlineWrap(mongoc_stream_t* in_inner, bool in_failed, bson_error_t* out_error)
{
    DeadlineStream* stream = new (std::nothrow) DeadlineStream();
    if (nullptr == stream)
    {
        mongoc_stream_destroy(in_inner);
        bson_set_error(out_error, MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_SOCKET, "Out of memory for a stream");
        return nullptr;
    }
    stream->m_stream.type = DEADLINE_STREAM_TYPE;
    stream->m_stream.destroy = &DeadlineDestroy;
    stream->m_stream.failed = &DeadlineFailed;
    stream->m_stream.close = &DeadlineClose;
    stream->m_stream.flush = &DeadlineFlush;
    stream->m_stream.writev = &DeadlineWritev;
    stream->m_stream.readv = &DeadlineReadv;
    stream->m_stream.setsockopt = &DeadlineSetsockopt;
    stream->m_stream.get_base_stream = &DeadlineBase;
    stream->m_stream.check_closed = &DeadlineCheckClosed;
    stream->m_stream.timed_out = &DeadlineTimedOut;
    stream->m_stream.should_retry = &DeadlineShouldRetry;
    stream->m_inner = in_inner;
    stream->m_timedOut = false;
    stream->m_failed = in_failed;
    return &stream->m_stream;
}

// A connect that failed, as a stream whose first check fails: the client's
// scanner reports a failed stream as any failed check, while a connect it
// cannot even start takes a path that locks what its caller may hold
// already (libmongoc 1.23's single-threaded scanner waits on itself when a
// check it retries, or a member it adds, cannot connect). Null only when
// not even a socket can be had.
mongoc_stream_t* DeadlineFailedConnect(bson_error_t* io_error)
{
    t_connectFailure.assign(io_error->message, strnlen(io_error->message, sizeof(io_error->message)));
    mongoc_socket_t* socket = mongoc_socket_new(AF_INET, SOCK_STREAM, 0);
    mongoc_stream_t* root = (nullptr == socket) ? nullptr : mongoc_stream_socket_new(socket);
    if (nullptr == root)
    {
        return nullptr;
    }
    DeadlineHookPoll(root, &DeadlinePollFailed);
    return DeadlineWrap(root, true, io_error);
}

} // namespace

void MDDeadlineStream::Install(mongoc_client_t* io_client)
{
    t_connectFailure.clear();
    mongoc_client_set_stream_initiator(io_client, &MDDeadlineStream::Initiate, io_client);
}

std::string MDDeadlineStream::LastConnectFailure()
{
    return t_connectFailure;
}

mongoc_stream_t* MDDeadlineStream::Initiate(const mongoc_uri_t* in_uri, const mongoc_host_list_t* in_host,
                                            void* in_client, bson_error_t* out_error)
{
    const tolva_int64 left = MDDeadline::RemainingMs();
    if (0 == left)
    {
        bson_set_error(out_error, MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_CONNECT,
                       "Timed out before connecting to '%s'", in_host->host_and_port);
        // A check that the deadline ended is followed by the scanner's
        // retry, under its lock: that one gets a failed stream. Otherwise
        // (the deadline ended a read of the call, which the client retries
        // over a fresh scan) no stream, which leaves the server out of the
        // scanner's cool-down, so that the next call finds it at once.
        if (!MDDeadline::HasExpiredInCheck())
        {
            t_connectFailure.assign(out_error->message, strnlen(out_error->message, sizeof(out_error->message)));
            return nullptr;
        }
        return DeadlineFailedConnect(out_error);
    }
    mongoc_stream_t* inner = nullptr;
    const int32_t connectMs = mongoc_uri_get_option_as_int32(in_uri, MONGOC_URI_CONNECTTIMEOUTMS, 10000);
    if ((left > 0) && ((connectMs <= 0) || (left < connectMs)))
    {
        // The connect and the TLS handshake wait no longer than the deadline.
        mongoc_uri_t* uri = mongoc_uri_copy(in_uri);
        mongoc_uri_set_option_as_int32(uri, MONGOC_URI_CONNECTTIMEOUTMS, static_cast<int32_t>(left));
        inner = mongoc_client_default_stream_initiator(uri, in_host, in_client, out_error);
        mongoc_uri_destroy(uri);
    }
    else
    {
        inner = mongoc_client_default_stream_initiator(in_uri, in_host, in_client, out_error);
    }
    if (nullptr == inner)
    {
        return DeadlineFailedConnect(out_error);
    }
    mongoc_stream_t* root = DeadlineRoot(inner);
    DeadlineHookPoll(root, &DeadlinePoll);
    MDCancelableSocket::Hook(root);
    return DeadlineWrap(inner, false, out_error);
}

} // namespace DocODBC
} // namespace Tolva
