// The streams of a MongoDB client that keep to the calling thread's
// deadline (MDDeadline): each connection is the client's own stream (TCP,
// TLS, buffering) inside a wrapper that shortens every wait of a read or a
// write to what is left of the deadline and fails it once the deadline has
// passed, and no new connection is opened after it. The checks of the
// client's scanner poll the root sockets through a hook that keeps to the
// deadline too; a statement's cancel ends these waits as well
// (MDCancelableSocket). A connect that fails is handed to the client as a stream
// that fails its first check rather than as no stream, which libmongoc
// 1.23's single-threaded scanner cannot take inside its own callbacks.
// Without a deadline the wrapper changes nothing else.
#pragma once

#include <mongoc/mongoc.h>

#include <string>

namespace Tolva {
namespace DocODBC {

class MDDeadlineStream
{
public:
    // Before the client's first server call, after its TLS options (the
    // client's own connect makes the TLS handshake, so the scanner never
    // repeats it over a wrapped stream).
    static void Install(mongoc_client_t* io_client);
    // Why the last connect of the calling thread since Install failed; empty
    // when none did. The client's own error names only the failed check.
    static std::string LastConnectFailure();

private:
    MDDeadlineStream() = delete;

    static mongoc_stream_t* Initiate(const mongoc_uri_t* in_uri, const mongoc_host_list_t* in_host,
                                     void* in_client, bson_error_t* out_error);
};

} // namespace DocODBC
} // namespace Tolva
