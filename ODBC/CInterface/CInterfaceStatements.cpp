// The statement and catalog functions. Statements cannot be allocated yet
// (a connection refuses them with HYC00), so no handle of theirs exists:
// each of these functions passes the driver-state guard and answers
// SQL_INVALID_HANDLE, which is all the boundary there is until statements
// land.
#include "ODBC/CInterface/CInterfaceFrame.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

SQLRETURN RefuseStatementCall(const char* in_function, int in_line)
{
    if (!CInterfaceFrame::CheckDriverAlive(in_function, in_line))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile(in_function);
    return CInterfaceFrame::RefuseStatementHandle(in_function);
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLPrepare(SQLHSTMT, SQLCHAR*, SQLINTEGER)
{
    return RefuseStatementCall("SQLPrepare", __LINE__);
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT, SQLWCHAR*, SQLINTEGER)
{
    return RefuseStatementCall("SQLPrepareW", __LINE__);
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT, SQLCHAR*, SQLINTEGER)
{
    return RefuseStatementCall("SQLExecDirect", __LINE__);
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT, SQLWCHAR*, SQLINTEGER)
{
    return RefuseStatementCall("SQLExecDirectW", __LINE__);
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT)
{
    return RefuseStatementCall("SQLExecute", __LINE__);
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT)
{
    return RefuseStatementCall("SQLFetch", __LINE__);
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT, SQLSMALLINT, SQLLEN)
{
    return RefuseStatementCall("SQLFetchScroll", __LINE__);
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    return RefuseStatementCall("SQLGetData", __LINE__);
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT, SQLPOINTER, SQLLEN)
{
    return RefuseStatementCall("SQLPutData", __LINE__);
}

SQLRETURN SQL_API SQLParamData(SQLHSTMT, SQLPOINTER*)
{
    return RefuseStatementCall("SQLParamData", __LINE__);
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT, SQLSMALLINT*)
{
    return RefuseStatementCall("SQLNumParams", __LINE__);
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT, SQLSMALLINT*)
{
    return RefuseStatementCall("SQLNumResultCols", __LINE__);
}

SQLRETURN SQL_API SQLSetPos(SQLHSTMT, SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseStatementCall("SQLSetPos", __LINE__);
}

SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    return RefuseStatementCall("SQLDescribeParam", __LINE__);
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    return RefuseStatementCall("SQLDescribeCol", __LINE__);
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    return RefuseStatementCall("SQLDescribeColW", __LINE__);
}

SQLRETURN SQL_API SQLColAttribute(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*)
{
    return RefuseStatementCall("SQLColAttribute", __LINE__);
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*)
{
    return RefuseStatementCall("SQLColAttributeW", __LINE__);
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT)
{
    return RefuseStatementCall("SQLMoreResults", __LINE__);
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    return RefuseStatementCall("SQLBindCol", __LINE__);
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    return RefuseStatementCall("SQLBindParameter", __LINE__);
}

SQLRETURN SQL_API SQLCancel(SQLHSTMT)
{
    return RefuseStatementCall("SQLCancel", __LINE__);
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT)
{
    return RefuseStatementCall("SQLCloseCursor", __LINE__);
}

SQLRETURN SQL_API SQLTables(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLTables", __LINE__);
}

SQLRETURN SQL_API SQLTablesW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLTablesW", __LINE__);
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLColumns", __LINE__);
}

SQLRETURN SQL_API SQLColumnsW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLColumnsW", __LINE__);
}

SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLColumnPrivileges", __LINE__);
}

SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLColumnPrivilegesW", __LINE__);
}

SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLForeignKeys", __LINE__);
}

SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLForeignKeysW", __LINE__);
}

SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLPrimaryKeys", __LINE__);
}

SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLPrimaryKeysW", __LINE__);
}

SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLProcedureColumns", __LINE__);
}

SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLProcedureColumnsW", __LINE__);
}

SQLRETURN SQL_API SQLProcedures(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLProcedures", __LINE__);
}

SQLRETURN SQL_API SQLProceduresW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLProceduresW", __LINE__);
}

SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseStatementCall("SQLSpecialColumns", __LINE__);
}

SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseStatementCall("SQLSpecialColumnsW", __LINE__);
}

SQLRETURN SQL_API SQLStatistics(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseStatementCall("SQLStatistics", __LINE__);
}

SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseStatementCall("SQLStatisticsW", __LINE__);
}

SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLTablePrivileges", __LINE__);
}

SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLTablePrivilegesW", __LINE__);
}

SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT, SQLSMALLINT)
{
    return RefuseStatementCall("SQLGetTypeInfo", __LINE__);
}

SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT, SQLSMALLINT)
{
    return RefuseStatementCall("SQLGetTypeInfoW", __LINE__);
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
{
    return RefuseStatementCall("SQLGetStmtAttr", __LINE__);
}

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
{
    return RefuseStatementCall("SQLGetStmtAttrW", __LINE__);
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return RefuseStatementCall("SQLSetStmtAttr", __LINE__);
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return RefuseStatementCall("SQLSetStmtAttrW", __LINE__);
}

SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT, SQLUSMALLINT, SQLULEN)
{
    return RefuseStatementCall("SQLSetStmtOption", __LINE__);
}

SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLSetCursorName", __LINE__);
}

SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseStatementCall("SQLSetCursorNameW", __LINE__);
}

SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLULEN* pcrow, SQLUSMALLINT* rgfRowStatus)
{
    const SQLRETURN result = RefuseStatementCall("SQLExtendedFetch", __LINE__);
    if (SQL_INVALID_HANDLE == result)
    {
        if (nullptr != pcrow)
        {
            *pcrow = 0;
        }
        if (nullptr != rgfRowStatus)
        {
            rgfRowStatus[0] = 0;
        }
    }
    return result;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT, SQLLEN* RowCount)
{
    const SQLRETURN result = RefuseStatementCall("SQLRowCount", __LINE__);
    if ((SQL_INVALID_HANDLE == result) && (nullptr != RowCount))
    {
        *RowCount = -1;
    }
    return result;
}

SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT* NameLength)
{
    const SQLRETURN result = RefuseStatementCall("SQLGetCursorName", __LINE__);
    if ((SQL_INVALID_HANDLE == result) && (nullptr != NameLength))
    {
        *NameLength = 0;
    }
    return result;
}

SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT* pcbCursor)
{
    const SQLRETURN result = RefuseStatementCall("SQLGetCursorNameW", __LINE__);
    if ((SQL_INVALID_HANDLE == result) && (nullptr != pcbCursor))
    {
        *pcbCursor = 0;
    }
    return result;
}

SQLRETURN SQL_API SQLCancelHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle)
{
    if (SQL_HANDLE_STMT == HandleType)
    {
        return RefuseStatementCall("SQLCancelHandle", __LINE__);
    }
    if (!CInterfaceFrame::CheckDriverAlive("SQLCancelHandle", __LINE__))
    {
        return SQL_ERROR;
    }
    if (SQL_HANDLE_DBC != HandleType)
    {
        return SQL_ERROR;
    }
    return CInterfaceFrame::RunDirect<Connection>(
        "SQLCancelHandle", SQL_API_SQLCANCELHANDLE, InputHandle, false,
        [](Connection& in_connection) { return in_connection.SQLCancelHandle(); });
}

} // extern "C"
