// S3: prepared, with result columns.
#include "ODBC/Statement/StatementState3.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

StatementStateResult StatementState3::SQLExecute()
{
    LogEntrance("StatementState3", "SQLExecute");
    return ExecuteOutcome(DoExecute(), true);
}

} // namespace ODBC
} // namespace Tolva
