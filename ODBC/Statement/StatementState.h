// One state of the ODBC statement state machine. Each operation decides
// whether its function is allowed now, does the work and returns the state
// that follows (null to stay); only Statement::TransitionState installs it.
// The base holds what most states share; the groups and the leaves refuse
// or redirect the rest.
#pragma once

#include "ODBC/CatalogFunctions/CatalogFunctionId.h"
#include "Support/DiagState.h"
#include "Support/Variant.h"

#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace ODBC {

class QueryManager;
class SQLQueryManager;
class Statement;
class StatementState;

using namespace Tolva::Support;

// Which function started a data-at-execution sequence; it decides the state
// the sequence ends in.
enum NeedDataSource
{
    NEED_DATA_FROM_EXEC_DIRECT = 0,
    NEED_DATA_FROM_EXECUTE = 1,
    NEED_DATA_FROM_S7 = 2,
    NEED_DATA_FROM_S5 = 3,
    NEED_DATA_FROM_S6 = 4
};

// The state that follows (null to stay) and the call's code.
struct StatementStateResult
{
    StatementState* m_next;
    SQLRETURN m_code;
};

class StatementState
{
public:
    StatementState(Statement* in_statement, bool in_hasCursor);
    virtual ~StatementState() {}

    bool HasCursor() const { return m_hasCursor; }

    virtual bool IsNeedDataState() const { return false; }
    virtual void SQLBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER in_target,
                            SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd);
    virtual void SQLBindParameter(SQLUSMALLINT in_parameter, SQLSMALLINT in_ioType, SQLSMALLINT in_valueType,
                                  SQLSMALLINT in_parameterType, SQLULEN in_columnSize, SQLSMALLINT in_decimalDigits,
                                  SQLPOINTER in_value, SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd);
    virtual StatementState* SQLCancel();
    virtual StatementState* SQLCloseCursor();
    virtual StatementStateResult SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field,
                                                  SQLPOINTER out_charAttr, SQLSMALLINT in_bufferLength,
                                                  SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttr);
    virtual void SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                                 SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                                 SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
    virtual void SQLDescribeParam(SQLUSMALLINT in_parameter, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize,
                                  SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
    virtual StatementStateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) = 0;
    virtual StatementStateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) = 0;
    virtual StatementStateResult SQLExecute() = 0;
    virtual StatementStateResult SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset,
                                                  SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus);
    virtual StatementStateResult SQLFetch();
    virtual StatementStateResult SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset);
    virtual StatementState* SQLFreeStmt(SQLUSMALLINT in_option);
    virtual void SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength);
    // True when SQLGetData does nothing but ask the query manager: the state
    // has a cursor standing on a rowset. The statement then calls it so
    // itself, without the state's entrance log when that writes nothing.
    // Not virtual: every SQLGetData asks.
    bool IsOnCursorRow() const { return m_isOnCursorRow; }
    virtual StatementStateResult SQLGetData(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                                            SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);
    virtual void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                 SQLINTEGER* out_stringLength);
    virtual StatementStateResult SQLMoreResults();
    virtual void SQLNumParams(SQLSMALLINT* out_count);
    virtual void SQLNumResultCols(SQLSMALLINT* out_count);
    virtual StatementStateResult SQLParamData(SQLPOINTER* out_value);
    virtual StatementStateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) = 0;
    virtual StatementStateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd);
    virtual void SQLRowCount(SQLLEN* out_rowCount);
    virtual void SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length);
    virtual StatementStateResult SQLSetPos(SQLSETPOSIROW in_row, SQLUSMALLINT in_operation,
                                           SQLUSMALLINT in_lockType);
    virtual void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
    virtual StatementStateResult ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                        const std::vector<Variant>& in_arguments) = 0;

    // The refusals of the state table: F, C and P.
    [[noreturn]] static void ThrowStateKey(DiagState in_state, const char* in_key);
    [[noreturn]] static void RefuseSequence();
    [[noreturn]] static void RefuseCursorState();
    [[noreturn]] static void RefuseNotCursorSpec();

protected:
    Statement& GetStatement() const { return *m_statement; }
    // Only the states with a cursor set it: the last fetch left it on a rowset.
    bool m_isOnCursorRow = false;
    void LogEntrance(const char* in_class, const char* in_function) const;

    // The base preparation: the new query manager is installed; the caller
    // picks S2 or S3. SQL_ERROR when the connection refuses a transaction.
    SQLRETURN DoPrepare(SQLWCHAR* in_text, SQLINTEGER in_length);
    // The new query manager for the converted text, not yet installed.
    SQLQueryManager* InternalPrepare(Support::tolva_wstring in_text, bool in_isExecDirect);
    SQLRETURN DoExecDirect(SQLWCHAR* in_text, SQLINTEGER in_length);
    SQLRETURN InternalExecute(QueryManager& io_queryManager);
    // The IRD and the diagnostic header follow the current result.
    void CompleteExecution(QueryManager& io_queryManager, SQLRETURN in_code);
    SQLRETURN DoExecute();
    void DoExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Variant>& in_arguments);
    // The state after a successful execution: S5 for a result set, else S4.
    StatementState* StateAfterExecution();
    // S3 when the prepared query has result columns, else S2.
    StatementState* StateAfterPrepare();
    // A direct execution's code as the state table maps it; in_onError is
    // the state after SQL_ERROR (null: stay).
    StatementStateResult ExecDirectOutcome(SQLRETURN in_code, bool in_toAllocatedOnError);
    // Execute directly where a prepared query or a cursor is lost on any
    // failure.
    StatementStateResult DoExecDirectReplacing(SQLWCHAR* in_text, SQLINTEGER in_length);
    // A catalog function where the old query is lost on any failure.
    StatementStateResult DoCatalogReplacing(CatalogFunctionId in_id, const std::vector<Variant>& in_arguments);
    // DSI_CONN_ALLOW_CURSOR_ABANDONMENT is 1.
    bool IsCursorAbandonable() const;
    // After a raised failure: the query goes, the failure is posted and the
    // statement returns to S1.
    StatementStateResult DiscardAfterFailure();
    // Reads SQL_CURSOR_COMMIT_BEHAVIOR or SQL_CURSOR_ROLLBACK_BEHAVIOR.
    SQLUSMALLINT GetCursorBehavior(SQLSMALLINT in_completionType) const;

    StatementStateResult DoColAttributeAllFields(SQLUSMALLINT in_column, SQLUSMALLINT in_field,
                                                 SQLPOINTER out_charAttr, SQLSMALLINT in_bufferLength,
                                                 SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttr);
    StatementStateResult DoColAttributeOnlyCount(SQLUSMALLINT in_field, SQLSMALLINT* out_stringLength,
                                                 SQLLEN* out_numericAttr);
    static bool IsSQLColAttributeField(SQLSMALLINT in_field);
    void DoDescribeParam(SQLUSMALLINT in_parameter, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize,
                         SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
    // Bit 0 of DSI_DRIVER_RELAXED_STATEMENT_STATE_MACHINE.
    static bool IsRelaxedStateMachine();
    // The next result (SQLMoreResults after an execution).
    StatementStateResult DoMoreResults(bool in_fromCursor);
    // SQLRowCount where a result may exist.
    void DoRowCount(SQLLEN* out_rowCount);
    // Note 1 of the state table: a cancel while a cancelable function runs.
    void SignalCancel();

private:
    Statement* m_statement;
    bool m_hasCursor;
};

} // namespace ODBC
} // namespace Tolva
