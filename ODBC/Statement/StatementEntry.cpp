// The entry methods: one fixed frame around a call to the current state.
// The frame takes the locks, settles a pending cancel, clears the
// diagnostics, dispatches, applies the state that follows and turns every
// exception into one diagnostic record.
#include "ODBC/Statement/Statement.h"

#include "DSI/Exceptions/OperationCanceledException.h"

#include "DSI/CancelScope.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/IStatement.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/InvalidCTypeException.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/StatementNameTables.h"
#include "ODBC/Statement/StatementState.h"
#include "Support/LogHelpers.h"
#include "Support/Step/StepUtilities.h"
#include "Support/TolvaAbort.h"

#include <memory>
#include <new>
#include <optional>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Forwards ODBC statement calls to m_state, the object that stands for the statement's current
// state, and returns its code to the application. Most calls run as a lambda inside Enter, which
// builds an EntryFrame, runs the lambda and lets Finish adjust the code; SQLCancel, SQLGetData and
// EndTransaction do their own entry work. Locks are taken in the order connection, statement,
// cancel. SQLCancel takes the cancel lock alone, so it can reach a call that holds the statement
// lock. The two sides talk through m_isInCancelableFunction, m_isInGetData and the pending-cancel
// flags, which decide who may touch the state and the diagnostic records.
const char* const ENTRY_NS = "Tolva::ODBC";
const char* const ENTRY_CLASS = "Statement";

// Guards the info lines so that the attribute name is looked up only when the logger or the trace
// would write it. A null logger is allowed; the trace alone can then still make this true.
bool EntryLogsInfo(ILogger* in_log)
{
    return ((nullptr != in_log) && (LOG_INFO <= in_log->GetLogLevel())) || tolva_trace_enabled(3);
}

} // namespace

// Holds the statement lock, and the cancel lock for a non-cancelable call,
// from entry to exit; a pending cancel is forgotten on entry, but for one
// that came for a posted task before it ran, which its run takes up, and one
// that came while a cell was read, which the next cancelable call takes up.
class Statement::EntryFrame
{
public:
    // Waits for the locks, then decides what an earlier SQLCancel means for this call. The cancel
    // lock is held while the pending flags are read and changed, because SQLCancel writes them
    // under the same lock.
    EntryFrame(Statement& in_statement, EntryLock in_lock, EntrySection in_section, const char* in_freeLockStep)
        : m_statement(in_statement), m_section(in_section), m_freeLockStep(in_freeLockStep)
    {
        // The connection lock comes before the statement lock, and code that takes both must keep
        // that order or two threads can deadlock. With s_allowIncreasedStmtConc set it is skipped
        // even for a caller that asks for it.
        if ((CONNECTION_LOCK == in_lock) && !Driver::s_allowIncreasedStmtConc)
        {
            m_connectionLock.emplace(in_statement.m_connection->GetCriticalSection());
        }
        m_statementLock.emplace(in_statement.m_criticalSection);
        m_cancelLock.emplace(in_statement.m_cancelCriticalSection);
        const bool cancelable = (NON_CANCELABLE != in_section);
        // A non-cancelable call that slips in before the posted task leaves the flags as they are,
        // so the cancel still reaches the task's own run.
        if (in_statement.m_isCancelPending && in_statement.m_isCancelPendingForTask)
        {
            if (cancelable)
            {
                // Only noted here, not thrown: Enter raises the error later, inside its try block
                // and after the old records are cleared.
                m_canceledBeforeStart = true;
                in_statement.m_isCancelPending = false;
                in_statement.m_isCancelPendingForTask = false;
                // Both kinds of pending cancel can be set at once; this one is dropped too, so
                // that one cancel does not end two calls.
                in_statement.m_isCancelPendingForNextCall = false;
            }
        }
        else if (in_statement.m_isCancelPending && in_statement.m_isCancelPendingForNextCall)
        {
            // The fetch that goes on with the cancelled work ends; new work
            // (an execution) forgets it.
            if (CANCELABLE_TIMED == in_section)
            {
                // Example: SQLCancel arrives while SQLGetData reads a cell on the hot path. A
                // following SQLRowCount is non-cancelable and leaves the flags set; the SQLFetch
                // after it is CANCELABLE_TIMED and ends as cancelled. Had SQLExecute come instead,
                // it would have cleared the flags and run.
                m_canceledBeforeStart = true;
            }
            if (cancelable)
            {
                in_statement.m_isCancelPending = false;
                in_statement.m_isCancelPendingForNextCall = false;
            }
        }
        else if (in_statement.m_isCancelPending)
        {
            // An ordinary cancel was aimed at a call that is over by now, so the data store's
            // statement is told to drop it before this call does any work.
            in_statement.m_dsiStatement->ClearCancel();
            in_statement.m_isCancelPending = false;
        }
        // Set under the cancel lock, so SQLCancel sees a settled value. True tells it that a
        // running call owns the state and the records.
        in_statement.m_isInCancelableFunction = cancelable;
        if (cancelable)
        {
            // The scope must be open before the cancel lock is let go, since SQLCancel may run
            // from that moment on. A non-cancelable call skips both steps and keeps the lock,
            // which makes SQLCancel wait until the call has ended.
            OpenCancelScope(in_statement, in_section);
            m_cancelLock.reset();
        }
    }

