// A URL of a proxy or similar endpoint: a scheme of a fixed set, an
// authority (user name, password, host, port), a path, ordered query
// parameters and a fragment. Parsed left to right by hand, printed back with
// or without the credentials. Nothing is percent-encoded or decoded.
#pragma once

#include "DriverSupport/Core/DSUidPwdSettings.h"
#include "DriverSupport/Uri/TranslatableException.h"
#include "Support/TolvaTypes.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tolva {
namespace DriverSupport {

class Uri
{
public:
    enum Scheme : tolva_int32
    {
        NONE = 0,
        HTTP = 1,
        HTTPS = 2,
        SOCKS5 = 3
    };

    class Authority
    {
    public:
        explicit Authority(const std::string& in_host = std::string(), tolva_uint32 in_port = 0)
            : m_host(in_host), m_port(in_port)
        {
        }
        Authority(const std::string& in_host, const DSUidPwdSettings& in_userInfo)
            : m_host(in_host), m_port(0), m_userInfo(in_userInfo)
        {
        }
        Authority(const std::string& in_host, tolva_uint32 in_port, const DSUidPwdSettings& in_userInfo)
            : m_host(in_host), m_port(in_port), m_userInfo(in_userInfo)
        {
        }

        const std::string& GetHost() const { return m_host; }
        tolva_uint32 GetPort() const { return m_port; }
        const DSUidPwdSettings& GetUserInfo() const { return m_userInfo; }
        void SetHost(const std::string& in_host) { m_host = in_host; }
        void SetPort(tolva_uint32 in_port) { m_port = in_port; }
        void SetUid(const std::string& in_uid) { m_userInfo.m_uid = in_uid; }
        void SetPwd(const std::string& in_pwd) { m_userInfo.m_pwd = in_pwd; }
        void SetUserInfo(const DSUidPwdSettings& in_userInfo) { m_userInfo = in_userInfo; }

        // From in_from (see Uri::ParseUri); the position after the
        // authority, or -1 at the end of the text.
        tolva_int64 ParseAuthority(const std::string& in_text, tolva_int64 in_from);
        // "//[user[:password]@]host[:port]"; empty without a host.
        std::string ToString(bool in_withUserInfo) const;

        bool operator==(const Authority& in_other) const;
        bool operator!=(const Authority& in_other) const { return !(*this == in_other); }

    private:
        std::string m_host;
        // 0: none.
        tolva_uint32 m_port;
        DSUidPwdSettings m_userInfo;
    };

    class Query
    {
    public:
        typedef std::vector<std::pair<std::string, std::string>> Params;

        Query() {}
        explicit Query(Params in_params) : m_params(std::move(in_params)) {}

        void AddParam(const std::string& in_key, const std::string& in_value);
        void Remove(const std::string& in_key, const std::string& in_value);
        void RemoveAll(const std::string& in_key);
        void Clear() { m_params.clear(); }
        bool IsEmpty() const { return m_params.empty(); }
        const Params& GetQueryParams() const { return m_params; }
        // "?k=v&k2"; empty for no parameters.
        std::string ToString() const;
        // From the "?" at or after in_from; the position of the "#" that
        // ends the query, or -1.
        tolva_int64 ParseQuery(const std::string& in_text, tolva_int64 in_from);

        bool operator==(const Query& in_other) const { return m_params == in_other.m_params; }

    private:
        Params m_params;
    };

    class ParseException : public AbstractTranslatableException<std::runtime_error>
    {
    public:
        // Credentials in in_text never reach the message.
        ParseException(const std::string& in_text, const std::string& in_reason);
        ParseException(const ParseException& in_other);
        ~ParseException() override;

        const char* what() const noexcept override;
        [[noreturn]] void ThrowAsErrorException() const override;
        std::string GetErrorMessage() const override;
        const std::string& GetText() const { return m_text; }
        const std::string& GetReason() const { return m_reason; }

    private:
        std::string m_text;
        std::string m_reason;
    };

    class UnsupportedSchemeError : public AbstractTranslatableException<std::runtime_error>
    {
    public:
        explicit UnsupportedSchemeError(const char* in_scheme);
        UnsupportedSchemeError(const UnsupportedSchemeError& in_other);
        ~UnsupportedSchemeError() override;

        const char* what() const noexcept override;
        [[noreturn]] void ThrowAsErrorException() const override;
        std::string GetErrorMessage() const override;
        const std::string& GetScheme() const { return m_scheme; }

    private:
        std::string m_scheme;
    };

    // Scheme HTTPS, everything else empty.
    Uri();

    // A text without a scheme parses as https; a bare host name as an
    // authority. Throws ParseException or UnsupportedSchemeError, and the
    // standard conversion errors for a port that is not a number.
    static Uri ParseUri(const std::string& in_text);
    // "map::at" for a value outside the enumeration.
    static const std::string& GetSchemeName(Scheme in_scheme);

    Scheme GetScheme() const { return m_scheme; }
    const Authority& GetAuthority() const { return m_authority; }
    const std::string& GetPath() const { return m_path; }
    const Query& GetQuery() const { return m_query; }
    const std::string& GetFragment() const { return m_fragment; }

    void SetScheme(Scheme in_scheme) { m_scheme = in_scheme; }
    // The text before the first ":", exactly; UnsupportedSchemeError with
    // the whole name when it names no scheme.
    void SetScheme(const std::string& in_name);
    void SetAuthority(const Authority& in_authority) { m_authority = in_authority; }
    void SetQuery(const Query& in_query) { m_query = in_query; }
    // Always begins with "/".
    void SetPath(const std::string& in_path);
    // Begins with "#" unless empty.
    void SetFragment(const std::string& in_fragment);
    void AddQueryParam(const std::string& in_key, const std::string& in_value);
    void ClearQueryParams();

    std::string ToString(bool in_withUserInfo) const;

    // The fragment does not take part.
    bool operator==(const Uri& in_other) const;
    bool operator!=(const Uri& in_other) const { return !(*this == in_other); }

    // Parse steps: each fills this URI and returns where parsing goes on,
    // or -1 at the end of the text.
    tolva_int64 ParseScheme(const std::string& in_text, tolva_int64 in_from);
    tolva_int64 ParseAuthority(const std::string& in_text, tolva_int64 in_from);
    tolva_int64 ParsePath(const std::string& in_text, tolva_int64 in_from);
    tolva_int64 ParseQueryParameters(const std::string& in_text, tolva_int64 in_from);
    tolva_int64 ParseFragment(const std::string& in_text, tolva_int64 in_from);

    static std::string NormaliseUriSegmentWithSeparator(const std::string& in_segment, const std::string& in_separator);
    static std::string NormalisePath(const std::string& in_path);
    static std::string NormaliseFragment(const std::string& in_fragment);

private:
    Scheme m_scheme;
    Authority m_authority;
    std::string m_path;
    Query m_query;
    std::string m_fragment;
};

namespace internal {
namespace SchemeNames {

extern const std::string NONE;
extern const std::string HTTP;
extern const std::string HTTPS;
extern const std::string SOCKS5;
extern const std::map<Uri::Scheme, std::string> s_schemeToNameMap;
extern const std::map<std::string, Uri::Scheme> s_nameToSchemeMap;

} // namespace SchemeNames
} // namespace internal

} // namespace DriverSupport
} // namespace Tolva
