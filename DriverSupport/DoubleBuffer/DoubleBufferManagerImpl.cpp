// The double-buffer manager behind the DBM functions: the worker, a pooled
// task or a thread of its own, and the queues of free and filled buffers.
#include "DriverSupport/DoubleBuffer/DoubleBufferManagerImpl.h"

#include "DSI/CancelScope.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DriverSupport {

namespace {

// One run of a worker on a pooled thread. It keeps the manager alive until
// it has left it, and deletes itself last: the pool touches a task no more
// once its Run has returned.
class DoubleBufferTask : public Support::ITask
{
public:
    explicit DoubleBufferTask(std::shared_ptr<DoubleBufferManagerImpl> in_manager) : m_manager(std::move(in_manager)) {}

    void Run() override
    {
        m_manager->Work();
        delete this;
    }

private:
    std::shared_ptr<DoubleBufferManagerImpl> m_manager;
};

} // namespace

// Without the driver's pool (a data store used on its own) the worker has a
// thread of its own.
class DoubleBufferManagerImpl::OwnThread : public Support::Thread
{
public:
    explicit OwnThread(DoubleBufferManagerImpl& in_manager) : Support::Thread(nullptr), m_manager(in_manager) {}
    ~OwnThread() override { Join(); }

protected:
    void DoExecute() override { m_manager.Work(); }

private:
    DoubleBufferManagerImpl& m_manager;
};

DoubleBufferManagerImpl::DoubleBufferManagerImpl()
    : m_requestBufferCallback(nullptr),
      m_userData(nullptr),
      m_numBuffers(0),
      m_isRunning(false),
      m_isFinished(true),
      m_isEnded(false),
      m_hasBegun(false)
{
}

DoubleBufferManagerImpl::~DoubleBufferManagerImpl()
{
    // A pooled worker holds the manager until it has left it; a thread of
    // its own is joined here, before the queues it uses go.
    m_ownThread.Clear();
    if (!m_filledBuffers.IsNull())
    {
        DrainFilledBuffers();
    }
}

void DoubleBufferManagerImpl::AllowBufferToBePopulated(void* in_buffer)
{
    TOLVA_ASSERT(in_buffer);
    m_freeBuffers.Enqueue(in_buffer);
}

void DoubleBufferManagerImpl::Begin(tolva_uint32 in_heldByConsumer)
{
    if (m_hasBegun)
    {
        // The running worker's queue must not be replaced under it.
        const Support::tolva_wstring key("ThreadAlreadyStarted");
        TOLVA_THROW(Support::ProductException(key));
    }
    m_numBuffers = m_freeBuffers.GetSize() + in_heldByConsumer;
    m_filledBuffers = new Support::BoundedSynchronousQueue<void*>(static_cast<tolva_uint32>(m_numBuffers));
    m_hasBegun = true;
    {
        Support::CriticalSectionLock lock(m_finished);
        m_isFinished = false;
    }
    m_isRunning.store(true, std::memory_order_release);
    try
    {
        if (Support::SingletonWrapperT<Support::ThreadPool>::IsSet())
        {
            Support::ThreadPool* pool = Support::SingletonWrapperT<Support::ThreadPool>::GetInstance();
            Support::AutoPtr<DoubleBufferTask> task(new DoubleBufferTask(shared_from_this()));
            pool->PostTask(task.Get());
            task.Detach();
        }
        else
        {
            m_ownThread = new OwnThread(*this);
            m_ownThread->Start();
        }
    }
    catch (...)
    {
        m_isRunning.store(false, std::memory_order_release);
        Support::CriticalSectionLock lock(m_finished);
        m_isFinished = true;
        throw;
    }
}

void* DoubleBufferManagerImpl::GetNextBuffer()
{
    TOLVA_ASSERT(!m_filledBuffers.IsNull());
    if (m_isEnded)
    {
        return nullptr;
    }
    void* buffer = nullptr;
    // A statement cancelled or out of time stops waiting for the worker
    // (which ends its batch by itself, or at DBMStop).
    while (!m_filledBuffers->GetQueue().Dequeue(buffer, STOP_POLL_MS))
    {
        if (const DSI::CancelFlag* flag = DSI::CancelScope::Current())
        {
            flag->ThrowIfRaised();
        }
    }
    if (nullptr != buffer)
    {
        m_filledBuffers->ReleaseSlot();
        return buffer;
    }
    m_isEnded = true;
    if (m_workerError)
    {
        std::exception_ptr error = m_workerError;
        m_workerError = nullptr;
        std::rethrow_exception(error);
    }
    return nullptr;
}

void DoubleBufferManagerImpl::StopWorker()
{
    if (m_filledBuffers.IsNull())
    {
        return;
    }
    m_isRunning.store(false, std::memory_order_release);
    DrainFilledBuffers();
    // Wakes a worker waiting for a free buffer; it sees the stop and ends.
    m_freeBuffers.Enqueue(nullptr);
}

void DoubleBufferManagerImpl::Join()
{
    Support::CriticalSectionLock lock(m_finished);
    while (!m_isFinished)
    {
        m_finished.Wait();
    }
}

void DoubleBufferManagerImpl::DrainFilledBuffers()
{
    Support::SynchronousQueue<void*>& filled = m_filledBuffers->GetQueue();
    while (!filled.IsEmpty())
    {
        void* buffer = nullptr;
        filled.Dequeue(buffer);
        if (nullptr == buffer)
        {
            m_isEnded = true;
        }
        else
        {
            m_filledBuffers->ReleaseSlot();
        }
    }
}

void DoubleBufferManagerImpl::Work()
{
    try
    {
        ProduceBuffers();
    }
    catch (...)
    {
        m_workerError = std::current_exception();
    }
    m_isRunning.store(false, std::memory_order_release);
    // Whatever ended the worker. The marker takes no slot, so it never waits.
    m_filledBuffers->GetQueue().Enqueue(nullptr);
    Support::CriticalSectionLock lock(m_finished);
    m_isFinished = true;
    m_finished.NotifyAll();
}

void DoubleBufferManagerImpl::ProduceBuffers()
{
    while (IsRunning())
    {
        void* buffer = nullptr;
        while (!m_freeBuffers.Dequeue(buffer, STOP_POLL_MS))
        {
            if (!IsRunning())
            {
                return;
            }
        }
        if (!IsRunning() || (nullptr == buffer) || (nullptr == m_requestBufferCallback))
        {
            return;
        }
        const int delivered = m_requestBufferCallback(this, m_userData, buffer);
        if (!IsRunning() || (0 == delivered))
        {
            return;
        }
        while (!m_filledBuffers->AcquireSlot(STOP_POLL_MS))
        {
            if (!IsRunning())
            {
                return;
            }
        }
        m_filledBuffers->GetQueue().Enqueue(buffer);
    }
}

} // namespace DriverSupport
} // namespace Tolva
