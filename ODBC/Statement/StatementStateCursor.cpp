// The states with an open cursor: S5 opened, S6 and S7 positioned by a fetch.
#include "ODBC/Statement/StatementStateCursor.h"

#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState8.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Runs a statement while its cursor is open and decides which state follows when the cursor is
// read, closed or replaced. The fetch helpers keep m_isOnCursorRow in step with the last
// FetchRowset, and SQLGetData depends on that flag. SQLCloseCursor, SQLFreeStmt and an ODBC 2
// cancel share CloseCursorState, which keeps a query prepared by SQLPrepare and drops any other.
// Executing, preparing or calling a catalog function over the cursor requires IsCursorAbandonable
// to agree first.
StatementStateCursor::StatementStateCursor(Statement* in_statement, bool in_isPositioned)
    : StatementState(in_statement, true)
{
    m_isOnCursorRow = in_isPositioned;
}

// Fetches with the rowset size from the ARD header, and passes on the row status and row count
// pointers from the IRD header.
SQLRETURN StatementStateCursor::DoFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    // Cleared before anything can throw, so after a failed fetch SQLGetData refuses instead of
    // reading the previous row.
    m_isOnCursorRow = false;
    Statement& statement = GetStatement();
    QueryManager* queryManager = statement.GetQueryManager();
    TOLVA_ASSERT_AS(nullptr != queryManager, "queryManager");
    AppDescriptor* ard = statement.GetCurrentARD();
    // An implicit ARD shares the statement lock, which is held.
    std::unique_ptr<CriticalSectionLock> lock;
    if (ard->IsExplicit())
    {
        // ODBC lets several statements share an explicit descriptor, so the statement lock alone
        // would not stop another one from changing the bindings during the fetch.
        lock.reset(new CriticalSectionLock(ard->GetCriticalSection()));
    }
    // Only an explicit ARD can hold a size of 0: it was set while the
    // descriptor served as something else.
    if (0 == ard->GetHeader().m_arraySize)
    {
        ThrowStateKey(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal");
    }
    const SQLRETURN result = queryManager->FetchRowset(
        in_orientation, in_offset, static_cast<SQLULEN>(ard->GetHeader().m_arraySize),
        statement.GetIRD()->GetHeader().m_arrayStatusPtr, statement.GetIRD()->GetHeader().m_rowsProcessedPtr);
    TOLVA_ASSERT((SQL_SUCCESS == result) || (SQL_SUCCESS_WITH_INFO == result) || (SQL_NO_DATA == result) ||
                 (SQL_ERROR == result));
    // True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO; after SQL_NO_DATA or SQL_ERROR there is no
    // current row.
    m_isOnCursorRow = SQL_SUCCEEDED(result);
    return result;
}

// Differs from DoFetchScroll in its sources: the size comes from the SQL_ROWSET_SIZE statement
// attribute, or is 1 if that is missing, and statuses and count go to the caller's arguments
// instead of the IRD's pointers.
SQLRETURN StatementStateCursor::DoExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                                                SQLUSMALLINT* out_rowStatus)
{
    m_isOnCursorRow = false;
    Statement& statement = GetStatement();
    QueryManager* queryManager = statement.GetQueryManager();
    if (nullptr == queryManager)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidQueryMgr")));
    }
    const AttributeData* rowsetSize = statement.GetAttributes()->GetAttribute(SQL_ROWSET_SIZE);
    AppDescriptor* ard = statement.GetCurrentARD();
    CriticalSectionLock lock(ard->GetCriticalSection());
    // Collected in a local because out_rowCount may be null.
    SQLULEN rowCount = 0;
    const SQLRETURN result = queryManager->FetchRowset(
        static_cast<SQLSMALLINT>(in_orientation), in_offset,
        (nullptr == rowsetSize) ? 1 : static_cast<SQLULEN>(rowsetSize->GetUIntNativeValue()), out_rowStatus, &rowCount);
    if (nullptr != out_rowCount)
    {
        *out_rowCount = rowCount;
    }
    TOLVA_ASSERT((SQL_SUCCESS == result) || (SQL_SUCCESS_WITH_INFO == result) || (SQL_NO_DATA == result) ||
                 (SQL_ERROR == result));
    m_isOnCursorRow = SQL_SUCCEEDED(result);
    return result;
}

