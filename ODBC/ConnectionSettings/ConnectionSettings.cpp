// The settings of one connection attempt: the application's keys first.
#include "ODBC/ConnectionSettings/ConnectionSettings.h"

#include "DSI/IConnection.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/ConnectionSettings/ODBCIniReader.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "Support/ConnectionSettingParser.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

namespace {

const char* const SETTINGS_NS = "Tolva::ODBC";
const char* const SETTINGS_CLASS = "ConnectionSettings";
const tolva_wstring SETTINGS_UID("UID");
const tolva_wstring SETTINGS_PWD("PWD");
// Names the section to read and also marks it in LoadFromOdbcIni, where it is exempt from the
// handling of sensitive keys.
const tolva_wstring SETTINGS_ODBC_SECTION("ODBC");

// Looks the semantics up again on each call and keeps no copy. The driver object is dereferenced
// without a test, so it must exist before any settings are built.
DSI::ODBCSemantics& SettingsSemantics()
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    TOLVA_ASSERT_AS(nullptr != semantics, "!m_odbcSemantics.IsNull()");
    return *semantics;
}

} // namespace

tolva_wstring::CaseInsensitiveBehaviour GetComparatorForConnStrings(DSI::IConnection& in_connection)
{
    return SettingsSemantics().GetCaseInsensitiveBehaviourForConnSettings(in_connection);
}

// The other constructors all end up here. m_behaviour has to be initialised before the maps, since
// Comparator() reads it to build each of them; the declaration order in the class guarantees this
// and must not be changed.
ConnectionSettings::ConnectionSettings(Connection& in_connection, tolva_wstring::CaseInsensitiveBehaviour in_behaviour,
                                       bool in_usesDriverKeyword)
    : m_connection(in_connection),
      m_behaviour(in_behaviour),
      m_masterSettings(Comparator()),
      m_requiredUnknownSettings(Comparator()),
      m_optionalUnknownSettings(Comparator()),
      m_userInputSettings(Comparator()),
      m_odbcSectionSettings(Comparator()),
      m_isSettingClear(true),
      m_usesDriverKeyword(in_usesDriverKeyword)
{
}

// The data store connection must already exist, because it is asked for the case rule. The true
// for the driver keyword is provisional: LoadSettings and CopyFrom both replace it.
ConnectionSettings::ConnectionSettings(Connection& in_connection)
    : ConnectionSettings(in_connection, GetComparatorForConnStrings(*in_connection.GetDSIConnection()), true)
{
}

// The object counts as constructed once the delegated constructor returns, so the destructor still
// runs if LoadSettings throws.
ConnectionSettings::ConnectionSettings(const tolva_wstring& in_connectionString, Connection& in_connection)
    : ConnectionSettings(in_connection)
{
    LoadSettings(in_connectionString);
}

// Each given value goes into both m_masterSettings, which is what the data store sees, and
// m_userInputSettings, from which the output string is built. Keys are compared by the default
// rule here, not by that of the driver's semantics, and the false makes DSN the keyword of the
// output.
ConnectionSettings::ConnectionSettings(const tolva_wstring& in_dsn, const tolva_wstring& in_uid,
                                       const tolva_wstring& in_pwd, Connection& in_connection)
    : ConnectionSettings(in_connection, tolva_wstring::CIB_DEFAULT, false)
{
    m_masterSettings[DSN_STR] = Variant(in_dsn);
    m_userInputSettings[DSN_STR] = Variant(in_dsn);
    LogSetting("ConnectionSettings", "DSN = \"%s\"", tolva_wstring(), DSN_STR, in_dsn);
    bool uidAsNull = false;
    bool pwdAsNull = false;
    // The semantics decide whether an empty user name or password counts as absent. With uidAsNull
    // true, an empty in_uid adds no key and a UID from odbc.ini can fill the gap; with false, the
    // empty value is stored and keeps the odbc.ini value out.
    SettingsSemantics().SQLConnectEmptyStringAsNull(uidAsNull, pwdAsNull);
    if (!in_uid.IsNull() && !(uidAsNull && in_uid.IsEmpty()))
    {
        m_masterSettings[SETTINGS_UID] = Variant(in_uid);
        m_userInputSettings[SETTINGS_UID] = Variant(in_uid);
        const tolva_wstring shown = GetDSIConnection().IsSensitiveAttribute(SETTINGS_UID) ? tolva_wstring("*****")
                                                                                           : in_uid;
        TOLVA_LOG_AND_TR4CE(m_connection.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, SETTINGS_NS, SETTINGS_CLASS,
                            "ConnectionSettings", "UID = \"%s\"", shown.GetAsUTF8().c_str());
    }
    if (!in_pwd.IsNull() && !(pwdAsNull && in_pwd.IsEmpty()))
    {
        m_masterSettings[SETTINGS_PWD] = Variant(in_pwd);
        m_userInputSettings[SETTINGS_PWD] = Variant(in_pwd);
        // Records that a password was given, without its value.
        TOLVA_LOG_AND_TR4CE(m_connection.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, SETTINGS_NS, SETTINGS_CLASS,
                            "ConnectionSettings", "PWD specified.");
    }
    // Must follow the assignments above: the section is merged without overwriting, so whatever
    // the application passed is already in place and wins.
    InitializeFromDSN(in_dsn);
    LoadODBCSettings();
    m_isSettingClear = false;
}

