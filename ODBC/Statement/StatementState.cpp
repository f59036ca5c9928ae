// The shared behaviour of the statement states: refusals, cancel, cursor
// name, attributes, freeing and the operations that most states refuse.
#include "ODBC/Statement/StatementState.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Supplies the answers a statement state gives when its own class does not override an operation.
// Part of them refuse by throwing a diagnostic, so control leaves the call at once and no next
// state is produced. The rest work through m_statement, on its attributes, descriptors, query
// manager or parent connection, and return null to stay where they are. A follow-up state is only
// created and handed back here, as DiscardAfterFailure does with S1; installing it is left to the
// caller. The statement pointer is used without a test, so it must be non-null and outlive the
// state.
StatementState::StatementState(Statement* in_statement, bool in_hasCursor)
    : m_statement(in_statement), m_hasCursor(in_hasCursor)
{
}

// Does not return, which is why value-returning callers such as SQLCloseCursor and the default
// branch of SQLFreeStmt have no return statement after it.
void StatementState::ThrowStateKey(DiagState in_state, const char* in_key)
{
    TOLVA_THROW(ErrorException(in_state, ODBC_ERROR, tolva_wstring(in_key), -1, -1));
}

void StatementState::RefuseSequence()
{
    ThrowStateKey(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

void StatementState::RefuseCursorState()
{
    ThrowStateKey(DIAG_INVALID_CURSOR_STATE, "InvalidCursorState");
}

void StatementState::RefuseNotCursorSpec()
{
    ThrowStateKey(DIAG_PREPD_STMT_NOT_CURSOR_SPEC, "PreparedStmtNotCursorSpec");
}

void StatementState::LogEntrance(const char* in_class, const char* in_function) const
{
    // Every call of every state passes here (SQLGetData once per cell):
    // the test is in line, the logging not.
    ILogger* log = m_statement->GetLog();
    if (Impl::WillLogOrTr4ceInline(log, LOG_TRACE, 4))
    {
        TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, "Tolva::ODBC", in_class,
                            in_function, "unused");
    }
}

// Does nothing unless a cancelable function is running. Otherwise the DSI statement is told first,
// then the query manager, which may not exist yet when nothing was prepared or executed.
void StatementState::SignalCancel()
{
    if (!m_statement->IsInCancelableFunction())
    {
        return;
    }
    m_statement->GetDSIStatement()->OnCancel();
    if (nullptr != m_statement->GetQueryManager())
    {
        m_statement->GetQueryManager()->CancelOperation(true);
    }
}

StatementState* StatementState::SQLCancel()
{
    LogEntrance("StatementState", "SQLCancel");
    SignalCancel();
    // Null keeps the state: a cancel here only signals.
    return nullptr;
}

// Reports an invalid cursor state, not the sequence error the fetches give. A state that has a
// cursor to close must override this.
StatementState* StatementState::SQLCloseCursor()
{
    RefuseCursorState();
}

StatementStateResult StatementState::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementState::SQLFetch()
{
    RefuseSequence();
}

StatementStateResult StatementState::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseSequence();
}

StatementState* StatementState::SQLFreeStmt(SQLUSMALLINT in_option)
{
    LogEntrance("StatementState", "SQLFreeStmt");
    // SetHeaderField takes the value by address, so this has the type of SQL_DESC_COUNT,
    // SQLSMALLINT.
    SQLSMALLINT none = 0;
    switch (in_option)
    {
        // With no cursor to close this succeeds without effect, whereas SQLCloseCursor refuses in
        // the same state.
        case SQL_CLOSE: return nullptr;
        // A count of 0 drops the column bindings in one step; the descriptor itself stays in use.
        // The next case does the same for the parameters through the APD.
        case SQL_UNBIND: m_statement->GetCurrentARD()->SetHeaderField(SQL_DESC_COUNT, &none); return nullptr;
        case SQL_RESET_PARAMS: m_statement->GetCurrentAPD()->SetHeaderField(SQL_DESC_COUNT, &none); return nullptr;
        // SQL_DROP also ends here, since this switch handles only the three options above.
        default: ThrowStateKey(DIAG_INVALID_ATTR_OPT_IDENT, "InvalidFreeStmtOptionIdent");
    }
}

void StatementState::SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
{
    LogEntrance("StatementState", "SQLGetCursorNameW");
    const tolva_wstring name = m_statement->GetCursorName();
    TolvaWStringHelper::ExtractWStringForODBCReturnValue(name, true, out_name, in_bufferLength, out_nameLength,
                                                         &m_statement->GetDiagManager(), nullptr);
}

StatementStateResult StatementState::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