// Answers SQL_ATTR_ROW_NUMBER from the live cursor, since the value changes with each fetch; other
// attributes go to the base class.
void StatementStateCursor::DoGetStmtAttrPositioned(SQLINTEGER in_attribute, SQLPOINTER out_value,
                                                   SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
{
    if (SQL_ATTR_ROW_NUMBER != in_attribute)
    {
        StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
        return;
    }
    Statement& statement = GetStatement();
    QueryManager* queryManager = statement.GetQueryManager();
    if (nullptr == queryManager)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidQueryMgr")));
    }
    // The temporary attribute lets ExtractAttrData do the copying to the caller; AutoPtr frees it
    // even if that throws.
    AutoPtr<AttributeData> row(AttributeData::MakeNewUIntNativeAttributeData(queryManager->GetCursorRow()));
    Attributes::ExtractAttrData(&statement.GetDiagManager(), *row, in_bufferLength, out_value, out_stringLength);
}

// Each path ends in an exception. A missing cursor type counts as forward-only, any other type is
// an internal error, and the valid-row test only selects the message.
void StatementStateCursor::DoSetPositioned()
{
    Statement& statement = GetStatement();
    const AttributeData* cursorType = statement.GetAttributes()->GetAttribute(SQL_ATTR_CURSOR_TYPE);
    if ((nullptr != cursorType) && (SQL_CURSOR_FORWARD_ONLY != cursorType->GetUIntNativeValue()))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidCursorType")));
    }
    if (statement.GetQueryManager()->IsCursorOnValidRow())
    {
        ThrowStateKey(DIAG_INVALID_CURSOR_POS, "InvalidForwardSetPosOper");
    }
    ThrowStateKey(DIAG_INVALID_CURSOR_POS, "InvalidCursorPos");
}

// Closes the cursor and returns a newly allocated successor state. A query from SQLPrepare keeps
// its query manager, so it can be executed again; otherwise the manager is dropped, which must
// wait until both calls on it are done.
StatementState* StatementStateCursor::CloseCursorState()
{
    Statement& statement = GetStatement();
    statement.GetQueryManager()->CloseCursor();
    statement.GetQueryManager()->NotifyDoneWithResults();
    if (statement.GetPreparedBySQLPrepare())
    {
        statement.GetAttributes()->RevertToSavedSettings();
        return new StatementState3(&statement);
    }
    statement.ReplaceQueryManager(nullptr);
    statement.GetAttributes()->RevertToSavedSettings();
    return new StatementState1(&statement);
}

StatementState* StatementStateCursor::SQLCancel()
{
    LogEntrance("StatementStateCursor", "SQLCancel");
    Statement& statement = GetStatement();
    // A running call is only signalled. Closing the cursor here would take the query manager away
    // from under it.
    if (statement.IsInCancelableFunction())
    {
        SignalCancel();
        return nullptr;
    }
    // An ODBC 2 application's cancel closes the cursor.
    if (SQL_OV_ODBC2 == statement.GetDiagManager().GetODBCVersion())
    {
        statement.GetDiagManager().OnCancelTreatedAsCloseCursor();
        return CloseCursorState();
    }
    // For later ODBC versions, a cancel with nothing running leaves the cursor open.
    return nullptr;
}

StatementState* StatementStateCursor::SQLCloseCursor()
{
    LogEntrance("StatementStateCursor", "SQLCloseCursor");
    return CloseCursorState();
}

StatementStateResult StatementStateCursor::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    LogEntrance("StatementStateCursor", "EndTransaction");
    const SQLUSMALLINT behavior = GetCursorBehavior(in_completionType);
    Statement& statement = GetStatement();
    // SQL_CB_DELETE discards the prepared query along with the cursor, so even a statement
    // prepared by SQLPrepare goes back to StatementState1.
    if (SQL_CB_DELETE == behavior)
    {
        statement.GetQueryManager()->CloseCursor();
        return {new StatementState1(&statement), SQL_SUCCESS};
    }
    if (SQL_CB_CLOSE == behavior)
    {
        statement.GetQueryManager()->CloseCursor();
        // The flag takes precedence over the prepared mark: when it is set, the successor is
        // StatementState4 for prepared and direct queries alike.
        if (in_flag)
        {
            return {new StatementState4(&statement), SQL_SUCCESS};
        }
        if (statement.GetPreparedBySQLPrepare())
        {
            return {new StatementState3(&statement), SQL_SUCCESS};
        }
        return {new StatementState1(&statement), SQL_SUCCESS};
    }
    // With any other behavior, such as SQL_CB_PRESERVE, the cursor survives the transaction.
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementStateCursor::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStateCursor", "SQLExecDirectW");
    if (!IsCursorAbandonable())
    {
        RefuseCursorState();
    }
    return DoExecDirectReplacing(in_text, in_length);
}

