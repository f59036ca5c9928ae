// The part of a connection or statement handle that the task dispatch works
// on: the one pending asynchronous task, the flag of a synchronous call in
// progress, the lock and condition variable the dispatch waits on, and the
// handle's asynchronous mode.
#pragma once

#include "ODBC/Driver/IODBCTask.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"

#include <atomic>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class ODBCTaskContainer
{
public:
    virtual ILogger* GetLog() = 0;
    virtual void OnTaskStarted() {}
    virtual void OnTaskFinished() {}

    // HYC00 "SetAsyncEnabNotSupported" when turned on while asynchronous
    // execution is disabled driver-wide; off always works.
    void SetExecutionModeAtomic(bool in_isAsyncEnabled);
    bool IsAsyncEnabled() const { return m_isAsyncEnabled.load(std::memory_order_acquire); }

    // With the container lock held. Installing a first task calls
    // OnTaskStarted, clearing one calls OnTaskFinished; a replaced or
    // cleared task is deleted. Returns the task now installed.
    IODBCTask* SetTask(IODBCTask* in_task);
    IODBCTask* GetTask() const { return m_task; }
    // Without the container lock: a task is pending, or another call is
    // running as the handle's one synchronous operation.
    bool IsBusyWithTask() const
    {
        return m_hasTask.load(std::memory_order_acquire) ||
               m_operationExecutingSynchronously.load(std::memory_order_acquire);
    }

    // Its lock is the container lock.
    const ConditionVariable& GetTaskCondition() const { return m_taskCondition; }

    std::atomic<bool> m_operationExecutingSynchronously;

protected:
    ODBCTaskContainer();
    // Not deleted through this type; the handle calls DestroyPendingTask.
    ~ODBCTaskContainer();

    // Deletes a task that was never collected. One still queued on the pool
    // is taken back; one already running is waited for, so neither the
    // task nor its handle goes while a pool thread works on them. Call it
    // before taking any lock the task's work takes.
    void DestroyPendingTask();

private:
    ODBCTaskContainer(const ODBCTaskContainer&) = delete;
    ODBCTaskContainer& operator=(const ODBCTaskContainer&) = delete;

    ConditionVariable m_taskCondition;
    IODBCTask* m_task;
    // Whether m_task is set, for readers without the container lock.
    std::atomic<bool> m_hasTask;
    std::atomic<bool> m_isAsyncEnabled;
};

} // namespace ODBC
} // namespace Tolva
