// The streams of a MongoDB client that keep to the calling thread's
// deadline (MDDeadline): each connection is the client's own stream (TCP,
// TLS, buffering) inside a wrapper that shortens every wait of a read or a
// write to what is left of the deadline and fails it once the deadline has
// passed, and no new connection is opened after it. Without a deadline the
// wrapper changes nothing.
#pragma once

#include <mongoc/mongoc.h>

namespace Tolva {
namespace DocODBC {

class MDDeadlineStream
{
public:
    // Before the client's first server call.
    static void Install(mongoc_client_t* io_client);

private:
    MDDeadlineStream() = delete;

    static mongoc_stream_t* Initiate(const mongoc_uri_t* in_uri, const mongoc_host_list_t* in_host,
                                     void* in_client, bson_error_t* out_error);
};

} // namespace DocODBC
} // namespace Tolva
