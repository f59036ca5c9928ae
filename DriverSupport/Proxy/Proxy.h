// The HTTP proxy a connection goes through: scheme, host, port and
// credentials in a Uri, the hosts that bypass it, and whether it
// authenticates. Built from values, from a URI, from HTTP_PROXY or from the
// connection settings.
#pragma once

#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/Core/DSUidPwdSettings.h"
#include "DriverSupport/Uri/Uri.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace Tolva {
namespace DriverSupport {

class Proxy
{
public:
    struct ProxySchemeStrings
    {
        static const std::string HTTP;
        static const std::string HTTPS;
        static const std::string SOCKS5;
    };

    // The keys ReadProxyConnectionSettings reads.
    struct ConnectionPropertyKeys
    {
        static const char* const USE_DEFAULT_SYSTEM_PROXY;
        static const char* const HOST;
        static const char* const PORT;
        static const char* const UID;
        static const char* const PWD;
        static const char* const LEGACY_USERNAME;
        static const char* const LEGACY_PASSWORD;
        static const char* const IGNORE_LIST;
        static const char* const USE_PROXY;
    };

    enum AuthType : tolva_int32
    {
        AUTH_NONE = 0,
        AUTH_BASIC = 1
    };

    // Scheme HTTP, no host, no port, no credentials.
    Proxy();
    // The host text may carry "//", user info and a port; the port argument
    // replaces a port there. A ":" in the text makes its first part the
    // scheme (http, https or socks5; anything else is refused).
    Proxy(const std::string& in_host, tolva_uint32 in_port);
    Proxy(const std::string& in_host, tolva_uint32 in_port, const std::string& in_uid, const std::string& in_pwd);
    Proxy(const std::string& in_host, tolva_uint32 in_port, const DSUidPwdSettings& in_userInfo);
    // Taken whole, without a scheme check.
    explicit Proxy(const Uri& in_uri);
    // Only http and https.
    Proxy(Uri::Scheme in_scheme, const std::string& in_host, tolva_uint32 in_port);
    Proxy(Uri::Scheme in_scheme, const std::string& in_host, tolva_uint32 in_port, const std::string& in_uid,
          const std::string& in_pwd);
    Proxy(Uri::Scheme in_scheme, const std::string& in_host, tolva_uint32 in_port,
          const DSUidPwdSettings& in_userInfo);
    Proxy(const std::string& in_scheme, const std::string& in_host, tolva_uint32 in_port);
    Proxy(const std::string& in_scheme, const std::string& in_host, tolva_uint32 in_port, const std::string& in_uid,
          const std::string& in_pwd);
    Proxy(const std::string& in_scheme, const std::string& in_host, tolva_uint32 in_port,
          const DSUidPwdSettings& in_userInfo);

    static bool IsSupportedProxyScheme(Uri::Scheme in_scheme);
    static bool IsSupportedProxyScheme(const std::string& in_scheme);

    void SetScheme(Uri::Scheme in_scheme);
    // A text outside the scheme table is ignored.
    void SetScheme(const std::string& in_scheme);
    std::string GetSchemeString() const;

    tolva_int32 GetAuthType() const { return m_authType; }
    Uri::Scheme GetScheme() const { return m_uri.GetScheme(); }
    const std::string& GetHost() const { return m_uri.GetAuthority().GetHost(); }
    tolva_uint32 GetPort() const { return m_uri.GetAuthority().GetPort(); }
    const std::string& GetUid() const { return m_uri.GetAuthority().GetUserInfo().m_uid; }
    const std::string& GetPwd() const { return m_uri.GetAuthority().GetUserInfo().m_pwd; }
    const std::string& GetIgnoreList() const { return m_ignoreList; }
    const Uri& GetUri() const { return m_uri; }

    void SetHost(const std::string& in_host);
    void SetPort(tolva_uint32 in_port);
    void SetUid(const std::string& in_uid);
    void SetPwd(const std::string& in_pwd);
    void SetUserInfo(const DSUidPwdSettings& in_userInfo);
    void SetIgnoreList(const std::string& in_ignoreList) { m_ignoreList = in_ignoreList; }

    // The credentials only when asked and the proxy authenticates.
    std::string PrettyPrint(bool in_withCredentials) const;

    // The ignore list does not take part.
    bool operator==(const Proxy& in_other) const;
    bool operator!=(const Proxy& in_other) const { return !(*this == in_other); }

    // HTTP_PROXY; empty when unset or empty.
    static std::shared_ptr<Proxy> GetProxyFromEnvironment();
    static std::shared_ptr<Proxy> GetDefaultSystemProxy();
    // The fixed keys of ConnectionPropertyKeys; empty when no proxy is
    // configured. The logger may be null.
    static std::shared_ptr<Proxy> ReadProxyConnectionSettings(const DSSettingsMap& in_settings, ILogger* in_logger);

    static const std::set<Uri::Scheme> s_supportedSchemes;
    static const std::map<Uri::Scheme, std::string> s_schemeEnumToStringsMap;
    static const std::map<std::string, Uri::Scheme> s_schemeStringsToEnumsMap;

private:
    // The host text through the authority parser, then the port argument.
    void SetHostText(const std::string& in_host, tolva_uint32 in_port);
    void UpdateAuthType();

    Uri m_uri;
    std::string m_ignoreList;
    tolva_int32 m_authType;
};

} // namespace DriverSupport
} // namespace Tolva
