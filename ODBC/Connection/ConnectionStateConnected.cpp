// Answers shared by C3 (browsing) and C4 (connected): connecting again is refused.
#include "ODBC/Connection/ConnectionStateConnected.h"

namespace Tolva {
namespace ODBC {

// Both calls end the same way whatever the arguments hold: the entrance is logged, then Refuse
// raises the "ConnAlreadyEst" diagnostic, and no connection work is started. Connection::Wrap
// picks the state object and calls in here, with the connection passed as an argument.
SQLRETURN ConnectionStateConnected::SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName,
                                                SQLSMALLINT in_nameLength1, SQLWCHAR* in_userName,
                                                SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                                                SQLSMALLINT in_nameLength3)
{
    LogEntrance(in_connection, "ConnectionStateConnected", "SQLConnectW");
    // No return statement follows although the function has a result, so Refuse must not let
    // control continue past it. The same holds in SQLDriverConnectW.
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionStateConnected::SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle,
                                                      SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                                      SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                                      SQLSMALLINT* out_stringLength2, SQLUSMALLINT in_driverCompletion)
{
    LogEntrance(in_connection, "ConnectionStateConnected", "SQLDriverConnectW");
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

} // namespace ODBC
} // namespace Tolva
