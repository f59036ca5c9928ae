#include "ODBC/Statement/StatementState8.h"

#include "ODBC/QueryManager/QueryManager.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

StatementStateResult StatementState8::SQLParamData(SQLPOINTER*)
{
    QueryManager::RefuseNotBuilt("data at execution");
}

} // namespace ODBC
} // namespace Tolva
