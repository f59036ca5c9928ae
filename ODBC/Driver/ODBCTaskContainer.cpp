// The part of a connection or statement handle that the task dispatch works on: the one pending asynchronous task.
#include "ODBC/Driver/ODBCTaskContainer.h"

#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

ODBCTaskContainer::ODBCTaskContainer()
    : m_operationExecutingSynchronously(false), m_task(nullptr), m_hasTask(false), m_isAsyncEnabled(false)
{
}

ODBCTaskContainer::~ODBCTaskContainer()
{
    DestroyPendingTask();
}

void ODBCTaskContainer::SetExecutionModeAtomic(bool in_isAsyncEnabled)
{
    if (in_isAsyncEnabled && Driver::s_disableOdbcAsyncExecution)
    {
        TOLVA_LOG_AND_TR4CE(GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, "Tolva::ODBC", "ODBCTaskContainer",
                            "SetExecutionModeAtomic",
                            "Cannot enable async execution as it has been disabled driver-wide via the "
                            "'DisableOdbcAsyncExecution' TolvaSettingReader setting.");
        TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("SetAsyncEnabNotSupported"), -1,
                                   -1));
    }
    // The flag is atomic; taking the container lock here (inside the
    // statement lock of SQLSetStmtAttr) would invert the order SQLGetData
    // takes the two in.
    m_isAsyncEnabled.store(in_isAsyncEnabled, std::memory_order_release);
}

IODBCTask* ODBCTaskContainer::SetTask(IODBCTask* in_task)
{
    TOLVA_ASSERT(!m_operationExecutingSynchronously);
    if ((nullptr == m_task) && (nullptr != in_task))
    {
        try
        {
            OnTaskStarted();
        }
        catch (...)
        {
            delete in_task;
            throw;
        }
        m_task = in_task;
    }
    else if ((nullptr != m_task) && (nullptr == in_task))
    {
        OnTaskFinished();
        delete m_task;
        m_task = nullptr;
    }
    else if (m_task != in_task)
    {
        delete m_task;
        m_task = in_task;
    }
    m_hasTask.store(nullptr != m_task, std::memory_order_release);
    return m_task;
}

void ODBCTaskContainer::DestroyPendingTask()
{
    CriticalSectionLock lock(m_taskCondition);
    if (nullptr == m_task)
    {
        return;
    }
    if (SingletonWrapperT<ThreadPool>::IsSet() && SingletonWrapperT<ThreadPool>::GetInstance()->CancelTask(*m_task))
    {
        m_task->MarkNotPosted();
    }
    // The task's destructor waits for a run that has begun.
    delete m_task;
    m_task = nullptr;
    m_hasTask.store(false, std::memory_order_release);
}

} // namespace ODBC
} // namespace Tolva
