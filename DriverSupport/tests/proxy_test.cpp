// Tests of proxy: ProxySchemes, ProxyConstruction, ProxyParts, ProxyEnvironment, ProxyConnectionSettings.
#include "ds_test_support.h"

#include "DriverSupport/Proxy/DSHttpProxyProperties.h"
#include "DriverSupport/Proxy/DSHttpProxySettings.h"
#include "DriverSupport/Proxy/Proxy.h"

using namespace DSTest;

namespace {

TEST(ProxySchemes, SupportedSchemeTextsTable)
{
    struct SchemeCase
    {
        const char* m_text;
        bool m_supported;
    };
    // The scheme may be written bare, with ":" or with "://". The match is case-sensitive, so
    // "HTTP" is refused although "http" is accepted.
    const SchemeCase cases[] = {{"http", true},    {"https:", true},  {"https://", true}, {"http://", true},
                                {"socks5", false}, {"HTTP", false},   {"ftp", false},     {"", false}};
    for (const SchemeCase& c : cases)
    {
        EXPECT_EQ(c.m_supported, Proxy::IsSupportedProxyScheme(std::string(c.m_text))) << c.m_text;
    }
    EXPECT_TRUE(Proxy::IsSupportedProxyScheme(Uri::HTTPS));
    EXPECT_FALSE(Proxy::IsSupportedProxyScheme(Uri::SOCKS5));
    EXPECT_FALSE(Proxy::IsSupportedProxyScheme(Uri::NONE));
}

TEST(ProxyConstruction, HostTextsPortsAndSchemes)
{
    // A host text without a scheme gets HTTP from this constructor. The environment and the
    // connection settings, tested further down, give HTTPS for the same text.
    const Proxy plain("proxy", 3128);
    EXPECT_EQ(Uri::HTTP, plain.GetScheme());
    EXPECT_EQ("proxy", plain.GetHost());
    EXPECT_EQ(3128u, plain.GetPort());
    EXPECT_EQ(Proxy::AUTH_NONE, plain.GetAuthType());

    // The port argument wins over a port inside the host text: 3128 is kept and 8080 is dropped.
    const Proxy withScheme("http://proxy:8080", 3128);
    EXPECT_EQ(Uri::HTTP, withScheme.GetScheme());
    EXPECT_EQ("proxy", withScheme.GetHost());
    EXPECT_EQ(3128u, withScheme.GetPort());

    // Credentials passed as an argument replace those in the host text even when they are empty,
    // so "u:p" is lost and no authentication remains.
    const Proxy fromText("https://u:p@proxy", 1, DSUidPwdSettings{"", ""});
    EXPECT_EQ(Uri::HTTPS, fromText.GetScheme());
    EXPECT_EQ("", fromText.GetUid());
    EXPECT_EQ(Proxy::AUTH_NONE, fromText.GetAuthType());
    const Proxy credentials("proxy", 1, "user", "pw");
    EXPECT_EQ(Proxy::AUTH_BASIC, credentials.GetAuthType());

    // Without "://" the part before the colon is taken for a scheme, so a plain host and port pair
    // in the host text is refused.
    EXPECT_THROW(Proxy("proxy:8080", 3128), Uri::UnsupportedSchemeError);
    // Caught by hand rather than with EXPECT_THROW, because the scheme name carried by the
    // exception is checked too. ADD_FAILURE is reached if the constructor does not throw.
    try
    {
        Proxy refused(Uri::SOCKS5, "proxy", 1080);
        ADD_FAILURE();
    }
    catch (const Uri::UnsupportedSchemeError& e)
    {
        EXPECT_EQ("socks5", e.GetScheme());
    }
    // NONE is refused with a different exception type than a known but unsupported scheme such as
    // SOCKS5, so a handler for UnsupportedSchemeError alone does not catch it.
    EXPECT_THROW(Proxy(Uri::NONE, "proxy", 1), std::out_of_range);
    EXPECT_THROW(Proxy(std::string("socks5://"), "proxy", 1), Uri::UnsupportedSchemeError);
    EXPECT_EQ(Uri::HTTPS, Proxy(std::string("https://"), "proxy", 1).GetScheme());
    // From a URI the scheme is taken without a check.
    EXPECT_EQ(Uri::SOCKS5, Proxy(Uri::ParseUri("socks5://h")).GetScheme());
}

TEST(ProxyParts, SettersAuthTypePrintingAndEquality)
{
    Proxy proxy("proxy", 3128);
    // The authentication type follows the user name: setting one switches to basic authentication
    // without a separate call, even before a password is set.
    proxy.SetUid("user");
    EXPECT_EQ(Proxy::AUTH_BASIC, proxy.GetAuthType());
    proxy.SetPwd("pw");
    // The flag decides whether the user name and password appear in the text, so passing true puts
    // the password in the output.
    EXPECT_EQ("http://user:pw@proxy:3128", proxy.PrettyPrint(true));
    EXPECT_EQ("http://proxy:3128", proxy.PrettyPrint(false));
    // An empty user name turns authentication off although a password is given, and the printed
    // form then leaves the credentials out even when asked for them.
    proxy.SetUserInfo(DSUidPwdSettings{"", "pw"});
    EXPECT_EQ(Proxy::AUTH_NONE, proxy.GetAuthType());
    EXPECT_EQ("http://proxy:3128", proxy.PrettyPrint(true));
    // Unlike the constructors, the setter does not throw on a text it cannot use; the scheme reads
    // HTTP afterwards.
    proxy.SetScheme("nonsense");
    EXPECT_EQ(Uri::HTTP, proxy.GetScheme());
    proxy.SetScheme("https:");
    EXPECT_EQ("https", proxy.GetSchemeString());
    proxy.SetHost("other");
    proxy.SetPort(8080);
    proxy.SetIgnoreList("localhost,.internal");
    EXPECT_EQ("localhost,.internal", proxy.GetIgnoreList());
    // This proxy has no ignore list while the other has "localhost,.internal", and they still
    // compare equal, so the ignore list is not part of equality. The user name is, as the last
    // check shows.
    Proxy same(Uri::HTTPS, "other", 8080);
    same.SetPwd("pw");
    EXPECT_TRUE(same == proxy);
    same.SetUid("someone");
    EXPECT_TRUE(same != proxy);
}

TEST(ProxyEnvironment, HttpProxyTable)
{
    {
        // An unset variable and an empty one both mean that there is no proxy, reported as a null
        // pointer and not as an error.
        const ScopedEnv unset("HTTP_PROXY", nullptr);
        EXPECT_EQ(nullptr, Proxy::GetProxyFromEnvironment().get());
    }
    {
        const ScopedEnv empty("HTTP_PROXY", "");
        EXPECT_EQ(nullptr, Proxy::GetProxyFromEnvironment().get());
    }
    {
        const ScopedEnv bare("HTTP_PROXY", "proxyhost");
        std::shared_ptr<Proxy> proxy = Proxy::GetDefaultSystemProxy();
        ASSERT_NE(nullptr, proxy.get());
        // A bare host from the environment is given HTTPS, where the Proxy constructor would
        // choose HTTP.
        EXPECT_EQ(Uri::HTTPS, proxy->GetScheme());
        EXPECT_EQ("proxyhost", proxy->GetHost());
    }
    {
        const ScopedEnv full("HTTP_PROXY", "http://u:p@proxy:3128");
        std::shared_ptr<Proxy> proxy = Proxy::GetProxyFromEnvironment();
        ASSERT_NE(nullptr, proxy.get());
        EXPECT_EQ(Proxy::AUTH_BASIC, proxy->GetAuthType());
        EXPECT_EQ(3128u, proxy->GetPort());
    }
    {
        const ScopedEnv socks("HTTP_PROXY", "socks5://proxy:1080");
        EXPECT_THROW(Proxy::GetProxyFromEnvironment(), Uri::UnsupportedSchemeError);
    }
    {
        const ScopedEnv noScheme("HTTP_PROXY", "proxy:3128");
        EXPECT_THROW(Proxy::GetProxyFromEnvironment(), Uri::UnsupportedSchemeError);
    }
}

class ProxyConnectionSettings : public ::testing::Test
{
protected:
    // Builds the settings map from the pairs and passes the fixture's logger. The result is null
    // when the settings ask for no proxy.
    std::shared_ptr<Proxy> Read(const std::vector<std::pair<std::string, std::string>>& in_pairs)
    {
        return Proxy::ReadProxyConnectionSettings(Settings(in_pairs), &m_log);
    }

