// Connecting from C2. The settings are the connection string's keys (or
// those of SQLConnect); data source sections of odbc.ini are not read, and
// no dialog is ever shown.
#include "ODBC/Connection/ConnectionState.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/ConnectionSettings/ODBCConnectionSettingsRequest.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "Support/ConnectionSettingParser.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Turns the arguments of SQLConnectW and SQLDriverConnectW into one map of settings and connects
// with it. Both entry points check the state, notify the driver's ODBCSemantics of the method used
// and set the dialog information before they call Connect. Connect lets the data store check the
// settings, writes the resulting connection string for the application and then completes the
// connection. The user's own input travels beside the settings as a separate map.
tolva_wstring ConnectText(const SQLWCHAR* in_text, SQLSMALLINT in_length)
{
    tolva_wstring text;
    Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
        reinterpret_cast<const tolva_byte*>(in_text), in_length, false, text, false);
    return text;
}

DSI::ODBCSemantics& ConnectSemantics()
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    TOLVA_ASSERT_AS(nullptr != semantics, "!m_odbcSemantics.IsNull()");
    return *semantics;
}

// The data store checks the settings unless its driver says it need not.
bool CallUpdateConnectionSettings()
{
    const AttributeData* minCalls =
        DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_DRIVER_UPDATECONNECTIONSETTINGS_REQUIRED);
    TOLVA_ASSERT_AS(nullptr != minCalls, "NULL != mincalls");
    return 0 != minCalls->GetUInt32Value();
}

// Deletes the settings of a response map.
struct ConnectResponse
{
    // The map holds plain pointers that this struct owns, so a copy of it would delete them twice.
    // As a destructor it also runs when Connect throws over missing settings.
    ~ConnectResponse()
    {
        for (auto& entry : m_map)
        {
            delete entry.second;
        }
    }

    DSI::DSIConnSettingResponseMap m_map;
};

} // namespace

SQLRETURN ConnectionState::SQLConnectW(Connection& in_connection, SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1,
                                       SQLWCHAR* in_userName, SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication,
                                       SQLSMALLINT in_nameLength3)
{
    // The base class holds this body for all states, so the number check keeps a connection that
    // is past C2 from connecting again.
    if (2 != GetStateNumber())
    {
        Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
    }
    DSI::IConnection& connection = *in_connection.GetDSIConnection();
    // The notification comes before the server name is checked, so it is sent even when the call
    // then fails with IM002.
    ConnectSemantics().NotifyConnectionMethod(connection, DSI::ODBCSemantics::SQL_CONNECT);
    const tolva_wstring dataSource = ConnectText(in_serverName, in_nameLength1);
    if (dataSource.IsNull() || dataSource.IsEmpty())
    {
        TOLVA_THROW(ErrorException(SQLState("IM002"), ODBC_ERROR, tolva_wstring("InvalidDSN"), -1, -1));
    }
    const tolva_wstring userName = ConnectText(in_userName, in_nameLength2);
    const tolva_wstring authentication = ConnectText(in_authentication, in_nameLength3);
    connection.SetAppDialogInfo(false, nullptr);
    DSI::DSIConnSettingRequestMap settings;
    settings[DSN_STR] = Variant(dataSource);
    // A null name leaves the key out, while an empty one is still passed on as a UID with an empty
    // value. The password is treated alike.
    if (!userName.IsNull())
    {
        settings[tolva_wstring("UID")] = Variant(userName);
    }
    if (!authentication.IsNull())
    {
        settings[tolva_wstring("PWD")] = Variant(authentication);
    }
    // Connect takes the settings by a reference it may change, so what the user gave is copied
    // beforehand.
    const DSI::DSIConnSettingRequestMap userInput(settings);
    // SQLConnect has no output string, hence the null buffer and zero length.
    return Connect(in_connection, settings, userInput, false, nullptr, 0, nullptr);
}

