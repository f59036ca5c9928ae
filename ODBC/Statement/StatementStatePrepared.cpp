// The prepared states: a query prepared by SQLPrepare and not executed.
#include "ODBC/Statement/StatementStatePrepared.h"

#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState8.h"
#include "Support/TolvaAbort.h"
#include "Support/Exceptions/ErrorException.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Answers the calls that reach a statement whose query is prepared but not yet executed. Handlers
// that may move the statement on return a pair: the next state, newly allocated and handed to the
// caller, or null when there is none to move to, and the ODBC return code. Refusals travel as
// exceptions instead. The shared work sits in StatementState's helpers, and ExecuteOutcome gives
// derived states one mapping from an execution's return code to the state that follows.
StatementStatePrepared::StatementStatePrepared(Statement* in_statement) : StatementState(in_statement, false)
{
    in_statement->SetPreparedBySQLPrepare(true);
}

void StatementStatePrepared::SQLDescribeParam(SQLUSMALLINT in_parameter, SQLSMALLINT* out_dataType,
                                              SQLULEN* out_parameterSize, SQLSMALLINT* out_decimalDigits,
                                              SQLSMALLINT* out_nullable)
{
    DoDescribeParam(in_parameter, out_dataType, out_parameterSize, out_decimalDigits, out_nullable);
}

StatementStateResult StatementStatePrepared::EndTransaction(SQLSMALLINT in_completionType, bool)
{
    LogEntrance("StatementStatePrepared", "EndTransaction");
    // The completion type picks the behaviour, so commit and rollback may differ. SQL_CB_DELETE
    // means that the end of a transaction drops prepared statements too, hence the fall back to
    // S1; with the other behaviours the prepared query outlives the transaction.
    if (SQL_CB_DELETE == GetCursorBehavior(in_completionType))
    {
        return {new StatementState1(&GetStatement()), SQL_SUCCESS};
    }
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementStatePrepared::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStatePrepared", "SQLExecDirectW");
    return DoExecDirectReplacing(in_text, in_length);
}

StatementStateResult StatementStatePrepared::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStatePrepared", "SQLPrepareW");
    try
    {
        // A returned SQL_ERROR leaves the statement in its present state, unlike most
        // ErrorExceptions, which end in DiscardAfterFailure below. Any other code is reported as
        // plain SQL_SUCCESS.
        if (SQL_ERROR == DoPrepare(in_text, in_length))
        {
            return {nullptr, SQL_ERROR};
        }
        return {StateAfterPrepare(), SQL_SUCCESS};
    }
    catch (const ErrorException& e)
    {
        // A text that cannot be read keeps the prepared query.
        if ((DIAG_INVALID_NULL_PTR == e.GetStateKey()) || (DIAG_INVALID_STR_OR_BUFFER_LENGTH == e.GetStateKey()))
        {
            // The rethrow passes the same exception on before any state is returned, so no
            // transition happens.
            throw;
        }
        return DiscardAfterFailure();
    }
}

void StatementStatePrepared::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
{
    // Checked before the base class is called, so that a refused attribute is never handed on to
    // be set.
    if (Statement::IsSpecialAttrToSetOnStmt(in_attribute))
    {
        ThrowStateKey(DIAG_ATTR_CANT_BE_SET, "AttrCantBeSetNow");
    }
    StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_length);
}

StatementStateResult StatementStatePrepared::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                    const std::vector<Variant>& in_arguments)
{
    LogEntrance("StatementStatePrepared", "ExecuteCatalogFunction");
    return DoCatalogReplacing(in_id, in_arguments);
}

// The column flag counts only for the two success codes, and only when the state machine is not
// relaxed. For example, SQL_SUCCESS_WITH_INFO with result columns gives S5 and without them S4,
// and the code itself is passed on unchanged.
StatementStateResult StatementStatePrepared::ExecuteOutcome(SQLRETURN in_code, bool in_hasResultColumns)
{
    switch (in_code)
    {
    // With no next state the query stays prepared and can be executed again.
    case SQL_ERROR: return {nullptr, in_code};
    case SQL_NEED_DATA: return {new StatementState8(&GetStatement(), NEED_DATA_FROM_EXECUTE), in_code};
    case SQL_NO_DATA: return {new StatementState4(&GetStatement()), in_code};
    case SQL_SUCCESS:
    case SQL_SUCCESS_WITH_INFO:
        if (IsRelaxedStateMachine())
        {
            return {StateAfterExecution(), in_code};
        }
        // The casts give both branches one type; pointers to two sibling classes have no common
        // type for the conditional operator.
        return {in_hasResultColumns ? static_cast<StatementState*>(new StatementState5(&GetStatement()))
                                    : static_cast<StatementState*>(new StatementState4(&GetStatement())),
                in_code};
    // SQL_STILL_EXECUTING has no case and would end here too, so a caller must deal with it first.
    default: TOLVA_ABORT("Unexpected result %d", static_cast<int>(in_code));
    }
}

} // namespace ODBC
} // namespace Tolva
