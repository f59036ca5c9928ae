// Runs tasks on pooled threads: a thread is created whenever a task arrives
// and none is idle, up to an optional bound; idle threads live until the
// last Stop.
#pragma once

#include "Support/AutoVector.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/Threading/ITask.h"
#include "Support/PlatformAbstraction/Threading/Thread.h"
#include "Support/PlatformAbstraction/Threading/ThreadEventID.h"

#include <atomic>
#include <deque>

namespace Tolva {
namespace Support {

class ThreadPool : public ITask::Runner
{
public:
    static const tolva_uint32 NO_THREAD_BOUND = 4294967295U;

    ThreadPool();
    // 0 also means no bound.
    explicit ThreadPool(tolva_uint32 in_numThreads);
    // The owner stops the pool first.
    ~ThreadPool() override;

    // Counted: every Start needs its Stop. The last Stop runs the queued
    // tasks, ends the threads and returns when they are joined.
    void Start();
    void Stop();
    bool IsStopped() const;

    void PostTask(ITask& in_toRun) override;
    void PostTask(ITask* in_task);
    bool CancelTask(ITask& in_toCancel) override;
    bool IsSynchronous() const override { return false; }

    void SetThreadEventHandler(EventHandler in_eventHandler) { m_threadEventHandler.store(in_eventHandler); }
    EventHandler GetThreadEventHandler() const { return m_threadEventHandler.load(); }

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

private:
    class PooledThread;

    void DoPostTask(ITask& in_toPost);
    void RunWorkerLoop();

    // New tasks enter at the front, threads take from the back; a cancelled
    // task's entry is null.
    std::deque<ITask*> m_taskFIFO;
    tolva_uint32 m_idleThreads = 0;
    ConditionVariable m_condVar;
    tolva_uint32 m_startCount = 0;
    const tolva_uint32 m_maxThreads;
    bool m_isStopping = false;
    std::atomic<EventHandler> m_threadEventHandler{nullptr};
    // Last, so that its threads are joined before the members they use go.
    AutoVector<PooledThread> m_threads;
};

} // namespace Support
} // namespace Tolva
