// The allocated state: no query.
#include "ODBC/Statement/StatementStateAllocated.h"

#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState5.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Answers calls on a statement that holds no query. Constructing the state clears the
// prepared-by-SQLPrepare mark and sets the query manager to null. Calls that need a prepared query
// or a result are refused through RefuseSequence, while SQLExecDirectW, SQLPrepareW and
// ExecuteCatalogFunction leave the work to inherited helpers and hand back a successor state with
// the return code.
StatementStateAllocated::StatementStateAllocated(Statement* in_statement) : StatementState(in_statement, false)
{
    in_statement->SetPreparedBySQLPrepare(false);
    in_statement->ReplaceQueryManager(nullptr);
}

StatementStateResult StatementStateAllocated::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                                               SQLSMALLINT*, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateAllocated::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                                              SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseSequence();
}

void StatementStateAllocated::SQLNumParams(SQLSMALLINT*)
{
    RefuseSequence();
}

void StatementStateAllocated::SQLNumResultCols(SQLSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::SQLExecute()
{
    RefuseSequence();
}

StatementStateResult StatementStateAllocated::EndTransaction(SQLSMALLINT, bool)
{
    // There is no cursor or query to lose, so neither the completion type nor the flag matters and
    // no successor is returned.
    return {nullptr, SQL_SUCCESS};
}

StatementStateResult StatementStateAllocated::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStateAllocated", "SQLExecDirectW");
    return ExecDirectOutcome(DoExecDirect(in_text, in_length), false);
}

StatementStateResult StatementStateAllocated::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
{
    LogEntrance("StatementStateAllocated", "SQLPrepareW");
    // On SQL_ERROR no successor is returned; any other result counts as prepared, and
    // StateAfterPrepare picks the next state.
    if (SQL_ERROR == DoPrepare(in_text, in_length))
    {
        return {nullptr, SQL_ERROR};
    }
    return {StateAfterPrepare(), SQL_SUCCESS};
}

StatementStateResult StatementStateAllocated::ExecuteCatalogFunction(CatalogFunctionId in_id,
                                                                     const std::vector<Variant>& in_arguments)
{
    LogEntrance("StatementStateAllocated", "ExecuteCatalogFunction");
    // No result is read back, so the successor is built only if this call returns without
    // throwing.
    DoExecuteCatalogFunction(in_id, in_arguments);
    return {new StatementState5(&GetStatement()), SQL_SUCCESS};
}

} // namespace ODBC
} // namespace Tolva
