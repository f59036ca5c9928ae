// C4: connected, no statements.
#include "ODBC/Connection/ConnectionState4.h"

#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Answers calls on an open connection that has no statements yet. Allocation goes to the common
// ConnectionState code, a further browse is refused because the connection is in use, and
// disconnecting, freeing and setting attributes go to helpers shared with other states.
SQLRETURN ConnectionState4::SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType,
                                           SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    const SQLRETURN result = ConnectionState::SQLAllocHandle(in_connection, in_handleType, in_inputHandle, out_handle);
    // A statement allocation must succeed or leave by an exception. SQL_ERROR for SQL_HANDLE_STMT
    // trips the assertion, while SQL_ERROR for another handle type passes and is returned.
    TOLVA_ASSERT((SQL_SUCCESS == result) || !(SQL_HANDLE_STMT == in_handleType));
    return result;
}

SQLRETURN ConnectionState4::SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                              SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                              SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2)
{
    Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
}

SQLRETURN ConnectionState4::SQLDisconnect(Connection& in_connection)
{
    LogEntrance(in_connection, "ConnectionState4", "SQLDisconnect");
    // No statements have to be deleted first, unlike in C5.
    return DisconnectDataStore(in_connection);
}

SQLRETURN ConnectionState4::SQLFreeHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    return FreeHandleWithoutStatements(in_connection, in_handleType, in_handle);
}

SQLRETURN ConnectionState4::SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                              SQLINTEGER in_stringLength)
{
    return SetConnectAttrWhenConnected(*this, in_connection, in_attribute, in_value, in_stringLength);
}

} // namespace ODBC
} // namespace Tolva
