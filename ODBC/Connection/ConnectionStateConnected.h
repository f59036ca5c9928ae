// Answers shared by C3 (browsing) and C4 (connected): connecting again is refused.
#pragma once

#include "ODBC/Connection/ConnectionState.h"

namespace Tolva {
namespace ODBC {

// Overrides just the two calls that connect in one step, so that a connection already browsing or
// connected refuses them. SQLBrowseConnectW is not overridden here, because in ODBC a browse is
// continued by calling it again from C3. The class adds no data members; the connection concerned
// arrives with each call.
class ConnectionStateConnected : public ConnectionState
{
public:
    SQLRETURN SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1,
                          SQLWCHAR* in_userName, SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                          SQLSMALLINT in_nameLength3) override;

    SQLRETURN SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle, SQLWCHAR* in_connectionString,
                                SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2,
                                SQLUSMALLINT in_driverCompletion) override;
};

} // namespace ODBC
} // namespace Tolva
