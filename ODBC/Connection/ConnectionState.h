// How a connection answers each connection-level call in its current ODBC
// state (C2 allocated, C3 browsing, C4 connected, C5 with statements, C6 in
// a transaction). The state objects hold no data: one per state for the
// whole process, made when the driver starts. They refuse a call by
// throwing; the connection's wrapper posts what they throw. This base gives
// the answers that most states share.
#pragma once

#include "Support/DiagState.h"

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class Connection;

class ConnectionState
{
public:
    virtual ~ConnectionState() {}

    virtual SQLRETURN SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                     SQLHANDLE* out_handle);
    virtual SQLRETURN SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                        SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                        SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2) = 0;
    virtual SQLRETURN SQLCancelHandle(Connection& in_connection);
    virtual SQLRETURN SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1,
                                  SQLWCHAR* in_userName, SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                                  SQLSMALLINT in_nameLength3) = 0;
    virtual SQLRETURN SQLDisconnect(Connection& in_connection) = 0;
    virtual SQLRETURN SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle,
                                        SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                        SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                        SQLSMALLINT* out_stringLength2, SQLUSMALLINT in_driverCompletion) = 0;
    // in_originHandleType: SQL_HANDLE_ENV when the environment ends the
    // transactions of all its connections.
    virtual SQLRETURN SQLEndTran(Connection& in_connection, SQLSMALLINT in_originHandleType,
                                 SQLSMALLINT in_completionType);
    virtual SQLRETURN SQLFreeHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle);
    virtual SQLRETURN SQLGetFunctions(Connection& in_connection, SQLUSMALLINT in_functionId,
                                      SQLUSMALLINT* out_supported);
    virtual SQLRETURN SQLGetInfoW(Connection& in_connection, SQLUSMALLINT in_infoType, SQLPOINTER out_infoValue,
                                  SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength);
    virtual SQLRETURN SQLNativeSqlW(Connection& in_connection, SQLWCHAR* in_statementText, SQLINTEGER in_textLength1,
                                    SQLWCHAR* out_statementText, SQLINTEGER in_bufferLength,
                                    SQLINTEGER* out_textLength2);
    virtual SQLRETURN SQLGetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                                        SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
    virtual SQLRETURN SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                        SQLINTEGER in_stringLength);

    // The five state objects, made once per driver life.
    static void InstallSingletons();
    static void UninstallSingletons();
    // 2 to 6.
    static ConnectionState& GetStateObject(int in_stateNumber);

protected:
    [[noreturn]] static void Refuse(Support::DiagState in_state, const char* in_key);
    // HYC00 "NotYetSupported" naming what this driver cannot do yet.
    [[noreturn]] static void RefuseNotYetSupported(const char* in_what);
    // HY000 for handles other than statements and descriptors.
    static void CheckChildHandleType(SQLSMALLINT in_handleType, const char* in_key);
    static SQLRETURN FreeChildHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle);
    // C2 and C3: HY000 for other handle types, else 08003.
    [[noreturn]] static void RefuseAllocWithoutConnection(Connection& in_connection, const char* in_class,
                                                          SQLSMALLINT in_handleType);
    // C4 and C5: the packet size is fixed once connected.
    static SQLRETURN SetConnectAttrWhenConnected(ConnectionState& in_state, Connection& in_connection,
                                                 SQLINTEGER in_attribute, SQLPOINTER in_value,
                                                 SQLINTEGER in_stringLength);
    // C2 to C4, where no statement can exist.
    static SQLRETURN FreeHandleWithoutStatements(Connection& in_connection, SQLSMALLINT in_handleType,
                                                 SQLHANDLE in_handle);
    // The data store disconnects and forgets its connection string.
    static SQLRETURN DisconnectDataStore(Connection& in_connection);
    // Commits or rolls back the transaction in progress.
    static void EndTransaction(Connection& in_connection, SQLSMALLINT in_completionType);
    static void LogEntrance(Connection& in_connection, const char* in_class, const char* in_function);
};

} // namespace ODBC
} // namespace Tolva
