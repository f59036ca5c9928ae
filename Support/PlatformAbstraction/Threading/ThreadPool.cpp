// Runs tasks on pooled threads: a thread is created whenever a task arrives and none is idle.
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Threading/AutoThreadEventHandler.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::Support;

// Feeds queued tasks to worker threads that share one queue, with m_condVar serving as both the
// lock and the wake-up signal. DoPostTask queues a task, then wakes an idle worker or, below the
// bound, creates one; the worker loop holds the lock except while it runs a task or waits. Posting
// is accepted between the first Start and the last Stop, which lets the workers empty the queue
// and then joins them.
class ThreadPool::PooledThread : public Thread
{
public:
    explicit PooledThread(ThreadPool& in_pool) : Thread(nullptr), m_pool(in_pool) {}
    // The body must have ended before the derived part goes.
    ~PooledThread() override { Join(); }

protected:
    void DoExecute() override { m_pool.RunWorkerLoop(); }

private:
    ThreadPool& m_pool;
};

namespace {

// A task's failure is its own: it is traced and the thread takes the next one.
void RunTask(ITask& in_task)
{
    try
    {
        in_task.Run();
    }
    catch (...)
    {
        TR4CE(1, "Unexpected exception occurred: %s", tolva_getCurrentExceptionMessageNoFail(nullptr));
    }
}

} // namespace

ThreadPool::ThreadPool() : m_maxThreads(NO_THREAD_BOUND) {}

ThreadPool::ThreadPool(tolva_uint32 in_numThreads) : m_maxThreads((0 == in_numThreads) ? NO_THREAD_BOUND : in_numThreads)
{}

// Here, where a pooled thread is a complete type.
ThreadPool::~ThreadPool() = default;

void ThreadPool::RunWorkerLoop()
{
    AutoThreadEventHandler events(GetThreadEventHandler());
    CriticalSectionLock lock(m_condVar);
    TOLVA_ASSERT(TOLVA_UINT32_MAX != m_idleThreads);
    ++m_idleThreads;
    for (;;)
    {
        while (!m_taskFIFO.empty())
        {
            ITask* task = m_taskFIFO.back();
            m_taskFIFO.pop_back();
            if (nullptr == task)
            {
                continue;
            }
            TOLVA_ASSERT(m_idleThreads);
            --m_idleThreads;
            // Released so that other workers, posts and cancels can go on during the task; RunTask
            // lets no exception out, so the lock is taken again before the count changes.
            m_condVar.Leave();
            RunTask(*task);
            m_condVar.Enter();
            ++m_idleThreads;
        }
        // Tested only once the queue is empty, so queued tasks still run after Stop begins.
        if (m_isStopping)
        {
            TOLVA_ASSERT(m_idleThreads);
            --m_idleThreads;
            return;
        }
        m_condVar.Wait();
    }
}

void ThreadPool::Start()
{
    CriticalSectionLock lock(m_condVar);
    TOLVA_ASSERT(TOLVA_UINT32_MAX != m_startCount);
    // A Start during the last Stop waits until the old threads are joined.
    while (m_isStopping)
    {
        m_condVar.Wait();
    }
    ++m_startCount;
}

void ThreadPool::Stop()
{
    AutoVector<PooledThread> stopping;
    {
        CriticalSectionLock lock(m_condVar);
        TOLVA_ASSERT(m_startCount);
        --m_startCount;
        // After two Starts the first Stop takes the count from 2 to 1 and returns; the second ends
        // the threads.
        if (0 < m_startCount)
        {
            return;
        }
        m_isStopping = true;
        stopping.TakeFrom(m_threads);
        m_condVar.NotifyAll();
    }
    // Joined outside the lock, the last created first; each runs what is
    // still queued before it ends.
    while (!stopping.empty())
    {
        PooledThread* thread = stopping.back();
        stopping.pop_back();
        delete thread;
    }
    CriticalSectionLock lock(m_condVar);
    // Cleared only after the joins: a worker that missed the flag would wait again and never end.
    m_isStopping = false;
    m_condVar.NotifyAll();
}

bool ThreadPool::IsStopped() const
{
    CriticalSectionLock lock(m_condVar);
    // False while the last Stop is still joining, although the count is already 0.
    return (0 == m_startCount) && !m_isStopping;
}

void ThreadPool::PostTask(ITask& in_toRun)
{
    DoPostTask(in_toRun);
}

void ThreadPool::PostTask(ITask* in_task)
{
    TOLVA_ASSERT(in_task);
    DoPostTask(*in_task);
}

void ThreadPool::DoPostTask(ITask& in_toPost)
{
    CriticalSectionLock lock(m_condVar);
    if (m_isStopping || (0 == m_startCount))
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR,
                                   tolva_wstring("CannotPostTaskToInactiveThreadPool")));
    }
    m_taskFIFO.push_front(&in_toPost);
    if (0 < m_idleThreads)
    {
        m_condVar.Notify();
        return;
    }
    // With a bound of 2 and two threads, both busy, 2 is not below 2: the task stays queued until
    // a worker comes free.
    if (m_threads.size() < m_maxThreads)
    {
        PooledThread* thread = nullptr;
        try
        {
            thread = new PooledThread(*this);
            m_threads.push_back(thread);
        }
        catch (...)
        {
            delete thread;
            // The lock has been held since push_front, so the front entry is still this task.
            m_taskFIFO.pop_front();
            TOLVA_RETHROW;
        }
        try
        {
            thread->Start();
        }
        catch (...)
        {
            // Nothing will run the task: the caller gets it back with the error.
            m_threads.pop_back();
            delete thread;
            m_taskFIFO.pop_front();
            TOLVA_RETHROW;
        }
    }
}

bool ThreadPool::CancelTask(ITask& in_toCancel)
{
    CriticalSectionLock lock(m_condVar);
    // A running or finished task is no longer queued, so the answer is false. The search starts at
    // the newest entry: of a task posted twice, only the later post is cancelled.
    std::deque<ITask*>::iterator found = std::find(m_taskFIFO.begin(), m_taskFIFO.end(), &in_toCancel);
    if (m_taskFIFO.end() == found)
    {
        return false;
    }
    *found = nullptr;
    return true;
}