    // Undoes the entry in reverse, with the locks given up last. In Enter this runs after the
    // catch block, so failures are recorded while the statement is still locked.
    ~EntryFrame()
    {
        if (nullptr != m_freeLockStep)
        {
            // Sent while the locks are still held, just before they are released.
            StepUtilities::SendStepMessage(m_freeLockStep);
        }
        if (NON_CANCELABLE != m_section)
        {
            // The constructor let go of this lock for a cancelable call, so it is taken again to
            // change the flag. An SQLCancel already under way finishes first and therefore does
            // not see the owner of the state change midway.
            CriticalSectionLock lock(m_statement.m_cancelCriticalSection);
            m_statement.m_isInCancelableFunction = false;
        }
        // The scope closes while the statement lock is still held, so the next call on this
        // statement cannot open its own scope before this one is gone.
        m_cancelScope.reset();
        m_cancelLock.reset();
        m_statementLock.reset();
        m_connectionLock.reset();
    }

    bool WasCanceledBeforeStart() const { return m_canceledBeforeStart; }

private:
    // The engine's and the data store's cancel points find the statement's
    // flag through the scope; a timed call arms the flag's deadline with the
    // query time-out.
    void OpenCancelScope(Statement& io_statement, EntrySection in_section)
    {
        DSI::CancelFlag& flag = io_statement.m_dsiStatement->GetCancelFlag();
        tolva_uint64 timeout = 0;
        if ((CANCELABLE_TIMED == in_section) || (CANCELABLE_TIMED_START == in_section))
        {
            // A kept time-out wins over the statement property. The property is read when there is
            // none, and a missing property counts as 0. An untimed cancelable call skips this
            // block and passes 0.
            if (!io_statement.m_dsiStatement->GetKeptQueryTimeout(timeout))
            {
                const AttributeData* value = io_statement.m_dsiStatement->GetProperty(DSI::DSI_STMT_QUERY_TIMEOUT);
                timeout = (nullptr == value) ? 0 : value->GetUIntNativeValue();
            }
        }
        // New work: a cancel or time-out that ended an earlier call is over.
        // Under the cancel lock, so that no cancel of this call comes first.
        if (CANCELABLE_TIMED_START == in_section)
        {
            // Fetches, SQLParamData and SQLPutData do not lower the flag, because they carry on
            // work begun by an earlier call; lowering it there would lose a cancel meant for that
            // work.
            flag.Lower();
        }
        m_cancelScope.emplace(flag, timeout);
    }

    Statement& m_statement;
    EntrySection m_section;
    // Null when the call sends no message on leaving.
    const char* m_freeLockStep;
    // Can become true only for a cancelable call; the non-cancelable branches of the constructor
    // leave it false.
    bool m_canceledBeforeStart = false;
    // Held in place: every call of every statement function, SQLGetData
    // once per cell, passes here.
    std::optional<CriticalSectionLock> m_connectionLock;
    std::optional<CriticalSectionLock> m_statementLock;
    // Empty after the constructor for a cancelable call, held to the end for a non-cancelable one.
    std::optional<CriticalSectionLock> m_cancelLock;
    std::optional<DSI::CancelScope> m_cancelScope;
};

