// How a connection answers each connection-level call in its current ODBC
// state (C2 allocated, C3 browsing, C4 connected, C5 with statements, C6 in
// a transaction). The state objects hold no data: one per state for the
// whole process, made when the driver starts. They refuse a call by
// throwing; the connection's wrapper posts what they throw.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/DiagState.h"

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class Connection;

class ConnectionState
{
public:
    virtual ~ConnectionState() {}

    // 2 to 6.
    virtual int GetStateNumber() const = 0;

    virtual SQLRETURN SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                                     SQLHANDLE* out_handle);
    virtual SQLRETURN SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                        SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                        SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2);
    virtual SQLRETURN SQLCancelHandle(Connection& in_connection);
    virtual SQLRETURN SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1,
                                  SQLWCHAR* in_userName, SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                                  SQLSMALLINT in_nameLength3);
    virtual SQLRETURN SQLDisconnect(Connection& in_connection);
    virtual SQLRETURN SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle,
                                        SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                        SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                        SQLSMALLINT* out_stringLength2, SQLUSMALLINT in_driverCompletion);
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
    static ConnectionState& GetStateObject(int in_stateNumber);

protected:
    [[noreturn]] static void Refuse(Support::DiagState in_state, const char* in_key);
    // HYC00 "NotYetSupported" naming what this driver cannot do yet.
    [[noreturn]] static void RefuseNotYetSupported(const char* in_what);

private:
    // Checks the settings with the data store, writes the completed
    // connection string and connects.
    SQLRETURN Connect(Connection& in_connection, DSI::DSIConnSettingRequestMap& io_settings,
                      const DSI::DSIConnSettingRequestMap& in_userInput, bool in_isDriverFirst,
                      SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2);
    SQLRETURN SetCommonConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                   SQLINTEGER in_stringLength);
    SQLRETURN SetAutocommit(Connection& in_connection, SQLPOINTER in_value, SQLINTEGER in_stringLength);
};

} // namespace ODBC
} // namespace Tolva
