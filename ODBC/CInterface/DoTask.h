// The dispatch of every task-shaped exported function: run the call now,
// run it as the one synchronous operation on its handle, or post it to the
// thread pool and answer SQL_STILL_EXECUTING until a later call of the
// same function collects its result.
#pragma once

#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/Driver/AsyncConfig.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"

namespace Tolva {
namespace ODBC {

// The slot of the task in AsyncConfig decides whether the handle's
// asynchronous mode matters at all.
template <typename T>
bool ShouldRunAsynchronously(typename T::HandleType* in_handle, const typename T::TaskParameters& in_parameters)
{
    return T::IsAsyncAllowed() && in_handle->IsAsyncEnabled();
}

// The result of a finished task: GetResults where the task class copies
// outputs back, else the stored code.
template <typename T>
SQLRETURN CollectTaskResult(IODBCTask& in_task, typename T::TaskParameters& io_parameters)
{
    if constexpr (T::HAS_RESULTS)
    {
        return static_cast<T&>(in_task).GetResults(io_parameters);
    }
    else
    {
        return in_task.GetODBCResult();
    }
}

template <typename T>
SQLRETURN DoTask(const char* in_function, SQLHANDLE in_handle, typename T::TaskParameters& io_parameters)
{
    typedef typename T::HandleType H;
    ProfileLogger profile(in_function);
    H* handle = nullptr;
    try
    {
        handle = CInterfaceFrame::LookupHandle(static_cast<H*>(nullptr), in_handle, in_function);
        if (nullptr == handle)
        {
            return SQL_INVALID_HANDLE;
        }
        if (Driver::s_disableOdbcAsyncExecution)
        {
            return T::DoSynchronously(*handle, io_parameters);
        }
        {
            CriticalSectionLock lock(handle->GetTaskCondition());
            // Pending tasks are looked for again after every wait: another
            // caller may have posted one meanwhile.
            while (true)
            {
                IODBCTask* pending = handle->GetTask();
                if (nullptr != pending)
                {
                    if (T::FUNCTION_ID != pending->GetODBCFunctionID())
                    {
                        return SQL_ERROR;
                    }
                    if (!pending->IsCompleted())
                    {
                        return SQL_STILL_EXECUTING;
                    }
                    const SQLRETURN result = CollectTaskResult<T>(*pending, io_parameters);
                    handle->SetTask(nullptr);
                    return result;
                }
                if (!handle->m_operationExecutingSynchronously.load(std::memory_order_acquire))
                {
                    break;
                }
                TR4CE(2, "Waiting for synchronous operation to finish...");
                handle->GetTaskCondition().Wait();
            }
            if (ShouldRunAsynchronously<T>(handle, io_parameters))
            {
                handle->GetDiagManager().Clear();
                ThreadPool* pool = SingletonWrapperT<ThreadPool>::GetInstance();
                T* task = static_cast<T*>(handle->SetTask(new T(*handle, io_parameters)));
                try
                {
                    task->MarkPosted();
                    pool->PostTask(task);
                }
                catch (...)
                {
                    // A refused task must not leave the handle executing.
                    task->MarkNotPosted();
                    handle->SetTask(nullptr);
                    throw;
                }
                return SQL_STILL_EXECUTING;
            }
            handle->m_operationExecutingSynchronously.store(true, std::memory_order_release);
        }
        struct EndSynchronous
        {
            H& m_handle;
            ~EndSynchronous()
            {
                CriticalSectionLock lock(m_handle.GetTaskCondition());
                m_handle.m_operationExecutingSynchronously.store(false, std::memory_order_release);
                m_handle.GetTaskCondition().NotifyAll();
            }
        } endSynchronous{*handle};
        return T::DoSynchronously(*handle, io_parameters);
    }
    catch (...)
    {
        CInterfaceFrame::ReportCurrentException<H>(in_handle, in_function);
        return SQL_ERROR;
    }
}

} // namespace ODBC
} // namespace Tolva
