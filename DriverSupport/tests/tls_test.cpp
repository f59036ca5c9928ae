// Tests of tls: DSCommonSSLUtilsParse, DSCommonSSLUtilsMask, DSCommonSSLUtilsDefaults, DSCommonSSLUtilsErrors.
#include "ds_test_support.h"

#include "DriverSupport/Directory/DSDirectoryUtils.h"
#include "DriverSupport/Proxy/DSHttpProxyProperties.h"
#include "DriverSupport/Proxy/Proxy.h"
#include "DriverSupport/TLS/DSCommonSSLUtils.h"
#include "DriverSupport/TLS/DSSSLProperties.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

using namespace DSTest;

namespace {

// Checks the TLS support: parsing a minimum version, turning it into OpenSSL option bits,
// standardized errors, and reading the SSL settings of a connection. Minimum versions are small
// numbers, where 0 to 3 stand for TLS 1.0 to 1.3 and 4 for unrestricted. The option bits are
// compared as numbers, then tried on a real context and in handshakes run in memory. Several
// results depend on the product's SSL 2 and SSL 3 permission, so a scoped product setting is
// installed before the call under test. The settings tests share a fixture that supplies the
// logger.
DSProductSettings WithSsl2AndSsl3(DSProductSettings::Ssl2AndSsl3Permission in_permission)
{
    DSProductSettings settings;
    settings.m_ssl2AndSsl3Permission = in_permission;
    return settings;
}

TEST(DSCommonSSLUtilsParse, MinimumTlsTextsTable)
{
    struct ParseCase
    {
        const char* m_text;
        tolva_int32 m_expected;
    };
    // Both the dotted and the short form are read, and surrounding blanks are ignored.
    // UNRESTRICTED gives 4, but the text "4" is refused, so that level can be reached by name
    // only.
    const ParseCase cases[] = {
        {"1.0", 0}, {"0", 0}, {"1.1", 1}, {"1", 1}, {"1.2", 2}, {"2", 2}, {"1.3", 3}, {" 3 ", 3},
        {" UNRESTRICTED ", 4}, {"1.4", 9}, {"tls1.2", 9}, {"", 9}, {"4", 9},
    };
    for (const ParseCase& c : cases)
    {
        // 9 matches no version, so finding it afterwards shows that an unreadable text left the
        // object unchanged.
        DSMinTLSVersion version(9);
        DSCommonSSLUtils::ParseMinTlsVersion(tolva_wstring(c.m_text), version);
        EXPECT_EQ(c.m_expected, version.GetValue()) << c.m_text;
    }
}

TEST(DSCommonSSLUtilsMask, AMinimumRefusesEveryLowerVersion)
{
    // Each mask adds one refused version to the one before, because a minimum has to exclude all
    // lower versions and not just the nearest.
    const tolva_uint64 below10 = SSL_OP_NO_SSLv3;
    const tolva_uint64 below11 = below10 | SSL_OP_NO_TLSv1;
    const tolva_uint64 below12 = below11 | SSL_OP_NO_TLSv1_1;
    const tolva_uint64 below13 = below12 | SSL_OP_NO_TLSv1_2;
    struct MaskCase
    {
        tolva_int32 m_version;
        DSProductSettings::Ssl2AndSsl3Permission m_permission;
        tolva_uint64 m_expected;
    };
    // The permission matters only for 4, unrestricted: allowed gives no bits at all, forbidden
    // still refuses SSL 3. Minimum 3 gives the same mask either way. The unknown number 7 is
    // handled like the lowest minimum.
    const MaskCase cases[] = {
        {0, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, below10},
        {1, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, below11},
        {2, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, below12},
        {3, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, below13},
        {4, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, below10},
        {4, DSProductSettings::SSL2_AND_SSL3_ALLOWED, 0},
        {3, DSProductSettings::SSL2_AND_SSL3_ALLOWED, below13},
        {7, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, below10},
    };
    for (const MaskCase& c : cases)
    {
        const ScopedProductSettings scoped(WithSsl2AndSsl3(c.m_permission));
        EXPECT_EQ(c.m_expected, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(DSMinTLSVersion(c.m_version)))
            << c.m_version;
    }
}

TEST(DSCommonSSLUtilsMask, TheMaskReallyRefusesTls12OnAContext)
{
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    ASSERT_NE(nullptr, context);
    // The options must be set before SSL_new, since a connection copies them from its context when
    // it is created.
    SSL_CTX_set_options(context, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(DSMinTLSVersion(3)));
    SSL* connection = SSL_new(context);
    ASSERT_NE(nullptr, connection);
    // With every version below 1.3 refused, 1.3 is the lowest left.
    EXPECT_NE(0u, SSL_get_options(connection) & SSL_OP_NO_TLSv1_2);
    // Guards against a mask that refuses too much and leaves no version to negotiate.
    EXPECT_EQ(0u, SSL_get_options(connection) & SSL_OP_NO_TLSv1_3);
    SSL_free(connection);
    SSL_CTX_free(context);
}

// A server certificate made here, and TLS handshakes over memory.
class TlsHandshake
{
public:
    // Builds a self-signed certificate in memory, so that the handshakes need no files on disk.
    TlsHandshake()
    {
        m_key = EVP_EC_gen("P-256");
        m_certificate = X509_new();
        // The version field counts from zero, so 2 means X.509 version 3.
        X509_set_version(m_certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        // Valid from one hour ago to one hour ahead, which leaves room for small clock
        // differences.
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1,
                                   -1, 0);
        // Using the subject as the issuer makes the certificate self-signed.
        X509_set_issuer_name(m_certificate, name);
        // Signing comes last because the signature covers all fields set above; a later change
        // would invalidate it.
        X509_sign(m_certificate, m_key, EVP_sha256());
    }

