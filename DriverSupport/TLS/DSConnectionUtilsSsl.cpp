// The TLS keys of a connection, read into a DSSSLSettings record and listed
// for browse-connect.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Directory/DSDirectoryUtils.h"
#include "DriverSupport/Proxy/DSHttpProxyProperties.h"
#include "DriverSupport/Proxy/Proxy.h"
#include "DriverSupport/TLS/DSCommonSSLUtils.h"
#include "DriverSupport/TLS/DSSSLProperties.h"
#include "DriverSupport/TLS/DSSSLSettings.h"

#include "DSI/DSIConnection.h"

namespace Tolva {
namespace DriverSupport {

namespace {

// The key names of one TLS configuration: the prefix, and the alias
// prefix when there is one.
class SslKeyNames
{
public:
    // Reads the TLS keys of a connection into a DSSSLSettings record, and reports to
    // browse-connect which of them can or must be supplied. Both paths build key names through
    // this helper from the product's properties, so they follow the same prefix. The reader works
    // in stages: the main switch, the flags, the trust source, the minimum version and last the
    // client certificate, and it returns early where a stage is switched off. The short overloads
    // run the same code with default properties.
    explicit SslKeyNames(const DSSSLProperties& in_props) : m_props(in_props) {}

    tolva_wstring Key(const char* in_name) const { return m_props.m_keyPrefix + tolva_wstring(in_name); }
    tolva_wstring Alias(const char* in_name) const
    {
        // The alias is an empty string when the product has no alias prefix. With a prefix of
        // "P_", "Min_TLS" gives "P_Min_TLS".
        return (nullptr == m_props.m_aliasPrefix) ? tolva_wstring() : *m_props.m_aliasPrefix + tolva_wstring(in_name);
    }

private:
    // Held by reference, so the properties must outlive this object.
    const DSSSLProperties& m_props;
};

const DSSSLProperties& DefaultSslProperties()
{
    // Static, so the returned reference stays valid after the call. These defaults carry no alias
    // prefix and leave two-way TLS unsupported.
    static const DSSSLProperties s_default;
    return s_default;
}

} // namespace

void DSConnectionUtils::ReadSslConnectionSettings(const DSSettingsMap& in_settings, DSSSLSettings& io_settings,
                                                  ILogger& in_logger, const DSSSLProperties& in_props,
                                                  bool in_isSslAlwaysOn,
                                                  const DSConnectionSettingProperties& in_readProps,
                                                  const DSHttpProxyProperties* in_proxyProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadSslConnectionSettings");
    const SslKeyNames names(in_props);
    io_settings.m_logger = &in_logger;
    // Set before the key is read below, so that the product's default stands when the key is
    // absent.
    io_settings.m_allowDetailedSslErrorMessages = in_props.m_allowDetailedSslErrorMessagesDefault;
    if (in_isSslAlwaysOn)
    {
        // The "SSL" key is not consulted here, so a connection string cannot switch TLS off.
        io_settings.m_isSslEnabled = true;
    }
    else
    {
        ReadBooleanSetting(names.Key("SSL"), in_settings, io_settings.m_isSslEnabled, false, in_logger, in_readProps);
        // With TLS off, no further key is read and the remaining fields keep the caller's values.
        if (!io_settings.m_isSslEnabled)
        {
            return;
        }
    }
    // Captures by reference, which is enough because the lambda is used only within this call.
    auto readFlag = [&](const char* in_name, bool& io_field) {
        ReadBooleanSetting(names.Key(in_name), in_settings, io_field, false, in_logger, in_readProps,
                           names.Alias(in_name));
    };
    readFlag("AllowSelfSignedServerCert", io_settings.m_allowSelfSignedServerCert);
    readFlag("AllowHostNameCNMismatch", io_settings.m_allowHostNameCNMismatch);
    readFlag("UseSystemTrustStore", io_settings.m_useSystemTrustStore);
    readFlag("IsSystemTrustStoreAlwaysAllowSelfSigned", io_settings.m_isSystemTrustStoreAlwaysAllowSelfSigned);
    readFlag("AllowInvalidCACert", io_settings.m_allowInvalidCACert);
    readFlag("CheckCertRevocation", io_settings.m_checkCertRevocation);
    // Has a meaning only with revocation checks on; otherwise the field keeps the caller's value.
    if (io_settings.m_checkCertRevocation)
    {
        readFlag("AcceptUndeterminedRevocation", io_settings.m_acceptUndeterminedRevocation);
    }
    readFlag("AllowMissingCRLDistributionPoints", io_settings.m_allowMissingCRLDistributionPoints);
    readFlag("AllowDetailedSSLErrorMessages", io_settings.m_allowDetailedSslErrorMessages);
    readFlag("AllowSSlNewErrorMessage", io_settings.m_allowSslNewErrorMessage);

    // Null proxy properties leave m_proxy as the caller set it.
    if (nullptr != in_proxyProps)
    {
        io_settings.m_proxy = ReadHttpProxySettings(in_settings, in_logger, *in_proxyProps, in_readProps);
    }

    // The trust source is either the system store or a certificate file. With the system store,
    // "TrustedCerts" is not read; with a file, "UseWincrypt" is not.
    if (io_settings.m_useSystemTrustStore)
    {
        // Replaces the caller's starting value, so that only the product default or the key
        // decides.
        io_settings.m_useWincrypt = in_props.m_useWincryptDefault;
        readFlag("UseWincrypt", io_settings.m_useWincrypt);
    }
    else
    {
        ReadUTF8StringSetting(names.Key("TrustedCerts"), in_settings, io_settings.m_trustedCerts, false, in_logger,
                              in_readProps, names.Alias("TrustedCerts"));
        // Falls back to cacerts.pem in the driver's directory, but only if neither the key nor the
        // caller gave a file. The name is appended directly, so the directory path has to end with
        // a separator.
        if (io_settings.m_trustedCerts.empty())
        {
            io_settings.m_trustedCerts = (DSDirectoryUtils::GetDirectoryPath() + tolva_wstring("cacerts.pem"))
                                             .GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
        }
    }
    // Must follow the reads of all three flags. It overrides an explicit
    // "AllowSelfSignedServerCert" of false, but only while the system store is in use.
    if (io_settings.m_useSystemTrustStore && io_settings.m_isSystemTrustStoreAlwaysAllowSelfSigned)
    {
        io_settings.m_allowSelfSignedServerCert = true;
    }
    readFlag("EnableErrorMessageStandardization", io_settings.m_enableErrorMessageStandardization);

    // Lowest priority first: the caller's value, then the product default, then the "Min_TLS" key.
    // Text that cannot be parsed changes nothing, so with a product default of "1.3" and a key of
    // "abc" the minimum stays TLS 1.3.
    DSCommonSSLUtils::GetDefaultMinTls(io_settings.m_minTlsVersion);
    tolva_wstring minTls;
    if (ReadSetting(names.Key("Min_TLS"), in_settings, minTls, in_logger, false, in_readProps, names.Alias("Min_TLS")))
    {
        DSCommonSSLUtils::ParseMinTlsVersion(minTls, io_settings.m_minTlsVersion);
    }

    // A product without two-way support ignores the "TwoWaySSL" key and the client certificate
    // keys.
    if (!in_props.m_isTwoWaySslSupported)
    {
        return;
    }
    readFlag("TwoWaySSL", io_settings.m_isTwoWaySsl);
    if (!io_settings.m_isTwoWaySsl)
    {
        return;
    }
    // Has to come before the pointer is dereferenced below. It is reached only when two-way TLS is
    // on, so a product may leave the pointer null until then.
    if (nullptr == in_props.m_clientPrivateKeyProperties)
    {
        ThrowKey("DSClientPrivateKeyPropsNeededError");
    }
    ReadUTF8StringSetting(names.Key("ClientCert"), in_settings, io_settings.m_clientCert, true, in_logger,
                          in_readProps, names.Alias("ClientCert"));
    // The user-name and password reader is reused for the private key: the key arrives in m_uid
    // and its password in m_pwd. The key names come from m_clientPrivateKeyProperties, not from
    // the names helper.
    DSUidPwdSettings privateKey;
    ReadUidPwdConnectionSettings(in_settings, privateKey, in_logger, *in_props.m_clientPrivateKeyProperties,
                                 in_readProps);
    io_settings.m_clientPrivateKey = privateKey.m_uid;
    io_settings.m_clientPrivateKeyPwd = privateKey.m_pwd;
}

void DSConnectionUtils::ReadSslConnectionSettings(const DSSettingsMap& in_settings, DSSSLSettings& io_settings,
                                                  ILogger& in_logger, bool in_isSslAlwaysOn,
                                                  const DSConnectionSettingProperties& in_readProps)
{
    // The null argument means that no proxy settings are read.
    ReadSslConnectionSettings(in_settings, io_settings, in_logger, DefaultSslProperties(), in_isSslAlwaysOn,
                              in_readProps, nullptr);
}

void DSConnectionUtils::UpdateSslConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                                    ILogger& in_logger, const DSSSLProperties& in_props,
                                                    const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "UpdateSslConnectionSettings");
    const SslKeyNames names(in_props);
    static const char* const OPTIONAL_KEYS[] = {"SSL",          "AllowSelfSignedServerCert", "AllowHostNameCNMismatch",
                                                "TrustedCerts", "UseSystemTrustStore",       "CheckCertRevocation"};
    // These keys are listed whatever the value of "SSL", and without their aliases.
    for (const char* key : OPTIONAL_KEYS)
    {
        DSI::DSIConnection::VerifyOptionalSetting(names.Key(key), in_settings, io_response, true);
    }
    if (!in_props.m_isTwoWaySslSupported)
    {
        return;
    }
    DSI::DSIConnection::VerifyOptionalSetting(names.Key("TwoWaySSL"), in_settings, io_response, true);
    // Starts as false, so the client certificate keys are demanded only after two-way TLS has been
    // requested.
    bool isTwoWay = false;
    ReadBooleanSetting(names.Key("TwoWaySSL"), in_settings, isTwoWay, false, in_logger, in_readProps,
                       names.Alias("TwoWaySSL"));
    if (isTwoWay)
    {
        VerifyRequiredSetting(names.Key("ClientCert"), in_settings, io_response, in_logger, in_readProps,
                              names.Alias("ClientCert"));
        // The reader finds the private key through m_clientPrivateKeyProperties, so those
        // properties must name this same key for the supplied value to be picked up.
        VerifyRequiredSetting(names.Key("ClientPrivateKey"), in_settings, io_response, in_logger, in_readProps,
                              names.Alias("ClientPrivateKey"));
        DSI::DSIConnection::VerifyOptionalSetting(names.Key("ClientPrivateKeyPWD"), in_settings, io_response, true);
    }
}

void DSConnectionUtils::UpdateSslConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                                    ILogger& in_logger)
{
    // With the default properties, the two-way keys are not listed.
    UpdateSslConnectionSettings(in_settings, io_response, in_logger, DefaultSslProperties(), PlainReadProperties());
}

} // namespace DriverSupport
} // namespace Tolva
