// The catalog functions. Their results need a cursor over them, which the
// driver does not have yet: each of these functions passes the driver-state
// guard, finds the statement and refuses with HYC00.
#include "ODBC/CInterface/CInterfaceFrame.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

SQLRETURN RefuseCatalogCall(SQLHSTMT in_handle, const char* in_function, int in_line)
{
    if (!CInterfaceFrame::CheckDriverAlive(in_function, in_line))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile(in_function);
    Statement* statement = CInterfaceFrame::GetStatement(in_handle, in_function);
    if (nullptr == statement)
    {
        return SQL_INVALID_HANDLE;
    }
    CInterfaceFrame::LogErrorMessage<Statement>(
        in_handle,
        ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("NotYetSupported"),
                       std::vector<tolva_wstring>{tolva_wstring("catalog functions")}, -1, -1),
        in_function);
    return SQL_ERROR;
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLTables(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLTables", __LINE__);
}

SQLRETURN SQL_API SQLTablesW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLTablesW", __LINE__);
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLColumns", __LINE__);
}

SQLRETURN SQL_API SQLColumnsW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLColumnsW", __LINE__);
}

SQLRETURN SQL_API SQLColumnPrivileges(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLColumnPrivileges", __LINE__);
}

SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLColumnPrivilegesW", __LINE__);
}

SQLRETURN SQL_API SQLForeignKeys(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLForeignKeys", __LINE__);
}

SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLForeignKeysW", __LINE__);
}

SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLPrimaryKeys", __LINE__);
}

SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLPrimaryKeysW", __LINE__);
}

SQLRETURN SQL_API SQLProcedureColumns(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLProcedureColumns", __LINE__);
}

SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLProcedureColumnsW", __LINE__);
}

SQLRETURN SQL_API SQLProcedures(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLProcedures", __LINE__);
}

SQLRETURN SQL_API SQLProceduresW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLProceduresW", __LINE__);
}

SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT StatementHandle, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLSpecialColumns", __LINE__);
}

SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT StatementHandle, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLSpecialColumnsW", __LINE__);
}

SQLRETURN SQL_API SQLStatistics(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLStatistics", __LINE__);
}

SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLStatisticsW", __LINE__);
}

SQLRETURN SQL_API SQLTablePrivileges(SQLHSTMT StatementHandle, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLTablePrivileges", __LINE__);
}

SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT StatementHandle, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLTablePrivilegesW", __LINE__);
}

SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT StatementHandle, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLGetTypeInfo", __LINE__);
}

SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT StatementHandle, SQLSMALLINT)
{
    return RefuseCatalogCall(StatementHandle, "SQLGetTypeInfoW", __LINE__);
}

} // extern "C"
