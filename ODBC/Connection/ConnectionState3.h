// C3: SQLBrowseConnect asked for more; only browsing on and disconnecting are open.
#pragma once

#include "ODBC/Connection/ConnectionStateConnected.h"

namespace Tolva {
namespace ODBC {

// Narrows the connected behaviour for a connection that is still being browsed. It derives from
// ConnectionStateConnected, so a call that needs a finished connection has to be overridden here
// to be refused; one left out would get the inherited answer.
class ConnectionState3 : public ConnectionStateConnected
{
public:
    SQLRETURN SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                             SQLHANDLE* out_handle) override;

    // Returns SQL_NEED_DATA for as long as values are missing or the login is rejected. The
    // application then calls again with the values asked for.
    SQLRETURN SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2) override;

    SQLRETURN SQLDisconnect(Connection& in_connection) override;

    SQLRETURN SQLFreeHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;

    SQLRETURN SQLGetFunctions(Connection& in_connection, SQLUSMALLINT in_functionId,
                              SQLUSMALLINT* out_supported) override;

    // Refused as a missing connection, not as a call out of sequence.
    SQLRETURN SQLNativeSqlW(Connection& in_connection, SQLWCHAR* in_statementText, SQLINTEGER in_textLength1,
                            SQLWCHAR* out_statementText, SQLINTEGER in_bufferLength,
                            SQLINTEGER* out_textLength2) override;

    SQLRETURN SQLGetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                                SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;

    SQLRETURN SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                SQLINTEGER in_stringLength) override;
};

} // namespace ODBC
} // namespace Tolva
