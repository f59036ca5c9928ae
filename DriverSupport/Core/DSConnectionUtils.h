// Every connection setting is read through these functions: from the
// connection settings (connection string merged with the data source), and
// from the driver-wide configuration when the reading properties or the
// product ask for it; with alias keys, typed conversion, one error policy,
// browse-connect entries, and logging with sensitive values hidden. The
// credential, user-agent, custom-property, TLS and proxy readers are here
// too.
#pragma once

#include "DriverSupport/Core/DSConnectionSettingProperties.h"
#include "DriverSupport/Core/DSEncryptedConfigProperties.h"
#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/Core/DSUidPwdProperties.h"
#include "DriverSupport/Core/DSUidPwdSettings.h"
#include "Support/ILogger.h"
#include "Support/IWarningListener.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tolva {
namespace DSI {
class DSIConnection;
} // namespace DSI

namespace DriverSupport {

class DSMinTLSVersion;
class Proxy;
struct DSHttpProxyProperties;
struct DSHttpProxySettings;
struct DSSSLProperties;
struct DSSSLSettings;

class DSConnectionUtils
{
public:
    // ---- text ----
    // The key, then in_alias (a null string: none); a required key found
    // nowhere throws 28000 "DSIReqSettingNotFound" naming in_key.
    static bool ReadSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings, tolva_wstring& out_value,
                            ILogger& in_logger, bool in_required, const DSConnectionSettingProperties& in_props,
                            const tolva_wstring& in_alias = tolva_wstring());
    // One key (with the aliases of the properties) from both sources, in
    // the order the properties give.
    static bool ReadSettingInternal(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                    tolva_wstring& out_value, ILogger& in_logger, bool in_required,
                                    const DSConnectionSettingProperties& in_props);
    static bool ReadConnectionSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                      tolva_wstring& out_value, ILogger& in_logger);
    static bool ReadConnectionSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                      tolva_wstring& out_value, const DSAliasMap& in_aliases, ILogger& in_logger);
    static bool ReadDriverWideSetting(const tolva_wstring& in_key, tolva_wstring& out_value,
                                      const DSAliasMap& in_aliases, ILogger& in_logger);
    // DriverConfigTakePrecedence is exactly "1".
    static bool IsDriverConfigTakePrecedence(const DSSettingsMap& in_settings, ILogger& in_logger,
                                             const DSAliasMap& in_aliases);
    static bool IsDriverConfigTakePrecedence(ILogger& in_logger, const DSAliasMap& in_aliases,
                                             const DSSettingsMap* in_settingsOrNull);

    // ---- typed: true when a valid value was stored; otherwise out_value
    // keeps the caller's default ----
    static bool ReadBooleanSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings, bool& out_value,
                                   bool in_required, ILogger& in_logger, const DSConnectionSettingProperties& in_props,
                                   const tolva_wstring& in_alias = tolva_wstring());
    static bool ReadInt32Setting(const tolva_wstring& in_key, const DSSettingsMap& in_settings, tolva_int32& out_value,
                                 bool in_required, ILogger& in_logger, const DSConnectionSettingProperties& in_props,
                                 const tolva_wstring& in_alias = tolva_wstring());
    static bool ReadInt64Setting(const tolva_wstring& in_key, const DSSettingsMap& in_settings, tolva_int64& out_value,
                                 bool in_required, ILogger& in_logger, const DSConnectionSettingProperties& in_props,
                                 const tolva_wstring& in_alias = tolva_wstring());
    static bool ReadUInt16Setting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                  tolva_uint16& out_value, bool in_required, ILogger& in_logger,
                                  const DSConnectionSettingProperties& in_props,
                                  const tolva_wstring& in_alias = tolva_wstring());
    static bool ReadUInt32Setting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                  tolva_uint32& out_value, bool in_required, ILogger& in_logger,
                                  const DSConnectionSettingProperties& in_props,
                                  const tolva_wstring& in_alias = tolva_wstring());
    static bool ReadUInt64Setting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                  tolva_uint64& out_value, bool in_required, ILogger& in_logger,
                                  const DSConnectionSettingProperties& in_props,
                                  const tolva_wstring& in_alias = tolva_wstring());
    static bool ReadDouble64Setting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                    tolva_double64& out_value, bool in_required, ILogger& in_logger,
                                    const DSConnectionSettingProperties& in_props,
                                    const tolva_wstring& in_alias = tolva_wstring());
    // Never lets a conversion error through.
    static bool ReadUnsignedNativeSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                          tolva_unsigned_native& out_value, bool in_required, ILogger& in_logger,
                                          const DSConnectionSettingProperties& in_props,
                                          const tolva_wstring& in_alias = tolva_wstring());
    static bool ReadUTF8StringSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                      std::string& out_value, bool in_required, ILogger& in_logger,
                                      const DSConnectionSettingProperties& in_props,
                                      const tolva_wstring& in_alias = tolva_wstring());

    // 0 to 65535; otherwise "DSInvalidPortError" unless ThrowIfInvalidPort
    // says no.
    static bool ReadPort(const DSSettingsMap& in_settings, tolva_uint16& io_port, bool in_required,
                         ILogger& in_logger, const DSConnectionSettingProperties& in_props,
                         const tolva_wstring& in_portKey);

    // ---- browse-connect ----
    // Lists the key as optional when an alias or the driver-wide
    // configuration gives it, else as required (nothing when it is present).
    static void VerifyRequiredSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                      DSResponseMap& io_response, ILogger& in_logger,
                                      const DSConnectionSettingProperties& in_props,
                                      const tolva_wstring& in_alias = tolva_wstring());

    // ---- connection environment and logging ----
    // The LOCALE key for this connection only: its listener and its log.
    static bool UpdateConnectionLocale(const DSSettingsMap& in_settings, IWarningListener* in_listenerOrNull,
                                       ILogger& in_logger, std::string& out_locale);
    static void ReadMinTlsConnectionSettings(const DSSettingsMap& in_settings, DSMinTLSVersion& out_version,
                                             ILogger& in_logger);
    static void LogCallingApplicationInfo(ILogger& in_logger);
    // Every setting at DEBUG, "*****" for the value of a key in in_blurKeys.
    static void LogSettings(ILogger& in_logger, const DSSettingsMap& in_settings,
                            const std::vector<tolva_wstring>& in_blurKeys,
                            tolva_wstring::CaseInsensitiveBehaviour in_behaviour);
    static void LogConnectionSettings(ILogger& in_logger, const DSSettingsMap& in_settings,
                                      const std::vector<tolva_wstring>& in_blurKeys,
                                      tolva_wstring::CaseInsensitiveBehaviour in_behaviour);
    // The default keys (always, whatever in_blurDefaults says) and the extra
    // keys hidden; then the OpenSSL version.
    static void LogConnectionSettings(ILogger& in_logger, const DSSettingsMap& in_settings,
                                      const std::vector<std::string>* in_extraBlurKeysOrNull,
                                      tolva_wstring::CaseInsensitiveBehaviour in_behaviour, bool in_blurDefaults);
    // The keys whose values are never logged or echoed.
    static std::vector<std::string> GetSettingsToBlur();
    // Whether in_key names one of them, under either case rule.
    static bool IsSettingToBlur(const tolva_wstring& in_key);

    // ---- credentials ----
    static bool ReadEncryptedConfigSetting(const DSSettingsMap& in_settings, DSEncryptedConfigProperties& io_props,
                                           ILogger& in_logger, const DSConnectionSettingProperties& in_readProps);
    static void ReadUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSUidPwdSettings& out_settings,
                                             ILogger& in_logger, const DSUidPwdProperties& in_props,
                                             const DSConnectionSettingProperties& in_readProps);
    static void ReadUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSI::DSIConnection& in_connection,
                                             DSUidPwdSettings& out_settings, ILogger& in_logger,
                                             const DSUidPwdProperties& in_props,
                                             const DSConnectionSettingProperties& in_readProps);
    // UID, PWD and EncryptedPWD, both required; in_key holds 32 bytes.
    static void ReadUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSI::DSIConnection& in_connection,
                                             DSUidPwdSettings& out_settings, ILogger& in_logger,
                                             const unsigned char* in_key, const unsigned char* in_salt);
    static void UpdateUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                               const DSUidPwdProperties& in_props, ILogger& in_logger,
                                               const DSConnectionSettingProperties& in_readProps);
    static void UpdateUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                               ILogger& in_logger);
    // The properties of the forms above without a properties argument.
    static DSUidPwdProperties GetDefaultUidPwdProperties(const unsigned char* in_key, const unsigned char* in_salt);

    // ---- delegation, aliases, user agent, custom properties ----
    // Null when DelegationUID is absent.
    static tolva_wstring GetDelegationUID(ILogger& in_logger, const DSSettingsMap& in_settings,
                                          const DSConnectionSettingProperties& in_readProps,
                                          tolva_wstring::CaseInsensitiveBehaviour in_behaviour);
    static void AddHostAliaskey(DSAliasMap& io_aliases);
    static void AddSchemaAliaskey(DSAliasMap& io_aliases);
    static void AddDelegationUIDAliasKey(DSAliasMap& io_aliases);
    static void AddDelegationUserIdCaseAliasKey(DSAliasMap& io_aliases);
    // A product name, an optional "/" and version, and parenthesised
    // comments; throws the grammar's error otherwise.
    static void ValidateUserAgentEntry(const std::string& in_entry);
    static bool ReadUserAgentSettings(const DSSettingsMap& in_settings, std::string& out_entry, bool in_required,
                                      ILogger& in_logger, const DSConnectionSettingProperties& in_readProps);
    static void ExtractCustProperty(const tolva_wstring& in_prefix, const tolva_wstring& in_key,
                                    const tolva_wstring& in_value, std::map<std::string, std::string>& io_properties,
                                    bool in_toLower, bool in_toUpper, bool in_stripPrefix);
    static void ExtractConnectionWideCustProps(const DSSettingsMap& in_settings, const tolva_wstring& in_prefix,
                                               std::map<std::string, std::string>& io_properties, bool in_toLower,
                                               bool in_toUpper, bool in_stripPrefix);
    static void ExtractDriverWideCustProps(const tolva_wstring& in_prefix,
                                           std::map<std::string, std::string>& io_properties, bool in_toLower,
                                           bool in_toUpper, bool in_stripPrefix);
    // The source that runs second wins.
    static void ExtractCustProps(const DSSettingsMap& in_settings, const tolva_wstring& in_prefix,
                                 std::map<std::string, std::string>& io_properties,
                                 bool in_driverConfigTakesPrecedence, bool in_toLower, bool in_toUpper,
                                 bool in_stripPrefix);

    // ---- TLS ----
    static void ReadSslConnectionSettings(const DSSettingsMap& in_settings, DSSSLSettings& io_settings,
                                          ILogger& in_logger, const DSSSLProperties& in_props, bool in_isSslAlwaysOn,
                                          const DSConnectionSettingProperties& in_readProps,
                                          const DSHttpProxyProperties* in_proxyProps);
    static void ReadSslConnectionSettings(const DSSettingsMap& in_settings, DSSSLSettings& io_settings,
                                          ILogger& in_logger, bool in_isSslAlwaysOn,
                                          const DSConnectionSettingProperties& in_readProps);
    static void UpdateSslConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                            ILogger& in_logger, const DSSSLProperties& in_props,
                                            const DSConnectionSettingProperties& in_readProps);
    static void UpdateSslConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                            ILogger& in_logger);

    // ---- HTTP proxy, with the product's key names ----
    static void ReadHttpProxySettings(DSHttpProxySettings& io_settings, const DSSettingsMap& in_settings,
                                      ILogger& in_logger, const DSHttpProxyProperties& in_props,
                                      const DSConnectionSettingProperties& in_readProps);
    // Empty when no proxy is used.
    static std::shared_ptr<Proxy> ReadHttpProxySettings(const DSSettingsMap& in_settings, ILogger& in_logger,
                                                        const DSHttpProxyProperties& in_props,
                                                        const DSConnectionSettingProperties& in_readProps);
    static void UpdateHttpProxyConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                                  ILogger& in_logger, const DSHttpProxyProperties& in_props,
                                                  const DSConnectionSettingProperties& in_readProps);

private:
    DSConnectionUtils() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
