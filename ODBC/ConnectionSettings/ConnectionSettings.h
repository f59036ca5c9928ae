// The settings of one connection attempt: the application's keys first,
// then those of the data source's odbc.ini section it did not give; the
// section "ODBC" kept apart. It negotiates with the data store what is still
// missing and builds the output strings: the whole connection string, made
// only of what the application typed and what the data store decided, and
// the browse-connect string of what is still asked for.
#pragma once

#include "DSI/DSITypes.h"
#include "ODBC/ConnectionSettings/ODBCConnectionSettingsRequest.h"
#include "Support/AutoPtr.h"
#include "Support/ConnectionSetting.h"

#include <sqltypes.h>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace ODBC {

class Connection;

class ConnectionSettings
{
public:
    // Empty, for Clone.
    explicit ConnectionSettings(Connection& in_connection);
    // A connection string (SQLDriverConnect and the first SQLBrowseConnect).
    ConnectionSettings(const tolva_wstring& in_connectionString, Connection& in_connection);
    // SQLConnect; a null user name or password adds no key.
    ConnectionSettings(const tolva_wstring& in_dsn, const tolva_wstring& in_uid, const tolva_wstring& in_pwd,
                       Connection& in_connection);
    ~ConnectionSettings();

    ConnectionSettings& operator=(const ConnectionSettings& in_other);
    AutoPtr<ConnectionSettings> Clone() const;

    // Replaces every setting by those of the string and the odbc.ini
    // sections it names; "InvalidConnStr" without DSN or a leading DRIVER.
    void LoadSettings(const tolva_wstring& in_connectionString);
    void InitializeFromDSN(const tolva_wstring& in_dsn);
    void LoadDSNSettings(const tolva_wstring& in_dsn);
    void LoadODBCSettings();
    void LoadFromOdbcIni(const tolva_wstring& in_section, DSI::DSIConnSettingRequestMap& out_settings);
    // Without in_overwrite, keys already here keep their values.
    void MergeMapContents(const DSI::DSIConnSettingRequestMap& in_settings, bool in_overwrite);

    // Refers to this object's maps: it must not outlive them.
    ODBCConnectionSettingsRequest GetConnectionSettingRequest();

    // "GenErr" while a required setting is missing.
    tolva_wstring GetResultConnectionString();
    // The whole string (true) or, while a required setting is missing, the
    // browse string (false).
    bool GetResultConnectionString(bool& out_truncated, SQLWCHAR* out_string, SQLSMALLINT in_bufferLength,
                                   SQLSMALLINT* out_length);
    void RetrieveWholeConnectionString(SQLWCHAR* out_string, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length,
                                       bool& out_truncated);
    void RetrieveUnknownsAsConnectionString(SQLWCHAR* out_string, SQLSMALLINT in_bufferLength,
                                            SQLSMALLINT* out_length, bool& out_truncated);

    bool IsRequiredUnknownSettingsEmpty() const { return m_requiredUnknownSettings.empty(); }
    bool IsSettingClear() const { return m_isSettingClear; }
    DSI::DSIConnSettingRequestMap& RetrieveAllSettings() { return m_masterSettings; }
    // As the application wrote them.
    const DSI::DSIConnSettingRequestMap& GetUserInputSettings() const { return m_userInputSettings; }
    void ClearAllSettings();
    void ClearRequiredAndOptionalSettings();

    // The negotiation with the data store.
    void MergeMapContents(const ODBCConnectionSettingsRequest& in_request);
    // Takes in an answer and deletes its settings.
    void MergeMapContents(DSI::DSIConnSettingResponseMap& io_response);
    void UpdateSettings(Connection* in_connection);
    // SQL_NO_DATA when the user cancelled.
    SQLRETURN UpdateSettingsWithDialog(Connection* in_connection, SQLHWND in_windowHandle,
                                       SQLUSMALLINT in_driverCompletion);
    bool CheckRequestCSMap(Connection* in_connection, const DSI::DSIConnSettingRequestMap& in_settings);
    // False, nothing changed, when the keys do not answer what was asked.
    bool AddAdditionalSettings(Connection* in_connection, const tolva_wstring& in_connectionString);
    void RemoveExceptDSNOrDriver();
    void RemoveUidPwdSettings();
    // "{[a] [b]}"; at least one required setting must be missing.
    tolva_wstring GetMissingRequiredSettingsAsString() const;
    // The same of the missing credentials only; empty when none.
    tolva_wstring GetMissingCredentialsAsString(Connection& in_connection) const;

private:
    ConnectionSettings(const ConnectionSettings&) = delete;
    ConnectionSettings(Connection& in_connection, tolva_wstring::CaseInsensitiveBehaviour in_behaviour,
                       bool in_usesDriverKeyword);

    void CopyFrom(const ConnectionSettings& in_other);
    // "***" in place of a sensitive value.
    void LogSetting(const char* in_function, const char* in_format, const tolva_wstring& in_prefix,
                    const tolva_wstring& in_name, const tolva_wstring& in_value) const;
    void LogMasterSettings(const char* in_function, const char* in_format) const;
    DSI::IConnection& GetDSIConnection() const;
    tolva_wstring::CaseInsensitiveComparator Comparator() const;
    static tolva_wstring ListNames(const ResponseMap& in_settings, DSI::IConnection* in_credentialsOf);

    Connection& m_connection;
    tolva_wstring::CaseInsensitiveBehaviour m_behaviour;
    DSI::DSIConnSettingRequestMap m_masterSettings;
    ResponseMap m_requiredUnknownSettings;
    ResponseMap m_optionalUnknownSettings;
    DSI::DSIConnSettingRequestMap m_userInputSettings;
    DSI::DSIConnSettingRequestMap m_odbcSectionSettings;
    bool m_isSettingClear;
    bool m_usesDriverKeyword;
};

// The case rule of the driver's semantics for this data store connection.
tolva_wstring::CaseInsensitiveBehaviour GetComparatorForConnStrings(DSI::IConnection& in_connection);

} // namespace ODBC
} // namespace Tolva