// Must be called from inside a catch block: it rethrows the exception being handled to sort it by
// type, and a bare throw with none active ends the process. It lets nothing escape, so callers can
// go straight on to return SQL_ERROR.
void Statement::PostCaughtFailure(const char* in_function)
{
    try
    {
        try
        {
            // Handlers are tried from top to bottom and the first match wins, so the specific
            // types have to stay above the catch-all.
            throw;
        }
        catch (const InvalidCTypeException& e)
        {
            // Only SQLBindCol lets a refused C type out of its state.
            m_diagManager.PostError(ErrorException(DIAG_INVALID_APP_BUFFER_TYPE, e.GetLocalizableDiagnostic(),
                                                   e.GetRowNumber(), e.GetColumnNumber()));
        }
        catch (const ErrorException& e)
        {
            m_diagManager.PostError(e);
        }
        catch (const std::bad_alloc&)
        {
            // Out of memory gets its own diagnostic state instead of falling into the general
            // error below.
            m_diagManager.PostError(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, tolva_wstring("MemAllocErr"), -1, -1);
        }
        catch (...)
        {
            // The message of the unknown exception becomes the parameter of a general error, so
            // the application still learns what went wrong.
            m_diagManager.PostError(ErrorException(
                DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr1"),
                std::vector<tolva_wstring>{ErrorException::GetCurrentExceptionMessage()}, -1, -1));
        }
        // The inner handler has ended here, so the current exception is again the one the caller
        // is handling, and that is what gets logged.
        if ((nullptr != m_log) && (LOG_ERROR <= m_log->GetLogLevel()))
        {
            ErrorException::LogCurrentException(m_log, __FILE__, ENTRY_NS, ENTRY_CLASS, in_function, __LINE__);
        }
    }
    catch (...)
    {
        // Posting or logging can itself throw, for example when memory is short. Such a failure is
        // only traced; the caller still returns SQL_ERROR, possibly without a record.
        TR4CE(1, "Exception thrown during %s", in_function);
    }
}

// Only a plain SQL_SUCCESS is changed. With a warning posted, SQL_SUCCESS becomes
// SQL_SUCCESS_WITH_INFO, while SQL_NO_DATA or SQL_ERROR comes back as it was. It must run after
// the work, or the warnings posted by that work are missed.
SQLRETURN Statement::Finish(SQLRETURN in_code)
{
    return ((SQL_SUCCESS == in_code) && m_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO : in_code;
}

// Runs in_body between entry and exit. The body is a template parameter, so a lambda is called
// directly, and it finishes before Enter returns, which is why the callers may capture their
// arguments by reference.
template <typename Body>
SQLRETURN Statement::Enter(const char* in_label, EntryLock in_lock, EntrySection in_section,
                           const char* in_getLockStep, const char* in_freeLockStep, Body in_body)
{
    if (nullptr != in_getLockStep)
    {
        // Sent before the frame is built, thus before the thread may have to wait for a lock.
        StepUtilities::SendStepMessage(in_getLockStep);
    }
    // Built outside the try block on purpose: the frame then outlives the catch handler, and
    // PostCaughtFailure writes its record with the locks still held.
    EntryFrame frame(*this, in_lock, in_section, in_freeLockStep);
    try
    {
        if (Impl::WillLogOrTr4ceInline(m_log, LOG_TRACE, 4))
        {
            TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, ENTRY_NS, ENTRY_CLASS,
                                in_label, "unused");
        }
        // Comes after the locks, so another call's records are not wiped while it runs, and before
        // the cancel check, so the cancel's own record survives.
        m_diagManager.Clear();
        if (frame.WasCanceledBeforeStart())
        {
            // The throw skips the body, so the state is neither asked nor changed; the handler
            // below turns it into a record and SQL_ERROR.
            TOLVA_THROW(DSI::OperationCanceledException(ODBC_ERROR, tolva_wstring("OperationCanceled")));
        }
        return Finish(in_body());
    }
    catch (...)
    {
        PostCaughtFailure(in_label);
        return SQL_ERROR;
    }
}

