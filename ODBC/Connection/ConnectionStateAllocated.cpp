// Answers of a connection that was never connected.
#include "ODBC/Connection/ConnectionStateAllocated.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

// Turns down handle allocation and disconnecting, as both need a connection to a data store.
// Neither method has a return statement, so they rely on the refusing helpers not coming back.
SQLRETURN ConnectionStateAllocated::SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType,
                                                   SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    RefuseAllocWithoutConnection(in_connection, "ConnectionStateAllocated", in_handleType);
}

SQLRETURN ConnectionStateAllocated::SQLDisconnect(Connection& in_connection)
{
    LogEntrance(in_connection, "ConnectionStateAllocated", "SQLDisconnect");
    Refuse(DIAG_CONN_DOES_NOT_EXIST, "NoEstConn");
}

} // namespace ODBC
} // namespace Tolva
