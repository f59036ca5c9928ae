// The per-call wrappers of a connection: each runs one operation of the
// current connection state in the same frame.
#include "ODBC/Connection/Connection.h"

#include "DSI/IConnection.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Connection/ConnectionNameTables.h"
#include "ODBC/Connection/ConnectionState.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/ODBCDiagnostics/WrapperErrors.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/Step/StepUtilities.h"

#include <memory>
#include <optional>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Gives the public ODBC calls of a connection a common frame: Wrap takes the locks, clears old
// diagnostics, runs the body and turns exceptions into return codes. The body asks the state
// manager for the current state object and delegates to it. Two locks share the work:
// m_criticalSection serializes calls, while m_cancelLock guards the cancel flags. SQLCancelHandle
// stays outside Wrap and takes only m_cancelLock, so it can reach a connection that is busy with a
// cancelable call.
const char* const CONNECTION_WRAPPERS_NS = "Tolva::ODBC";
const char* const CONNECTION_WRAPPERS_CLASS = "Connection";

} // namespace

// m_lock keeps m_cancelLock for the lifetime of the object, so SQLCancelHandle on another thread
// waits until the call is over.
Connection::NonCancelableConnectionSection::NonCancelableConnectionSection(Connection& in_connection)
    : m_connection(in_connection), m_lock(in_connection.m_cancelLock)
{
    try
    {
        // Removes a cancel left from an earlier call, so that it does not strike this one.
        m_connection.RunPendingCancelStep();
    }
    catch (...)
    {
        Impl::SwallowLoggingFailure(__FILE__, CONNECTION_WRAPPERS_NS, "NonCancelableConnectionSection",
                                    "NonCancelableConnectionSection", __LINE__);
        throw;
    }
    m_connection.m_isCancelable = false;
}

// Unlike the non-cancelable section, this one gives up m_cancelLock when the constructor ends.
// That gap is what lets SQLCancelHandle in while the call runs.
Connection::CancelableConnectionSection::CancelableConnectionSection(Connection& in_connection,
                                                                     bool in_runPendingCancel)
    : m_connection(in_connection)
{
    CriticalSectionLock lock(m_connection.m_cancelLock);
    if (in_runPendingCancel)
    {
        m_connection.RunPendingCancelStep();
    }
    m_connection.m_isCancelable = true;
}

// Leaves m_cancelPending as it is: a cancel that arrived during the call is cleared by the next
// section or the next SQLCancelHandle.
Connection::CancelableConnectionSection::~CancelableConnectionSection()
{
    CriticalSectionLock lock(m_connection.m_cancelLock);
    m_connection.m_isCancelable = false;
}

// The caller must hold m_cancelLock, as both sections and SQLCancelHandle do. The flag is reset
// after ClearCancel, so an exception leaves the cancel pending for another attempt.
void Connection::RunPendingCancelStep()
{
    if (m_cancelPending)
    {
        m_dsiConnection->ClearCancel();
        m_cancelPending = false;
    }
}

void Connection::LogEntrance(const char* in_function)
{
    TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, CONNECTION_WRAPPERS_NS,
                        CONNECTION_WRAPPERS_CLASS, in_function, "unused");
}

// Raises only a plain SQL_SUCCESS. With a warning posted, SQL_SUCCESS becomes
// SQL_SUCCESS_WITH_INFO, while SQL_NEED_DATA or SQL_ERROR passes through unchanged.
SQLRETURN Connection::ReturnCode(SQLRETURN in_result)
{
    return ((SQL_SUCCESS == in_result) && m_diagMgr.HasWarning()) ? SQL_SUCCESS_WITH_INFO : in_result;
}

