// The base of a data store's DSI connection built on this library.
#include "DriverSupport/Core/DSCommonConnection.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIDriverSingleton.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Logger/DSLogger.h"
#include "DriverSupport/Logger/DSLoggerFactory.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DriverSupport {

namespace {

// Drives a connection's life around hooks that a data store fills in. Connect runs the fixed
// sequence: settings are read into the name-length texts and the ignore-transactions flag,
// HandleConnect does the real work, and the lengths are then published as connection properties.
// Those members outlive Connect, so DoReset can publish the lengths again without rereading
// settings, and the transaction methods can consult the flag on each call. Browse-connect takes a
// separate path that only checks the keys and stores nothing.
const char* const COMMON_CONNECTION_CLASS = "DSCommonConnection";

void SetNameLengthProperty(DSI::DSIConnection& io_connection, DSI::DSIConnPropertyKey in_key,
                           const tolva_wstring& in_field)
{
    // A null field means no valid length was configured, so the property keeps the value it
    // already has.
    if (!in_field.IsNull())
    {
        // The text was already converted once in ReadNameLength before it was stored, so this
        // second conversion works on accepted input.
        io_connection.SetProperty(in_key, AttributeData::MakeNewUInt16AttributeData(
                                              NumberConverter::ConvertWStringToUInt16(in_field, true)));
    }
}

} // namespace

// Transactions are passed to the DSI base until a connect reads IgnoreTransactions as true.
DSCommonConnection::DSCommonConnection(DSI::IEnvironment* in_environment)
    : DSI::DSIConnection(in_environment, true), m_isTransactionIgnored(false)
{
    DS_LOG_ENTRANCE(DSI::DSIDriverSingleton::GetDriverLog(), COMMON_CONNECTION_CLASS, "DSCommonConnection");
}

DSCommonConnection::~DSCommonConnection()
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "~DSCommonConnection");
}

// The setting readers take the log by reference while GetLog returns a pointer, so the pointer is
// asserted here, in one place, before it is dereferenced.
ILogger& DSCommonConnection::ConnectionLog()
{
    ILogger* log = GetLog();
    TOLVA_ASSERT(log);
    return *log;
}

// With the flag set, this returns normally without telling the DSI base, so the caller sees
// success and no transaction is started there. Commit and Rollback test the same member, which
// keeps the three consistent. They read the member directly, so overriding IsTransactionIgnored
// does not change them.
void DSCommonConnection::BeginTransaction()
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "BeginTransaction");
    if (!m_isTransactionIgnored)
    {
        DSI::DSIConnection::BeginTransaction();
    }
}

void DSCommonConnection::Commit()
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "Commit");
    if (!m_isTransactionIgnored)
    {
        DSI::DSIConnection::Commit();
    }
}

void DSCommonConnection::Rollback()
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "Rollback");
    if (!m_isTransactionIgnored)
    {
        DSI::DSIConnection::Rollback();
    }
}

// The order matters: each step depends on what the earlier ones prepared, and an exception from
// any of them ends the connect before the later ones run.
void DSCommonConnection::Connect(const DSI::ConnectionSettingsRequest& in_request)
{
    const DSSettingsMap& settings = in_request.GetSettings();
    DSLogger* logger = GetDSLogger();
    // Logging is reconfigured before the first log call, so the entry for Connect already follows
    // the new configuration. It sees the request's own settings, because the file DSN has not been
    // read yet.
    if (nullptr != logger)
    {
        logger->UpdateLoggingConfigs(settings);
    }
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "Connect");
    // The AutoPtr owns the record for the rest of the connect. It is created before the file DSN
    // is read because finding the file DSN keys already needs its aliases.
    const AutoPtr<DSConnectionSettingProperties> props(GetConnectionSettingProperties(settings));
    // Takes the request map's comparator so that both maps compare keys by the same rule. It must
    // stay alive as long as the reference below, which may refer to it.
    DSSettingsMap fileSettings(settings.key_comp());
    const DSSettingsMap& effective = ReadSettingsValuesFromFileDSN(settings, *props, fileSettings);
    // Runs ahead of HandleConnect, so a test request fails without the data store being contacted.
    TestConfigValue(effective, *props);
    ReadMaxCatalogNameLen(effective, *props);
    ReadMaxColumnNameLen(effective, *props);
    ReadMaxSchemaNameLen(effective, *props);
    ReadMaxTableNameLen(effective, *props);
    ReadIgnoreTransactions(effective, *props);
    // The length fields and the transaction flag are filled by now, so the data store may rely on
    // IsTransactionIgnored here.
    HandleConnect(effective);
    // Comes after HandleConnect so that a configured length replaces one the data store set while
    // connecting.
    SetIdentiferMaxNameLenProperies();
}

