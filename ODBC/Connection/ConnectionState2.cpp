// Connecting from C2: SQLConnect, SQLDriverConnect and the first call of
// SQLBrowseConnect, and what C2 refuses before a connection exists.
#include "ODBC/Connection/ConnectionState2.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/ConnectionSettings/ConnectionSettings.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/SQLState.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Turns the three ODBC connect calls into a ConnectionSettings object, has the data store check it
// where needed, and connects through Connection::CompleteConnection. The data store is told the
// connect method and the dialog information before the settings are built. SQLConnectW never
// prompts, SQLDriverConnectW may open a dialog, and SQLBrowseConnectW may return SQL_NEED_DATA and
// leave its settings on the connection for the next round. Failures are thrown or posted to the
// connection's diagnostics, and posted errors override a success code. The remaining methods
// refuse or narrow calls that need a connection.
tolva_wstring ConnectText(const SQLWCHAR* in_text, SQLSMALLINT in_length)
{
    tolva_wstring text;
    Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
        reinterpret_cast<const tolva_byte*>(in_text), in_length, false, text, false);
    return text;
}

void NotifyConnectMethod(Connection& in_connection, DSI::ODBCSemantics::ConnectionMethod in_method)
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    TOLVA_ASSERT_AS(nullptr != semantics, "!m_odbcSemantics.IsNull()");
    semantics->NotifyConnectionMethod(*in_connection.GetDSIConnection(), in_method);
}

void PostTruncation(Connection& in_connection)
{
    in_connection.GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR,
                                               tolva_wstring("StrRightTruncWarn"), -1, -1);
}

// A step may post an error without throwing. Such a record turns the result into SQL_ERROR,
// whatever code the caller had.
SQLRETURN ConnectResult(Connection& in_connection, SQLRETURN in_code)
{
    return in_connection.GetDiagManager().HasError() ? static_cast<SQLRETURN>(SQL_ERROR) : in_code;
}

// The data store checks the settings unless its driver says it need not.
bool CallUpdateConnectionSettings()
{
    // The property must exist. Any value other than 0 asks for the check.
    const AttributeData* minCalls =
        DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_UPDATECONNECTIONSETTINGS_REQUIRED);
    TOLVA_ASSERT_AS(nullptr != minCalls, "NULL != mincalls");
    return 0 != minCalls->GetUInt32Value();
}

// Posts the missing credentials and returns the error of the missing keys.
ErrorException GetAndPostErrorsOnCannotConnect(ConnectionSettings& in_settings, Connection& in_connection)
{
    // The credentials get a record of their own. The error for the missing keys is returned and
    // not thrown, so that one caller can throw it and another can post it and go on to a further
    // error.
    const tolva_wstring credentials = in_settings.GetMissingCredentialsAsString(in_connection);
    if (!credentials.IsEmpty())
    {
        in_connection.GetDiagManager().PostError(DIAG_INVALID_AUTH_SPEC, ODBC_ERROR, tolva_wstring("CredentialMissing"),
                                                 std::vector<tolva_wstring>{credentials}, -1, -1);
    }
    return ErrorException(DIAG_CLIENT_CANT_CONNECT, ODBC_ERROR, tolva_wstring("UnableToEstConn"),
                          std::vector<tolva_wstring>{in_settings.GetMissingRequiredSettingsAsString()}, -1, -1);
}

// Writes the whole connection string, then connects.
SQLRETURN FinishDriverConnect(Connection& in_connection, ConnectionSettings& in_settings, SQLRETURN in_code,
                              SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                              SQLSMALLINT* out_stringLength2)
{
    bool truncated = false;
    // Written before the connection is made, so the application has the string even if
    // CompleteConnection throws.
    in_settings.GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_stringLength2);
    in_connection.CompleteConnection(in_settings);
    SQLRETURN code = in_code;
    // A short buffer does not undo the connection: the application is connected and gets
    // SQL_SUCCESS_WITH_INFO with a warning, unless an error was posted as well.
    if (truncated)
    {
        PostTruncation(in_connection);
        code = SQL_SUCCESS_WITH_INFO;
    }
    return ConnectResult(in_connection, code);
}

// Writes the browse string and keeps the settings for the next call.
SQLRETURN NeedMoreData(Connection& in_connection, AutoPtr<ConnectionSettings>& io_settings,
                       SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2)
{
    bool truncated = false;
    io_settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_stringLength2);
    if (truncated)
    {
        PostTruncation(in_connection);
    }
    // This has to be the last use of io_settings: the AutoPtr itself is passed, so the connection
    // can take the object over.
    in_connection.SetSettings(io_settings);
    return SQL_NEED_DATA;
}

} // namespace

