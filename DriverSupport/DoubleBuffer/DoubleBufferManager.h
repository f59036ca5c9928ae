// Reading ahead on a worker over a fixed set of caller-owned buffers: the
// worker has the callback fill a free buffer and queues it as filled while
// the consumer works through the previous one and hands it back. The worker
// runs as a task of the driver's thread pool (a thread of its own when
// there is none), so that beginning costs no thread. Used from the
// consumer's thread in this order: DBMCreate, one
// DBMAllowBufferToBePopulated per free buffer, the callback and user data,
// DBMBegin; then DBMGetNextBuffer until it returns null, handing each
// buffer back before asking for the next; at the end (or early) DBMStop,
// DBMJoin, DBMDestroy. At least two buffers circulate: free ones, and
// those the consumer still holds when it begins.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DriverSupport {

typedef void* DBMHandle;

// Fills io_buffer; non-zero delivers it, 0 ends the data (the buffer is
// then not delivered). A callback that throws ends the data too, and
// DBMGetNextBuffer hands the error to the consumer.
typedef int (*DBMRequestBufferCallback)(void* in_handle, void* in_userData, void* io_buffer);

DBMHandle DBMCreate();
// Before DBMBegin registers a buffer; afterwards hands a consumed one back.
// Never null.
void DBMAllowBufferToBePopulated(DBMHandle in_handle, void* in_buffer);
void DBMSetRequestBufferCallback(DBMHandle in_handle, DBMRequestBufferCallback in_callback);
void DBMSetUserData(DBMHandle in_handle, void* in_userData);
// Sizes the filled queue to the buffers handed in and the in_heldByConsumer
// ones the consumer will hand back later, and starts the worker; a second
// call throws "ThreadAlreadyStarted".
void DBMBegin(DBMHandle in_handle, tolva_uint32 in_heldByConsumer = 0);
// Waits for the next filled buffer; null when no more will come. When the
// worker ended with an exception, the first null is replaced by that
// exception, rethrown here. The wait ends with HY008 or HYT00 once the
// statement at work on the calling thread is cancelled or out of time
// (DSI::CancelScope).
void* DBMGetNextBuffer(DBMHandle in_handle);
// Stops the worker and frees the filled queue; the worker then ends within
// one callback or one 50 ms wait.
void DBMStop(DBMHandle in_handle);
void DBMJoin(DBMHandle in_handle);
int DBMIsStillRunning(DBMHandle in_handle);
// Joins, then frees the manager; null does nothing. The callback is not
// called after DBMJoin or DBMDestroy returned.
void DBMDestroy(DBMHandle in_handle);

} // namespace DriverSupport
} // namespace Tolva
