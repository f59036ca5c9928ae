// The double-buffer manager behind the DBM functions: the worker thread and
// the queues of free and filled buffers. A null entry is the end marker of
// both queues; the worker puts one into the filled queue whenever it ends,
// so the consumer never waits for a worker that is gone.
#pragma once

#include "DriverSupport/DoubleBuffer/BoundedSynchronousQueue.h"
#include "DriverSupport/DoubleBuffer/DoubleBufferManager.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/Threading/Thread.h"

#include <exception>

namespace Tolva {
namespace DriverSupport {

class DoubleBufferManagerImpl : public Support::Thread
{
public:
    DoubleBufferManagerImpl();
    ~DoubleBufferManagerImpl() override;

    void AllowBufferToBePopulated(void* in_buffer);
    void SetRequestBufferCallback(DBMRequestBufferCallback in_callback) { m_requestBufferCallback = in_callback; }
    void SetUserData(void* in_userData) { m_userData = in_userData; }
    void Begin();
    void* GetNextBuffer();
    void StopWorker();

    // How long the worker waits before it looks at the stop signal again.
    static const tolva_uint32 STOP_POLL_MS = 50;

protected:
    void DoExecute() override;

private:
    // The worker loop; returns when stopped or at the end of the data.
    void ProduceBuffers();
    // Takes the filled entries that are there without waiting.
    void DrainFilledBuffers();

    Support::AutoPtr<Support::BoundedSynchronousQueue<void*>> m_filledBuffers;
    Support::SynchronousQueue<void*> m_freeBuffers;
    DBMRequestBufferCallback m_requestBufferCallback;
    void* m_userData;
    tolva_uint64 m_numBuffers;
    // Set by the worker before its end marker, read by the consumer after it.
    std::exception_ptr m_workerError;
    // The consumer has taken the end marker.
    bool m_isEnded;
    bool m_hasBegun;
};

} // namespace DriverSupport
} // namespace Tolva
