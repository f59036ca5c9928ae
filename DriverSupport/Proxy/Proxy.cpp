// The HTTP proxy a connection goes through: scheme, host, port and credentials in a Uri, the hosts that bypass it.
#include "DriverSupport/Proxy/Proxy.h"

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Core/DSNullLogger.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "tools/CRTFunctions.h"

#include <cstdlib>

namespace Tolva {
namespace DriverSupport {

// Holds a proxy's address and credentials in one Uri and derives from the user name whether the
// proxy authenticates. The constructors build that Uri from host text, from separate values or
// from a ready Uri, and the setters change one part and put the whole authority back. A change
// that can alter the user name has to be followed by UpdateAuthType, because the authentication
// type is stored apart from the Uri. The static readers build a shared Proxy from HTTP_PROXY or
// from connection settings and return an empty pointer when neither names one.
const std::string Proxy::ProxySchemeStrings::HTTP("http");
const std::string Proxy::ProxySchemeStrings::HTTPS("https");
const std::string Proxy::ProxySchemeStrings::SOCKS5("socks5");

const char* const Proxy::ConnectionPropertyKeys::USE_DEFAULT_SYSTEM_PROXY = "UseDefaultSystemProxy";
const char* const Proxy::ConnectionPropertyKeys::HOST = "ProxyHost";
const char* const Proxy::ConnectionPropertyKeys::PORT = "ProxyPort";
const char* const Proxy::ConnectionPropertyKeys::UID = "ProxyUid";
const char* const Proxy::ConnectionPropertyKeys::PWD = "ProxyPwd";
const char* const Proxy::ConnectionPropertyKeys::LEGACY_USERNAME = "ProxyUsername";
const char* const Proxy::ConnectionPropertyKeys::LEGACY_PASSWORD = "ProxyPassword";
const char* const Proxy::ConnectionPropertyKeys::IGNORE_LIST = "ProxyIgnoreList";
const char* const Proxy::ConnectionPropertyKeys::USE_PROXY = "UseProxy";

// SOCKS5 is left out here although both tables below list it, so its name is recognised but the
// scheme-taking constructors refuse it.
const std::set<Uri::Scheme> Proxy::s_supportedSchemes = {Uri::HTTP, Uri::HTTPS};
// Needs an entry for each scheme that can reach CheckProxyScheme: the lookup there uses at(),
// which throws std::out_of_range for a missing key instead of the intended error.
const std::map<Uri::Scheme, std::string> Proxy::s_schemeEnumToStringsMap = {
    {Uri::HTTP, "http"}, {Uri::HTTPS, "https"}, {Uri::SOCKS5, "socks5"}};
// Keys are matched exactly and with case, so "https:" is found but "HTTPS" is not.
const std::map<std::string, Uri::Scheme> Proxy::s_schemeStringsToEnumsMap = {
    {"http", Uri::HTTP},       {"http:", Uri::HTTP},       {"http://", Uri::HTTP},
    {"https", Uri::HTTPS},     {"https:", Uri::HTTPS},     {"https://", Uri::HTTPS},
    {"socks5", Uri::SOCKS5},   {"socks5:", Uri::SOCKS5},   {"socks5://", Uri::SOCKS5}};

namespace {

const char* const PROXY_CLASS = "Proxy";

DSUidPwdSettings UserInfoOf(const std::string& in_uid, const std::string& in_pwd)
{
    DSUidPwdSettings userInfo;
    userInfo.m_uid = in_uid;
    userInfo.m_pwd = in_pwd;
    return userInfo;
}

// Refuses a scheme a proxy cannot use.
void CheckProxyScheme(Uri::Scheme in_scheme)
{
    if (!Proxy::IsSupportedProxyScheme(in_scheme))
    {
        TOLVA_THROW(Uri::UnsupportedSchemeError(Proxy::s_schemeEnumToStringsMap.at(in_scheme).c_str()));
    }
}

} // namespace

Proxy::Proxy() : m_authType(AUTH_NONE)
{
    m_uri.SetScheme(Uri::HTTP);
}

Proxy::Proxy(const std::string& in_host, tolva_uint32 in_port) : m_authType(AUTH_NONE)
{
    // HTTP is the default for host text without a ":", since ParseScheme runs only when there is
    // one.
    m_uri.SetScheme(Uri::HTTP);
    if (std::string::npos != in_host.find(':'))
    {
        m_uri.ParseScheme(in_host, 0);
    }
    SetHostText(in_host, in_port);
}

Proxy::Proxy(const std::string& in_host, tolva_uint32 in_port, const std::string& in_uid, const std::string& in_pwd)
    : Proxy(in_host, in_port)
{
    // Runs after the delegated constructor, so these credentials replace those found in the host
    // text, and the authentication type is worked out again.
    SetUserInfo(UserInfoOf(in_uid, in_pwd));
}

Proxy::Proxy(const std::string& in_host, tolva_uint32 in_port, const DSUidPwdSettings& in_userInfo)
    : Proxy(in_host, in_port)
{
    SetUserInfo(in_userInfo);
}

Proxy::Proxy(const Uri& in_uri) : m_uri(in_uri), m_authType(AUTH_NONE)
{
    // The Uri may already carry a user name, so the initial AUTH_NONE has to be recomputed.
    UpdateAuthType();
}

Proxy::Proxy(Uri::Scheme in_scheme, const std::string& in_host, tolva_uint32 in_port) : m_authType(AUTH_NONE)
{
    // Checked before anything is stored; the exception leaves the constructor, so no Proxy with a
    // refused scheme comes out of it.
    CheckProxyScheme(in_scheme);
    m_uri.SetScheme(in_scheme);
    SetHostText(in_host, in_port);
}

Proxy::Proxy(Uri::Scheme in_scheme, const std::string& in_host, tolva_uint32 in_port, const std::string& in_uid,
             const std::string& in_pwd)
    : Proxy(in_scheme, in_host, in_port)
{
    SetUserInfo(UserInfoOf(in_uid, in_pwd));
}

Proxy::Proxy(Uri::Scheme in_scheme, const std::string& in_host, tolva_uint32 in_port,
             const DSUidPwdSettings& in_userInfo)
    : Proxy(in_scheme, in_host, in_port)
{
    SetUserInfo(in_userInfo);
}

Proxy::Proxy(const std::string& in_scheme, const std::string& in_host, tolva_uint32 in_port) : m_authType(AUTH_NONE)
{
    if (!IsSupportedProxyScheme(in_scheme))
    {
        TOLVA_THROW(Uri::UnsupportedSchemeError(in_scheme.c_str()));
    }
    m_uri.SetScheme(in_scheme);
    SetHostText(in_host, in_port);
}

Proxy::Proxy(const std::string& in_scheme, const std::string& in_host, tolva_uint32 in_port,
             const std::string& in_uid, const std::string& in_pwd)
    : Proxy(in_scheme, in_host, in_port)
{
    SetUserInfo(UserInfoOf(in_uid, in_pwd));
}

Proxy::Proxy(const std::string& in_scheme, const std::string& in_host, tolva_uint32 in_port,
             const DSUidPwdSettings& in_userInfo)
    : Proxy(in_scheme, in_host, in_port)
{
    SetUserInfo(in_userInfo);
}

// Builds a fresh authority and replaces the old one whole, including any credentials it held. The
// port is set after parsing so that the argument wins: text with port 3128 and an argument of 8080
// gives 8080.
void Proxy::SetHostText(const std::string& in_host, tolva_uint32 in_port)
{
    Uri::Authority authority;
    authority.ParseAuthority(in_host, 0);
    authority.SetPort(in_port);
    m_uri.SetAuthority(authority);
    UpdateAuthType();
}

// Only the user name decides: "app" with an empty password gives AUTH_BASIC, and a password
// without a user name gives AUTH_NONE. It reads back from m_uri, so it must run after the
// authority is stored.
void Proxy::UpdateAuthType()
{
    m_authType = GetUid().empty() ? AUTH_NONE : AUTH_BASIC;
}

bool Proxy::IsSupportedProxyScheme(Uri::Scheme in_scheme)
{
    return s_supportedSchemes.end() != s_supportedSchemes.find(in_scheme);
}

bool Proxy::IsSupportedProxyScheme(const std::string& in_scheme)
{
    const std::map<std::string, Uri::Scheme>::const_iterator found = s_schemeStringsToEnumsMap.find(in_scheme);
    // The end test comes first, so an unknown text never dereferences the iterator. "socks5" is
    // found in the table but still gives false, because its scheme is not in the supported set.
    return (s_schemeStringsToEnumsMap.end() != found) && IsSupportedProxyScheme(found->second);
}

void Proxy::SetScheme(Uri::Scheme in_scheme)
{
    m_uri.SetScheme(in_scheme);
}

void Proxy::SetScheme(const std::string& in_scheme)
{
    const std::map<std::string, Uri::Scheme>::const_iterator found = s_schemeStringsToEnumsMap.find(in_scheme);
    if (s_schemeStringsToEnumsMap.end() != found)
    {
        m_uri.SetScheme(found->second);
    }
}

std::string Proxy::GetSchemeString() const
{
    return Uri::GetSchemeName(m_uri.GetScheme());
}

void Proxy::SetHost(const std::string& in_host)
{
    // Works on a copy of the authority, which keeps the port and credentials while the host
    // changes. The user name stays the same, so the authentication type needs no update.
    Uri::Authority authority = m_uri.GetAuthority();
    authority.SetHost(in_host);
    m_uri.SetAuthority(authority);
}

void Proxy::SetPort(tolva_uint32 in_port)
{
    Uri::Authority authority = m_uri.GetAuthority();
    authority.SetPort(in_port);
    m_uri.SetAuthority(authority);
}

void Proxy::SetUid(const std::string& in_uid)
{
    Uri::Authority authority = m_uri.GetAuthority();
    authority.SetUid(in_uid);
    m_uri.SetAuthority(authority);
    // Setting an empty user name turns authentication off again, even if a password is still
    // stored.
    UpdateAuthType();
}

void Proxy::SetPwd(const std::string& in_pwd)
{
    Uri::Authority authority = m_uri.GetAuthority();
    authority.SetPwd(in_pwd);
    m_uri.SetAuthority(authority);
}

void Proxy::SetUserInfo(const DSUidPwdSettings& in_userInfo)
{
    Uri::Authority authority = m_uri.GetAuthority();
    authority.SetUserInfo(in_userInfo);
    m_uri.SetAuthority(authority);
    UpdateAuthType();
}

std::string Proxy::PrettyPrint(bool in_withCredentials) const
{
    // Both conditions must hold, so a stored password without a user name is not asked for in the
    // output.
    return m_uri.ToString(in_withCredentials && (AUTH_BASIC == m_authType));
}

bool Proxy::operator==(const Proxy& in_other) const
{
    return (m_authType == in_other.m_authType) && (m_uri == in_other.m_uri);
}

std::shared_ptr<Proxy> Proxy::GetProxyFromEnvironment()
{
    char* value = tolva_getenv("HTTP_PROXY");
    if (nullptr == value)
    {
        return std::shared_ptr<Proxy>();
    }
    // The text is copied before the buffer from tolva_getenv is released; value must not be used
    // after the free.
    const std::string text(value);
    free(value);
    if (text.empty())
    {
        return std::shared_ptr<Proxy>();
    }
    const Uri uri = Uri::ParseUri(text);
    // The constructor that takes a Uri does not check the scheme, so it is checked here and an
    // unsupported one throws.
    if (!IsSupportedProxyScheme(uri.GetScheme()))
    {
        TOLVA_THROW(Uri::UnsupportedSchemeError(Uri::GetSchemeName(uri.GetScheme()).c_str()));
    }
    return std::make_shared<Proxy>(uri);
}

std::shared_ptr<Proxy> Proxy::GetDefaultSystemProxy()
{
    // The system proxy is whatever HTTP_PROXY names; no operating system proxy configuration is
    // consulted here.
    return GetProxyFromEnvironment();
}

// Tries the system proxy first if the settings ask for it, then the host and port keys, and
// afterwards adds credentials and the ignore list from the settings. An unsupported scheme in
// HTTP_PROXY is thrown to the caller, with no fallback to the host key.
std::shared_ptr<Proxy> Proxy::ReadProxyConnectionSettings(const DSSettingsMap& in_settings, ILogger* in_logger)
{
    DS_LOG_ENTRANCE(in_logger, PROXY_CLASS, "ReadProxyConnectionSettings");
    // The setting readers take a reference, so a null logger is replaced by the null-logger
    // instance.
    ILogger& logger = (nullptr == in_logger) ? DSNullLogger::Instance() : *in_logger;
    DSConnectionSettingProperties props;
    // Registers the legacy user name and password keys as aliases of the current ones; every read
    // below gets the same properties.
    props.m_aliasKeys[tolva_wstring(ConnectionPropertyKeys::UID)] = {tolva_wstring(ConnectionPropertyKeys::LEGACY_USERNAME)};
    props.m_aliasKeys[tolva_wstring(ConnectionPropertyKeys::PWD)] = {tolva_wstring(ConnectionPropertyKeys::LEGACY_PASSWORD)};

    std::shared_ptr<Proxy> proxy;
    bool useSystemProxy = false;
    if (DSConnectionUtils::ReadBooleanSetting(tolva_wstring(ConnectionPropertyKeys::USE_DEFAULT_SYSTEM_PROXY),
                                              in_settings, useSystemProxy, false, logger, props) &&
        useSystemProxy)
    {
        proxy = GetDefaultSystemProxy();
    }
    // Also reached when the system proxy was asked for but HTTP_PROXY is unset or empty, so the
    // host key serves as the fallback.
    if (!proxy)
    {
        std::string host;
        if (!DSConnectionUtils::ReadUTF8StringSetting(tolva_wstring(ConnectionPropertyKeys::HOST), in_settings, host,
                                                      false, logger, props))
        {
            // The pointer is still empty here, which tells the caller that no proxy is configured.
            return proxy;
        }
        Uri uri = Uri::ParseUri(host);
        tolva_uint32 port = 0;
        DSConnectionUtils::ReadUInt32Setting(tolva_wstring(ConnectionPropertyKeys::PORT), in_settings, port, true,
                                             logger, props);
        // Only the host and the port: credentials in the host text are dropped.
        uri.SetAuthority(Uri::Authority(uri.GetAuthority().GetHost(), port));
        proxy = std::make_shared<Proxy>(uri);
    }
    // Only a proxy from the environment can have a user name at this point, as the one built from
    // settings has just a host and port. Its own credentials win over the user name and password
    // keys.
    if (!proxy->GetUid().empty())
    {
        return proxy;
    }
    std::string uid;
    if (DSConnectionUtils::ReadUTF8StringSetting(tolva_wstring(ConnectionPropertyKeys::UID), in_settings, uid, false,
                                                 logger, props) &&
        !uid.empty())
    {
        std::string pwd;
        DSConnectionUtils::ReadUTF8StringSetting(tolva_wstring(ConnectionPropertyKeys::PWD), in_settings, pwd, true,
                                                 logger, props);
        // A user name with an empty password is not applied, so the proxy stays at AUTH_NONE.
        if (!pwd.empty())
        {
            proxy->SetUserInfo(UserInfoOf(uid, pwd));
        }
    }
    std::string ignoreList;
    if (DSConnectionUtils::ReadUTF8StringSetting(tolva_wstring(ConnectionPropertyKeys::IGNORE_LIST), in_settings,
                                                 ignoreList, false, logger, props) &&
        !ignoreList.empty())
    {
        proxy->SetIgnoreList(ignoreList);
    }
    return proxy;
}

} // namespace DriverSupport
} // namespace Tolva