SQLRETURN ConnectionState::SQLDriverConnectW(Connection& in_connection, SQLHWND in_windowHandle,
                                             SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                             SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                             SQLSMALLINT* out_stringLength2, SQLUSMALLINT in_driverCompletion)
{
    if (2 != GetStateNumber())
    {
        Refuse(DIAG_CONN_NAME_IN_USE, "ConnAlreadyEst");
    }
    // Only a null pointer is rejected here; an empty string goes on to the parser.
    if (nullptr == in_connectionString)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidConnStr")));
    }
    DSI::IConnection& connection = *in_connection.GetDSIConnection();
    ConnectSemantics().NotifyConnectionMethod(connection, DSI::ODBCSemantics::SQL_DRIVER_CONNECT);
    // Every completion mode but SQL_DRIVER_NOPROMPT passes true here. Connect itself is not told
    // the mode and works the same for all of them.
    connection.SetAppDialogInfo(SQL_DRIVER_NOPROMPT != in_driverCompletion, in_windowHandle);
    DSI::DSIConnSettingRequestMap settings;
    DSI::DSIConnSettingRequestMap userInput;
    const bool isDriverFirst = ConnectionSettingParser::ParseConnectionString(
        ConnectText(in_connectionString, in_stringLength1), settings, userInput);
    return Connect(in_connection, settings, userInput, isDriverFirst, out_connectionString, in_bufferLength,
                   out_stringLength2);
}

// Common end of both entry points. Missing settings and a failed connection leave as exceptions,
// so the return code has to tell apart only success, truncation and posted errors.
SQLRETURN ConnectionState::Connect(Connection& in_connection, DSI::DSIConnSettingRequestMap& io_settings,
                                   const DSI::DSIConnSettingRequestMap& in_userInput, bool in_isDriverFirst,
                                   SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                   SQLSMALLINT* out_stringLength2)
{
    ODBCConnectionSettingsRequest request(io_settings, in_userInput);
    DSI::IConnection& connection = *in_connection.GetDSIConnection();
    if (CallUpdateConnectionSettings())
    {
        ConnectResponse response;
        connection.UpdateConnectionSettings(request, response.m_map);
        tolva_wstring missing;
        for (const auto& entry : response.m_map)
        {
            // Optional settings in the response are passed over, as are null entries; only
            // required ones stop the connection.
            if ((nullptr != entry.second) && entry.second->IsRequired())
            {
                // The names are gathered so that one error lists them all: UID followed by PWD
                // gives "UID, PWD".
                missing += (missing.IsEmpty() ? tolva_wstring() : tolva_wstring(", ")) + entry.first;
            }
        }
        if (!missing.IsEmpty())
        {
            TOLVA_THROW(ErrorException(DIAG_CLIENT_CANT_CONNECT, ODBC_ERROR, tolva_wstring("UnableToEstConn"),
                                       std::vector<tolva_wstring>{missing}, -1, -1));
        }
    }
    // Values that hold a special character are braced, so the string
    // parses back to the same settings.
    DSI::DSIConnSettingRequestMap written;
    for (const auto& setting : io_settings)
    {
        // The formatted values go into a map of their own, because the request was built from
        // io_settings and should keep the plain ones.
        written[setting.first] = Variant(ConnectionSettingParser::FormatAttrValue(setting.second.GetWStringValue()));
    }
    const tolva_wstring result = ConnectionSettingParser::BuildConnectionString(written, in_isDriverFirst);
    bool truncated = false;
    // This comes before connecting, so the application's buffer is filled even if
    // CompleteConnection then throws.
    TolvaWStringHelper::ExtractWStringForODBCReturnValue(result, true, out_connectionString, in_bufferLength,
                                                         out_stringLength2, nullptr, &truncated);
    // The connection receives the full string, whatever was cut off in the application's buffer.
    in_connection.CompleteConnection(request, result, in_userInput);
    SQLRETURN code = SQL_SUCCESS;
    if (truncated)
    {
        in_connection.GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR,
                                                   tolva_wstring("StrRightTruncWarn"), -1, -1);
        code = SQL_SUCCESS_WITH_INFO;
    }
    // A posted error outranks truncation: both together give SQL_ERROR, truncation alone gives
    // SQL_SUCCESS_WITH_INFO.
    return in_connection.GetDiagManager().HasError() ? static_cast<SQLRETURN>(SQL_ERROR) : code;
}

} // namespace ODBC
} // namespace Tolva