SQLRETURN Statement::SQLBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER in_target,
                                SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd)
{
    return Enter("SQLBindCol", NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        // The state reports failure by throwing, so reaching the next line means success. Binding
        // leads to no new state, hence no TransitionState.
        m_state->SQLBindCol(in_column, in_targetType, in_target, in_bufferLength, in_strLenOrInd);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLBindParameter(SQLUSMALLINT in_parameter, SQLSMALLINT in_ioType, SQLSMALLINT in_valueType,
                                      SQLSMALLINT in_parameterType, SQLULEN in_columnSize,
                                      SQLSMALLINT in_decimalDigits, SQLPOINTER in_value, SQLLEN in_bufferLength,
                                      SQLLEN* in_strLenOrInd)
{
    return Enter("SQLBindParameter", NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        m_state->SQLBindParameter(in_parameter, in_ioType, in_valueType, in_parameterType, in_columnSize,
                                  in_decimalDigits, in_value, in_bufferLength, in_strLenOrInd);
        return SQL_SUCCESS;
    });
}

// Does not use Enter, which would wait for the statement lock until the call to be cancelled had
// ended. It must not touch the state or the records while another call owns them, and each branch
// below checks for that.
SQLRETURN Statement::SQLCancel()
{
    CriticalSectionLock lock(m_cancelCriticalSection);
    try
    {
        // SQLGetData's hot path does not take the cancel lock, so m_isInCancelableFunction stays
        // false during it and this atomic flag is the sign that a read is running. The cancel is
        // then only noted for later, and the data store is not told.
        if (!m_isInCancelableFunction && m_isInGetData.load())
        {
            // The cell's read runs on and owns the state and the records.
            m_isCancelPending = true;
            m_isCancelPendingForNextCall = true;
            return SQL_SUCCESS;
        }
        // A running call owns the records, so they are cleared only when none runs. With
        // asynchronous execution enabled they are left alone as well.
        if (!m_isInCancelableFunction && !IsAsyncEnabled())
        {
            m_diagManager.Clear();
        }
        // Stays set after this method returns; the frame of a later call decides whether to act on
        // it or drop it.
        m_isCancelPending = true;
        // A posted task that has not entered its function yet: its run ends
        // with HY008 when it does.
        if (!m_isInCancelableFunction && m_hasPostedTask)
        {
            m_isCancelPendingForTask = true;
        }
        TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, ENTRY_NS, ENTRY_CLASS,
                            "SQLCancel", "unused");
        // Called even while another function runs, since this is how the cancel gets to the work
        // in progress. The state returned belongs to this method, which must either delete it or
        // pass it on; null means no change.
        StatementState* next = m_state->SQLCancel();
        if (nullptr != next)
        {
            // A running function owns the state.
            if (m_isInCancelableFunction)
            {
                // Applying the new state now would replace the one the running function is still
                // working in, so it is thrown away.
                delete next;
            }
            else
            {
                TransitionState(next);
            }
        }
        return Finish(SQL_SUCCESS);
    }
    catch (...)
    {
        try
        {
            // While a cancelable function runs, the failure goes to the log alone, because the
            // records are that function's to fill.
            if (!m_isInCancelableFunction)
            {
                m_diagManager.PostError(ErrorException::GetCurrentExceptionAsErrorException(-1));
            }
            ErrorException::LogCurrentException(m_log, __FILE__, ENTRY_NS, ENTRY_CLASS, "SQLCancel", __LINE__);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", "SQLCancel");
        }
        return SQL_ERROR;
    }
}

SQLRETURN Statement::SQLCloseCursor()
{
    return Enter("SQLCloseCursor", CONNECTION_LOCK, NON_CANCELABLE, "GetConnectionLock_SQLCloseCursor",
                 "FreeConnectionLock_SQLCloseCursor", [&]() -> SQLRETURN {
                     // The new state is applied only after the old one has returned. If
                     // SQLCloseCursor throws, TransitionState is not reached and the current state
                     // stays in place.
                     TransitionState(m_state->SQLCloseCursor());
                     return SQL_SUCCESS;
                 });
}