    ~TlsHandshake()
    {
        // OpenSSL contexts take their own references to the certificate and key, so Connects can
        // run repeatedly on the same pair and these calls release just the references held here.
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }

    // Whether a client with the option bits of in_minimum completes a
    // handshake with a server whose highest version is in_serverMaximum.
    bool Connects(const DSMinTLSVersion& in_minimum, int in_serverMaximum)
    {
        // Client and server live in one thread and are advanced in turn, with a pair of memory
        // buffers in place of a socket.
        SSL_CTX* serverContext = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(serverContext, m_certificate);
        SSL_CTX_use_PrivateKey(serverContext, m_key);
        SSL_CTX_set_max_proto_version(serverContext, in_serverMaximum);
        // A new client context does not verify the peer by default, so the self-signed certificate
        // is accepted and the outcome depends on the versions.
        SSL_CTX* clientContext = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_options(clientContext, DSCommonSSLUtils::GetSSslProtocolVersionRestrictionFlag(in_minimum));
        SSL* server = SSL_new(serverContext);
        SSL* client = SSL_new(clientContext);
        BIO* serverEnd = nullptr;
        BIO* clientEnd = nullptr;
        // What is written to one end can be read from the other. The size 0 selects OpenSSL's
        // default buffer size.
        BIO_new_bio_pair(&serverEnd, 0, &clientEnd, 0);
        // Each connection uses its end for reading and writing and takes ownership of it, so
        // SSL_free releases the buffers and they are not freed separately.
        SSL_set_bio(server, serverEnd, serverEnd);
        SSL_set_bio(client, clientEnd, clientEnd);
        SSL_set_accept_state(server);
        SSL_set_connect_state(client);
        bool clientDone = false;
        bool serverDone = false;
        bool failed = false;
        // Ends when both sides are done or one has failed. The limit of 100 rounds keeps a stalled
        // handshake from looping forever; it then counts as not connected.
        for (int round = 0; (round < 100) && !failed && !(clientDone && serverDone); ++round)
        {
            // The short circuit keeps a finished side from being driven again. An unfinished side
            // returns something other than 1 while it waits for data that the other one writes in
            // its turn.
            clientDone = clientDone || (1 == SSL_do_handshake(client));
            serverDone = serverDone || (1 == SSL_do_handshake(server));
            // The -1 stands for a call that did not succeed. A side that only waits for input
            // gives another code and the loop goes on, while a protocol failure gives
            // SSL_ERROR_SSL.
            failed = (SSL_ERROR_SSL == SSL_get_error(client, -1)) || (SSL_ERROR_SSL == SSL_get_error(server, -1));
        }
        SSL_free(client);
        SSL_free(server);
        SSL_CTX_free(clientContext);
        SSL_CTX_free(serverContext);
        // SSL_get_error looks at the error queue of the thread, so entries left by a refused
        // handshake could make the next one appear to fail.
        ERR_clear_error();
        return clientDone && serverDone;
    }

private:
    EVP_PKEY* m_key;
    X509* m_certificate;
};

TEST(DSCommonSSLUtilsMask, AServerBelowTheMinimumIsRefusedInAHandshake)
{
    TlsHandshake handshake;
    // The three cases belong together: the second fails with the same server that the first
    // accepts, and the third shows that minimum 3 does connect when the server offers TLS 1.3.
    EXPECT_TRUE(handshake.Connects(DSMinTLSVersion(2), TLS1_2_VERSION));
    EXPECT_FALSE(handshake.Connects(DSMinTLSVersion(3), TLS1_2_VERSION));
    EXPECT_TRUE(handshake.Connects(DSMinTLSVersion(3), TLS1_3_VERSION));
}

TEST(DSCommonSSLUtilsDefaults, ProductDefaultPermissionAndRectifiedTexts)
{
    EXPECT_EQ("1.2", DSCommonSSLUtils::GetDefaultMinTlsStr().GetAsUTF8());
    {
        DSProductSettings settings;
        settings.m_defaultMinTlsVersion = tolva_wstring("1.3");
        const ScopedProductSettings scoped(settings);
        EXPECT_EQ("1.3", DSCommonSSLUtils::GetDefaultMinTlsStr().GetAsUTF8());
    }
    {
        DSProductSettings settings;
        // With a null product default the two getters differ: GetDefaultMinTls leaves the caller's
        // 1 in place, while the text form falls back to "1.2".
        settings.m_defaultMinTlsVersion = tolva_wstring();
        const ScopedProductSettings scoped(settings);
        DSMinTLSVersion kept(1);
        DSCommonSSLUtils::GetDefaultMinTls(kept);
        EXPECT_EQ(1, kept.GetValue());
        EXPECT_EQ("1.2", DSCommonSSLUtils::GetDefaultMinTlsStr().GetAsUTF8());
    }
    struct RectifyCase
    {
        const char* m_text;
        DSProductSettings::Ssl2AndSsl3Permission m_permission;
        const char* m_expected;
    };
    // The text is rewritten in place to its dotted form, so " 3" becomes "1.3". Unreadable text
    // becomes the default, and so does "unrestricted" unless SSL 2 and SSL 3 are allowed.
    const RectifyCase cases[] = {
        {"unrestricted", DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, "1.2"},
        {"unrestricted", DSProductSettings::SSL2_AND_SSL3_ALLOWED, "unrestricted"},
        {" 3", DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, "1.3"},
        {"junk", DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, "1.2"},
    };
    for (const RectifyCase& c : cases)
    {
        const ScopedProductSettings scoped(WithSsl2AndSsl3(c.m_permission));
        tolva_wstring text(c.m_text);
        DSCommonSSLUtils::RectifyMinTlsString(text);
        EXPECT_EQ(c.m_expected, text.GetAsUTF8()) << c.m_text;
    }
    {
        // With the product permission unset, the answer follows SetAllowSsl2AndSsl3, so it is
        // false at first and true after the call. The flag is put back to false before the block
        // ends.
        DSProductSettings settings = WithSsl2AndSsl3(DSProductSettings::SSL2_AND_SSL3_UNSET);
        const ScopedProductSettings scoped(settings);
        EXPECT_FALSE(DSCommonSSLUtils::IsAllowSsl2AndSsl3());
        DSCommonSSLUtils::SetAllowSsl2AndSsl3(true);
        EXPECT_TRUE(DSCommonSSLUtils::IsAllowSsl2AndSsl3());
        DSCommonSSLUtils::SetAllowSsl2AndSsl3(false);
    }
    EXPECT_GE(DSCommonSSLUtils::GetSslSettingsUserDataIdx(), 0);
    // Repeated calls must return the same index, or data stored under one would not be found under
    // the other.
    EXPECT_EQ(DSCommonSSLUtils::GetSslSettingsUserDataIdx(), DSCommonSSLUtils::GetSslSettingsUserDataIdx());
}

TEST(DSCommonSSLUtilsErrors, StandardizedConnectErrorsTable)
{
    struct ErrorCase
    {
        tolva_int32 m_version;
        DSProductSettings::Ssl2AndSsl3Permission m_permission;
        const char* m_key;
        std::vector<std::string> m_params;
    };
    // The error depends on what could have caused the refusal. With everything allowed, no version
    // rule can be to blame, so the server is reported as not speaking SSL. A forbidden SSL 2 or 3
    // is named when the minimum is unrestricted. Otherwise the message carries the minimum, with a
    // fallback text for an unknown number such as 7.
    const ErrorCase cases[] = {
        {4, DSProductSettings::SSL2_AND_SSL3_ALLOWED, "DSSslConnectionToNonSslServerError", {}},
        {4, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, "DSSslConnectErrorSsl2AndSsl3NotAllowed", {}},
        {2, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, "DSSslConnectErrorLowerThanMinTls", {"TLS 1.2"}},
        {0, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, "DSSslConnectErrorLowerThanMinTls", {"TLS 1.0"}},
        {7, DSProductSettings::SSL2_AND_SSL3_FORBIDDEN, "DSSslConnectErrorLowerThanMinTls", {"Internal TLS version 7"}},
    };
    for (const ErrorCase& c : cases)
    {
        const ScopedProductSettings scoped(WithSsl2AndSsl3(c.m_permission));
        DSSSLSettings settings;
        settings.m_minTlsVersion = DSMinTLSVersion(c.m_version);
        const ErrorException error = ErrorOf([&]() { DSCommonSSLUtils::ThrowStandardizedSslConnectError(settings); });
        EXPECT_EQ(c.m_key, KeyOf(error)) << c.m_version;
        EXPECT_EQ(c.m_params, ParamsOf(error)) << c.m_version;
        EXPECT_EQ(DS_ERROR, error.GetComponentId());
        // This overload takes the minimum version and a component id, which the exception must
        // carry in place of the DS_ERROR used above.
        const ErrorException otherComponent =
            ErrorOf([&]() { DSCommonSSLUtils::ThrowStandardizedSslConnectError(settings.m_minTlsVersion, 19780); });
        EXPECT_EQ(19780, otherComponent.GetComponentId());
    }
}

TEST(DSCommonSSLUtilsErrors, TheDetailedCertificateError)
{
    DSSSLSettings settings;
    // With fresh settings, which hold no verification failure, the call must return normally; an
    // exception here would fail the test.
    DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(settings);
    settings.m_certVerifyResult = X509_V_ERR_CERT_HAS_EXPIRED;
    const ErrorException error = ErrorOf([&]() { DSCommonSSLUtils::CheckAndThrowDetailedSSLErrorException(settings); });
    EXPECT_EQ("DSSslErrorMessage", KeyOf(error));
    // The parameter is the wording OpenSSL gives for this verification result.
    EXPECT_EQ(std::vector<std::string>{"certificate has expired"}, ParamsOf(error));
}

// GoogleTest makes a new fixture for each test, so the log starts empty every time. The settings
// returned by Read keep a pointer to m_log and must not be used for logging after the fixture is
// gone.
class DSConnectionUtilsTls : public ::testing::Test
{
protected:
    DSSSLSettings Read(const std::vector<std::pair<std::string, std::string>>& in_pairs, bool in_alwaysOn = false)
    {
        DSSSLSettings settings;
        DSConnectionUtils::ReadSslConnectionSettings(Settings(in_pairs), settings, m_log, in_alwaysOn,
                                                     DSConnectionSettingProperties());
        return settings;
    }

