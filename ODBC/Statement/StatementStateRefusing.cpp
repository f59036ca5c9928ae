// What the need-data and asynchronous states share: nearly every function is out of sequence there.
#include "ODBC/Statement/StatementStateRefusing.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Turns down the statement functions defined here by passing each one straight to RefuseSequence.
// The parameters are unnamed because they are never read: no pointer is followed, no output is
// written, and bad arguments get the same answer as good ones. Several bodies have a return type
// but no return statement, so the code relies on RefuseSequence never coming back to its caller.
void StatementStateRefusing::SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateRefusing::SQLBindParameter(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                                              SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseSequence();
}

StatementState* StatementStateRefusing::SQLCloseCursor()
{
    RefuseSequence();
}

StatementStateResult StatementStateRefusing::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                                              SQLSMALLINT*, SQLLEN*)
{
    RefuseSequence();
}

void StatementStateRefusing::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                                             SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementStateRefusing::EndTransaction(SQLSMALLINT, bool)
{
    // Ending a transaction is refused as well, where the prepared states answer it with
    // SQL_SUCCESS.
    RefuseSequence();
}

StatementStateResult StatementStateRefusing::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
{
    RefuseSequence();
}

StatementStateResult StatementStateRefusing::SQLExecute()
{
    RefuseSequence();
}

StatementState* StatementStateRefusing::SQLFreeStmt(SQLUSMALLINT)
{
    // The option is not looked at, so SQL_CLOSE, SQL_UNBIND and SQL_RESET_PARAMS are refused
    // alike.
    RefuseSequence();
}

void StatementStateRefusing::SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
{
    RefuseSequence();
}

StatementStateResult StatementStateRefusing::SQLMoreResults()
{
    RefuseSequence();
}

void StatementStateRefusing::SQLNumParams(SQLSMALLINT*)
{
    RefuseSequence();
}

void StatementStateRefusing::SQLNumResultCols(SQLSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementStateRefusing::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
{
    RefuseSequence();
}

void StatementStateRefusing::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
{
    RefuseSequence();
}

StatementStateResult StatementStateRefusing::ExecuteCatalogFunction(CatalogFunctionId, const std::vector<Variant>&)
{
    // The id is ignored, so this one refusal covers every catalog function routed through here.
    RefuseSequence();
}

} // namespace ODBC
} // namespace Tolva
