#include "ODBC/Statement/StatementState2.h"

#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState8.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {


StatementStateResult StatementState2::SQLColAttributeW(SQLUSMALLINT , SQLUSMALLINT in_field, SQLPOINTER , SQLSMALLINT , SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttr)
{
    if (SQL_DESC_COUNT != in_field)
    {
        RefuseNotCursorSpec();
    }
    return DoColAttributeOnlyCount(in_field, out_stringLength, out_numericAttr);
}

void StatementState2::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
{
    RefuseNotCursorSpec();
}

StatementStateResult StatementState2::SQLExecute()
{
    LogEntrance("StatementState2", "SQLExecute");
    const SQLRETURN result = DoExecute();
    switch (result)
    {
        case SQL_ERROR: return {nullptr, result};
        case SQL_NEED_DATA: return {new StatementState8(&GetStatement(), NEED_DATA_FROM_EXECUTE), result};
        case SQL_NO_DATA: return {new StatementState4(&GetStatement()), result};
        case SQL_SUCCESS:
        case SQL_SUCCESS_WITH_INFO:
            if (IsRelaxedStateMachine())
            {
                return {StateAfterExecution(), result};
            }
            return {new StatementState4(&GetStatement()), result};
        default: TOLVA_ABORT("Unexpected result %d", static_cast<int>(result));
    }
}

} // namespace ODBC
} // namespace Tolva