// Either list is enough to make a key sensitive. TestConfigValue asks through this virtual method,
// so keys added by an override are also withheld there.
bool DSCommonConnection::IsSensitiveAttribute(const tolva_wstring& in_key)
{
    return DSConnectionUtils::IsSettingToBlur(in_key) || DSI::DSIConnection::IsSensitiveAttribute(in_key);
}

// Works on the request's settings as they are, without the file DSN overlay that Connect applies.
// The data store's hook runs last and receives a response that already holds the common entries.
void DSCommonConnection::UpdateConnectionSettings(const DSI::ConnectionSettingsRequest& in_request,
                                                  DSResponseMap& io_response)
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "UpdateConnectionSettings");
    const DSSettingsMap& settings = in_request.GetSettings();
    VerifyMaxCatalogNameLen(settings, io_response);
    VerifyMaxColumnNameLen(settings, io_response);
    VerifyMaxSchemaNameLen(settings, io_response);
    VerifyMaxTableNameLen(settings, io_response);
    VerifyIgnoreTransactions(settings, io_response);
    HandleUpdateConnectionSettings(settings, io_response);
}

void DSCommonConnection::DoReset()
{
    DS_LOG_ENTRANCE(DSI::DSIDriverSingleton::GetDriverLog(), COMMON_CONNECTION_CLASS, "DoReset");
    // The data store resets first; publishing the lengths afterwards restores the configured
    // values over whatever the reset left.
    HandleDoReset();
    SetIdentiferMaxNameLenProperies();
}

bool DSCommonConnection::IsTransactionIgnored()
{
    return m_isTransactionIgnored;
}

// An override may choose aliases and flags from the settings, but must return an object made with
// new, since Connect hands it to an AutoPtr.
DSConnectionSettingProperties* DSCommonConnection::GetConnectionSettingProperties(const DSSettingsMap&)
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "GetConnectionSettingProperties");
    return new DSConnectionSettingProperties();
}

DSLogger* DSCommonConnection::GetDSLogger()
{
    return nullptr;
}

void DSCommonConnection::ReadIgnoreTransactions(const DSSettingsMap& in_settings,
                                                const DSConnectionSettingProperties& in_props)
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "ReadIgnoreTransactions");
    // The key is optional. When it is absent or invalid the flag keeps its present value, which is
    // false on a first connect.
    DSConnectionUtils::ReadBooleanSetting(tolva_wstring("IgnoreTransactions"), in_settings, m_isTransactionIgnored,
                                          false, ConnectionLog(), in_props);
}

// Shared by the four generated readers. The field changes only when the key is present and
// converts to a 16-bit unsigned number; otherwise it keeps its earlier content, and a bad value
// costs a warning, not the connect.
void DSCommonConnection::ReadNameLength(const char* in_key, const char* in_warning, const DSSettingsMap& in_settings,
                                        const DSConnectionSettingProperties& in_props, tolva_wstring& io_field)
{
    tolva_wstring text;
    if (!DSConnectionUtils::ReadSetting(tolva_wstring(in_key), in_settings, text, ConnectionLog(), false, in_props))
    {
        return;
    }
    try
    {
        // Called only for its exception: the number is dropped and the text stored, because a null
        // text can express "not configured" while a number such as 0 could not.
        NumberConverter::ConvertWStringToUInt16(text, true);
        io_field = text;
    }
    catch (const ErrorException& e)
    {
        // The warning is a format string that must hold two %s, first for the value and then for
        // the error text.
        DS_LOG_WARNING(GetLog(), COMMON_CONNECTION_CLASS, "ReadNameLength", in_warning, text.GetAsUTF8().c_str(),
                       DSLoggerFactory::GetErrorMessageEnUS(e).GetAsUTF8().c_str());
    }
}

// Generates one virtual method per length, so a data store can override each on its own. #Name
// turns the method name into the text of the log entry.
#define DS_NAME_LENGTH_READER(Name, Key, Warning, Field)                                                         \
    void DSCommonConnection::Name(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_props) \
    {                                                                                                            \
        DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, #Name);                                               \
        ReadNameLength(Key, Warning, in_settings, in_props, Field);                                               \
    }

DS_NAME_LENGTH_READER(ReadMaxCatalogNameLen, "MaxCatalogNameLen", "Invalid max catalog name length value %s. Error: %s",
                      m_maxCatalogNameLen)
DS_NAME_LENGTH_READER(ReadMaxColumnNameLen, "MaxColumnNameLen", "Invalid max column name length value %s. Error: %s",
                      m_maxColumnNameLen)
DS_NAME_LENGTH_READER(ReadMaxSchemaNameLen, "MaxSchemaNameLen", "Invalid max schema name length value %s. Error: %s",
                      m_maxSchemaNameLen)