// The order is m_criticalSection first, then the cancel section. Locals are destroyed in reverse,
// so the connection stops being cancelable before the next call can get in.
template <typename Body>
SQLRETURN Connection::Wrap(const char* in_function, WrapperSection in_section, bool in_takeLock, Body in_body)
{
    std::unique_ptr<CriticalSectionLock> lock;
    if (in_takeLock)
    {
        lock.reset(new CriticalSectionLock(m_criticalSection));
    }
    // Optionals let one of the two sections be chosen at run time and still live until the
    // function returns; a section local to the if block would end before the body ran.
    std::optional<NonCancelableConnectionSection> nonCancelable;
    std::optional<CancelableConnectionSection> cancelable;
    if (NON_CANCELABLE_SECTION == in_section)
    {
        nonCancelable.emplace(*this);
    }
    else
    {
        cancelable.emplace(*this, true);
    }
    try
    {
        LogEntrance(in_function);
        // Has to precede the body: the HasWarning checks behind the return codes should see only
        // warnings of this call.
        m_diagMgr.Clear();
        return in_body();
    }
    catch (const NoDataException&)
    {
        // No data is an outcome and not an error, so no diagnostic record is posted.
        return SQL_NO_DATA;
    }
    catch (...)
    {
        // Receives no exception object, so it must be called inside the handler, where the current
        // exception is still available.
        WrapperErrors::PostCurrentException(m_diagMgr, m_log, CONNECTION_WRAPPERS_CLASS, in_function);
        return SQL_ERROR;
    }
}

SQLRETURN Connection::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    // With increased statement concurrency, m_criticalSection is not taken, so a statement can be
    // allocated while a cancelable call such as SQLEndTran runs. The non-cancelable section still
    // holds m_cancelLock, which keeps allocating and freeing from overlapping each other.
    const bool takeLock = !Driver::s_allowIncreasedStmtConc;
    StepUtilities::SendStepMessage("GetConnectionLock_SQLAllocHandle");
    return Wrap("SQLAllocHandle", NON_CANCELABLE_SECTION, takeLock, [&]() {
        const SQLRETURN result = ReturnCode(
            m_stateManager.GetCurrentState().SQLAllocHandle(*this, in_handleType, in_inputHandle, out_handle));
        // Sent from inside the body, so the locks are still held at this point, and an exception
        // from the state skips the message.
        StepUtilities::SendStepMessage("FreeConnectionLock_SQLAllocHandle");
        return result;
    });
}

SQLRETURN Connection::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    const bool takeLock = !Driver::s_allowIncreasedStmtConc;
    StepUtilities::SendStepMessage("GetConnectionLock_SQLFreeHandle");
    return Wrap("SQLFreeHandle", NON_CANCELABLE_SECTION, takeLock, [&]() {
        m_stateManager.GetCurrentState().SQLFreeHandle(*this, in_handleType, in_handle);
        StepUtilities::SendStepMessage("FreeConnectionLock_SQLFreeHandle");
        // The state's call yields no result that is used here, so the code rests on the warnings
        // alone; a failure has to arrive as an exception, which Wrap answers with SQL_ERROR.
        return m_diagMgr.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    });
}

SQLRETURN Connection::SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported)
{
    return Wrap("SQLGetFunctions", NON_CANCELABLE_SECTION, true, [&]() {
        return ReturnCode(m_stateManager.GetCurrentState().SQLGetFunctions(*this, in_functionId, out_supported));
    });
}

SQLRETURN Connection::SQLNativeSqlW(SQLWCHAR* in_statementText, SQLINTEGER in_textLength1,
                                    SQLWCHAR* out_statementText, SQLINTEGER in_bufferLength,
                                    SQLINTEGER* out_textLength2)
{
    return Wrap("SQLNativeSqlW", NON_CANCELABLE_SECTION, true, [&]() {
        m_stateManager.GetCurrentState().SQLNativeSqlW(*this, in_statementText, in_textLength1, out_statementText,
                                                       in_bufferLength, out_textLength2);
        return m_diagMgr.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    });
}

SQLRETURN Connection::SQLGetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                        SQLINTEGER* out_stringLength)
{
    return Wrap("SQLGetConnectAttr", NON_CANCELABLE_SECTION, true, [&]() {
        TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, CONNECTION_WRAPPERS_NS,
                            CONNECTION_WRAPPERS_CLASS, "SQLGetConnectAttr", "Attribute: %s (%d)",
                            ConnectionNameTables::GetConnectionAttributeName(in_attribute),
                            static_cast<int>(in_attribute));
        m_stateManager.GetCurrentState().SQLGetConnectAttr(*this, in_attribute, out_value, in_bufferLength,
                                                           out_stringLength);
        return m_diagMgr.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    });
}

