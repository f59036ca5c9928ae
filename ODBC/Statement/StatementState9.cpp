// S9: data must be put for the parameter SQLParamData named.
#include "ODBC/Statement/StatementState9.h"

#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/Statement/StatementState10.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

StatementStateResult StatementState9::SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd)
{
    LogEntrance("StatementState9", "SQLPutData");
    try
    {
        GetExecutor().PutData(in_data, in_strLenOrInd);
        return {new StatementState10(&GetStatement(), GetNeedDataSource()), SQL_SUCCESS};
    }
    catch (...)
    {
        return LeaveAfterFailure();
    }
}

} // namespace ODBC
} // namespace Tolva