// Executes the prepared query again over an open cursor. The prepared test comes first, so a
// directly executed statement gets the sequence error whatever the condition of its cursor.
StatementStateResult StatementStateCursor::SQLExecute()
{
    LogEntrance("StatementStateCursor", "SQLExecute");
    if (!GetStatement().GetPreparedBySQLPrepare())
    {
        RefuseSequence();
    }
    if (!IsCursorAbandonable())
    {
        RefuseCursorState();
    }
    // The refusals above stay outside the try block. Inside it, their exceptions would reach
    // DiscardAfterFailure and a mere refusal would be handled as a failed execution.
    try
    {
        const SQLRETURN result = DoExecute();
        switch (result)
        {
        case SQL_SUCCESS:
        case SQL_SUCCESS_WITH_INFO: return {StateAfterExecution(), result};
        case SQL_NO_DATA: return {new StatementState4(&GetStatement()), result};
        // Parameters still await their data; the new state records that SQLExecute started the
        // exchange.
        case SQL_NEED_DATA: return {new StatementState8(&GetStatement(), NEED_DATA_FROM_EXECUTE), result};
        case SQL_ERROR:
            // An execution error costs the statement its query, so it must be prepared again even
            // if it came from SQLPrepare.
            GetStatement().ReplaceQueryManager(nullptr);
            return {new StatementState1(&GetStatement()), result};
        default: TOLVA_ABORT("Unexpected result %d", static_cast<int>(result));
        }
    }
    catch (...)
    {
        return DiscardAfterFailure();
    }
}

StatementState* StatementStateCursor::SQLFreeStmt(SQLUSMALLINT in_option)
{
    // Only SQL_CLOSE affects the cursor; the other options leave the state to the base class.
    if (SQL_CLOSE != in_option)
    {
        return StatementState::SQLFreeStmt(in_option);
    }
    LogEntrance("StatementStateCursor", "SQLFreeStmt");
    return CloseCursorState();
}

StatementStateResult StatementStateCursor::SQLGetData(SQLUSMALLINT in_column, SQLSMALLINT in_targetType,
                                                      SQLPOINTER out_target, SQLLEN in_bufferLength,
                                                      SQLLEN* out_strLenOrInd)
{
    LogEntrance("StatementStateCursor", "SQLGetData");
    // The flag reflects the last fetch, so data can be read only after one that succeeded.
    if (!m_isOnCursorRow)
    {
        RefuseCursorState();
    }
    Statement& statement = GetStatement();
    return {nullptr, statement.GetQueryManager()->GetData(*statement.GetCurrentARD(), in_column, in_targetType,
                                                          out_target, in_bufferLength, out_strLenOrInd)};
}

StatementStateResult StatementStateCursor::SQLMoreResults()
{
    LogEntrance("StatementStateCursor", "SQLMoreResults");
    return DoMoreResults(true);
}

void StatementStateCursor::SQLRowCount(SQLLEN* out_rowCount)
{
    DoRowCount(out_rowCount);
}

void StatementStateCursor::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    // A cursor's name cannot change once it is open.
    RefuseCursorState();
}

void StatementStateCursor::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
{
    // These attributes cannot change under an open cursor, so they get the cursor state error; the
    // rest are set as usual.
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute))
    {
        RefuseCursorState();
    }
    StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_length);
}

StatementStateResult StatementStateCursor::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStateCursor", "SQLPrepareW");
    if (!IsCursorAbandonable())
    {
        RefuseCursorState();
    }
    try
    {
        if (SQL_ERROR == DoPrepare(in_text, in_length))
        {
            // A reported error returns no successor, whereas an exception goes through
            // DiscardAfterFailure.
            return {nullptr, SQL_ERROR};
        }
        return {StateAfterPrepare(), SQL_SUCCESS};
    }
    catch (...)
    {
        return DiscardAfterFailure();
    }
}

StatementStateResult StatementStateCursor::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                  const std::vector<Variant>& in_arguments)
{
    LogEntrance("StatementStateCursor", "ExecuteCatalogFunction");
    // Tested before any replacing starts, so a refused call leaves the open cursor as it was.
    if (!IsCursorAbandonable())
    {
        RefuseCursorState();
    }
    return DoCatalogReplacing(in_id, in_arguments);
}

} // namespace ODBC
} // namespace Tolva
