// The streams of a MongoDB client that keep to the calling thread's deadline (MDDeadline).
#include "DataStore/API/MDDeadlineStream.h"

#include "DataStore/API/MDDeadline.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>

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

// The vtable comes first: the client sees a plain mongoc_stream_t.
struct DeadlineStream
{
    mongoc_stream_t m_stream;
    mongoc_stream_t* m_inner;
    bool m_timedOut;
};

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
    if ((in_timeoutMs < 0) || (in_timeoutMs > left))
    {
        out_timeoutMs = static_cast<int32_t>(std::min<tolva_int64>(left, std::numeric_limits<int32_t>::max()));
    }
    return true;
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
template <typename IoT>
ssize_t DeadlineIo(mongoc_stream_t* in_stream, int32_t in_timeoutMs, IoT in_io)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    int32_t timeout = 0;
    stream->m_timedOut = !DeadlineWait(in_timeoutMs, timeout);
    if (stream->m_timedOut)
    {
        errno = ETIMEDOUT;
        return -1;
    }
    const ssize_t done = in_io(stream->m_inner, timeout);
    stream->m_timedOut = (0 == MDDeadline::RemainingMs());
    return done;
}

ssize_t DeadlineWritev(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count, int32_t in_timeoutMs)
{
    return DeadlineIo(in_stream, in_timeoutMs, [&](mongoc_stream_t* io_inner, int32_t in_wait) {
        return mongoc_stream_writev(io_inner, in_iov, in_count, in_wait);
    });
}

ssize_t DeadlineReadv(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count, size_t in_minBytes,
                      int32_t in_timeoutMs)
{
    return DeadlineIo(in_stream, in_timeoutMs, [&](mongoc_stream_t* io_inner, int32_t in_wait) {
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
    return mongoc_stream_check_closed(DeadlineOf(in_stream)->m_inner);
}

bool DeadlineTimedOut(mongoc_stream_t* in_stream)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    return stream->m_timedOut || mongoc_stream_timed_out(stream->m_inner);
}

bool DeadlineShouldRetry(mongoc_stream_t* in_stream)
{
    DeadlineStream* stream = DeadlineOf(in_stream);
    return !stream->m_timedOut && mongoc_stream_should_retry(stream->m_inner);
}

} // namespace

void MDDeadlineStream::Install(mongoc_client_t* io_client)
{
    mongoc_client_set_stream_initiator(io_client, &MDDeadlineStream::Initiate, io_client);
}

mongoc_stream_t* MDDeadlineStream::Initiate(const mongoc_uri_t* in_uri, const mongoc_host_list_t* in_host,
                                            void* in_client, bson_error_t* out_error)
{
    const tolva_int64 left = MDDeadline::RemainingMs();
    if (0 == left)
    {
        bson_set_error(out_error, MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_CONNECT,
                       "Timed out before connecting to '%s'", in_host->host_and_port);
        return nullptr;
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
        return nullptr;
    }
    DeadlineStream* stream = new (std::nothrow) DeadlineStream();
    if (nullptr == stream)
    {
        mongoc_stream_destroy(inner);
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
    stream->m_inner = inner;
    stream->m_timedOut = false;
    return &stream->m_stream;
}

} // namespace DocODBC
} // namespace Tolva