ConnectionSettings::~ConnectionSettings()
{
    ClearAllSettings();
}

// Built from m_behaviour each time, so temporary maps find keys by the same case rule as the
// members they are merged into.
tolva_wstring::CaseInsensitiveComparator ConnectionSettings::Comparator() const
{
    return tolva_wstring::CaseInsensitiveComparator(m_behaviour);
}

// The pointer is not tested; the connection must have its data store connection by the time this
// is called.
DSI::IConnection& ConnectionSettings::GetDSIConnection() const
{
    return *m_connection.GetDSIConnection();
}

// Shared by Clone and the assignment, so a new member has to be added here to be carried over.
// m_connection is a reference and stays bound to the target's own connection.
void ConnectionSettings::CopyFrom(const ConnectionSettings& in_other)
{
    m_behaviour = in_other.m_behaviour;
    m_masterSettings = in_other.m_masterSettings;
    m_requiredUnknownSettings = in_other.m_requiredUnknownSettings;
    m_optionalUnknownSettings = in_other.m_optionalUnknownSettings;
    m_userInputSettings = in_other.m_userInputSettings;
    m_odbcSectionSettings = in_other.m_odbcSectionSettings;
    m_isSettingClear = in_other.m_isSettingClear;
    m_usesDriverKeyword = in_other.m_usesDriverKeyword;
}

ConnectionSettings& ConnectionSettings::operator=(const ConnectionSettings& in_other)
{
    // Without this test, assigning an object to itself would clear the very maps about to be
    // copied.
    if (this != &in_other)
    {
        ClearAllSettings();
        CopyFrom(in_other);
    }
    return *this;
}

// The copy constructor is deleted, so an empty object is made for the same connection and then
// filled. The caller owns the result.
AutoPtr<ConnectionSettings> ConnectionSettings::Clone() const
{
    AutoPtr<ConnectionSettings> copy(new ConnectionSettings(m_connection));
    copy->CopyFrom(*this);
    return copy;
}

// With a null in_prefix the format receives the name and the value; otherwise the prefix comes
// first, as in "%s setting: \"%s\" = \"%s\"" with section, name and value.
void ConnectionSettings::LogSetting(const char* in_function, const char* in_format, const tolva_wstring& in_prefix,
                                    const tolva_wstring& in_name, const tolva_wstring& in_value) const
{
    ILogger* log = m_connection.GetLog();
    // Leaves early so that the attribute check and the UTF-8 conversions cost nothing when logging
    // is off.
    if (!Impl::WillLogOrTr4ce(log, LOG_INFO))
    {
        return;
    }
    const tolva_wstring shown = GetDSIConnection().IsSensitiveAttribute(in_name) ? tolva_wstring("***") : in_value;
    if (in_prefix.IsNull())
    {
        TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, SETTINGS_NS, SETTINGS_CLASS, in_function,
                            in_format, in_name.GetAsUTF8().c_str(), shown.GetAsUTF8().c_str());
    }
    else
    {
        TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, SETTINGS_NS, SETTINGS_CLASS, in_function,
                            in_format, in_prefix.GetAsUTF8().c_str(), in_name.GetAsUTF8().c_str(),
                            shown.GetAsUTF8().c_str());
    }
}

