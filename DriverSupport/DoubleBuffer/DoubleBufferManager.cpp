// Reading ahead on a worker thread over a fixed set of caller-owned buffers.
#include "DriverSupport/DoubleBuffer/DoubleBufferManager.h"

#include "DriverSupport/DoubleBuffer/DoubleBufferManagerImpl.h"
#include "Support/TolvaAbort.h"

#include <memory>

namespace Tolva {
namespace DriverSupport {

namespace {

// The handle holds the manager; a pooled worker holds it too until it ends.
typedef std::shared_ptr<DoubleBufferManagerImpl> DBMHolder;

DoubleBufferManagerImpl& ManagerOf(DBMHandle in_handle)
{
    TOLVA_ASSERT(in_handle);
    return **static_cast<DBMHolder*>(in_handle);
}

} // namespace

DBMHandle DBMCreate()
{
    return new DBMHolder(std::make_shared<DoubleBufferManagerImpl>());
}

void DBMAllowBufferToBePopulated(DBMHandle in_handle, void* in_buffer)
{
    ManagerOf(in_handle).AllowBufferToBePopulated(in_buffer);
}

void DBMSetRequestBufferCallback(DBMHandle in_handle, DBMRequestBufferCallback in_callback)
{
    ManagerOf(in_handle).SetRequestBufferCallback(in_callback);
}

void DBMSetUserData(DBMHandle in_handle, void* in_userData)
{
    ManagerOf(in_handle).SetUserData(in_userData);
}

void DBMBegin(DBMHandle in_handle, tolva_uint32 in_heldByConsumer)
{
    ManagerOf(in_handle).Begin(in_heldByConsumer);
}

void* DBMGetNextBuffer(DBMHandle in_handle)
{
    return ManagerOf(in_handle).GetNextBuffer();
}

void DBMStop(DBMHandle in_handle)
{
    ManagerOf(in_handle).StopWorker();
}

void DBMJoin(DBMHandle in_handle)
{
    ManagerOf(in_handle).Join();
}

int DBMIsStillRunning(DBMHandle in_handle)
{
    return ManagerOf(in_handle).IsRunning() ? 1 : 0;
}

void DBMDestroy(DBMHandle in_handle)
{
    if (nullptr != in_handle)
    {
        ManagerOf(in_handle).Join();
        delete static_cast<DBMHolder*>(in_handle);
    }
}

} // namespace DriverSupport
} // namespace Tolva
