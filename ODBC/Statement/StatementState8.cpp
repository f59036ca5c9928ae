// S8: data is needed; SQLParamData names the first parameter.
#include "ODBC/Statement/StatementState8.h"

#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

StatementStateResult StatementState8::SQLParamData(SQLPOINTER* out_value)
{
    LogEntrance("StatementState8", "SQLParamData");
    try
    {
        bool more = true;
        StatementState* next = NextNeedData(out_value, more);
        TOLVA_ASSERT_AS(more, "needMoreData");
        return {next, SQL_NEED_DATA};
    }
    catch (...)
    {
        return LeaveAfterFailure();
    }
}

} // namespace ODBC
} // namespace Tolva
