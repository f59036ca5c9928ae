// C5: connected with statements, no transaction.
#include "ODBC/Connection/ConnectionState5.h"

#include "ODBC/Connection/Connection.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Handles disconnecting, ending a transaction and setting attributes on a connection that owns
// statements. Disconnecting deletes the statements before the data store is disconnected, so none
// outlives the connection it works on.
SQLRETURN ConnectionState5::SQLDisconnect(Connection& in_connection)
{
    LogEntrance(in_connection, "ConnectionState5", "SQLDisconnect");
    in_connection.DeleteAllStatements();
    return DisconnectDataStore(in_connection);
}

SQLRETURN ConnectionState5::SQLEndTran(Connection& in_connection, SQLSMALLINT in_originHandleType,
                                       SQLSMALLINT in_completionType)
{
    LogEntrance(in_connection, "ConnectionState5", "SQLEndTran");
    EndTransaction(in_connection, in_completionType);
    // EndTransaction gives no result that is read here, so a failure can reach the caller as a
    // return code only by way of an exception.
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState5::SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                              SQLINTEGER in_stringLength)
{
    return SetConnectAttrWhenConnected(*this, in_connection, in_attribute, in_value, in_stringLength);
}

} // namespace ODBC
} // namespace Tolva