DS_NAME_LENGTH_READER(ReadMaxTableNameLen, "MaxTableNameLen", "Invalid max table name length value %s. Error: %s",
                      m_maxTableNameLen)

#undef DS_NAME_LENGTH_READER

void DSCommonConnection::SetIdentiferMaxNameLenProperies()
{
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, "SetIdentiferMaxNameLenProperies");
    // With only MaxTableNameLen=64 configured, the table property becomes 64 and the other three
    // calls do nothing.
    SetNameLengthProperty(*this, DSI::DSI_CONN_MAX_CATALOG_NAME_LEN, m_maxCatalogNameLen);
    SetNameLengthProperty(*this, DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN, m_maxSchemaNameLen);
    SetNameLengthProperty(*this, DSI::DSI_CONN_MAX_TABLE_NAME_LEN, m_maxTableNameLen);
    SetNameLengthProperty(*this, DSI::DSI_CONN_MAX_COLUMN_NAME_LEN, m_maxColumnNameLen);
}

#define DS_OPTIONAL_KEY_VERIFIER(Name, Key)                                                                      \
    void DSCommonConnection::Name(const DSSettingsMap& in_settings, DSResponseMap& io_response)                  \
    {                                                                                                            \
        DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, #Name);                                               \
        DSI::DSIConnection::VerifyOptionalSetting(tolva_wstring(Key), in_settings, io_response, true);           \
    }

// Each key must be spelled as in its reader above, or browse-connect would offer a key that
// Connect does not read.
DS_OPTIONAL_KEY_VERIFIER(VerifyIgnoreTransactions, "IgnoreTransactions")
DS_OPTIONAL_KEY_VERIFIER(VerifyMaxCatalogNameLen, "MaxCatalogNameLen")
DS_OPTIONAL_KEY_VERIFIER(VerifyMaxColumnNameLen, "MaxColumnNameLen")
DS_OPTIONAL_KEY_VERIFIER(VerifyMaxSchemaNameLen, "MaxSchemaNameLen")
DS_OPTIONAL_KEY_VERIFIER(VerifyMaxTableNameLen, "MaxTableNameLen")

#undef DS_OPTIONAL_KEY_VERIFIER

void DSCommonConnection::TestConfigValue(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_props)
{
    static const char* const FUNCTION = "TestConfigValue";
    DS_LOG_ENTRANCE(GetLog(), COMMON_CONNECTION_CLASS, FUNCTION);
    tolva_wstring name;
    DSConnectionUtils::ReadSetting(tolva_wstring("ConfigValToTest"), in_settings, name, ConnectionLog(), false,
                                   in_props);
    // The read's result is not used; a value of blanks is trimmed to nothing and ends the test
    // here, letting the connect go on.
    name.Trim();
    if (name.IsEmpty())
    {
        DS_LOG_TRACE(GetLog(), COMMON_CONNECTION_CLASS, FUNCTION, "%s",
                     "An empty string was passed in via the ConfigValToTest configuration. The test will not "
                     "proceed. Please check if this is intended. The ConfigValToTest should only be used for "
                     "testing purposes.");
        return;
    }
    // From here on every path ends in an error, so a connect that names a setting to test does not
    // succeed.
    DS_LOG_WARNING(GetLog(), COMMON_CONNECTION_CLASS, FUNCTION,
                   "The configuration, %s, was passed in via the ConfigValToTest configuration. The ConfigValToTest "
                   "should only be used for testing purposes.",
                   name.GetAsUTF8().c_str());
    // A key whose alias is sensitive would echo the sensitive value.
    bool isSensitive = IsSensitiveAttribute(name);
    const DSAliasMap::const_iterator aliases = in_props.m_aliasKeys.find(name);
    if (in_props.m_aliasKeys.end() != aliases)
    {
        for (const tolva_wstring& alias : aliases->second)
        {
            isSensitive = isSensitive || IsSensitiveAttribute(alias);
        }
    }
    // Decided before the value is read, so the error carries only the name. Naming PWD, for
    // example, ends here.
    if (isSensitive)
    {
        ThrowKey("DSSensitiveConfigUsedInTestError", {name});
    }
    tolva_wstring value;
    // Reads from the effective settings, file DSN included. With ConfigValToTest=MaxTableNameLen
    // and MaxTableNameLen=64, the error carries MaxTableNameLen and 64.
    if (DSConnectionUtils::ReadSetting(name, in_settings, value, ConnectionLog(), false, in_props))
    {
        ThrowKey("DSConfigValTest", {name, value});
    }
    ThrowKey("DSTestConfigNotPassedInError", {name});
}

} // namespace DriverSupport
} // namespace Tolva
