// The waits of a MongoDB client's sockets that a cancel from another thread
// ends. The socket stream's own reads and writes wait on the socket until
// their time-out and look at nothing else, so a statement whose server
// stopped answering would see SQLCancel only at the socket time-out. While a
// statement's cancel scope is open on the calling thread (DSI::CancelScope),
// the reads and writes of a root socket stream and the polls of the client's
// checks wait in slices of SLICE_MS instead; between two slices they end, as
// timed out, once the statement is cancelled or the thread's deadline
// (MDDeadline) has passed. What came before is kept: a read returns what it
// got as the socket stream's own read does. Outside a cancel scope the
// socket stream's own calls run unchanged.
#pragma once

#include <mongoc/mongoc.h>

namespace Tolva {
namespace DocODBC {

class MDCancelableSocket
{
public:
    // The longest wait between two looks at the cancel flag.
    static const int32_t SLICE_MS = 50;

    typedef ssize_t (*PollFunction)(mongoc_stream_poll_t*, size_t, int32_t);

    // Puts the sliced reads and writes in front of a socket stream's own
    // (a root stream of type socket; other streams are left as they are).
    static void Hook(mongoc_stream_t* io_root);
    // in_poll over the streams (root socket streams), in slices; 0 once the
    // statement is cancelled or out of time, as a poll that timed out.
    static ssize_t Poll(PollFunction in_poll, mongoc_stream_poll_t* io_streams, size_t in_count, int32_t in_timeoutMs);

private:
    MDCancelableSocket() = delete;

    static ssize_t Readv(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count, size_t in_minBytes,
                         int32_t in_timeoutMs);
    static ssize_t Writev(mongoc_stream_t* in_stream, mongoc_iovec_t* in_iov, size_t in_count, int32_t in_timeoutMs);
};

} // namespace DocODBC
} // namespace Tolva