SQLRETURN Statement::SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field, SQLPOINTER out_charAttr,
                                      SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength,
                                      SQLLEN* out_numericAttr)
{
    return Enter("SQLColAttributeW", NO_CONNECTION_LOCK, CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        if (EntryLogsInfo(m_log))
        {
            TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, ENTRY_NS, ENTRY_CLASS, "SQLColAttributeW",
                                "FieldIdentifier: %s (%u)", StatementNameTables::GetColAttrName(in_field),
                                static_cast<unsigned>(in_field));
        }
        const StatementStateResult result = m_state->SQLColAttributeW(in_column, in_field, out_charAttr,
                                                                       in_bufferLength, out_stringLength,
                                                                       out_numericAttr);
        // Applied whatever the return code is, since a state can ask for a transition together
        // with a code other than success. The code is read from the result, not from the new
        // state.
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                     SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable)
{
    return Enter("SQLDescribeColW", NO_CONNECTION_LOCK, CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        // The state fills the output arguments directly, and the frame does not touch them on
        // failure.
        m_state->SQLDescribeColW(in_column, out_name, in_bufferLength, out_nameLength, out_dataType, out_columnSize,
                                 out_decimalDigits, out_nullable);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLDescribeParam(SQLUSMALLINT in_parameter, SQLSMALLINT* out_dataType,
                                      SQLULEN* out_parameterSize, SQLSMALLINT* out_decimalDigits,
                                      SQLSMALLINT* out_nullable)
{
    return Enter("SQLDescribeParam", NO_CONNECTION_LOCK, CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        m_state->SQLDescribeParam(in_parameter, out_dataType, out_parameterSize, out_decimalDigits, out_nullable);
        TOLVA_ASSERT_AS(nullptr != Driver::GetDriverUnchecked()->GetODBCSemantics(), "!m_odbcSemantics.IsNull()");
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    // CANCELABLE_TIMED_START marks new work: the frame lowers the cancel flag and arms the query
    // time-out before the body runs.
    return Enter("SQLExectDirectW", NO_CONNECTION_LOCK, CANCELABLE_TIMED_START, nullptr, nullptr, [&]() -> SQLRETURN {
        // By now the cancel lock has been released, so from here SQLCancel can reach this call.
        StepUtilities::SendStepMessage("SetCancelable_SQLExecDirect");
        // The length must be positive or SQL_NTS, which is -3. So 12 and -3 pass, while 0 and -1
        // are refused before the state sees the text, and no transition follows.
        if ((0 >= in_length) && (SQL_NTS != in_length))
        {
            StatementState::ThrowStateKey(DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen");
        }
        const StatementStateResult result = m_state->SQLExecDirectW(in_text, in_length);
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLExecute()
{
    return Enter("SQLExecute", NO_CONNECTION_LOCK, CANCELABLE_TIMED_START, nullptr, nullptr, [&]() -> SQLRETURN {
        // As in SQLExecDirectW, this marks the point from which SQLCancel no longer has to wait
        // for the call.
        StepUtilities::SendStepMessage("SetCancelable_SQLExecute");
        const StatementStateResult result = m_state->SQLExecute();
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                      SQLUSMALLINT* out_rowStatus)
{
    // Goes on with work already started, so a cancel noted during a cell read ends it before the
    // state is asked.
    return Enter("SQLExtendedFetch", NO_CONNECTION_LOCK, CANCELABLE_TIMED, nullptr, nullptr, [&]() -> SQLRETURN {
        const StatementStateResult result = m_state->SQLExtendedFetch(in_orientation, in_offset, out_rowCount,
                                                                       out_rowStatus);
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLFetch()
{
    return Enter("SQLFetch", NO_CONNECTION_LOCK, CANCELABLE_TIMED, nullptr, nullptr, [&]() -> SQLRETURN {
        // At the end of the rows the state's SQL_NO_DATA passes through Finish unchanged, even
        // when a warning was posted.
        const StatementStateResult result = m_state->SQLFetch();
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    return Enter("SQLFetchScroll", NO_CONNECTION_LOCK, CANCELABLE_TIMED, nullptr, nullptr, [&]() -> SQLRETURN {
        const StatementStateResult result = m_state->SQLFetchScroll(in_orientation, in_offset);
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLFreeStmt(SQLUSMALLINT in_option)
{
    // Non-cancelable, so an SQLCancel from another thread waits until the new state is in place.
    // The connection lock is taken first, unless increased concurrency is allowed.
    return Enter("SQLFreeStmt", CONNECTION_LOCK, NON_CANCELABLE, "GetConnectionLock_SQLFreeStmt",
                 "FreeConnectionLock_SQLFreeStmt", [&]() -> SQLRETURN {
                     TransitionState(m_state->SQLFreeStmt(in_option));
                     return SQL_SUCCESS;
                 });
}

SQLRETURN Statement::SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
{
    return Enter("SQLGetCursorNameW", NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        m_state->SQLGetCursorNameW(out_name, in_bufferLength, out_nameLength);
        return SQL_SUCCESS;
    });
}

// Apart from the planned cell, so that the hot path keeps a small frame.
__attribute__((noinline)) SQLRETURN Statement::GetDataByState(SQLUSMALLINT in_column, SQLSMALLINT in_targetType,
                                                              SQLPOINTER out_target, SQLLEN in_bufferLength,
                                                              SQLLEN* out_strLenOrInd)
{
    // What a state on a cursor row does (no transition follows), but for
    // an entrance log that would write nothing.
    if (m_state->IsOnCursorRow() && !Impl::WillLogOrTr4ceInline(m_log, LOG_TRACE, 4))
    {
        // Goes to the query manager without the state object in between. If the trace at level 4
        // is on, the longer way below is used so that the state can write its entrance log.
        return Finish(
            m_queryManager->GetData(*m_currentARD, in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd));
    }
    const StatementStateResult result =
        m_state->SQLGetData(in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd);
    TransitionState(result.m_next);
    return Finish(result.m_code);
}

// Both ways into SQLGetData end here, with the statement lock held and a handler around the call.
// It tries the planned read first and falls back to GetDataByState if the cell is not on a cursor
// row, tracing is on or the plan declines.
inline SQLRETURN Statement::GetDataLocked(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                                          SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd)
{
    // SQLGetData bypasses Enter, so the records of the previous call have to be cleared here.
    m_diagManager.Clear();
    SQLRETURN planned = SQL_SUCCESS;
    // The order of the tests matters: the plan is tried only on a cursor row, and planned holds a
    // meaningful code only if TryGetDataByPlan returned true.
    if (m_state->IsOnCursorRow() && !Impl::WillLogOrTr4ceInline(m_log, LOG_TRACE, 4) &&
        m_queryManager->TryGetDataByPlan(in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd,
                                         planned))
    {
        // The rule of Finish written out in place: success with a warning, such as one posted for
        // a cut-off value, becomes SQL_SUCCESS_WITH_INFO.
        return ((SQL_SUCCESS == planned) && m_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO : planned;
    }
    return GetDataByState(in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd);
}

SQLRETURN Statement::SQLGetData(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                                SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd)
{
    // This driver-wide switch chooses between a full cancelable frame, where SQLCancel can act
    // during the read, and the short way below, where it can only leave a note.
    if (Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously)
    {
        EntryFrame frame(*this, NO_CONNECTION_LOCK, CANCELABLE, nullptr);
        try
        {
            return GetDataLocked(in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd);
        }
        catch (...)
        {
            PostCaughtFailure("SQLGetData");
            return SQL_ERROR;
        }
    }
    // The hot path of every cell: the statement lock alone.
    CriticalSectionLock lock(m_criticalSection);
    // Raises m_isInGetData for as long as the read lasts. It is declared after the lock and so
    // destroyed before it, which means the flag never stays up once the statement is free. It also
    // stands outside the try block, so it still covers the posting of an error.
    struct Reading
    {
        explicit Reading(std::atomic<bool>& io_flag) : m_flag(io_flag) { m_flag.store(true); }
        ~Reading() { m_flag.store(false); }
        std::atomic<bool>& m_flag;
    } reading(m_isInGetData);
    try
    {
        return GetDataLocked(in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd);
    }
    catch (...)
    {
        PostCaughtFailure("SQLGetData");
        return SQL_ERROR;
    }
}

SQLRETURN Statement::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    return Enter("SQLGetStmtAttrW", NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        // The test comes first because the name lookup is needed for the log line alone.
        if (EntryLogsInfo(m_log))
        {
            TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, ENTRY_NS, ENTRY_CLASS, "SQLGetStmtAttrW",
                                "Attribute: %s (%d)", StatementNameTables::GetStmtAttrName(in_attribute),
                                static_cast<int>(in_attribute));
        }
        m_state->SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLMoreResults()
{
    // Timed, but not new work: the cancel flag is not lowered, and a cancel noted during a cell
    // read ends this call too.
    return Enter("SQLMoreResults", CONNECTION_LOCK, CANCELABLE_TIMED, "GetConnectionLock_SQLMoreResults",
                 "FreeConnectionLock_SQLMoreResults", [&]() -> SQLRETURN {
                     const StatementStateResult result = m_state->SQLMoreResults();
                     TransitionState(result.m_next);
                     return result.m_code;
                 });
}

SQLRETURN Statement::SQLNumParams(SQLSMALLINT* out_count)
{
    return Enter("SQLNumParams", NO_CONNECTION_LOCK, CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        m_state->SQLNumParams(out_count);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLNumResultCols(SQLSMALLINT* out_count)
{
    return Enter("SQLNumResultCols", NO_CONNECTION_LOCK, CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        m_state->SQLNumResultCols(out_count);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLParamData(SQLPOINTER* out_value)
{
    // Part of an execution that is waiting for its data, so it is timed without lowering the flag;
    // SQLPutData enters in the same way.
    return Enter("SQLParamData", CONNECTION_LOCK, CANCELABLE_TIMED, nullptr, nullptr, [&]() -> SQLRETURN {
        const StatementStateResult result = m_state->SQLParamData(out_value);
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    // Cancelable but untimed: the scope is opened with a time-out of 0, so the query time-out does
    // not apply to preparing.
    return Enter("SQLPrepareW", CONNECTION_LOCK, CANCELABLE, "GetConnectionLock_SQLPrepare",
                 "FreeConnectionLock_SQLPrepare", [&]() -> SQLRETURN {
                     const StatementStateResult result = m_state->SQLPrepareW(in_text, in_length);
                     TransitionState(result.m_next);
                     return result.m_code;
                 });
}

SQLRETURN Statement::SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd)
{
    return Enter("SQLPutData", CONNECTION_LOCK, CANCELABLE_TIMED, nullptr, nullptr, [&]() -> SQLRETURN {
        const StatementStateResult result = m_state->SQLPutData(in_data, in_strLenOrInd);
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLRowCount(SQLLEN* out_rowCount)
{
    return Enter("SQLRowCount", NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        // Reads through the current state and leaves it in place; being non-cancelable, it also
        // preserves a cancel meant for a posted task or the next fetch.
        m_state->SQLRowCount(out_rowCount);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length)
{
    return Enter("SQLSetCursorNameW", NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        m_state->SQLSetCursorNameW(in_name, in_length);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLSetPos(SQLSETPOSIROW in_row, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType)
{
    // Enters like a fetch, so a cancel left over from a cell read ends it before any row is
    // touched.
    return Enter("SQLSetPos", NO_CONNECTION_LOCK, CANCELABLE_TIMED, nullptr, nullptr, [&]() -> SQLRETURN {
        const StatementStateResult result = m_state->SQLSetPos(in_row, in_operation, in_lockType);
        TransitionState(result.m_next);
        return result.m_code;
    });
}

SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
{
    return Enter("SQLSetStmtAttrW", NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr, nullptr, [&]() -> SQLRETURN {
        if (EntryLogsInfo(m_log))
        {
            TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, ENTRY_NS, ENTRY_CLASS, "SQLSetStmtAttrW",
                                "Attribute: %s (%d)", StatementNameTables::GetStmtAttrName(in_attribute),
                                static_cast<int>(in_attribute));
        }
        // A timed call reads its time-out on entry and holds the statement lock until it ends, so
        // a time-out set here can reach the next timed call at the earliest.
        m_state->SQLSetStmtAttrW(in_attribute, in_value, in_length);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::ExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Variant>& in_arguments)
{
    // A catalog function counts as new work just like SQLExecute: it lowers the flag and forgets a
    // cancel left from a cell read.
    return Enter("ExecuteCatalogFunction", NO_CONNECTION_LOCK, CANCELABLE_TIMED_START, nullptr, nullptr, [&]() -> SQLRETURN {
        const StatementStateResult result = m_state->ExecuteCatalogFunction(in_id, in_arguments);
        TransitionState(result.m_next);
        return result.m_code;
    });
}

// Builds its own frame instead of using Enter, and differs in one point: the records are not
// cleared. Finish therefore also counts a warning that was there before the call. No cancel check
// is needed, since a non-cancelable frame never reports one.
SQLRETURN Statement::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    EntryFrame frame(*this, NO_CONNECTION_LOCK, NON_CANCELABLE, nullptr);
    try
    {
        TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, ENTRY_NS, ENTRY_CLASS,
                            "EndTransaction", "unused");
        // Runs with the cancel lock held throughout, so SQLCancel cannot come between the end of
        // the transaction and the state that follows it.
        const StatementStateResult result = m_state->EndTransaction(in_completionType, in_flag);
        TransitionState(result.m_next);
        return Finish(result.m_code);
    }
    catch (...)
    {
        PostCaughtFailure("EndTransaction");
        return SQL_ERROR;
    }
}

} // namespace ODBC
} // namespace Tolva