    SupportTest::RecordingLogger m_log;
};

TEST_F(DSConnectionUtilsTls, SslOffReadsNothingElse)
{
    DSSSLSettings settings;
    // A proxy is put in place first, so that the "UseProxy" of "0" would have something to remove
    // if it were read.
    settings.m_proxy = std::make_shared<Proxy>();
    DSHttpProxyProperties proxyProps;
    proxyProps.m_useProxyKey = tolva_wstring("UseProxy");
    DSConnectionUtils::ReadSslConnectionSettings(Settings({{"SSL", "0"}, {"AllowInvalidCACert", "1"}, {"UseProxy", "0"}}),
                                                 settings, m_log, DSSSLProperties(), false,
                                                 DSConnectionSettingProperties(), &proxyProps);
    EXPECT_FALSE(settings.m_isSslEnabled);
    // The setting asks for "1", so false shows that the remaining keys were skipped once SSL was
    // off.
    EXPECT_FALSE(settings.m_allowInvalidCACert);
    EXPECT_NE(nullptr, settings.m_proxy.get());
    // The logger is stored even when SSL is off.
    EXPECT_EQ(&m_log, settings.m_logger);
}

TEST_F(DSConnectionUtilsTls, TrustStoreFlagsAndTheDefaultCertificateFile)
{
    // With the system trust store in use, IsSystemTrustStoreAlwaysAllowSelfSigned outweighs the
    // explicit "0" for AllowSelfSignedServerCert, and no certificate file is filled in.
    const DSSSLSettings system = Read({{"SSL", "1"}, {"UseSystemTrustStore", "1"},
                                       {"IsSystemTrustStoreAlwaysAllowSelfSigned", "1"},
                                       {"AllowSelfSignedServerCert", "0"}, {"UseWincrypt", "0"}});
    EXPECT_TRUE(system.m_allowSelfSignedServerCert);
    EXPECT_FALSE(system.m_useWincrypt);
    EXPECT_EQ("", system.m_trustedCerts);

    // The true switches SSL on without an SSL key. With the system store off and no TrustedCerts
    // given, the path falls back to cacerts.pem in the driver directory.
    const DSSSLSettings file = Read({{"UseSystemTrustStore", "0"}}, true);
    EXPECT_TRUE(file.m_isSslEnabled);
    const std::string expected = DSDirectoryUtils::GetDirectoryPath().GetAsUTF8() + "cacerts.pem";
    EXPECT_EQ(expected, file.m_trustedCerts);
    EXPECT_EQ("/etc/ca.pem", Read({{"SSL", "true"}, {"TrustedCerts", "/etc/ca.pem"}}).m_trustedCerts);
}

TEST_F(DSConnectionUtilsTls, RevocationMinimumAndOtherKeys)
{
    // AcceptUndeterminedRevocation takes effect only together with CheckCertRevocation, so on its
    // own it stays false.
    const DSSSLSettings off = Read({{"SSL", "1"}, {"AcceptUndeterminedRevocation", "1"}});
    EXPECT_FALSE(off.m_acceptUndeterminedRevocation);
    const DSSSLSettings on = Read({{"SSL", "1"}, {"CheckCertRevocation", "1"}, {"AcceptUndeterminedRevocation", "1"},
                                   {"AllowHostNameCNMismatch", "1"}, {"Min_TLS", "1.3"},
                                   {"EnableErrorMessageStandardization", "1"}, {"AllowDetailedSSLErrorMessages", "1"}});
    EXPECT_TRUE(on.m_checkCertRevocation);
    EXPECT_TRUE(on.m_acceptUndeterminedRevocation);
    EXPECT_TRUE(on.m_allowHostNameCNMismatch);
    EXPECT_TRUE(on.m_enableErrorMessageStandardization);
    EXPECT_TRUE(on.m_allowDetailedSslErrorMessages);
    EXPECT_EQ(3, on.m_minTlsVersion.GetValue());
    // An unreadable minimum does not raise an error here; the product default of 1.2 remains.
    EXPECT_EQ(2, Read({{"SSL", "1"}, {"Min_TLS", "tls9"}}).m_minTlsVersion.GetValue());
}

TEST_F(DSConnectionUtilsTls, PrefixesAliasesAndTwoWayTls)
{
    DSUidPwdProperties keyProps;
    keyProps.m_uidKey = tolva_wstring("ClientPrivateKey");
    keyProps.m_pwdKey = tolva_wstring("ClientPrivateKeyPWD");
    keyProps.m_encryptedPwdKey = tolva_wstring("ClientPrivateKeyEncryptedPWD");
    keyProps.m_isUidRequired = true;
    // Kept as a named local because props stores its address; it has to outlive props and the copy
    // made from it below.
    const tolva_wstring aliasPrefix("Mongo");
    DSSSLProperties props;
    props.m_keyPrefix = tolva_wstring("My");
    props.m_aliasPrefix = &aliasPrefix;
    props.m_isTwoWaySslSupported = true;
    props.m_clientPrivateKeyProperties = &keyProps;
    DSSSLSettings settings;
    // The keys mix both prefixes to show that each name is tried with the key prefix and the alias
    // prefix. The private key names carry neither, since keyProps spells them out in full.
    DSConnectionUtils::ReadSslConnectionSettings(
        Settings({{"MySSL", "1"}, {"MongoTwoWaySSL", "1"}, {"MyClientCert", "c.pem"},
                  {"ClientPrivateKey", "k.pem"}, {"ClientPrivateKeyPWD", "kpw"}, {"MongoAllowInvalidCACert", "1"}}),
        settings, m_log, props, false, DSConnectionSettingProperties(), nullptr);
    EXPECT_TRUE(settings.m_isSslEnabled);
    EXPECT_TRUE(settings.m_isTwoWaySsl);
    EXPECT_TRUE(settings.m_allowInvalidCACert);
    EXPECT_EQ("c.pem", settings.m_clientCert);
    EXPECT_EQ("k.pem", settings.m_clientPrivateKey);
    EXPECT_EQ("kpw", settings.m_clientPrivateKeyPwd);

    DSSSLProperties noKeys = props;
    // Two-way TLS is supported but nothing says which keys hold the private key, so turning it on
    // must be refused with an error of its own.
    noKeys.m_clientPrivateKeyProperties = nullptr;
    DSSSLSettings refused;
    EXPECT_EQ("DSClientPrivateKeyPropsNeededError", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadSslConnectionSettings(Settings({{"MySSL", "1"}, {"MyTwoWaySSL", "1"}}), refused,
                                                               m_log, noKeys, false, DSConnectionSettingProperties(),
                                                               nullptr);
              })));
    // Here the key names are known but the settings contain neither a client certificate nor a
    // private key, which ends in the ordinary error for a missing required setting.
    DSSSLSettings noCert;
    EXPECT_EQ("DSIReqSettingNotFound", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadSslConnectionSettings(Settings({{"MySSL", "1"}, {"MyTwoWaySSL", "1"}}), noCert,
                                                               m_log, props, false, DSConnectionSettingProperties(),
                                                               nullptr);
              })));
}

