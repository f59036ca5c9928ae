// The URI built from the settings, and what the MongoDB client reads back
// from it: every piece escaped, options in order, and no way to smuggle an
// option in through a setting.
#include "md_test_support.h"

#include "DSI/CancelScope.h"
#include "DataStore/API/MDClient.h"
#include "Support/Security/ICredentials.h"

#include <functional>
#include <mongoc/mongoc.h>

using namespace Tolva;
using namespace Tolva::DocODBC;
using Support::tolva_wstring;

namespace {

const char* const URI_DEFAULT_OPTIONS = "connectTimeoutMS=5000&serverSelectionTimeoutMS=5000&serverSelectionTryOnce=true";

std::string UriOf(const std::function<void(MDSettings&)>& in_setup, Support::ICredentials* in_credentials = nullptr)
{
    MDSettings settings;
    settings.m_server = tolva_wstring("127.0.0.1");
    in_setup(settings);
    return MDClient::BuildUri(settings, in_credentials);
}

class UriTestCredentials : public Support::ICredentials
{
public:
    Support::AutoPtr<Support::ISecurityContext> GetSecurityContext(const tolva_wstring&) override
    {
        return Support::AutoPtr<Support::ISecurityContext>();
    }
    Support::AutoPtr<Support::ISecurityContext> GetSecurityContext(const tolva_wstring&, const tolva_wstring&) override
    {
        return Support::AutoPtr<Support::ISecurityContext>();
    }
    tolva_wstring GetName() override { return tolva_wstring::CreateFromUTF8("ann@EXAMPLE.COM"); }
    void* ExecuteAs(PrivilegedAction& in_action) override { return in_action(); }
};

TEST(MDClientUri, PiecesAndOptionsInOrder)
{
    UriTestCredentials kerberos;
    const struct
    {
        const char* m_name;
        std::function<void(MDSettings&)> m_setup;
        std::string m_uri;
        Support::ICredentials* m_credentials;
    } cases[] = {
        {"nothing but the server", [](MDSettings&) {}, std::string("mongodb://127.0.0.1/?") + URI_DEFAULT_OPTIONS,
         nullptr},
        {"port and database",
         [](MDSettings& s) {
             s.m_port = 27018;
             s.m_database = tolva_wstring("sales");
         },
         std::string("mongodb://127.0.0.1:27018/sales?") + URI_DEFAULT_OPTIONS, nullptr},
        {"password with @ : /",
         [](MDSettings& s) {
             s.m_authMechanism = tolva_wstring("SCRAM-SHA-256");
             s.m_uid = tolva_wstring("ann");
             s.m_pwd = tolva_wstring("p@ss:w/rd");
             s.m_authSource = tolva_wstring("admin");
         },
         std::string("mongodb://ann:p%40ss%3Aw%2Frd@127.0.0.1/?authSource=admin&authMechanism=SCRAM-SHA-256&") +
             URI_DEFAULT_OPTIONS,
         nullptr},
        {"non-ASCII user as its UTF-8 bytes",
         [](MDSettings& s) {
             s.m_authMechanism = tolva_wstring("scram-sha-1");
             s.m_uid = tolva_wstring::CreateFromUTF8("J\xC3\xBCrgen");
             s.m_authSource = tolva_wstring("a b");
         },
         std::string("mongodb://J%C3%BCrgen@127.0.0.1/?authSource=a%20b&authMechanism=scram-sha-1&") +
             URI_DEFAULT_OPTIONS,
         nullptr},
        {"no mechanism: the server's SCRAM, in authSource",
         [](MDSettings& s) {
             s.m_uid = tolva_wstring("ann");
             s.m_pwd = tolva_wstring("x");
             s.m_authSource = tolva_wstring("admin");
         },
         std::string("mongodb://ann:x@127.0.0.1/?authSource=admin&") + URI_DEFAULT_OPTIONS, nullptr},
        {"PLAIN has no authSource",
         [](MDSettings& s) {
             s.m_authMechanism = tolva_wstring("PLAIN");
             s.m_uid = tolva_wstring("ann");
             s.m_pwd = tolva_wstring("x");
         },
         std::string("mongodb://ann:x@127.0.0.1/?authMechanism=PLAIN&") + URI_DEFAULT_OPTIONS, nullptr},
        {"GSSAPI from the credentials",
         [](MDSettings& s) {
             s.m_authMechanism = tolva_wstring("GSSAPI");
             s.m_gssapiServiceName = tolva_wstring("mongodb");
         },
         std::string("mongodb://ann%40EXAMPLE.COM@127.0.0.1/?authMechanism=GSSAPI&gssapiServiceName=mongodb&"
                     "canonicalizeHostname=true&") +
             URI_DEFAULT_OPTIONS,
         &kerberos},
        {"TLS, replica set and time-outs",
         [](MDSettings& s) {
             s.m_ssl = true;
             s.m_enableReplicaSet = true;
             s.m_replicaSet = tolva_wstring("rs0");
             s.m_secondaryServers = tolva_wstring("h2:27019, [::1]:27020,h3");
             s.m_readPreference = tolva_wstring("secondaryPreferred");
             s.m_connectTimeoutMS = 10000;
             s.m_socketTimeoutMS = 0;
             s.m_serverSelectionTryOnce = false;
         },
         "mongodb://127.0.0.1,h2:27019,[::1]:27020,h3/?ssl=true&replicaSet=rs0&readPreference=secondaryPreferred&"
         "connectTimeoutMS=10000&serverSelectionTimeoutMS=5000&socketTimeoutMS=0&serverSelectionTryOnce=false",
         nullptr},
        {"a replica set without a read preference reads from the primary",
         [](MDSettings& s) {
             s.m_enableReplicaSet = true;
             s.m_replicaSet = tolva_wstring("rs0");
         },
         std::string("mongodb://127.0.0.1/?replicaSet=rs0&") + URI_DEFAULT_OPTIONS, nullptr},
        {"members without a set name",
         [](MDSettings& s) {
             s.m_enableReplicaSet = true;
             s.m_secondaryServers = tolva_wstring("h2");
         },
         std::string("mongodb://127.0.0.1,h2/?") + URI_DEFAULT_OPTIONS, nullptr},
        {"a server name cannot add hosts or options",
         [](MDSettings& s) { s.m_server = tolva_wstring("h1,h2/?tls=false"); },
         std::string("mongodb://h1%2Ch2%2F%3Ftls%3Dfalse/?") + URI_DEFAULT_OPTIONS, nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_uri, UriOf(c.m_setup, c.m_credentials)) << c.m_name;
    }
}

TEST(MDClientUri, TheClientReadsBackWhatTheSettingsSaid)
{
    const std::string uriText = UriOf([](MDSettings& s) {
        s.m_authMechanism = tolva_wstring("SCRAM-SHA-1");
        s.m_uid = tolva_wstring::CreateFromUTF8("us@r:\xC3\xA9");
        s.m_pwd = tolva_wstring("p@ss:w/rd%&?=#");
        s.m_authSource = tolva_wstring("admin&x=y");
        s.m_database = tolva_wstring("inventory");
        s.m_port = 27018;
    });
    bson_error_t error;
    mongoc_uri_t* uri = mongoc_uri_new_with_error(uriText.c_str(), &error);
    ASSERT_NE(nullptr, uri) << error.message;
    EXPECT_STREQ("us@r:\xC3\xA9", mongoc_uri_get_username(uri));
    EXPECT_STREQ("p@ss:w/rd%&?=#", mongoc_uri_get_password(uri));
    EXPECT_STREQ("admin&x=y", mongoc_uri_get_auth_source(uri));
    EXPECT_STREQ("SCRAM-SHA-1", mongoc_uri_get_auth_mechanism(uri));
    EXPECT_STREQ("inventory", mongoc_uri_get_database(uri));
    const mongoc_host_list_t* hosts = mongoc_uri_get_hosts(uri);
    ASSERT_NE(nullptr, hosts);
    EXPECT_STREQ("127.0.0.1", hosts->host);
    EXPECT_EQ(27018, hosts->port);
    EXPECT_EQ(nullptr, hosts->next);
    mongoc_uri_destroy(uri);
}

TEST(MDClientUri, SecondaryServersAreOnlyHostsAndPorts)
{
    for (const char* members : {"h2?tls=false", "h2/x", "h2:99999", "h2:", "h2,,h3", "[::1", "[]", "[::1]x", "a b",
                                "h2:27017?", "h@h", ","})
    {
        const MDTest::ThrownError error = MDTest::ErrorOf([&] {
            UriOf([&](MDSettings& s) {
                s.m_enableReplicaSet = true;
                s.m_secondaryServers = tolva_wstring(members);
            });
        });
        EXPECT_EQ("MDInvalidSecondaryServers", error.m_key) << members;
    }
}

TEST(MDClientUri, EscapingKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ("AZaz09-._~", MDClient::URIEscape("AZaz09-._~"));
    EXPECT_EQ("%20%21%23%24%25%26%2B%2C%2F%3A%3B%3D%3F%40%5B%5D", MDClient::URIEscape(" !#$%&+,/:;=?@[]"));
    EXPECT_EQ("%C3%A9%00", MDClient::URIEscape(std::string("\xC3\xA9\0", 3)));
}

TEST(MDClientErrors, NativeErrorCarriesTheMessageAndCode)
{
    bson_error_t error;
    bson_set_error(&error, MONGOC_ERROR_CLIENT, MONGOC_ERROR_CLIENT_AUTHENTICATE, "Authentication failed.");
    const MDTest::ThrownError thrown = MDTest::ErrorOf([&] { TOLVA_THROW(MDClient::CreateApiError(error)); });
    EXPECT_EQ("MDNativeError", thrown.m_key);
    EXPECT_EQ(19780, thrown.m_component);
    EXPECT_EQ((std::vector<std::string>{"Authentication failed.", "11"}), thrown.m_params);
}

TEST(MDClientErrors, AConnectErrorTellsODBCsConnectStateAndKeepsTheMessage)
{
    const struct
    {
        uint32_t m_domain;
        uint32_t m_code;
        Support::DiagState m_state;
    } cases[] = {
        {MONGOC_ERROR_SERVER_SELECTION, MONGOC_ERROR_SERVER_SELECTION_FAILURE, Support::DIAG_CLIENT_CANT_CONNECT},
        {MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_CONNECT, Support::DIAG_CLIENT_CANT_CONNECT},
        {MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_NAME_RESOLUTION, Support::DIAG_CLIENT_CANT_CONNECT},
        {MONGOC_ERROR_CLIENT, MONGOC_ERROR_CLIENT_AUTHENTICATE, Support::DIAG_INVALID_AUTH_SPEC},
        {MONGOC_ERROR_SERVER, 18, Support::DIAG_INVALID_AUTH_SPEC},
        {MONGOC_ERROR_SERVER, 13, Support::DIAG_GENERAL_ERROR},
        {MONGOC_ERROR_CLIENT, MONGOC_ERROR_CLIENT_TOO_BIG, Support::DIAG_GENERAL_ERROR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_domain) + "/" + std::to_string(c.m_code));
        bson_error_t error;
        bson_set_error(&error, c.m_domain, c.m_code, "what the client said");
        const Support::ErrorException thrown = MDClient::CreateConnectError(error);
        EXPECT_EQ(c.m_state, thrown.GetStateKey());
        EXPECT_EQ("MDNativeError", thrown.GetMessageKeyOrText().GetAsUTF8());
        ASSERT_NE(nullptr, thrown.GetMessageParams());
        EXPECT_EQ("what the client said", (*thrown.GetMessageParams())[0].GetAsUTF8());
    }
}