void StatementState::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    LogEntrance("StatementState", "SQLGetStmtAttrW");
    // The row number exists only while a cursor stands on a row, so the base refuses it before the
    // attribute store is asked. S6 and S7 override this method to answer it.
    if (SQL_ATTR_ROW_NUMBER == in_attribute)
    {
        RefuseCursorState();
    }
    m_statement->GetAttributes()->GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
}

StatementStateResult StatementState::SQLMoreResults()
{
    LogEntrance("StatementState", "SQLMoreResults");
    // No further result is an ordinary outcome, not an error: the code says so and null leaves the
    // state alone.
    return {nullptr, SQL_NO_DATA};
}

void StatementState::SQLNumParams(SQLSMALLINT* out_count)
{
    LogEntrance("StatementState", "SQLNumParams");
    // A null pointer is accepted: the call then succeeds and writes nothing. Without a query
    // manager the count is 0.
    if (nullptr != out_count)
    {
        QueryManager* queryManager = m_statement->GetQueryManager();
        *out_count = (nullptr == queryManager) ? 0 : static_cast<SQLSMALLINT>(queryManager->GetNumParams());
    }
}

// Reads the count from the IRD header, not from the query manager. The answer is therefore only as
// current as the last IRD population, which has to follow each change of result.
void StatementState::SQLNumResultCols(SQLSMALLINT* out_count)
{
    LogEntrance("StatementState", "SQLNumResultCols");
    if (nullptr != out_count)
    {
        *out_count = m_statement->GetIRD()->GetHeader().m_count;
    }
}

StatementStateResult StatementState::SQLParamData(SQLPOINTER*)
{
    RefuseSequence();
}

StatementStateResult StatementState::SQLPutData(SQLPOINTER, SQLLEN)
{
    RefuseSequence();
}

// Refuses because the base assumes nothing was executed; states where a result may exist have
// DoRowCount for this.
void StatementState::SQLRowCount(SQLLEN*)
{
    RefuseSequence();
}

void StatementState::SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length)
{
    LogEntrance("StatementState", "SQLSetCursorNameW");
    tolva_wstring name;
    Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
        reinterpret_cast<const tolva_byte*>(in_name), in_length, false, name, false);
    // The name is set through the parent connection, with the statement passed along, although
    // SQLGetCursorNameW reads it back from the statement.
    m_statement->GetParentConnection()->SetCursorNameForStatement(name, m_statement);
}

StatementStateResult StatementState::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    RefuseSequence();
}

void StatementState::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
{
    LogEntrance("StatementState", "SQLSetStmtAttrW");
    m_statement->GetAttributes()->SetAttribute(in_attribute, in_value, in_length);
}

bool StatementState::IsCursorAbandonable() const
{
    const AttributeData* value =
        m_statement->GetParentConnection()->GetDSIConnection()->GetProperty(DSI::DSI_CONN_ALLOW_CURSOR_ABANDONMENT);
    // A missing property counts as not allowed, and so does a value other than 1.
    return (nullptr != value) && (1 == value->GetUInt32Value());
}

// Maps the completion type to an info type and asks the connection for it: SQL_ROLLBACK reads
// SQL_CURSOR_ROLLBACK_BEHAVIOR, SQL_COMMIT keeps the preset commit behaviour, and another value
// throws.
SQLUSMALLINT StatementState::GetCursorBehavior(SQLSMALLINT in_completionType) const
{
    SQLUSMALLINT infoType = SQL_CURSOR_COMMIT_BEHAVIOR;
    switch (in_completionType)
    {
        case SQL_COMMIT: break;
        case SQL_ROLLBACK: infoType = SQL_CURSOR_ROLLBACK_BEHAVIOR; break;
        default: ThrowStateKey(DIAG_GENERAL_ERROR, "InvalidTransType");
    }
    const AttributeData* behavior = m_statement->GetParentConnection()->GetInfo(infoType);
    // Without an answer the strictest behaviour is assumed: SQL_CB_DELETE closes cursors and also
    // drops prepared statements.
    return (nullptr == behavior) ? static_cast<SQLUSMALLINT>(SQL_CB_DELETE) : behavior->GetUInt16Value();
}

// Call it only from a catch block, because it turns the exception being handled into the posted
// diagnostic. The failure is returned as SQL_ERROR and not rethrown, since an exception could not
// carry the new S1 state to the caller.
StatementStateResult StatementState::DiscardAfterFailure()
{
    m_statement->ReplaceQueryManager(nullptr);
    m_statement->GetDiagManager().PostError(ErrorException::GetCurrentExceptionAsErrorException(-1));
    return {new StatementState1(m_statement), SQL_ERROR};
}

} // namespace ODBC
} // namespace Tolva
