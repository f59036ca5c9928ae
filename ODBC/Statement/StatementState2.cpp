// S2: prepared, without result columns.
#include "ODBC/Statement/StatementState2.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Answers column questions for a prepared query that has no columns. Only the column count can be
// asked for; other fields and SQLDescribeColW are refused because the statement is not a cursor
// specification. SQLExecute runs the query and lets ExecuteOutcome choose the next state.
StatementStateResult StatementState2::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT in_field, SQLPOINTER, SQLSMALLINT,
                                                       SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttr)
{
    if (SQL_DESC_COUNT != in_field)
    {
        RefuseNotCursorSpec();
    }
    return DoColAttributeOnlyCount(in_field, out_stringLength, out_numericAttr);
}

void StatementState2::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                      SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseNotCursorSpec();
}

StatementStateResult StatementState2::SQLExecute()
{
    LogEntrance("StatementState2", "SQLExecute");
    // S3 makes the same call with true.
    return ExecuteOutcome(DoExecute(), false);
}

} // namespace ODBC
} // namespace Tolva