SQLRETURN ConnectionState2::SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1,
                                        SQLWCHAR* in_userName, SQLSMALLINT in_nameLength2,
                                        SQLWCHAR* in_authentication, SQLSMALLINT in_nameLength3)
{
    LogEntrance(in_connection, "ConnectionState2", "SQLConnectW");
    NotifyConnectMethod(in_connection, DSI::ODBCSemantics::SQL_CONNECT);
    const tolva_wstring dataSource = ConnectText(in_serverName, in_nameLength1);
    // SQLConnect finds its data source by name alone, so a null or empty name is refused before
    // any settings are built.
    if (dataSource.IsNull() || dataSource.IsEmpty())
    {
        TOLVA_THROW(ErrorException(SQLState("IM002"), ODBC_ERROR, tolva_wstring("InvalidDSN"), -1, -1));
    }
    const tolva_wstring userName = ConnectText(in_userName, in_nameLength2);
    const tolva_wstring authentication = ConnectText(in_authentication, in_nameLength3);
    in_connection.GetDSIConnection()->SetAppDialogInfo(false, nullptr);
    ConnectionSettings settings(dataSource, userName, authentication, in_connection);
    // When the driver says the check is not required, missing settings are not looked for here and
    // the connection is attempted straight away.
    if (CallUpdateConnectionSettings())
    {
        settings.UpdateSettings(&in_connection);
        if (!settings.IsRequiredUnknownSettingsEmpty())
        {
            TOLVA_THROW(ErrorException(DIAG_CLIENT_CANT_CONNECT, ODBC_ERROR, tolva_wstring("UnableToEstConn"),
                                       std::vector<tolva_wstring>{settings.GetMissingRequiredSettingsAsString()}, -1,
                                       -1));
        }
    }
    in_connection.CompleteConnection(settings);
    return ConnectResult(in_connection, SQL_SUCCESS);
}

SQLRETURN ConnectionState2::SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle,
                                              SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                              SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                              SQLSMALLINT* out_stringLength2, SQLUSMALLINT in_driverCompletion)
{
    LogEntrance(in_connection, "ConnectionState2", "SQLDriverConnectW");
    // Refused before the data store hears of the connect method, so a null string leaves no trace
    // there.
    if (nullptr == in_connectionString)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidConnStr")));
    }
    DSI::IConnection& connection = *in_connection.GetDSIConnection();
    NotifyConnectMethod(in_connection, DSI::ODBCSemantics::SQL_DRIVER_CONNECT);
    connection.SetAppDialogInfo(SQL_DRIVER_NOPROMPT != in_driverCompletion, in_windowHandle);
    ConnectionSettings settings(ConnectText(in_connectionString, in_stringLength1), in_connection);
    // canPrompt remembers a dialog that was already turned down, so that it is not asked for again
    // below. With SQL_DRIVER_PROMPT and CanPrompt answering false, both flags become false:
    // complete settings still connect without a dialog, while a missing key ends in the refusal.
    bool canPrompt = true;
    bool prompt = false;
    if (SQL_DRIVER_PROMPT == in_driverCompletion)
    {
        prompt = connection.CanPrompt(settings.GetConnectionSettingRequest());
        canPrompt = prompt;
    }
    // Skipped when a dialog is already certain. Under SQL_DRIVER_NOPROMPT the check runs only if
    // the driver requires it; for the other completion modes it always runs, because its result
    // decides whether a dialog is needed.
    if (!prompt && ((SQL_DRIVER_NOPROMPT != in_driverCompletion) || CallUpdateConnectionSettings()))
    {
        settings.UpdateSettings(&in_connection);
        if (!settings.IsRequiredUnknownSettingsEmpty())
        {
            if (SQL_DRIVER_NOPROMPT == in_driverCompletion)
            {
                // No dialog is allowed in this mode, so a missing key is final. Missing
                // credentials have been posted by then, and the thrown error names the missing
                // keys.
                TOLVA_THROW(GetAndPostErrorsOnCannotConnect(settings, in_connection));
            }
            // Asked with the settings as they are after the update, which may differ from those
            // seen by the first question.
            prompt = canPrompt && connection.CanPrompt(settings.GetConnectionSettingRequest());
            if (!prompt)
            {
                // Posted and not thrown, so the application sees what was missing as well as the
                // dialog failure that Refuse throws next. With credentials missing too, that makes
                // three records.
                in_connection.GetDiagManager().PostError(GetAndPostErrorsOnCannotConnect(settings, in_connection));
                Refuse(DIAG_DIALOG_FAILED, "UnableToOpenPromptDialog");
            }
        }
    }
    SQLRETURN code = SQL_SUCCESS;
    if (prompt)
    {
        code = settings.UpdateSettingsWithDialog(&in_connection, in_windowHandle, in_driverCompletion);
        // The user closed the dialog without connecting. No connection is made and the output
        // string is not written.
        if (SQL_NO_DATA == code)
        {
            return SQL_NO_DATA;
        }
    }
    return FinishDriverConnect(in_connection, settings, code, out_connectionString, in_bufferLength,
                               out_stringLength2);
}

