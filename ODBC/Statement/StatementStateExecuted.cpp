// The executed state without an open cursor.
#include "ODBC/Statement/StatementStateExecuted.h"

#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState2.h"
#include "ODBC/Statement/StatementState8.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Answers ODBC calls on a statement whose last execution left no cursor open. Calls that need rows
// or a cursor are refused, while re-execution, preparing, catalog calls and SQLMoreResults go to
// the shared helpers of StatementState. Each result pairs a return code with the next state, and a
// null state keeps the current one. The statement's prepared flag decides where several paths end:
// S2 when SQLPrepare supplied the query, S1 when it did not. The query manager stays installed
// while this state lasts, since row counts, further results and re-execution read it.
StatementStateResult StatementStateExecuted::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT in_field, SQLPOINTER,
                                                              SQLSMALLINT, SQLSMALLINT* out_stringLength,
                                                              SQLLEN* out_numericAttr)
{
    // Without result columns only the column count can be answered, so SQL_DESC_COUNT is let
    // through and any other field is refused before the helper runs.
    if (SQL_DESC_COUNT != in_field)
    {
        RefuseNotCursorSpec();
    }
    return DoColAttributeOnlyCount(in_field, out_stringLength, out_numericAttr);
}

void StatementStateExecuted::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                             SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseCursorState();
}

// The cursor behavior for this completion type picks the state. SQL_CB_DELETE loses the prepared
// query and always ends in S1. SQL_CB_CLOSE with in_flag false ends in S2 or S1 by the prepared
// flag. With in_flag true, or any other behavior, the statement stays executed.
StatementStateResult StatementStateExecuted::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    LogEntrance("StatementStateExecuted", "EndTransaction");
    const SQLUSMALLINT behavior = GetCursorBehavior(in_completionType);
    Statement& statement = GetStatement();
    if (SQL_CB_DELETE == behavior)
    {
        return {new StatementState1(&statement), SQL_SUCCESS};
    }
    if ((SQL_CB_CLOSE == behavior) && !in_flag)
    {
        if (statement.GetPreparedBySQLPrepare())
        {
            return {new StatementState2(&statement), SQL_SUCCESS};
        }
        return {new StatementState1(&statement), SQL_SUCCESS};
    }
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementStateExecuted::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStateExecuted", "SQLExecDirectW");
    return DoExecDirectReplacing(in_text, in_length);
}

StatementStateResult StatementStateExecuted::SQLExecute()
{
    LogEntrance("StatementStateExecuted", "SQLExecute");
    // Text run through SQLExecDirect clears the prepared flag, so it cannot be run again by
    // SQLExecute.
    if (!GetStatement().GetPreparedBySQLPrepare())
    {
        RefuseSequence();
    }
    const SQLRETURN result = DoExecute();
    if (SQL_NEED_DATA == result)
    {
        // The source is recorded so that S8 to S10 know to return to a prepared state if the
        // sequence is abandoned.
        return {new StatementState8(&GetStatement(), NEED_DATA_FROM_EXECUTE), result};
    }
    return {nullptr, result};
}

StatementStateResult StatementStateExecuted::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    RefuseCursorState();
}

StatementStateResult StatementStateExecuted::SQLFetch()
{
    RefuseCursorState();
}

StatementStateResult StatementStateExecuted::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseCursorState();
}

StatementStateResult StatementStateExecuted::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseCursorState();
}

StatementStateResult StatementStateExecuted::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    RefuseCursorState();
}

void StatementStateExecuted::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    RefuseCursorState();
}

StatementState* StatementStateExecuted::SQLFreeStmt(SQLUSMALLINT in_option)
{
    // Only SQL_CLOSE changes the state here; the other options get the base handling.
    if (SQL_CLOSE != in_option)
    {
        return StatementState::SQLFreeStmt(in_option);
    }
    LogEntrance("StatementStateExecuted", "SQLFreeStmt");
    Statement& statement = GetStatement();
    // The manager must hear this before it may be dropped below. It is used without a null check,
    // so this state relies on a manager being installed.
    statement.GetQueryManager()->NotifyDoneWithResults();
    if (statement.GetPreparedBySQLPrepare())
    {
        return new StatementState2(&statement);
    }
    // A prepared query keeps its manager for the next SQLExecute; a direct one has no further use,
    // so it goes before S1 is entered.
    statement.ReplaceQueryManager(nullptr);
    return new StatementState1(&statement);
}

StatementStateResult StatementStateExecuted::SQLMoreResults()
{
    LogEntrance("StatementStateExecuted", "SQLMoreResults");
    return DoMoreResults(false);
}

void StatementStateExecuted::SQLRowCount(SQLLEN* out_rowCount)
{
    DoRowCount(out_rowCount);
}

void StatementStateExecuted::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
{
    // These attributes are refused once the statement has executed; the rest are set by the base
    // class.
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute))
    {
        RefuseCursorState();
    }
    StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_length);
}

StatementStateResult StatementStateExecuted::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStateExecuted", "SQLPrepareW");
    try
    {
        // DoPrepare returns SQL_ERROR only when the transaction cannot begin, before it touches
        // the old query, so the state is kept. Its other failures arrive as exceptions and go to
        // DiscardAfterFailure.
        if (SQL_ERROR == DoPrepare(in_text, in_length))
        {
            return {nullptr, SQL_ERROR};
        }
        return {StateAfterPrepare(), SQL_SUCCESS};
    }
    catch (...)
    {
        return DiscardAfterFailure();
    }
}

StatementStateResult StatementStateExecuted::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                    const std::vector<Variant>& in_arguments)
{
    LogEntrance("StatementStateExecuted", "ExecuteCatalogFunction");
    return DoCatalogReplacing(in_id, in_arguments);
}

} // namespace ODBC
} // namespace Tolva