// Past the connect, a server that cannot be reached or a connection that
// broke is ODBC's broken link; the client's cool-down after a failed check
// is said in words. Whether a command that failed may have been carried out
// follows the error: a stream failed after it went out, a server that could
// not be selected was sent nothing.
TEST(MDClientErrors, AnErrorOfTheLinkIs08S01AndTheRestHY000)
{
    const struct
    {
        uint32_t m_domain;
        uint32_t m_code;
        const char* m_message;
        Support::DiagState m_state;
        const char* m_key;
        bool m_unanswered;
    } cases[] = {
        {MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_SOCKET, "Failed to read 4 bytes: socket error or timeout",
         Support::DIAG_COMM_LINK_FAILURE, "MDConnectionLost", true},
        {MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_CONNECT, "Failed to connect to target host",
         Support::DIAG_COMM_LINK_FAILURE, "MDConnectionLost", true},
        {MONGOC_ERROR_SERVER_SELECTION, MONGOC_ERROR_SERVER_SELECTION_FAILURE,
         "No suitable servers found (`serverSelectionTryOnce` set): [connection refused calling hello]",
         Support::DIAG_COMM_LINK_FAILURE, "MDConnectionLost", false},
        {MONGOC_ERROR_SERVER_SELECTION, MONGOC_ERROR_SERVER_SELECTION_FAILURE, "No servers yet eligible for rescan",
         Support::DIAG_COMM_LINK_FAILURE, "MDServerCoolingDown", false},
        {MONGOC_ERROR_SERVER, 11000, "E11000 duplicate key error", Support::DIAG_GENERAL_ERROR, "MDNativeError",
         false},
        {MONGOC_ERROR_CLIENT, MONGOC_ERROR_CLIENT_TOO_BIG, "too big", Support::DIAG_GENERAL_ERROR, "MDNativeError",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_message);
        bson_error_t error;
        bson_set_error(&error, c.m_domain, c.m_code, "%s", c.m_message);
        const Support::ErrorException thrown = MDClient::CreateApiError(error);
        EXPECT_EQ(c.m_state, thrown.GetStateKey());
        EXPECT_EQ(c.m_key, thrown.GetMessageKeyOrText().GetAsUTF8());
        ASSERT_NE(nullptr, thrown.GetMessageParams());
        EXPECT_EQ((std::vector<tolva_wstring>{tolva_wstring(c.m_message), tolva_wstring(std::to_string(c.m_code))}),
                  *thrown.GetMessageParams());
        EXPECT_EQ(Support::DIAG_COMM_LINK_FAILURE == c.m_state, MDClient::IsConnectionFailure(error));
        EXPECT_EQ(c.m_unanswered, MDClient::IsUnanswered(error));
    }
}

