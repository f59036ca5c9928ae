// The double-buffer manager behind the DBM functions: the worker thread and the queues of free and filled buffers.
#include "DriverSupport/DoubleBuffer/DoubleBufferManagerImpl.h"

#include "DSI/CancelScope.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DriverSupport {

DoubleBufferManagerImpl::DoubleBufferManagerImpl()
    : Support::Thread(nullptr),
      m_requestBufferCallback(nullptr),
      m_userData(nullptr),
      m_numBuffers(0),
      m_isEnded(false),
      m_hasBegun(false)
{
}

DoubleBufferManagerImpl::~DoubleBufferManagerImpl()
{
    // The worker uses the queues: it must be gone before they are.
    Join();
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

void DoubleBufferManagerImpl::Begin()
{
    if (m_hasBegun)
    {
        // The running worker's queue must not be replaced under it.
        const Support::tolva_wstring key("ThreadAlreadyStarted");
        TOLVA_THROW(Support::ProductException(key));
    }
    m_numBuffers = m_freeBuffers.GetSize();
    m_filledBuffers = new Support::BoundedSynchronousQueue<void*>(static_cast<tolva_uint32>(m_numBuffers));
    m_hasBegun = true;
    Start();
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
    Stop();
    DrainFilledBuffers();
    // Wakes a worker waiting for a free buffer; it sees the stop and ends.
    m_freeBuffers.Enqueue(nullptr);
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

void DoubleBufferManagerImpl::DoExecute()
{
    try
    {
        ProduceBuffers();
    }
    catch (...)
    {
        m_workerError = std::current_exception();
    }
    // Whatever ended the worker. The marker takes no slot, so it never waits.
    m_filledBuffers->GetQueue().Enqueue(nullptr);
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
