// C3: SQLBrowseConnect asked for more; only browsing on and disconnecting are open.
#include "ODBC/Connection/ConnectionState3.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/ConnectionSettings/ConnectionSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Carries a browse that has begun through to a finished connection, or lets the application give
// it up. Each SQLBrowseConnectW call merges the new text into the settings kept on the Connection,
// then either answers SQL_NEED_DATA with a string for the next round or completes the connection.
// SQLDisconnect and SQLFreeHandle pass to shared helpers. The remaining calls are refused without
// touching their output arguments, and having no return statement they rely on the refusing helper
// not coming back.
SQLRETURN ConnectionState3::SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType,
                                           SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    RefuseAllocWithoutConnection(in_connection, "ConnectionState3", in_handleType);
}

// Runs one round of browsing. SQL_NEED_DATA has three sources: settings that could not be added,
// settings that are still incomplete, and a login that was rejected.
SQLRETURN ConnectionState3::SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                              SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                              SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2)
{
    LogEntrance(in_connection, "ConnectionState3", "SQLBrowseConnectW");
    // Browsing asks for values through the output string, so the data store gets no permission for
    // a dialog and no window.
    in_connection.GetDSIConnection()->SetAppDialogInfo(false, nullptr);
    tolva_wstring text;
    Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
        reinterpret_cast<const tolva_byte*>(in_connectionString), in_stringLength1, false, text, false);
    ConnectionSettings* settings = in_connection.GetSettings();
    // An earlier browse call must have left settings behind, since this one only adds to them.
    TOLVA_ASSERT_AS((nullptr != settings) && !settings->IsSettingClear(), "!settings->IsSettingClear()");
    // The copy has to be taken before the new text is merged in, because a rejected login goes
    // back to it.
    AutoPtr<ConnectionSettings> saved = settings->Clone();
    bool truncated = false;
    // A false result ends the round before UpdateSettings, and no connection is attempted.
    if (!settings->AddAdditionalSettings(&in_connection, text))
    {
        settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_stringLength2);
        return SQL_NEED_DATA;
    }
    settings->UpdateSettings(&in_connection);
    // False means that more values are needed. Truncation is reported separately through the flag,
    // so a complete string can still be cut short.
    const bool complete =
        settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_stringLength2);
    DiagManager& diagnostics = in_connection.GetDiagManager();
    if (!complete)
    {
        if (truncated)
        {
            diagnostics.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, tolva_wstring("StrRightTruncWarn"), -1,
                                    -1);
        }
        return SQL_NEED_DATA;
    }
    try
    {
        in_connection.CompleteConnection(*settings);
    }
    catch (const ErrorException& in_error)
    {
        // Only a rejected login can be mended by browsing on; other errors leave the method as
        // exceptions.
        if (DIAG_INVALID_AUTH_SPEC != in_error.GetStateKey())
        {
            TOLVA_RETHROW;
        }
        *settings = *saved;
        // The buffer still holds the string written for the rejected settings, so it is written
        // again from the restored ones.
        settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_stringLength2);
        // The error is posted by hand because the exception ends here; without this the
        // application would see SQL_NEED_DATA with no reason for it.
        diagnostics.PostError(in_error);
        if (truncated)
        {
            diagnostics.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, tolva_wstring("StrRightTruncWarn"), -1,
                                    -1);
        }
        return SQL_NEED_DATA;
    }
    if (truncated)
    {
        diagnostics.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, tolva_wstring("StrRightTruncWarn"), -1, -1);
        return SQL_SUCCESS_WITH_INFO;
    }
    // CompleteConnection may return normally and still have left an error in the diagnostics,
    // which must not be reported as success.
    return diagnostics.HasError() ? static_cast<SQLRETURN>(SQL_ERROR) : static_cast<SQLRETURN>(SQL_SUCCESS);
}

SQLRETURN ConnectionState3::SQLDisconnect(Connection& in_connection)
{
    LogEntrance(in_connection, "ConnectionState3", "SQLDisconnect");
    return DisconnectDataStore(in_connection);
}

SQLRETURN ConnectionState3::SQLFreeHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    return FreeHandleWithoutStatements(in_connection, in_handleType, in_handle);
}

SQLRETURN ConnectionState3::SQLGetFunctions(Connection& in_connection, SQLUSMALLINT in_functionId,
                                            SQLUSMALLINT* out_supported)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionState3::SQLNativeSqlW(Connection& in_connection, SQLWCHAR* in_statementText,
                                          SQLINTEGER in_textLength1, SQLWCHAR* out_statementText,
                                          SQLINTEGER in_bufferLength, SQLINTEGER* out_textLength2)
{
    // This refusal says that there is no connection, while the neighbouring ones report a function
    // sequence error.
    Refuse(DIAG_CONN_DOES_NOT_EXIST, "NoEstConn");
}

SQLRETURN ConnectionState3::SQLGetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute,
                                              SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                              SQLINTEGER* out_stringLength)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionState3::SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                              SQLINTEGER in_stringLength)
{
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

} // namespace ODBC
} // namespace Tolva