// One round of browsing. It connects only when the settings are complete and the whole string
// fitted the buffer; otherwise it returns SQL_NEED_DATA with the settings kept on the connection.
SQLRETURN ConnectionState2::SQLBrowseConnectW(Connection& in_connection, SQLWCHAR* in_connectionString,
                                              SQLSMALLINT in_stringLength1, SQLWCHAR* out_connectionString,
                                              SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2)
{
    LogEntrance(in_connection, "ConnectionState2", "SQLBrowseConnectW");
    if (nullptr == in_connectionString)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidConnStr")));
    }
    NotifyConnectMethod(in_connection, DSI::ODBCSemantics::SQL_BROWSE_CONNECT);
    const tolva_wstring text = ConnectText(in_connectionString, in_stringLength1);
    in_connection.GetDSIConnection()->SetAppDialogInfo(false, nullptr);
    AutoPtr<ConnectionSettings> settings(new ConnectionSettings(text, in_connection));
    settings->UpdateSettings(&in_connection);
    // UpdateSettings reports an unknown attribute through a posted record and not through a return
    // value, so the diagnostics are searched for it.
    if (in_connection.GetDiagManager().HasRecordWithODBC3xState(SQLState("01S00")))
    {
        // An attribute the data store did not know: start again from the keyword.
        settings->RemoveExceptDSNOrDriver();
        // Run a second time because the request has to be worked out again from the data source or
        // driver keyword alone.
        settings->UpdateSettings(&in_connection);
        return NeedMoreData(in_connection, settings, out_connectionString, in_bufferLength, out_stringLength2);
    }
    bool truncated = false;
    const bool complete =
        settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_stringLength2);
    // Truncation counts as unfinished even if nothing is missing, as the application has not seen
    // the whole string. This differs from SQLDriverConnectW, where a short buffer gives only a
    // warning and the connection is still made.
    if (!complete || truncated)
    {
        if (truncated)
        {
            PostTruncation(in_connection);
        }
        in_connection.SetSettings(settings);
        return SQL_NEED_DATA;
    }
    try
    {
        in_connection.CompleteConnection(*settings);
    }
    catch (const ErrorException& in_error)
    {
        // Only rejected credentials can be put right by another round; every other error goes on
        // to the caller unchanged.
        if (DIAG_INVALID_AUTH_SPEC != in_error.GetStateKey())
        {
            TOLVA_RETHROW;
        }
        in_connection.GetDiagManager().PostError(in_error);
        // The rejected user and password are removed before the update, so that they are asked for
        // again and not sent a second time. The string written next replaces the one written
        // before the attempt.
        settings->RemoveUidPwdSettings();
        settings->UpdateSettings(&in_connection);
        return NeedMoreData(in_connection, settings, out_connectionString, in_bufferLength, out_stringLength2);
    }
    return ConnectResult(in_connection, SQL_SUCCESS);
}

SQLRETURN ConnectionState2::SQLFreeHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    return FreeHandleWithoutStatements(in_connection, in_handleType, in_handle);
}

SQLRETURN ConnectionState2::SQLGetFunctions(Connection& in_connection, SQLUSMALLINT in_functionId,
                                            SQLUSMALLINT* out_supported)
{
    // Refuse does not return, so no result follows and out_supported is left unwritten.
    Refuse(DIAG_FUNC_SQNCE_ERR, "FuncSeqErr");
}

SQLRETURN ConnectionState2::SQLNativeSqlW(Connection& in_connection, SQLWCHAR* in_statementText,
                                          SQLINTEGER in_textLength1, SQLWCHAR* out_statementText,
                                          SQLINTEGER in_bufferLength, SQLINTEGER* out_textLength2)
{
    Refuse(DIAG_CONN_DOES_NOT_EXIST, "NoEstConn");
}

SQLRETURN ConnectionState2::SQLGetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute,
                                              SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                              SQLINTEGER* out_stringLength)
{
    LogEntrance(in_connection, "ConnectionState2", "SQLGetConnectAttr");
    try
    {
        in_connection.GetAttributes().GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
    }
    catch (const NoDataException&)
    {
        // These six attributes may be asked for before connecting, so a missing value is passed on
        // as no data. For any other attribute a missing value means that a connection is needed
        // first: SQL_ATTR_LOGIN_TIMEOUT without a value gives no data, SQL_ATTR_CURRENT_CATALOG
        // without one gives 08003.
        const bool answersNoData = (SQL_ATTR_ACCESS_MODE == in_attribute) || (SQL_ATTR_AUTOCOMMIT == in_attribute) ||
                                   (SQL_ATTR_LOGIN_TIMEOUT == in_attribute) || (SQL_ATTR_TRACE == in_attribute) ||
                                   (SQL_ATTR_TRACEFILE == in_attribute) || (SQL_ATTR_ODBC_CURSORS == in_attribute);
        if (answersNoData)
        {
            TOLVA_RETHROW;
        }
        Refuse(DIAG_CONN_DOES_NOT_EXIST, "NoEstConn");
    }
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState2::SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                              SQLINTEGER in_stringLength)
{
    // The translation attributes can only be set on an open connection. All others go to the base
    // method, so the packet size can still be set here, which SetConnectAttrWhenConnected no
    // longer allows.
    if ((SQL_ATTR_TRANSLATE_LIB == in_attribute) || (SQL_ATTR_TRANSLATE_OPTION == in_attribute))
    {
        Refuse(DIAG_CONN_DOES_NOT_EXIST, "NoEstConn");
    }
    return ConnectionState::SQLSetConnectAttr(in_connection, in_attribute, in_value, in_stringLength);
}

} // namespace ODBC
} // namespace Tolva