SQLRETURN Connection::SQLGetInfoW(SQLUSMALLINT in_infoType, SQLPOINTER out_infoValue, SQLSMALLINT in_bufferLength,
                                  SQLSMALLINT* out_stringLength)
{
    return Wrap("SQLGetInfoW", NON_CANCELABLE_SECTION, true, [&]() {
        TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, CONNECTION_WRAPPERS_NS,
                            CONNECTION_WRAPPERS_CLASS, "SQLGetInfoW", "InfoType: %s (%u)",
                            ConnectionNameTables::GetInfoTypeName(in_infoType), static_cast<unsigned>(in_infoType));
        return ReturnCode(m_stateManager.GetCurrentState().SQLGetInfoW(*this, in_infoType, out_infoValue,
                                                                       in_bufferLength, out_stringLength));
    });
}

SQLRETURN Connection::SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    return Wrap("SQLSetConnectAttr", CANCELABLE_SECTION, true, [&]() {
        TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, CONNECTION_WRAPPERS_NS,
                            CONNECTION_WRAPPERS_CLASS, "SQLSetConnectAttr", "Attribute: %s (%d)",
                            ConnectionNameTables::GetConnectionAttributeName(in_attribute),
                            static_cast<int>(in_attribute));
        tolva_uint32 numAsync = 0;
        tolva_uint32 numNeedData = 0;
        // Checked before the state is asked, so the refusal holds for whichever attribute is being
        // set. The counts serve the log message; the application gets the sequence error through
        // Wrap.
        if (HasStatementsInAsyncOrNeedData(numAsync, numNeedData))
        {
            TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, CONNECTION_WRAPPERS_NS,
                                CONNECTION_WRAPPERS_CLASS, "SQLSetConnectAttr",
                                "Cannot set an attribute, since %u child statements are running asynchronously, "
                                "and %u child statements are in a NEED DATA state.",
                                numAsync, numNeedData);
            TOLVA_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, tolva_wstring("FuncSeqErr"), -1, -1));
        }
        return ReturnCode(
            m_stateManager.GetCurrentState().SQLSetConnectAttr(*this, in_attribute, in_value, in_stringLength));
    });
}

SQLRETURN Connection::SQLDisconnect()
{
    return Wrap("SQLDisconnect", CANCELABLE_SECTION, true, [&]() {
        if (m_transactionManager.GetTransactionInProgress())
        {
            // Ending an open transaction is the application's job, so disconnecting is refused.
            // The exception is a transaction whose last end attempt threw: refusing there as well
            // could leave the application no way out.
            if (!m_transactionManager.IsInSuspendedState())
            {
                m_diagMgr.PostError(ErrorException(DIAG_INVALID_TRANSACTION_STATE, ODBC_ERROR,
                                                   tolva_wstring("OutstandingTransDuringDisconn"), -1, -1));
                // The cast keeps the lambda's return type the same at each return; the bare macro
                // is an int, while SQLRETURN is a short.
                return static_cast<SQLRETURN>(SQL_ERROR);
            }
            TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, CONNECTION_WRAPPERS_NS,
                                CONNECTION_WRAPPERS_CLASS, "SQLDisconnect",
                                "Allowing disconnect because connection is in suspended state");
            // Both settings must change before the state is looked up below: a transaction still
            // marked as in progress would give C6. Turning autocommit on also leads into the
            // cursor closing that follows.
            m_transactionManager.SetTransactionInProgress(false);
            m_transactionManager.SetAutoCommitEnabled(true);
        }
        // An open cursor in autocommit mode is no transaction to keep: it
        // closes, and the disconnect frees its statement.
        if (m_transactionManager.GetAutoCommitEnabled())
        {
            CloseOpenCursors();
        }
        const SQLRETURN result = m_stateManager.GetCurrentState().SQLDisconnect(*this);
        // Skipped when the state's SQLDisconnect throws, so a failed disconnect leaves the
        // connection recorded as connected.
        m_stateManager.NotifyDisconnected();
        return ReturnCode(result);
    });
}

SQLRETURN Connection::SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType)
{
    return Wrap("SQLEndTran", CANCELABLE_SECTION, true, [&]() {
        // Nothing to end counts as success, and the state is not consulted. The failure mark of
        // the transaction manager is left alone too.
        if (!m_transactionManager.GetTransactionInProgress())
        {
            return static_cast<SQLRETURN>(SQL_SUCCESS);
        }
        SQLRETURN result = SQL_SUCCESS;
        try
        {
            result = ReturnCode(m_stateManager.GetCurrentState().SQLEndTran(*this, in_handleType, in_completionType));
        }
        catch (...)
        {
            // Records the failure before the exception goes on to Wrap, so that a later
            // SQLDisconnect finds the suspended state.
            m_transactionManager.OnSQLEndTranError();
            throw;
        }
        // Lifts an earlier failure: after a commit that threw and a rollback that worked, the
        // connection is no longer suspended.
        m_transactionManager.OnSQLEndTranSuccess();
        return result;
    });
}

