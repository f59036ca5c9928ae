// HTTP proxy settings under the key names a product chooses.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/Proxy/DSHttpProxyProperties.h"
#include "DriverSupport/Proxy/DSHttpProxySettings.h"
#include "DriverSupport/Proxy/Proxy.h"

#include "DSI/DSIConnection.h"

namespace Tolva {
namespace DriverSupport {

// Reads a product's HTTP proxy settings from a settings map, either into a plain record or into a
// shared Proxy, and checks which of those settings a connection needs. The key names come from the
// DSHttpProxyProperties passed in. Each method reads the use-proxy flag first and stops when it is
// false, so the host, port and credential keys matter only to a connection that goes through a
// proxy. The record form has to mark basic authentication itself, while Proxy works that out from
// its user name.
void DSConnectionUtils::ReadHttpProxySettings(DSHttpProxySettings& io_settings, const DSSettingsMap& in_settings,
                                              ILogger& in_logger, const DSHttpProxyProperties& in_props,
                                              const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadHttpProxySettings");
    ReadBooleanSetting(in_props.m_useProxyKey, in_settings, io_settings.m_useProxy, false, in_logger, in_readProps);
    if (!io_settings.m_useProxy)
    {
        return;
    }
    ReadUTF8StringSetting(in_props.m_hostKey, in_settings, io_settings.m_host, true, in_logger, in_readProps);
    ReadPort(in_settings, io_settings.m_port, true, in_logger, in_readProps, in_props.m_portKey);
    ReadUidPwdConnectionSettings(in_settings, io_settings.m_credentials, in_logger, in_props.m_uidPwdProperties,
                                 in_readProps);
    if (!io_settings.m_credentials.m_uid.empty())
    {
        io_settings.m_authType = Proxy::AUTH_BASIC;
    }
}

// Gathers the settings into locals first and builds the Proxy last, so an exception from a reader
// leaves no half-filled object. An empty pointer means that no proxy is to be used, so callers
// must test the result.
std::shared_ptr<Proxy> DSConnectionUtils::ReadHttpProxySettings(const DSSettingsMap& in_settings, ILogger& in_logger,
                                                                const DSHttpProxyProperties& in_props,
                                                                const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadHttpProxySettings");
    // The flag starts from the product's default here, whereas the record form starts from the
    // value already in the record.
    bool useProxy = in_props.m_useProxyDefault;
    ReadBooleanSetting(in_props.m_useProxyKey, in_settings, useProxy, false, in_logger, in_readProps);
    if (!useProxy)
    {
        return std::shared_ptr<Proxy>();
    }
    std::string host;
    ReadUTF8StringSetting(in_props.m_hostKey, in_settings, host, true, in_logger, in_readProps);
    tolva_uint16 port = 0;
    ReadPort(in_settings, port, true, in_logger, in_readProps, in_props.m_portKey);
    DSUidPwdSettings credentials;
    ReadUidPwdConnectionSettings(in_settings, credentials, in_logger, in_props.m_uidPwdProperties, in_readProps);
    std::string ignoreList;
    ReadUTF8StringSetting(in_props.m_ignoreListKey, in_settings, ignoreList, false, in_logger, in_readProps);
    // The host text is parsed by Proxy, so a ":" in it makes its first part the scheme, and the
    // port read above replaces one in the text.
    std::shared_ptr<Proxy> proxy = std::make_shared<Proxy>(host, port, credentials);
    // No constructor takes the ignore list, so it is set afterwards.
    proxy->SetIgnoreList(ignoreList);
    return proxy;
}

void DSConnectionUtils::UpdateHttpProxyConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                                          ILogger& in_logger, const DSHttpProxyProperties& in_props,
                                                          const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "UpdateHttpProxyConnectionSettings");
    // Checked before the flag is tested, so this key is handled even when the proxy is off.
    DSI::DSIConnection::VerifyOptionalSetting(in_props.m_useProxyKey, in_settings, io_response, true);
    bool useProxy = false;
    ReadBooleanSetting(in_props.m_useProxyKey, in_settings, useProxy, false, in_logger, in_readProps);
    if (!useProxy)
    {
        return;
    }
    // Host and port become required only once the flag is true.
    VerifyRequiredSetting(in_props.m_hostKey, in_settings, io_response, in_logger, in_readProps);
    VerifyRequiredSetting(in_props.m_portKey, in_settings, io_response, in_logger, in_readProps);
    UpdateUidPwdConnectionSettings(in_settings, io_response, in_props.m_uidPwdProperties, in_logger,
                                   PlainReadProperties());
}

} // namespace DriverSupport
} // namespace Tolva