void ConnectionSettings::LogMasterSettings(const char* in_function, const char* in_format) const
{
    for (const auto& setting : m_masterSettings)
    {
        LogSetting(in_function, in_format, tolva_wstring(), setting.first, setting.second.GetWStringValue());
    }
}

// Takes the string's keys first and then fills the gaps from odbc.ini. With "DSN=Sales;UID=a" and
// a section Sales holding UID=b and Host=h, m_masterSettings ends with DSN=Sales, UID=a and
// Host=h, while m_userInputSettings holds just DSN and UID.
void ConnectionSettings::LoadSettings(const tolva_wstring& in_connectionString)
{
    ClearAllSettings();
    m_usesDriverKeyword =
        ConnectionSettingParser::ParseConnectionString(in_connectionString, m_masterSettings, m_userInputSettings);
    LogMasterSettings("LoadSettings", "ConnString setting: \"%s\" = \"%s\"");
    // A string that uses DRIVER names no data source, so no data source section is read for it.
    if (!m_usesDriverKeyword)
    {
        const auto dsn = m_masterSettings.find(DSN_STR);
        if (m_masterSettings.end() == dsn)
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidConnStr")));
        }
        InitializeFromDSN(dsn->second.GetWStringValue());
    }
    LoadODBCSettings();
    // Set last, so an exception from any step above leaves the flag saying that nothing is loaded.
    m_isSettingClear = false;
}

void ConnectionSettings::InitializeFromDSN(const tolva_wstring& in_dsn)
{
    LoadDSNSettings(in_dsn);
    LogMasterSettings("InitializeFromDSN", "Master setting: \"%s\" = \"%s\"");
}

// Reads into a temporary map first, so that the merge can decide key by key and leave those
// already present alone.
void ConnectionSettings::LoadDSNSettings(const tolva_wstring& in_dsn)
{
    DSI::DSIConnSettingRequestMap section(Comparator());
    LoadFromOdbcIni(in_dsn, section);
    MergeMapContents(section, false);
}

// These settings stay out of m_masterSettings and are handed to the data store as a separate map.
void ConnectionSettings::LoadODBCSettings()
{
    LoadFromOdbcIni(SETTINGS_ODBC_SECTION, m_odbcSectionSettings);
}

// Reads one section, then lets the driver's semantics work on the value of each sensitive key. The
// map is changed in place, so callers receive the processed values.
void ConnectionSettings::LoadFromOdbcIni(const tolva_wstring& in_section, DSI::DSIConnSettingRequestMap& out_settings)
{
    ODBCIniReader::GetKeyValuePairs(ODBCIniReader::ODBC_INI, in_section, out_settings, m_connection.GetLog());
    for (const auto& setting : out_settings)
    {
        // Logged before the sensitive values are processed; LogSetting masks them by key name.
        LogSetting("LoadFromOdbcIni", "%s setting: \"%s\" = \"%s\"", in_section, setting.first,
                   setting.second.GetWStringValue());
    }
    if (in_section.IsEqual(SETTINGS_ODBC_SECTION, false))
    {
        return;
    }
    DSI::IConnection& connection = GetDSIConnection();
    for (auto& setting : out_settings)
    {
        if (!connection.IsSensitiveAttribute(setting.first))
        {
            continue;
        }
        tolva_wstring value = setting.second.GetWStringValue();
        // The value goes through a local variable and is stored back only on success. A failure is
        // logged with the key name and passed on, which stops the whole load.
        try
        {
            SettingsSemantics().GetSensitiveKeyValue(connection, setting.first, value, m_odbcSectionSettings);
        }
        catch (const ErrorException&)
        {
            TOLVA_LOG_AND_TR4CE(m_connection.GetLog(), Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, SETTINGS_NS,
                                SETTINGS_CLASS, "LoadFromOdbcIni", "Sensitive key handling failed for key \"%s\".",
                                setting.first.GetAsUTF8().c_str());
            TOLVA_RETHROW;
        }
        setting.second = Variant(value);
    }
}