    SupportTest::RecordingLogger m_log;
};

TEST_F(ProxyConnectionSettings, HostPortCredentialsAndTheirLegacyNames)
{
    EXPECT_EQ(nullptr, Read({}).get());
    // The scheme and host are taken from the ProxyHost text, but its credentials and port are not:
    // ProxyPort gives 3128 in place of 1, and the user name stays empty.
    std::shared_ptr<Proxy> proxy = Read({{"ProxyHost", "http://x:y@proxy:1"}, {"ProxyPort", "3128"}});
    ASSERT_NE(nullptr, proxy.get());
    EXPECT_EQ(Uri::HTTP, proxy->GetScheme());
    EXPECT_EQ("proxy", proxy->GetHost());
    EXPECT_EQ(3128u, proxy->GetPort());
    EXPECT_EQ("", proxy->GetUid());

    EXPECT_EQ(Uri::HTTPS, Read({{"ProxyHost", "proxy"}, {"ProxyPort", "1"}})->GetScheme());
    // Once a host is given, the port is a required setting with no default.
    EXPECT_EQ("DSIReqSettingNotFound", KeyOf(ErrorOf([&]() { Read({{"ProxyHost", "proxy"}}); })));

    struct CredentialCase
    {
        std::vector<std::pair<std::string, std::string>> m_pairs;
        const char* m_uid;
        tolva_int32 m_authType;
    };
    // The second row uses the legacy key names and the third a key in lower case. In the last row
    // an empty password discards the user name as well, so "u" reads back as empty with no
    // authentication.
    const CredentialCase cases[] = {
        {{{"ProxyUid", "u"}, {"ProxyPwd", "p"}}, "u", Proxy::AUTH_BASIC},
        {{{"ProxyUsername", "u2"}, {"ProxyPassword", "p2"}}, "u2", Proxy::AUTH_BASIC},
        {{{"proxyuid", ""}}, "", Proxy::AUTH_NONE},
        {{{"ProxyUid", "u"}, {"ProxyPwd", ""}}, "", Proxy::AUTH_NONE},
    };
    for (const CredentialCase& c : cases)
    {
        std::vector<std::pair<std::string, std::string>> pairs = c.m_pairs;
        pairs.emplace_back("ProxyHost", "proxy");
        pairs.emplace_back("ProxyPort", "8080");
        pairs.emplace_back("ProxyIgnoreList", "localhost");
        std::shared_ptr<Proxy> read = Read(pairs);
        EXPECT_EQ(c.m_uid, read->GetUid());
        EXPECT_EQ(c.m_authType, read->GetAuthType());
        EXPECT_EQ("localhost", read->GetIgnoreList());
    }
    // A user name without any password key is an error, while the empty password in the table
    // above is accepted and means no credentials.
    EXPECT_EQ("DSIReqSettingNotFound",
              KeyOf(ErrorOf([&]() { Read({{"ProxyHost", "proxy"}, {"ProxyPort", "1"}, {"ProxyUid", "u"}}); })));
}

TEST_F(ProxyConnectionSettings, TheSystemProxyWithCredentialsTakesNothingElse)
{
    const ScopedEnv proxy("HTTP_PROXY", "http://u:p@envproxy:3128");
    // The environment proxy has credentials, so reading stops there. The host stays envproxy, and
    // the ignore list stays empty although the settings name one.
    std::shared_ptr<Proxy> read = Read({{"UseDefaultSystemProxy", "1"}, {"ProxyHost", "other"}, {"ProxyPort", "1"},
                                        {"ProxyIgnoreList", "localhost"}});
    ASSERT_NE(nullptr, read.get());
    EXPECT_EQ("envproxy", read->GetHost());
    EXPECT_EQ("", read->GetIgnoreList());
    // Without credentials in the environment the rest is read.
    const ScopedEnv bare("HTTP_PROXY", "http://envproxy:3128");
    // The host still comes from the environment, and the user name, password and ignore list now
    // come from the settings.
    read = Read({{"UseDefaultSystemProxy", "1"}, {"ProxyUid", "u"}, {"ProxyPwd", "p"}, {"ProxyIgnoreList", "l"}});
    EXPECT_EQ("u", read->GetUid());
    EXPECT_EQ("l", read->GetIgnoreList());
    // The logger is optional: a null pointer is accepted. HTTP_PROXY is still set here, which is
    // why a proxy is expected.
    EXPECT_NE(nullptr, Proxy::ReadProxyConnectionSettings(Settings({{"UseDefaultSystemProxy", "1"}}), nullptr).get());
}

class ProductProxyKeys : public ::testing::Test
{
protected:
    ProductProxyKeys()
    {
        m_props.m_useProxyKey = tolva_wstring("UseProxy");
        m_props.m_hostKey = tolva_wstring("ProxyServer");
        m_props.m_portKey = tolva_wstring("ProxyPortNumber");
        m_props.m_ignoreListKey = tolva_wstring("NoProxyFor");
        m_props.m_uidPwdProperties.m_uidKey = tolva_wstring("UID");
        m_props.m_uidPwdProperties.m_pwdKey = tolva_wstring("PWD");
        m_props.m_uidPwdProperties.m_encryptedPwdKey = tolva_wstring("EncryptedPWD");
        // The prefix goes in front of the credential keys, so "Proxy" and "UID" make ProxyUID, the
        // name used in the settings below. The host, port and ignore list keys are used as they
        // are.
        m_props.m_uidPwdProperties.m_keyPrefix = tolva_wstring("Proxy");
    }

