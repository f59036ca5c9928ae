// The "mongodb://" URI of a connection's settings.
#include "DataStore/API/MDClient.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDSettingsReader.h"
#include "Support/Security/ICredentials.h"

#include <cctype>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Puts a connection string together in the order the format demands: login, hosts, database, then
// the options behind a question mark. BuildUri percent-encodes the texts it takes from the
// settings, so that a character such as "@" or "/" in a password cannot end its part early. The
// secondary servers are the exception: their commas, colons and brackets must survive, so each
// entry is checked against a strict host and port form instead, and a bad one throws before any
// URI is returned.
bool UriIsHostNameChar(char in_c)
{
    return (0 != std::isalnum(static_cast<unsigned char>(in_c))) || ('-' == in_c) || ('.' == in_c) || ('_' == in_c);
}

// Judges single characters, not the form of the address. The dot is there for an IPv4 tail, as in
// ::ffff:10.0.0.1.
bool UriIsIPv6Char(char in_c)
{
    return (0 != std::isxdigit(static_cast<unsigned char>(in_c))) || (':' == in_c) || ('.' == in_c);
}

// A port of 1 to 5 digits up to 65535.
bool UriIsPort(const std::string& in_text)
{
    // The length limit also keeps std::stoul below from overflowing, and the empty text it would
    // throw on is turned away here.
    if (in_text.empty() || (in_text.size() > 5))
    {
        return false;
    }
    for (const char c : in_text)
    {
        if (0 == std::isdigit(static_cast<unsigned char>(c)))
        {
            return false;
        }
    }
    // Five digits can still be too many: 70000 gets this far and is refused.
    return std::stoul(in_text) <= 65535;
}

// host, host:port, [v6] or [v6]:port.
bool UriIsHostAndPort(const std::string& in_entry)
{
    std::string::size_type hostEnd = 0;
    if (!in_entry.empty() && ('[' == in_entry[0]))
    {
        // From here on hostEnd is the index just past the host. For [::1]:27017 the bracket is
        // found at 4, hostEnd becomes 5, and the port starts at 6.
        hostEnd = in_entry.find(']');
        if ((std::string::npos == hostEnd) || (1 == hostEnd))
        {
            return false;
        }
        for (std::string::size_type i = 1; i < hostEnd; ++i)
        {
            if (!UriIsIPv6Char(in_entry[i]))
            {
                return false;
            }
        }
        ++hostEnd;
    }
    else
    {
        while ((hostEnd < in_entry.size()) && UriIsHostNameChar(in_entry[hostEnd]))
        {
            ++hostEnd;
        }
        // Catches an empty entry and one that starts with its port, such as ":27017".
        if (0 == hostEnd)
        {
            return false;
        }
    }
    if (hostEnd == in_entry.size())
    {
        return true;
    }
    // Whatever follows the host must be a colon and a port: "db1:" fails on its empty port,
    // "db1/x" on the slash.
    return (':' == in_entry[hostEnd]) && UriIsPort(in_entry.substr(hostEnd + 1));
}

std::string UriTrimBlanks(const std::string& in_text)
{
    // Text of blanks alone becomes empty, which UriIsHostAndPort then refuses.
    const std::string::size_type first = in_text.find_first_not_of(" \t");
    if (std::string::npos == first)
    {
        return std::string();
    }
    return in_text.substr(first, in_text.find_last_not_of(" \t") - first + 1);
}

// The members as a comma list, each checked, so that nothing but hosts and
// ports can reach the URI through them.
std::string UriSecondaryServers(const tolva_wstring& in_servers)
{
    const std::string text = in_servers.GetAsUTF8();
    std::string list;
    std::string::size_type start = 0;
    for (;;)
    {
        const std::string::size_type comma = text.find(',', start);
        const std::string entry =
            UriTrimBlanks(text.substr(start, (std::string::npos == comma) ? std::string::npos : comma - start));
        // Empty entries are refused too, so "a,,b" and a trailing comma both throw, while "a:1, b"
        // comes out as "a:1,b".
        if (!UriIsHostAndPort(entry))
        {
            ThrowKey("MDInvalidSecondaryServers", {in_servers});
        }
        list += (list.empty() ? "" : ",") + entry;
        if (std::string::npos == comma)
        {
            return list;
        }
        start = comma + 1;
    }
}

std::string UriEscaped(const tolva_wstring& in_text)
{
    return MDClient::URIEscape(in_text.GetAsUTF8());
}

} // namespace

std::string MDClient::URIEscape(const std::string& in_utf8)
{
    static const char* const s_hex = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(in_utf8.size());
    for (const char c : in_utf8)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The test for ASCII comes first because isalnum follows the C locale and might accept a
        // byte of a multi-byte character. As UTF-8, "é" is two bytes and becomes %C3%A9.
        if ((byte < 0x80) && ((0 != std::isalnum(byte)) || ('-' == c) || ('.' == c) || ('_' == c) || ('~' == c)))
        {
            escaped += c;
        }
        else
        {
            escaped += '%';
            escaped += s_hex[byte >> 4];
            escaped += s_hex[byte & 0x0F];
        }
    }
    return escaped;
}