// Changes m_masterSettings alone, so keys from odbc.ini do not show up in the output connection
// string. If UID=a is present and UID=b comes in, the result is b with in_overwrite and a without
// it.
void ConnectionSettings::MergeMapContents(const DSI::DSIConnSettingRequestMap& in_settings, bool in_overwrite)
{
    for (const auto& setting : in_settings)
    {
        if (in_overwrite)
        {
            m_masterSettings[setting.first] = setting.second;
        }
        else
        {
            // Inserting does nothing when the key exists, which gives the application's keys their
            // precedence.
            m_masterSettings.insert(setting);
        }
    }
}

ODBCConnectionSettingsRequest ConnectionSettings::GetConnectionSettingRequest()
{
    // Compares by the default case rule, whichever rule the maps themselves use. The names tell
    // the data store side which settings the application typed.
    ConnectionSettingNameSet names{tolva_wstring::CaseInsensitiveComparator(tolva_wstring::CIB_DEFAULT)};
    for (const auto& setting : m_userInputSettings)
    {
        names.insert(setting.first);
    }
    return ODBCConnectionSettingsRequest(m_masterSettings, m_odbcSectionSettings, names);
}

tolva_wstring ConnectionSettings::GetResultConnectionString()
{
    if (!m_requiredUnknownSettings.empty())
    {
        // A connection string without a required setting would be incomplete, so none is returned.
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr"), -1, -1));
    }
    // The data store gets its turn at the map before the string is built from it.
    GetDSIConnection().UpdateResultConnectionString(m_userInputSettings);
    return ConnectionSettingParser::BuildConnectionString(m_userInputSettings, m_usesDriverKeyword);
}

// The return value tells the caller which kind of string it got. The choice rests on the required
// settings alone; missing optional ones do not prevent the whole string.
bool ConnectionSettings::GetResultConnectionString(bool& out_truncated, SQLWCHAR* out_string,
                                                   SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length)
{
    if (m_requiredUnknownSettings.empty())
    {
        RetrieveWholeConnectionString(out_string, in_bufferLength, out_length, out_truncated);
        return true;
    }
    RetrieveUnknownsAsConnectionString(out_string, in_bufferLength, out_length, out_truncated);
    return false;
}

// Does not check for missing required settings itself; GetResultConnectionString does so before
// calling.
void ConnectionSettings::RetrieveWholeConnectionString(SQLWCHAR* out_string, SQLSMALLINT in_bufferLength,
                                                       SQLSMALLINT* out_length, bool& out_truncated)
{
    out_truncated = false;
    GetDSIConnection().UpdateResultConnectionString(m_userInputSettings);
    const tolva_wstring text = ConnectionSettingParser::BuildConnectionString(m_userInputSettings, m_usesDriverKeyword);
    TolvaWStringHelper::ExtractWStringForODBCReturnValue(text, true, out_string, in_bufferLength, out_length, nullptr,
                                                         &out_truncated);
}

void ConnectionSettings::RetrieveUnknownsAsConnectionString(SQLWCHAR* out_string, SQLSMALLINT in_bufferLength,
                                                            SQLSMALLINT* out_length, bool& out_truncated)
{
    out_truncated = false;
    // With nothing to ask for, out_string and out_length are left untouched.
    if (m_requiredUnknownSettings.empty() && m_optionalUnknownSettings.empty())
    {
        return;
    }
    // Required settings come before optional ones in the browse string.
    const tolva_wstring text = ConnectionSettingParser::BuildConnectionString(m_requiredUnknownSettings) +
                               ConnectionSettingParser::BuildConnectionString(m_optionalUnknownSettings);
    TolvaWStringHelper::ExtractWStringForODBCReturnValue(text, true, out_string, in_bufferLength, out_length, nullptr,
                                                         &out_truncated);
}

// m_behaviour and m_usesDriverKeyword keep their values; LoadSettings sets the keyword flag again
// after parsing.
void ConnectionSettings::ClearAllSettings()
{
    ClearRequiredAndOptionalSettings();
    m_masterSettings.clear();
    m_userInputSettings.clear();
    m_odbcSectionSettings.clear();
    m_isSettingClear = true;
}

// Used on its own when a new answer from the data store replaces the previous one, and when the
// credentials are removed.
void ConnectionSettings::ClearRequiredAndOptionalSettings()
{
    m_requiredUnknownSettings.clear();
    m_optionalUnknownSettings.clear();
}

} // namespace ODBC
} // namespace Tolva
