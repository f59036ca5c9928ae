#include "ODBC/Statement/StatementState3.h"

#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState8.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {


StatementStateResult StatementState3::SQLExecute()
{
    LogEntrance("StatementState3", "SQLExecute");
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
            return {new StatementState5(&GetStatement()), result};
        default: TOLVA_ABORT("Unexpected result %d", static_cast<int>(result));
    }
}

} // namespace ODBC
} // namespace Tolva
