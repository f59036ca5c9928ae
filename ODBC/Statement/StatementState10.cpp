#include "ODBC/Statement/StatementState10.h"

#include "ODBC/QueryManager/QueryManager.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

StatementStateResult StatementState10::SQLParamData(SQLPOINTER*)
{
    QueryManager::RefuseNotBuilt("data at execution");
}

StatementStateResult StatementState10::SQLPutData(SQLPOINTER, SQLLEN)
{
    QueryManager::RefuseNotBuilt("data at execution");
}

} // namespace ODBC
} // namespace Tolva
