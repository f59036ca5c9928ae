// The connection's life: construction, its log, its fixed properties, its
// custom property and the statements it makes.
#include "DataStore/Core/MDConnection.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIPropertyUtilities.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDConnectionKeys.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Core/MDStatement.h"
#include "DriverSupport/Logger/DSLogger.h"
#include "DriverSupport/Logger/DSLoggerFactory.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/AttributeData.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Tolva {
namespace DocODBC {

using Support::AttributeData;
using Support::tolva_wstring;

namespace {

const char* const CONNECTION_CLASS = "MDConnection";

// Connections are numbered in the order their logs are first used, across
// the whole process.
tolva_uint64 s_connectionLogCounter = 0;
// Guards the counter and the creation of a log, so that no two connections take the same number.
const Support::CriticalSection s_connectionLogLock;

} // namespace

// m_settings still holds its defaults here, so the compression property starts from the default
// and HandleConnect sets it again once the key is read.
MDConnection::MDConnection(DSI::IEnvironment* in_environment, Support::ICredentials* in_credentials)
    : DriverSupport::DSCommonConnection(in_environment), m_credentials(in_credentials), m_loadMetadata(true)
{
    MD_LOG_ENTRANCE(GetLog(), CONNECTION_CLASS, "MDConnection");
    SetConnectionPropertyValues();
    m_selfAttribute = AttributeData::MakeNewPointerAttributeData(this);
}

MDConnection::~MDConnection()
{
    m_client.Clear();
    m_selfAttribute.Clear();
}

Support::ILogger* MDConnection::GetLog()
{
    if (m_log.IsNull())
    {
        Support::CriticalSectionLock lock(s_connectionLogLock);
        // Another thread may have made the log while this one waited for the lock. Without this
        // second test the log would be replaced and a number used up.
        if (m_log.IsNull())
        {
            const tolva_uint64 number = s_connectionLogCounter++;
            m_log = DriverSupport::DSLoggerFactory::CreateLogger(
                DriverSupport::DSProductHelper::GetStandardizedConnectionLogFileName(number));
        }
    }
    return m_log.Get();
}

// Unlike GetLog, this does not create the log: it gives null until GetLog has run once.
DriverSupport::DSLogger* MDConnection::GetDSLogger()
{
    return m_log.Get();
}

DSI::IStatement* MDConnection::CreateStatement()
{
    MD_LOG_ENTRANCE(GetLog(), CONNECTION_CLASS, "CreateStatement");
    return new MDStatement(this, &m_settings);
}

// This method, GetCustomPropertyType and IsCustomProperty have to agree on the keys they know; a
// new custom key needs a branch in all three. The attribute returned stays owned by the
// connection, and other keys go to the base class.
AttributeData* MDConnection::GetCustomProperty(tolva_int32 in_key)
{
    if (MD_CONN_SELF_PROPERTY == in_key)
    {
        return m_selfAttribute.Get();
    }
    return DriverSupport::DSCommonConnection::GetCustomProperty(in_key);
}

Support::AttributeType MDConnection::GetCustomPropertyType(tolva_int32 in_key)
{
    if (MD_CONN_SELF_PROPERTY == in_key)
    {
        return Support::ATTR_POINTER;
    }
    return DriverSupport::DSCommonConnection::GetCustomPropertyType(in_key);
}

bool MDConnection::IsCustomProperty(tolva_int32 in_key)
{
    return (MD_CONN_SELF_PROPERTY == in_key) || DriverSupport::DSCommonConnection::IsCustomProperty(in_key);
}

bool MDConnection::IsSensitiveAttribute(const tolva_wstring& in_key)
{
    // The key file's pass phrase is as secret as the password.
    return in_key.IsEqual(tolva_wstring("sslPEMKeyPwd"), false) ||
           in_key.IsEqual(tolva_wstring("ENCRYPTED_sslPEMKeyPwd"), false) ||
           DriverSupport::DSCommonConnection::IsSensitiveAttribute(in_key);
}

// Makes a new object on each call, which the caller owns; HandleConnect holds it in an AutoPtr.
// The settings passed in play no part, so each call gives the same aliases.
DriverSupport::DSConnectionSettingProperties*
MDConnection::GetConnectionSettingProperties(const DriverSupport::DSSettingsMap&)
{
    DriverSupport::DSConnectionSettingProperties* props = new DriverSupport::DSConnectionSettingProperties();
    props->m_aliasKeys = CONNECTION_KEY_ALIASES_MAP;
    return props;
}

// Runs from the constructor and again on a reset, so it may set only what holds in both cases.
// What a connect finds out, such as the server's name and version, is set by HandleConnect and is
// left alone here.
void MDConnection::SetConnectionPropertyValues()
{
    DSI::DSIPropertyUtilities::SetReadOnly(this, false);
    DSI::DSIPropertyUtilities::SetSchemaSupport(this, false);
    SetProperty(DSI::DSI_CONN_DBMS_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring("MongoDB")));
    SetProperty(DSI::DSI_CONN_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(4));
    SetProperty(DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(4));
    // Follows the current settings: on a reset of an open connection this is the value read at
    // connect, not the default.
    SetProperty(DSI::DSI_CONN_SHOULD_COMPRESS,
                AttributeData::MakeNewUInt16AttributeData(m_settings.m_enableTempTableCompression ? 1 : 0));
}

// The settings and the client are kept; only the fixed properties are put back, in case they were
// changed since.
void MDConnection::HandleDoReset()
{
    MD_LOG_ENTRANCE(GetLog(), CONNECTION_CLASS, "HandleDoReset");
    SetConnectionPropertyValues();
}

} // namespace DocODBC
} // namespace Tolva