    DSHttpProxyProperties m_props;
    SupportTest::RecordingLogger m_log;
};

TEST_F(ProductProxyKeys, RecordAndSharedForms)
{
    const DSSettingsMap settings = Settings({{"UseProxy", "1"}, {"ProxyServer", "proxy"}, {"ProxyPortNumber", "3128"},
                                             {"ProxyUID", "u"}, {"ProxyPWD", "p"}, {"NoProxyFor", "local"}});
    DSHttpProxySettings record;
    // This form fills a record owned by the caller; the one further down builds a shared Proxy
    // from the same settings and also carries the ignore list.
    DSConnectionUtils::ReadHttpProxySettings(record, settings, m_log, m_props, DSConnectionSettingProperties());
    EXPECT_TRUE(record.m_useProxy);
    EXPECT_EQ("proxy", record.m_host);
    EXPECT_EQ(3128, record.m_port);
    EXPECT_EQ("u", record.m_credentials.m_uid);
    EXPECT_EQ("p", record.m_credentials.m_pwd);
    EXPECT_EQ(Proxy::AUTH_BASIC, record.m_authType);

    std::shared_ptr<Proxy> proxy =
        DSConnectionUtils::ReadHttpProxySettings(settings, m_log, m_props, DSConnectionSettingProperties());
    ASSERT_NE(nullptr, proxy.get());
    EXPECT_EQ("http://u:p@proxy:3128", proxy->PrettyPrint(true));
    EXPECT_EQ("local", proxy->GetIgnoreList());

    DSHttpProxySettings off;
    // With UseProxy off the other keys are not checked, so the port "x" raises no error.
    DSConnectionUtils::ReadHttpProxySettings(off, Settings({{"UseProxy", "0"}, {"ProxyPortNumber", "x"}}), m_log,
                                             m_props, DSConnectionSettingProperties());
    EXPECT_FALSE(off.m_useProxy);
    // Without UseProxy the decision falls to the default in m_props, which is still off at this
    // point, so the result is null.
    EXPECT_EQ(nullptr, DSConnectionUtils::ReadHttpProxySettings(DSSettingsMap(), m_log, m_props,
                                                                DSConnectionSettingProperties())
                           .get());
    // From here a missing UseProxy means on. The same empty settings now fail for a required
    // setting instead of giving null, so this change has to come after the check above.
    m_props.m_useProxyDefault = true;
    EXPECT_EQ("DSIReqSettingNotFound", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadHttpProxySettings(DSSettingsMap(), m_log, m_props,
                                                           DSConnectionSettingProperties());
              })));
    // UseProxy is missing here too, so the default set above applies. The port 70000 is over
    // 65535, the highest TCP port, and has an error of its own.
    EXPECT_EQ("DSInvalidPortError", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadHttpProxySettings(
                      Settings({{"ProxyServer", "p"}, {"ProxyPortNumber", "70000"}}), m_log, m_props,
                      DSConnectionSettingProperties());
              })));
}

TEST_F(ProductProxyKeys, BrowseConnectEntries)
{
    DSResponseMap response;
    // UseProxy is on but nothing else is given, so the response has to name the settings the
    // caller still needs to supply.
    DSConnectionUtils::UpdateHttpProxyConnectionSettings(Settings({{"UseProxy", "1"}}), response, m_log, m_props,
                                                         DSConnectionSettingProperties());
    std::map<std::string, int> statuses;
    for (const auto& entry : response)
    {
        statuses[entry.first.GetAsUTF8()] = entry.second->GetStatus();
        // The map holds raw pointers that the test has to release, so the status is copied out
        // before the entry is deleted.
        delete entry.second;
    }
    // Host and port are required and the credentials optional. Comparing whole maps also catches
    // extra entries: neither UseProxy nor the ignore list key may appear in the response.
    const std::map<std::string, int> expected{{"ProxyServer", SETTING_REQUIRED},
                                              {"ProxyPortNumber", SETTING_REQUIRED},
                                              {"ProxyUID", SETTING_OPTIONAL},
                                              {"ProxyPWD", SETTING_OPTIONAL}};
    EXPECT_EQ(expected, statuses);
}

} // namespace
