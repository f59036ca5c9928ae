#include "ODBC/Statement/StatementState9.h"

#include "ODBC/QueryManager/QueryManager.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

StatementStateResult StatementState9::SQLPutData(SQLPOINTER, SQLLEN)
{
    QueryManager::RefuseNotBuilt("data at execution");
}

} // namespace ODBC
} // namespace Tolva