void Connection::AfterConnect(SQLRETURN in_result, bool in_setLocale)
{
    // SQL_SUCCEEDED accepts 0 and 1 only. SQL_NEED_DATA is 99, so a browse that wants more input
    // is not marked as connected.
    if (SQL_SUCCEEDED(in_result))
    {
        // Comes before NotifyConnected, so if applying the setting throws, the connection is not
        // yet recorded as connected.
        ApplyDelayedAutocommitSetting();
        m_stateManager.NotifyConnected();
    }
    GetAndSetAutocommitEnabled();
    SetDataSourceName();
    if (in_setLocale)
    {
        SetConnectionLocale();
    }
    CacheAppCharEncoding();
}

SQLRETURN Connection::SQLConnectW(SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1, SQLWCHAR* in_userName,
                                  SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                                  SQLSMALLINT in_nameLength3)
{
    return Wrap("SQLConnectW", CANCELABLE_SECTION, true, [&]() {
        const SQLRETURN result = m_stateManager.GetCurrentState().SQLConnectW(
            *this, in_serverName, in_nameLength1, in_userName, in_nameLength2, in_authentication, in_nameLength3);
        // Runs before ReturnCode, so warnings posted by these follow-up steps still turn the
        // result into SQL_SUCCESS_WITH_INFO. An exception from the state's connect skips it.
        AfterConnect(result, true);
        return ReturnCode(result);
    });
}

SQLRETURN Connection::SQLDriverConnectW(SQLHWND in_windowHandle, SQLWCHAR* in_connectionString,
                                        SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                        SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2,
                                        SQLUSMALLINT in_driverCompletion)
{
    return Wrap("SQLDriverConnectW", CANCELABLE_SECTION, true, [&]() {
        const SQLRETURN result = m_stateManager.GetCurrentState().SQLDriverConnectW(
            *this, in_windowHandle, in_connectionString, in_stringLength1, out_connectionString, in_bufferLength,
            out_stringLength2, in_driverCompletion);
        AfterConnect(result, false);
        return ReturnCode(result);
    });
}

SQLRETURN Connection::SQLBrowseConnectW(SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                        SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                        SQLSMALLINT* out_stringLength2)
{
    return Wrap("SQLBrowseConnectW", CANCELABLE_SECTION, true, [&]() {
        const SQLRETURN result = m_stateManager.GetCurrentState().SQLBrowseConnectW(
            *this, in_connectionString, in_stringLength1, out_connectionString, in_bufferLength, out_stringLength2);
        // Moves an unconnected connection from C2 to C3, so the next browse call is answered by
        // the browsing state. The flag stays set until NotifyDisconnected.
        if (SQL_NEED_DATA == result)
        {
            m_stateManager.NotifyNeedData();
        }
        AfterConnect(result, false);
        return ReturnCode(result);
    });
}

SQLRETURN Connection::SQLCancelHandle()
{
    // Going through Wrap would wait for the very call that is to be cancelled, and would clear its
    // diagnostics. A non-cancelable call still holds this lock, so the cancel waits for it.
    CriticalSectionLock lock(m_cancelLock);
    try
    {
        // Clears the previous cancel first, so that two in a row do not pile up.
        RunPendingCancelStep();
        LogEntrance("SQLCancelHandle");
        // Set before the state acts, so that even if the cancel throws halfway, the next section
        // calls ClearCancel.
        m_cancelPending = true;
        return ReturnCode(m_stateManager.GetCurrentState().SQLCancelHandle(*this));
    }
    catch (...)
    {
        // Cancelling posts nothing: the records of the running call stay.
        Impl::SwallowLoggingFailure(__FILE__, CONNECTION_WRAPPERS_NS, CONNECTION_WRAPPERS_CLASS, "SQLCancelHanle",
                                    __LINE__);
        return SQL_ERROR;
    }
}

} // namespace ODBC
} // namespace Tolva
