// The double-buffer manager behind the DBM functions: the worker and the
// queues of free and filled buffers. The worker is a task of the driver's
// thread pool when there is one (a thread of its own otherwise), so that
// an execution that reads ahead does not create a thread. A null entry is
// the end marker of both queues; the worker puts one into the filled queue
// whenever it ends, so the consumer never waits for a worker that is gone.
#pragma once

#include "DriverSupport/DoubleBuffer/BoundedSynchronousQueue.h"
#include "DriverSupport/DoubleBuffer/DoubleBufferManager.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/Threading/Thread.h"

#include <atomic>
#include <exception>
#include <memory>

namespace Tolva {
namespace DriverSupport {

class DoubleBufferManagerImpl : public std::enable_shared_from_this<DoubleBufferManagerImpl>
{
public:
    DoubleBufferManagerImpl();
    ~DoubleBufferManagerImpl();

    void AllowBufferToBePopulated(void* in_buffer);
    void SetRequestBufferCallback(DBMRequestBufferCallback in_callback) { m_requestBufferCallback = in_callback; }
    void SetUserData(void* in_userData) { m_userData = in_userData; }
    void Begin(tolva_uint32 in_heldByConsumer);
    void* GetNextBuffer();
    void StopWorker();
    // Waits until the worker has ended; at once when it never began.
    void Join();
    bool IsRunning() const { return m_isRunning.load(std::memory_order_acquire); }

    // How long the worker waits before it looks at the stop signal again.
    static const tolva_uint32 STOP_POLL_MS = 50;

    // The worker's body, on whichever thread runs it.
    void Work();

private:
    class OwnThread;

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
    std::atomic<bool> m_isRunning;
    // The worker has left Work; guarded by m_finished.
    Support::ConditionVariable m_finished;
    bool m_isFinished;
    Support::AutoPtr<OwnThread> m_ownThread;
    // The consumer has taken the end marker.
    bool m_isEnded;
    bool m_hasBegun;
};

} // namespace DriverSupport
} // namespace Tolva