std::string MDClient::BuildUri(const MDSettings& in_settings, Support::ICredentials* in_credentials)
{
    const MDAuthKind kind = ClassifyAuthMechanism(in_settings.m_authMechanism);
    // With an empty user name the login, authSource and authMechanism are all left out, even if a
    // password is set.
    const bool withUser =
        (IsScramAuth(kind) || (MD_AUTH_MONGODB_CR == kind) || (MD_AUTH_PLAIN == kind)) && !in_settings.m_uid.IsEmpty();
    std::string uri("mongodb://");
    if (MD_AUTH_GSSAPI == kind)
    {
        // Without the local principal the client would try Kerberos as nobody.
        if (nullptr == in_credentials)
        {
            ThrowKeyWithState(Support::DIAG_OPTL_FEAT_NOT_IMPLD, "MDIntegratedSecurityUnavailable", {});
        }
        // A principal such as user@REALM is written user%40REALM, so that the "@" added next is
        // the only one.
        uri += UriEscaped(in_credentials->GetName());
        uri += "@";
    }
    else if (withUser)
    {
        uri += UriEscaped(in_settings.m_uid);
        if (!in_settings.m_pwd.IsEmpty())
        {
            uri += ":" + UriEscaped(in_settings.m_pwd);
        }
        uri += "@";
    }
    uri += UriEscaped(in_settings.m_server);
    // Belongs to the first host alone; the secondary servers bring their own ports. A host without
    // one gets MongoDB's default, 27017.
    if (MD_PORT_NOT_GIVEN != in_settings.m_port)
    {
        uri += ":" + std::to_string(in_settings.m_port);
    }
    if (in_settings.m_enableReplicaSet && !in_settings.m_secondaryServers.IsEmpty())
    {
        uri += "," + UriSecondaryServers(in_settings.m_secondaryServers);
    }
    // Written even without a database, because it separates the hosts from the options.
    uri += "/";
    if (!in_settings.m_database.IsEmpty())
    {
        uri += UriEscaped(in_settings.m_database);
    }
    std::vector<std::string> options;
    if (MD_AUTH_GSSAPI == kind)
    {
        options.push_back("authMechanism=" + UriEscaped(in_settings.m_authMechanism));
        options.push_back("gssapiServiceName=" + UriEscaped(in_settings.m_gssapiServiceName));
        options.push_back("canonicalizeHostname=true");
    }
    if (withUser)
    {
        // PLAIN logins are checked outside the server's own databases, so m_authSource is not
        // passed on for them.
        if (MD_AUTH_PLAIN != kind)
        {
            options.push_back("authSource=" + UriEscaped(in_settings.m_authSource));
        }
        // Without one the client asks the server which SCRAM it offers.
        if (MD_AUTH_NONE_GIVEN != kind)
        {
            options.push_back("authMechanism=" + UriEscaped(in_settings.m_authMechanism));
        }
    }
    if (in_settings.m_ssl)
    {
        options.push_back("ssl=true");
    }
    if (in_settings.m_enableReplicaSet && !in_settings.m_replicaSet.IsEmpty())
    {
        options.push_back("replicaSet=" + UriEscaped(in_settings.m_replicaSet));
        // The client refuses an empty mode; without one it reads from the primary.
        if (!in_settings.m_readPreference.IsEmpty())
        {
            options.push_back("readPreference=" + UriEscaped(in_settings.m_readPreference));
        }
    }
    options.push_back("connectTimeoutMS=" + std::to_string(in_settings.m_connectTimeoutMS));
    options.push_back("serverSelectionTimeoutMS=" + std::to_string(in_settings.m_serverSelectionTimeoutMS));
    // A negative value means not set and leaves the client's own default in force; 0 is passed on.
    if (in_settings.m_socketTimeoutMS >= 0)
    {
        options.push_back("socketTimeoutMS=" + std::to_string(in_settings.m_socketTimeoutMS));
    }
    // When true, the client gives up after one failed scan for a server; when false, it keeps
    // trying until serverSelectionTimeoutMS has passed.
    options.push_back(std::string("serverSelectionTryOnce=") + (in_settings.m_serverSelectionTryOnce ? "true" : "false"));
    // At least the two timeouts and serverSelectionTryOnce are in the list, so the "?" is always
    // written.
    for (std::size_t i = 0; i < options.size(); ++i)
    {
        uri += ((0 == i) ? "?" : "&") + options[i];
    }
    return uri;
}

} // namespace DocODBC
} // namespace Tolva