TEST_F(DSConnectionUtilsTls, BrowseConnectEntries)
{
    DSSSLProperties props;
    props.m_isTwoWaySslSupported = true;
    DSResponseMap response;
    // The entries are listed even though SSL is "0". SSL and TwoWaySSL have values already and are
    // therefore not offered again.
    DSConnectionUtils::UpdateSslConnectionSettings(Settings({{"SSL", "0"}, {"TwoWaySSL", "1"}}), response, m_log, props,
                                                   DSConnectionSettingProperties());
    // Statuses are copied out before the entries are deleted, which allows one comparison of the
    // whole map: a missing, extra or wrongly marked key fails it.
    std::map<std::string, int> statuses;
    for (const auto& entry : response)
    {
        statuses[entry.first.GetAsUTF8()] = entry.second->GetStatus();
        delete entry.second;
    }
    // Two-way TLS adds the three client entries. The certificate and private key are required, the
    // key's password is optional.
    const std::map<std::string, int> expected{
        {"AllowSelfSignedServerCert", SETTING_OPTIONAL}, {"AllowHostNameCNMismatch", SETTING_OPTIONAL},
        {"TrustedCerts", SETTING_OPTIONAL},              {"UseSystemTrustStore", SETTING_OPTIONAL},
        {"CheckCertRevocation", SETTING_OPTIONAL},       {"ClientCert", SETTING_REQUIRED},
        {"ClientPrivateKey", SETTING_REQUIRED},          {"ClientPrivateKeyPWD", SETTING_OPTIONAL}};
    EXPECT_EQ(expected, statuses);

    DSResponseMap plain;
    DSConnectionUtils::UpdateSslConnectionSettings(DSSettingsMap(), plain, m_log);
    // Without properties or settings there are six entries, and the caller has to delete these
    // too.
    EXPECT_EQ(6u, plain.size());
    for (const auto& entry : plain)
    {
        delete entry.second;
    }
}

} // namespace
