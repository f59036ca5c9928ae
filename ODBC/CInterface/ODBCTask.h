// The shared part of every task class: one ODBC call run once on a pool
// thread, its result kept for the poll that collects it, every failure
// turned into the handle's only diagnostic record. T is the task class
// (ODBCTask<H, T> is its base); H the connection or statement it runs on.
#pragma once

#include "ODBC/CInterface/EventHandlerHelper.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/IODBCTask.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LocalizableStringVecBuilder.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"

#include <memory>
#include <new>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Signals that a run has ended; shared by the run and its waiters so that
// it outlives the task.
class TaskRunEnd
{
public:
    void MarkEnded()
    {
        CriticalSectionLock lock(m_condition);
        m_ended = true;
        m_condition.NotifyAll();
    }

    void WaitForEnd()
    {
        CriticalSectionLock lock(m_condition);
        while (!m_ended)
        {
            m_condition.Wait();
        }
    }

private:
    ConditionVariable m_condition;
    bool m_ended = false;
};

template <typename H, typename T>
class ODBCTask : public IODBCTask
{
public:
    explicit ODBCTask(H& in_handle)
        : m_handle(in_handle), m_odbcResult(SQL_STILL_EXECUTING), m_isCompleted(false), m_isPosted(false),
          m_runEnd(std::make_shared<TaskRunEnd>())
    {
    }

    // A posted task goes only once its run has ended.
    ~ODBCTask() override
    {
        if (m_isPosted)
        {
            m_runEnd->WaitForEnd();
        }
    }

    tolva_uint16 GetODBCFunctionID() const override { return T::FUNCTION_ID; }

    bool IsCompleted() override
    {
        CriticalSectionLock lock(m_criticalSection);
        return m_isCompleted;
    }

    SQLRETURN GetODBCResult() override
    {
        CriticalSectionLock lock(m_criticalSection);
        return m_odbcResult;
    }

    void MarkPosted() override { m_isPosted = true; }
    void MarkNotPosted() override { m_isPosted = false; }

    void Run() override
    {
        const std::shared_ptr<TaskRunEnd> runEnd = m_runEnd;
        {
            EventHandlerHelper events(T::FUNCTION_ID);
            SQLRETURN result = SQL_ERROR;
            try
            {
                StartEvent(events, m_handle);
                result = static_cast<T*>(this)->RunStep();
            }
            catch (const ErrorException& e)
            {
                LogErrorException(e);
            }
            catch (const std::bad_alloc&)
            {
                LogError(DIAG_MEM_ALLOC_ERR, tolva_wstring("MemAllocErr"));
            }
            catch (...)
            {
                LogUnexpected();
            }
            // The last touch of the task: a poll may delete it from here on.
            SetODBCResult(result);
        }
        runEnd->MarkEnded();
    }

protected:
    void SetODBCResult(SQLRETURN in_result)
    {
        CriticalSectionLock lock(m_criticalSection);
        m_odbcResult = in_result;
        m_isCompleted = true;
    }

    void LogErrorException(const ErrorException& in_error)
    {
        try
        {
            ILogger* log = Driver::GetDriver()->GetDSILog();
            if (nullptr != log)
            {
                log->LogError("", T::CLASS_NAME, "Run", in_error);
            }
            m_handle.GetDiagManager().Clear();
            m_handle.GetDiagManager().PostError(in_error);
        }
        catch (...)
        {
        }
    }

    void LogError(DiagState in_state, const tolva_wstring& in_key)
    {
        try
        {
            LogErrorException(ErrorException(in_state, ODBC_ERROR, in_key, -1, -1));
        }
        catch (...)
        {
        }
    }

    H& m_handle;

private:
    static void StartEvent(EventHandlerHelper& io_events, Connection& in_connection)
    {
        io_events.StartConnectionFunction(in_connection.GetDSIConnection());
    }

    static void StartEvent(EventHandlerHelper& io_events, Statement& in_statement)
    {
        io_events.StartStatementFunction(in_statement.GetDSIStatement());
    }

    void LogUnexpected()
    {
        try
        {
            LocalizableStringVecBuilder parameters(1);
            parameters.AddParameter(ErrorException::GetCurrentExceptionMessage());
            LogErrorException(ErrorException(
                DIAG_GENERAL_ERROR, LocalizableDiagnostic(ODBC_ERROR, tolva_wstring("GenErr1"), parameters.GetParameters()),
                -1, -1));
        }
        catch (...)
        {
            try
            {
                ErrorException::LogCurrentException(Driver::GetDriverUnchecked()->GetDSILog(), __FILE__, "",
                                                    T::CLASS_NAME, "Run", __LINE__);
            }
            catch (...)
            {
                TR4CE(1, "Exception thrown during EXCEPTION_LOG_SWALLOW_EXCEPTIONS.");
            }
        }
    }

    CriticalSection m_criticalSection;
    SQLRETURN m_odbcResult;
    bool m_isCompleted;
    bool m_isPosted;
    std::shared_ptr<TaskRunEnd> m_runEnd;
};

template <typename T>
using ConnectionTask = ODBCTask<Connection, T>;

} // namespace ODBC
} // namespace Tolva