// Inside a statement that is out of time or cancelled, the client's failed
// socket is the wait that the time-out or the cancel ended: HYT00 or HY008,
// not a broken link; an answer of the server stays what it said.
TEST(MDClientErrors, ALinkErrorOfAStatementOutOfTimeOrCancelledIsThatTimeOutOrCancel)
{
    const struct
    {
        const char* m_name;
        DSI::CancelFlag::Reason m_reason;
        uint32_t m_domain;
        Support::DiagState m_state;
    } cases[] = {
        {"a read the time-out ended", DSI::CancelFlag::CANCEL_TIMED_OUT, MONGOC_ERROR_STREAM,
         Support::DIAG_TIMEOUT_EXPIRED},
        {"no server selected in time", DSI::CancelFlag::CANCEL_TIMED_OUT, MONGOC_ERROR_SERVER_SELECTION,
         Support::DIAG_TIMEOUT_EXPIRED},
        {"a read the cancel ended", DSI::CancelFlag::CANCEL_REQUESTED, MONGOC_ERROR_STREAM,
         Support::DIAG_OPER_CANCELED},
        {"the server's answer after the time-out", DSI::CancelFlag::CANCEL_TIMED_OUT, MONGOC_ERROR_SERVER,
         Support::DIAG_GENERAL_ERROR},
        {"a broken link in time", DSI::CancelFlag::CANCEL_NONE, MONGOC_ERROR_STREAM, Support::DIAG_COMM_LINK_FAILURE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DSI::CancelFlag flag;
        const DSI::CancelScope scope(flag, 2);
        if (DSI::CancelFlag::CANCEL_NONE != c.m_reason)
        {
            flag.Raise(c.m_reason);
        }
        bson_error_t error;
        bson_set_error(&error, c.m_domain, 1, "Failed to send \"update\" command: socket error or timeout");
        EXPECT_EQ(c.m_state, MDClient::CreateApiError(error).GetStateKey());
    }
    // Outside any statement the client's words stand.
    bson_error_t error;
    bson_set_error(&error, MONGOC_ERROR_STREAM, 1, "socket error or timeout");
    EXPECT_EQ(Support::DIAG_COMM_LINK_FAILURE, MDClient::CreateApiError(error).GetStateKey());
}

// A platform without integrated security gives no local principal: GSSAPI
// is then refused, never tried with an empty user name.
TEST(MDClientUri, GssapiWithoutLocalCredentialsIsRefused)
{
    const MDTest::ThrownError thrown = MDTest::ErrorOf([] {
        UriOf([](MDSettings& s) {
            s.m_authMechanism = tolva_wstring("GSSAPI");
            s.m_gssapiServiceName = tolva_wstring("mongodb");
        });
    });
    ASSERT_TRUE(thrown.m_thrown);
    EXPECT_EQ("MDIntegratedSecurityUnavailable", thrown.m_key);
}

} // namespace
