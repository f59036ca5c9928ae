// A URL of a proxy or similar endpoint: a scheme of a fixed set, an authority (user name, password, host, port).
#include "DriverSupport/Uri/Uri.h"

#include "Support/Exceptions/TolvaThrow.h"

#include <algorithm>

namespace Tolva {
namespace DriverSupport {

namespace internal {
namespace SchemeNames {

// Holds a URL as separate parts and joins them into text on demand. Setters for the path and the
// fragment add a missing leading separator when storing, so ToString can simply append the parts.
// The authority and the query render themselves, and an absent part contributes nothing. Scheme
// names and enum values are translated through two constant maps.
const std::string NONE;
const std::string HTTP("http");
const std::string HTTPS("https");
const std::string SOCKS5("socks5");
// Both maps copy the name strings above while static objects are initialised in order of
// definition, so they must stay below them. A new scheme needs an entry in both.
const std::map<Uri::Scheme, std::string> s_schemeToNameMap = {
    {Uri::NONE, NONE}, {Uri::HTTP, HTTP}, {Uri::HTTPS, HTTPS}, {Uri::SOCKS5, SOCKS5}};
const std::map<std::string, Uri::Scheme> s_nameToSchemeMap = {
    {NONE, Uri::NONE}, {HTTP, Uri::HTTP}, {HTTPS, Uri::HTTPS}, {SOCKS5, Uri::SOCKS5}};

} // namespace SchemeNames
} // namespace internal

Uri::Uri() : m_scheme(HTTPS)
{
}

const std::string& Uri::GetSchemeName(Scheme in_scheme)
{
    // A value missing from the map makes at() throw std::out_of_range.
    return internal::SchemeNames::s_schemeToNameMap.at(in_scheme);
}

void Uri::SetScheme(const std::string& in_name)
{
    const std::map<std::string, Scheme>::const_iterator found =
        internal::SchemeNames::s_nameToSchemeMap.find(in_name.substr(0, in_name.find(':')));
    if (internal::SchemeNames::s_nameToSchemeMap.end() == found)
    {
        // Thrown before the assignment, so the previous scheme survives a failed call.
        TOLVA_THROW(UnsupportedSchemeError(in_name.c_str()));
    }
    m_scheme = found->second;
}

void Uri::SetPath(const std::string& in_path)
{
    m_path = NormalisePath(in_path);
}

void Uri::SetFragment(const std::string& in_fragment)
{
    m_fragment = NormaliseFragment(in_fragment);
}

void Uri::AddQueryParam(const std::string& in_key, const std::string& in_value)
{
    m_query.AddParam(in_key, in_value);
}

void Uri::ClearQueryParams()
{
    m_query.Clear();
}

std::string Uri::ToString(bool in_withUserInfo) const
{
    std::string text;
    const std::string& scheme = GetSchemeName(m_scheme);
    if (NONE != m_scheme)
    {
        text += scheme + ":";
    }
    // Without a host, the port and user information are dropped too.
    if (!m_authority.GetHost().empty())
    {
        text += m_authority.ToString(in_withUserInfo);
    }
    text += m_path;
    if (!m_query.IsEmpty())
    {
        text += m_query.ToString();
    }
    return text + m_fragment;
}

bool Uri::operator==(const Uri& in_other) const
{
    // The fragment takes no part, so two URLs that differ only there compare equal.
    return (m_scheme == in_other.m_scheme) && (m_path == in_other.m_path) && (m_query == in_other.m_query) &&
           (m_authority == in_other.m_authority);
}

std::string Uri::NormaliseUriSegmentWithSeparator(const std::string& in_segment, const std::string& in_separator)
{
    // compare() copes with a segment shorter than the separator. "/a" is kept and "a" becomes
    // "/a"; an empty segment stays empty, so an unset fragment does not turn into a lone "#".
    if (in_segment.empty() || (0 == in_segment.compare(0, in_separator.size(), in_separator)))
    {
        return in_segment;
    }
    return in_separator + in_segment;
}

std::string Uri::NormalisePath(const std::string& in_path)
{
    const std::string path = NormaliseUriSegmentWithSeparator(in_path, "/");
    // An empty path passes through the helper unchanged and becomes the root here.
    return path.empty() ? std::string("/") : path;
}

std::string Uri::NormaliseFragment(const std::string& in_fragment)
{
    return NormaliseUriSegmentWithSeparator(in_fragment, "#");
}

std::string Uri::Authority::ToString(bool in_withUserInfo) const
{
    if (m_host.empty())
    {
        return std::string();
    }
    std::string text("//");
    // A password is written only together with a user name.
    if (in_withUserInfo && !m_userInfo.m_uid.empty())
    {
        text += m_userInfo.m_uid;
        if (!m_userInfo.m_pwd.empty())
        {
            text += ":" + m_userInfo.m_pwd;
        }
        text += "@";
    }
    text += m_host;
    // Port 0 stands for "not set" and is left out.
    if (0 != m_port)
    {
        text += ":" + std::to_string(m_port);
    }
    return text;
}

bool Uri::Authority::operator==(const Authority& in_other) const
{
    return (m_host == in_other.m_host) && (m_port == in_other.m_port) &&
           (m_userInfo.m_uid == in_other.m_userInfo.m_uid) && (m_userInfo.m_pwd == in_other.m_userInfo.m_pwd);
}

void Uri::Query::AddParam(const std::string& in_key, const std::string& in_value)
{
    // Repeated keys are kept, in the order they were added.
    m_params.emplace_back(in_key, in_value);
}

void Uri::Query::Remove(const std::string& in_key, const std::string& in_value)
{
    const std::pair<std::string, std::string> pair(in_key, in_value);
    // std::remove moves the kept pairs forward in their order, and erase cuts the leftover tail.
    // All equal pairs go; without a match nothing changes.
    m_params.erase(std::remove(m_params.begin(), m_params.end(), pair), m_params.end());
}

void Uri::Query::RemoveAll(const std::string& in_key)
{
    m_params.erase(std::remove_if(m_params.begin(), m_params.end(),
                                  [&in_key](const std::pair<std::string, std::string>& in_param) {
                                      return in_param.first == in_key;
                                  }),
                   m_params.end());
}

std::string Uri::Query::ToString() const
{
    std::string text;
    for (const std::pair<std::string, std::string>& param : m_params)
    {
        // The text is empty only before the first parameter, which therefore gets the "?". The
        // pairs ("a", "1") and ("b", "") give "?a=1&b".
        text += text.empty() ? "?" : "&";
        text += param.first;
        if (!param.second.empty())
        {
            text += "=" + param.second;
        }
    }
    return text;
}

} // namespace DriverSupport
} // namespace Tolva
