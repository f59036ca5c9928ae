// C2: allocated, not connected. Connecting starts here.
#pragma once

#include "ODBC/Connection/ConnectionStateAllocated.h"

namespace Tolva {
namespace ODBC {

// Gives the connection calls their behaviour while no data store is attached. The base class
// ConnectionStateAllocated already turns down handle allocation and SQLDisconnect, so this class
// adds the calls whose answer differs here: the three ways of connecting, freeing the handle, and
// the attribute and information calls. The methods take the Connection as their first argument and
// this class declares no fields, so what must outlast a call lives in the Connection.
class ConnectionState2 : public ConnectionStateAllocated
{
public:
    SQLRETURN SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2) override;

    // ConnectionState::SQLConnectW goes on only when GetStateNumber() is 2 and refuses with
    // ConnAlreadyEst otherwise, so the number and this class must stay in step.
    SQLRETURN SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1,
                          SQLWCHAR* in_userName, SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                          SQLSMALLINT in_nameLength3) override;

    // The ConnectionState version makes the same check on the state number, before it looks at the
    // connection string.
    SQLRETURN SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle, SQLWCHAR* in_connectionString,
                                SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2,
                                SQLUSMALLINT in_driverCompletion) override;

    SQLRETURN SQLFreeHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;

    SQLRETURN SQLGetFunctions(Connection& in_connection, SQLUSMALLINT in_functionId,
                              SQLUSMALLINT* out_supported) override;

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
