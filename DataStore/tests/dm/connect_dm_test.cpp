// Connecting to the local servers through unixODBC with the real driver:
// the data source and DSN-less paths, what a second connect keeps, every
// authentication the servers allow, TLS with right and wrong authorities and
// client keys, the refusals, and no password in any log. with_servers.sh
// starts the servers and names them in the environment.
#include "md_dm_support.h"
#include "tools/tests/helpers.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using MDDMTest::DiagRecord;
using MDDMTest::Env;

// Cuts at the last colon, so a host that itself contains colons stays whole: "[::1]:27017" gives
// "[::1]". Text without a colon comes back unchanged.
std::string HostOf(const std::string& in_hostPort)
{
    return in_hostPort.substr(0, in_hostPort.rfind(':'));
}

std::string PortOf(const std::string& in_hostPort)
{
    // Without a colon rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned as
    // the port.
    return in_hostPort.substr(in_hostPort.rfind(':') + 1);
}

// An environment and a connection handle of the driver manager.
class DmClient
{
public:
    // The order is fixed by ODBC: the version has to be set on the environment before a connection
    // can be allocated from it. The checks are EXPECT because the ASSERT macros return from the
    // function and cannot be used in a constructor.
    DmClient()
    {
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
        EXPECT_EQ(SQL_SUCCESS,
                  SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc));
    }
    // Handles are released from the inside out, since an environment cannot be freed while it has
    // a connection. The disconnect fails harmlessly when the connect failed or the test has
    // already disconnected, so its result is not looked at.
    ~DmClient()
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    // Returns the raw code, so a caller can tell SQL_SUCCESS from SQL_SUCCESS_WITH_INFO.
    // SQL_DRIVER_NOPROMPT makes a missing or wrong key an error instead of a dialog.
    SQLRETURN Connect(const std::string& in_text)
    {
        SQLCHAR out[2048];
        SQLSMALLINT length = 0;
        // The ODBC call takes a pointer to non-const characters, so it gets a writable copy.
        std::string text = in_text;
        return SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out, sizeof(out),
                                &length, SQL_DRIVER_NOPROMPT);
    }

    // For information types that are character strings only, as the result is read as text. A
    // failed call is recorded and, because the buffer starts zeroed, normally returns an empty
    // string while the test goes on.
    std::string Info(SQLUSMALLINT in_type)
    {
        char value[512] = {0};
        SQLSMALLINT length = 0;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLGetInfo(m_dbc, in_type, value, sizeof(value), &length))) << in_type;
        return value;
    }

    std::string CurrentCatalog()
    {
        char value[512] = {0};
        // SQLGetConnectAttr reports the length in an SQLINTEGER, where SQLGetInfo above uses an
        // SQLSMALLINT; the two variables are not interchangeable.
        SQLINTEGER length = 0;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLGetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, value, sizeof(value), &length)));
        return value;
    }

    // Has to be read right after the failed call, because the next ODBC function on the handle
    // clears its records.
    std::vector<DiagRecord> Records() { return MDDMTest::DiagRecords(SQL_HANDLE_DBC, m_dbc); }

    // The one record of a failed connect, as "STATE message".
    std::string Failure() { return MDDMTest::DiagText(SQL_HANDLE_DBC, m_dbc); }

    // The handles are public because tests pass the connection straight to SQLConnect,
    // SQLBrowseConnect, SQLSetConnectAttr and SQLDisconnect.
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

// Ends in a semicolon, as the two helpers below do, so callers append further keys directly. It
// names no database, which is why tests that use it alone expect the catalog "test".
std::string PlainServer()
{
    return "DRIVER={DocODBC};Server=" + HostOf(Env("MD_DM_PLAIN")) + ";Port=" + PortOf(Env("MD_DM_PLAIN")) + ";";
}

std::string AuthServer()
{
    return "DRIVER={DocODBC};Server=127.0.0.1;Port=" + Env("MD_DM_AUTH_PORT") + ";";
}

// Takes the name of the environment variable that holds the port, not the port. The text ends in a
// semicolon, so keys that follow must not begin with one.
std::string TlsServer(const char* in_portVariable)
{
    return "DRIVER={DocODBC};Server=127.0.0.1;Port=" + Env(in_portVariable) + ";SSL=1;";
}

class ConnectThroughTheDriverManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One variable stands for all of them: with_servers.sh is expected to set the other MD_DM_
        // variables together with this one.
        DOCODBC_REQUIRE_SERVER(!Env("MD_DM_AUTH_PORT").empty(), "no test servers: run through with_servers.sh");
    }
};

TEST_F(ConnectThroughTheDriverManager, BothServerKindsWithoutAuthentication)
{
    const struct
    {
        const char* m_name;
        std::string m_text;
        // The ODBC form of a version, two digits, two digits and four digits: 7.0.42 is written
        // "07.00.0042".
        const char* m_version;
    } cases[] = {
        {"FerretDB", PlainServer(), "07.00.0042"},
        {"mongo-java-server",
         "DRIVER={DocODBC};Server=" + HostOf(Env("MD_DM_JAVA")) + ";Port=" + PortOf(Env("MD_DM_JAVA")) + ";",
         "04.00.0000"},
        {"Host instead of Server",
         "DRIVER={DocODBC};Host=" + HostOf(Env("MD_DM_PLAIN")) + ";Port=" + PortOf(Env("MD_DM_PLAIN")) + ";",
         "07.00.0042"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DmClient client;
        ASSERT_TRUE(SQL_SUCCEEDED(client.Connect(c.m_text))) << client.Failure();
        EXPECT_EQ("MongoDB", client.Info(SQL_DBMS_NAME));
        EXPECT_EQ(c.m_version, client.Info(SQL_DBMS_VER));
        // None of the connection strings names a database, so this is the default one.
        EXPECT_EQ("test", client.CurrentCatalog());
        // Disconnects explicitly to check the result, which the destructor ignores.
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
    }
}

TEST_F(ConnectThroughTheDriverManager, ADataSourceConnectsAndDisconnects)
{
    DmClient client;
    // MongoDSN has to be a data source the driver manager can find. User and password are null
    // pointers with length 0, so whatever is needed comes from the data source.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(client.m_dbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>("MongoDSN")),
                                         SQL_NTS, nullptr, 0, nullptr, 0)))
        << client.Failure();
    EXPECT_EQ("MongoDB", client.Info(SQL_DBMS_NAME));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
}

TEST_F(ConnectThroughTheDriverManager, ASecondConnectKeepsNothingOfTheFirst)
{
    DmClient client;
    // The first connect sets a user and a database on purpose. Both connects use the same handle,
    // so a value left over from this one would show up after the second, as a user name or as the
    // catalog "first".
    ASSERT_TRUE(SQL_SUCCEEDED(client.Connect(AuthServer() + "Database=first;authMechanism=SCRAM-SHA-256;UID=" +
                                             Env("MD_DM_AUTH_USER") + ";PWD=" + Env("MD_DM_AUTH_PASSWORD"))))
        << client.Failure();
    EXPECT_EQ(Env("MD_DM_AUTH_USER"), client.Info(SQL_USER_NAME));
    EXPECT_EQ("first", client.CurrentCatalog());
    ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));

    ASSERT_TRUE(SQL_SUCCEEDED(client.Connect(PlainServer()))) << client.Failure();
    // The second connection string gives no UID, so an empty name shows that the first user is
    // gone.
    EXPECT_EQ("", client.Info(SQL_USER_NAME));
    EXPECT_EQ("test", client.CurrentCatalog());
    ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
}

TEST_F(ConnectThroughTheDriverManager, AuthenticationAgainstAServerWithUsers)
{
    // Starts with a semicolon so that it can follow another key. Where it stands first, the cases
    // drop that character with substr(1), since AuthServer() already ends in one.
    const std::string user = ";UID=" + Env("MD_DM_AUTH_USER") + ";PWD=" + Env("MD_DM_AUTH_PASSWORD");
    // Users that have the credentials of one mechanism only.
    const std::string sha1Only = ";UID=scram-sha-1-only;PWD=only-SCRAM-SHA-1";
    // This user and the one above are used both ways: alone they connect, because the client picks
    // the mechanism they have, and with the other mechanism named they are refused with 28000.
    const std::string sha256Only = ";UID=scram-sha-256-only;PWD=only-SCRAM-SHA-256";
    const struct
    {
        const char* m_name;
        // Appended to AuthServer(). A password with special characters is put in braces, which is
        // how ODBC quotes a value in a connection string.
        std::string m_keys;
        // Empty: the connect succeeds.
        const char* m_state;
        // A part of the message the failure must contain. An empty text is found in every message,
        // so such a case checks only the state.
        const char* m_text;
    } cases[] = {
        {"SCRAM-SHA-1", "authMechanism=SCRAM-SHA-1" + user, "", ""},
        {"SCRAM-SHA-256 by its lower-case name", "authMechanism=scram-sha-256" + user, "", ""},
        {"a password with @ : and /",
         "authMechanism=SCRAM-SHA-256;UID=" + Env("MD_DM_SPECIAL_USER") + ";PWD={" + Env("MD_DM_SPECIAL_PASSWORD") + "}",
         "", ""},
        {"the source by its alias", "authMechanism=SCRAM-SHA-256;AuthenticationDatabase=admin" + user, "", ""},
        // Without a mechanism the client takes what the server offers for the
        // user: SCRAM-SHA-256 when it can, else SCRAM-SHA-1.
        {"UID and PWD alone", user.substr(1), "", ""},
        {"UID and PWD alone, a SCRAM-SHA-1 user", sha1Only.substr(1), "", ""},
        {"UID and PWD alone, a SCRAM-SHA-256 user", sha256Only.substr(1), "", ""},
        {"UID and PWD alone with a source", "authSource=admin" + user, "", ""},
        {"a user who may read, checked at connect", "authMechanism=SCRAM-SHA-256" + user + ";AuthorizationCheckAtConnect=1",
         "", ""},
        {"authMechanism still chooses", "authMechanism=SCRAM-SHA-256" + sha1Only, "28000", ""},
        {"authMechanism still chooses the older one", "authMechanism=SCRAM-SHA-1" + sha256Only, "28000", ""},
        {"a wrong password", "authMechanism=SCRAM-SHA-256;UID=" + Env("MD_DM_AUTH_USER") + ";PWD=wrong", "28000",
         "Authentication failed"},
        {"a wrong password alone", "UID=" + Env("MD_DM_AUTH_USER") + ";PWD=wrong", "28000", "Authentication failed"},
        // The user lives in admin: no silent second try there.
        {"a source without the user", "authMechanism=SCRAM-SHA-256;authSource=elsewhere" + user, "28000",
         "Authentication failed"},
        {"PLAIN refused by the server", "authMechanism=PLAIN" + user, "28000", "(MongoDB error code"},
        {"an unknown mechanism", "authMechanism=SCRAM-SHA-512" + user, "HY000", "SCRAM-SHA-512"},
        {"a mechanism the client dropped", "authMechanism=MONGODB-CR" + user, "HY000", "MONGODB-CR"},
        {"GSSAPI without a Kerberos identity", "authMechanism=GSSAPI", "HY000", "Kerberos credentials"},
        {"a database name with a dot", "Database=a.b;authMechanism=SCRAM-SHA-256" + user, "HY000",
         "must not contain a \".\""},
        // Connected without a login, the database may not be read.
        {"no login at all", "", "28000", "may not read the database test"},
        // The check at connect refuses it in the same words.
        {"no login, the check at connect", "AuthorizationCheckAtConnect=1", "28000",
         "may not read the database test"},
        {"no login, the check at connect on a named database", "Database=sales;AuthorizationCheckAtConnect=1",
         "28000", "may not read the database sales"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DmClient client;
        const SQLRETURN rc = client.Connect(AuthServer() + c.m_keys);
        if (0 == *c.m_state)
        {
            // Stricter than SQL_SUCCEEDED: a connect that succeeds with a warning fails the case.
            EXPECT_EQ(SQL_SUCCESS, rc) << client.Failure();
            continue;
        }
        EXPECT_EQ(SQL_ERROR, rc);
        const std::vector<DiagRecord> records = client.Records();
        // Exactly one record is required, and records[0] depends on it. A mismatch ends the whole
        // test, not just this case.
        ASSERT_EQ(1u, records.size()) << client.Failure();
        EXPECT_EQ(c.m_state, records[0].m_state) << records[0].m_message;
        EXPECT_NE(std::string::npos, records[0].m_message.find(c.m_text)) << records[0].m_message;
        // No error text quotes a password.
        for (const std::string& secret : {Env("MD_DM_AUTH_PASSWORD"), Env("MD_DM_SPECIAL_PASSWORD")})
        {
            // The variables have to be set: an empty secret is found at position 0 of every
            // message and would fail the check.
            EXPECT_EQ(std::string::npos, records[0].m_message.find(secret)) << records[0].m_message;
        }
    }
}

TEST_F(ConnectThroughTheDriverManager, ADeadPortFailsWithTheClientsMessage)
{
    // Finds a port where nothing listens: the socket is bound with port 0, so the system picks a
    // free one, getsockname reads which, and the socket is closed without ever listening.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    // In and out: getsockname needs the size of the buffer on entry and writes the size of the
    // address back.
    socklen_t size = sizeof(address);
    ASSERT_EQ(0, getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size));
    close(probe);

    DmClient client;
    // Must be set before the connect to have an effect. Two seconds limit the wait for a server
    // that will not answer; the attribute is an integer passed in the pointer argument.
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(client.m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(2), 0));
    // sin_port is in network byte order, so ntohs has to turn it back before it is written as
    // decimal text.
    EXPECT_EQ(SQL_ERROR,
              client.Connect("DRIVER={DocODBC};Server=127.0.0.1;Port=" + std::to_string(ntohs(address.sin_port))));
    const std::vector<DiagRecord> records = client.Records();
    ASSERT_EQ(1u, records.size()) << client.Failure();
    EXPECT_EQ("08001", records[0].m_state);
    EXPECT_NE(std::string::npos, records[0].m_message.find("No suitable servers found")) << records[0].m_message;
}

// The browse output lists what is still to be given, and a star marks an entry as optional.
// Without a server the driver has to ask for one; with Host it has to accept that as the server
// and connect in the same round.
TEST_F(ConnectThroughTheDriverManager, BrowseConnectAsksForServerUntilItOrHostIsGiven)
{
    const struct
    {
        std::string m_text;
        bool m_serverRequired;
    } cases[] = {{"DRIVER={DocODBC};", true},
                 {"DRIVER={DocODBC};Host=" + HostOf(Env("MD_DM_PLAIN")) + ";Port=" + PortOf(Env("MD_DM_PLAIN")) + ";",
                  false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        DmClient client;
        std::string text = c.m_text;
        SQLCHAR out[8192] = {0};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLBrowseConnect(client.m_dbc, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out,
                                              sizeof(out), &length);
        const std::string output(reinterpret_cast<char*>(out));
        // Looks for the entry at the start or right after a semicolon. A plain search for
        // Server:Server=? would also match the optional form "*Server:Server=?" and count it as
        // required.
        const bool asksForServer =
            (0 == output.find("Server:Server=?")) || (std::string::npos != output.find(";Server:Server=?"));
        EXPECT_EQ(c.m_serverRequired, asksForServer) << output;
        if (c.m_serverRequired)
        {
            // SQL_NEED_DATA leaves the browse open; the disconnect in the destructor ends it. Port
            // is offered with a star, so it may be left out.
            EXPECT_EQ(SQL_NEED_DATA, rc) << output;
            EXPECT_NE(std::string::npos, output.find("*Port:Port=?")) << output;
        }
        else
        {
            // Nothing required is missing: the round connects.
            EXPECT_EQ(SQL_SUCCESS, rc) << client.Failure();
        }
    }
}

TEST_F(ConnectThroughTheDriverManager, TlsWithTheRightAuthorityOnly)
{
    // Starts with a semicolon to follow the key file. The case without a client certificate puts
    // it first and therefore drops that character.
    const std::string mtlsCa = ";sslCAFile=" + Env("MD_DM_MTLS_CA");
    const struct
    {
        const char* m_name;
        std::string m_text;
        bool m_connects;
        // Empty for the cases that connect, and for the wrong pass phrase, where only the failure
        // itself is checked and its text is left open.
        const char* m_failure;
    } cases[] = {
        {"the right CA", TlsServer("MD_DM_TLS_PORT") + "sslCAFile=" + Env("MD_DM_TLS_CA"), true, ""},
        {"a wrong CA", TlsServer("MD_DM_TLS_PORT") + "sslCAFile=" + Env("MD_DM_WRONG_CA"), false,
         "No suitable servers found"},
        {"no CA", TlsServer("MD_DM_TLS_PORT"), false, "No suitable servers found"},
        {"a wrong CA, invalid certificates allowed",
         TlsServer("MD_DM_TLS_PORT") + "sslCAFile=" + Env("MD_DM_WRONG_CA") + ";sslAllowInvalidCertificates=1", true,
         ""},
        {"allowing invalid certificates maybe",
         TlsServer("MD_DM_TLS_PORT") + "sslCAFile=" + Env("MD_DM_WRONG_CA") + ";sslAllowInvalidCertificates=maybe",
         false, "sslAllowInvalidCertificates"},
        {"plain text to a TLS port", "DRIVER={DocODBC};Server=127.0.0.1;Port=" + Env("MD_DM_TLS_PORT"), false,
         "No suitable servers found"},
        {"client certificate and key", TlsServer("MD_DM_MTLS_PORT") + "sslPEMKeyFile=" + Env("MD_DM_CLIENT_PEM") + mtlsCa,
         true, ""},
        {"a required client certificate missing", TlsServer("MD_DM_MTLS_PORT") + mtlsCa.substr(1), false,
         "No suitable servers found"},
        {"an encrypted key with its pass phrase",
         TlsServer("MD_DM_MTLS_PORT") + "sslPEMKeyFile=" + Env("MD_DM_CLIENT_PEM_ENC") + ";sslPEMKeyPwd=" +
             Env("MD_DM_KEY_PWD") + mtlsCa,
         true, ""},
        {"an encrypted key with a wrong pass phrase",
         TlsServer("MD_DM_MTLS_PORT") + "sslPEMKeyFile=" + Env("MD_DM_CLIENT_PEM_ENC") + ";sslPEMKeyPwd=nope" + mtlsCa,
         false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DmClient client;
        const SQLRETURN rc = client.Connect(c.m_text);
        if (c.m_connects)
        {
            // A connect with a warning counts as connected here, unlike in the authentication
            // cases.
            EXPECT_TRUE(SQL_SUCCEEDED(rc)) << client.Failure();
            continue;
        }
        EXPECT_EQ(SQL_ERROR, rc);
        // A failed TLS handshake surfaces as the client finding no suitable server, the same text
        // as for a dead port. The value "maybe" is different: its message has to name the key that
        // was wrong.
        EXPECT_NE(std::string::npos, client.Failure().find(c.m_failure)) << client.Failure();
    }
}

// Every file below in_directory with its text.
void LogFilesUnder(const std::string& in_directory, std::vector<std::pair<std::string, std::string>>& io_files)
{
    DIR* directory = opendir(in_directory.c_str());
    // A directory that cannot be opened adds nothing and reports nothing, so callers have to check
    // that they got the files they need.
    if (nullptr == directory)
    {
        return;
    }
    // Entries come in no particular order; a caller that depends on one has to sort.
    while (const dirent* entry = readdir(directory))
    {
        const std::string name(entry->d_name);
        if (("." != name) && (".." != name))
        {
            // Appends to the list without clearing it, so several directories can be gathered in
            // one list.
            io_files.emplace_back(in_directory + "/" + name, ToolsTest::ReadWholeFile(in_directory + "/" + name));
        }
    }
    closedir(directory);
}

// Connection logs are numbered for the whole process, so this reads the
// three numbers that follow whatever earlier tests used.
TEST_F(ConnectThroughTheDriverManager, TheDriverWritesItsLogAndOneNumberedLogPerConnection)
{
    ToolsTest::TempDir logs;
    for (int connection = 0; connection < 3; ++connection)
    {
        // The client lives for one round only: it has disconnected and freed its handles before
        // the next one connects and before the logs are read.
        DmClient client;
        ASSERT_TRUE(SQL_SUCCEEDED(client.Connect(PlainServer() + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";")))
            << client.Failure();
    }
    std::vector<std::pair<std::string, std::string>> files;
    LogFilesUnder(logs.Path(), files);
    std::vector<int> numbers;
    const std::string prefix = logs.Path() + "/tolvadocodbcdriver_connection_";
    for (const auto& file : files)
    {
        // rfind with start 0 can match only at the beginning, so this tests for the prefix. It
        // also shows that nothing but connection logs was written to the directory.
        ASSERT_EQ(0u, file.first.rfind(prefix, 0)) << file.first;
        // stoi reads the leading digits and stops at the dot: "12.log" gives 12. The next check
        // builds the name again from the number, so "012.log" or "12x.log" would not pass.
        numbers.push_back(std::stoi(file.first.substr(prefix.size())));
        EXPECT_EQ(file.first.substr(prefix.size()), std::to_string(numbers.back()) + ".log");
        EXPECT_NE(std::string::npos, file.second.find("HandleConnect")) << file.first;
    }
    // Sorted as numbers, because the directory order is arbitrary and a sort by name would put 10
    // before 9.
    std::sort(numbers.begin(), numbers.end());
    // Has to precede the two comparisons, which index three entries. They check that the numbers
    // follow each other, not where they start.
    ASSERT_EQ(3u, numbers.size());
    EXPECT_EQ(numbers[0] + 1, numbers[1]);
    EXPECT_EQ(numbers[1] + 1, numbers[2]);

    // The driver's own log goes where the driver's ini file says.
    std::vector<std::pair<std::string, std::string>> driverFiles;
    LogFilesUnder(Env("MD_DM_LOGS"), driverFiles);
    bool sawDriverLog = false;
    for (const auto& file : driverFiles)
    {
        // Compares the whole path, so a connection log in the same directory does not count as the
        // driver's own.
        sawDriverLog = sawDriverLog || (Env("MD_DM_LOGS") + "/tolvadocodbcdriver.log" == file.first);
    }
    EXPECT_TRUE(sawDriverLog);
}

TEST_F(ConnectThroughTheDriverManager, ConfigValToTestFailsTheConnectWithWhatItFound)
{
    const std::string port = PortOf(Env("MD_DM_PLAIN"));
    const struct
    {
        std::string m_keys;
        // The message repeats the key as it was typed: "pwd" is recognised as the password key and
        // refused like PWD, but is quoted in lower case.
        std::string m_failure;
    } cases[] = {
        {"ConfigValToTest=Port;", "The configuration Port has the value " + port + "."},
        {"ConfigValToTest=PWD;UID=u;PWD=secret-never-echoed;",
         "The configuration PWD holds a sensitive value and cannot be tested with ConfigValToTest."},
        {"ConfigValToTest=pwd;PWD=secret-never-echoed;",
         "The configuration pwd holds a sensitive value and cannot be tested with ConfigValToTest."},
        {"ConfigValToTest=NoSuchKey;", "The configuration NoSuchKey named by ConfigValToTest was not given."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_keys);
        DmClient client;
        // A connect with this key fails even when the server can be reached and the value is
        // right; the answer is delivered as the error text.
        EXPECT_EQ(SQL_ERROR, client.Connect(PlainServer() + c.m_keys));
        const std::string failure = client.Failure();
        EXPECT_NE(std::string::npos, failure.find(c.m_failure)) << failure;
        EXPECT_EQ(std::string::npos, failure.find("secret-never-echoed")) << failure;
    }
    DmClient client;
    // An empty value asks for no test, so the connect goes through as usual.
    EXPECT_TRUE(SQL_SUCCEEDED(client.Connect(PlainServer() + "ConfigValToTest=;"))) << client.Failure();
}

TEST_F(ConnectThroughTheDriverManager, NoPasswordReachesAnyLog)
{
    ToolsTest::TempDir logs;
    // TRACE is used here, where the log file test uses DEBUG, so that a password written only at
    // the more detailed level is found as well.
    const std::string logKeys = ";LogLevel=TRACE;LogPath=" + logs.Path() + ";";
    // Covers connects with the right secrets and with wrong ones, for the login password and for
    // the key's pass phrase, because success and failure can log different things.
    const std::string attempts[] = {
        AuthServer() + "authMechanism=SCRAM-SHA-256;UID=" + Env("MD_DM_AUTH_USER") + ";PWD=" +
            Env("MD_DM_AUTH_PASSWORD") + logKeys,
        AuthServer() + "authMechanism=SCRAM-SHA-1;UID=" + Env("MD_DM_SPECIAL_USER") + ";PWD={" +
            Env("MD_DM_SPECIAL_PASSWORD") + "}" + logKeys,
        AuthServer() + "authMechanism=SCRAM-SHA-256;UID=" + Env("MD_DM_AUTH_USER") + ";PWD=never-the-password" +
            logKeys,
        TlsServer("MD_DM_MTLS_PORT") + "sslPEMKeyFile=" + Env("MD_DM_CLIENT_PEM_ENC") + ";sslPEMKeyPwd=" +
            Env("MD_DM_KEY_PWD") + ";sslCAFile=" + Env("MD_DM_MTLS_CA") + logKeys,
        TlsServer("MD_DM_MTLS_PORT") + "sslPEMKeyFile=" + Env("MD_DM_CLIENT_PEM_ENC") +
            ";sslPEMKeyPwd=never-the-phrase;sslCAFile=" + Env("MD_DM_MTLS_CA") + logKeys,
    };
    for (const std::string& text : attempts)
    {
        DmClient client;
        // The result is ignored on purpose: some of the attempts have to fail, and only what they
        // log is examined.
        client.Connect(text);
    }
    std::vector<std::pair<std::string, std::string>> files;
    LogFilesUnder(logs.Path(), files);
    // The driver's own log is searched together with the connection logs. That directory can also
    // hold output of earlier tests in the same run, which is then searched too.
    LogFilesUnder(Env("MD_DM_LOGS"), files);
    // With no files the loop below would find no secret and prove nothing.
    ASSERT_FALSE(files.empty());
    // The two flags show that the keys were logged with their values masked. Without them the test
    // would also pass if the settings had never reached a log.
    bool sawMaskedPwd = false;
    bool sawMaskedKeyPwd = false;
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.first);
        // The wrong values count as secrets too. In the last one %40 is the URI escape of @, so a
        // password that was escaped for a URI is also looked for.
        for (const std::string& secret : {Env("MD_DM_AUTH_PASSWORD"), Env("MD_DM_SPECIAL_PASSWORD"),
                                          std::string("never-the-password"), Env("MD_DM_KEY_PWD"),
                                          std::string("never-the-phrase"), std::string("p%40ss")})
        {
            EXPECT_EQ(std::string::npos, file.second.find(secret)) << secret;
        }
        // The search is case-sensitive, so a line with "sslPEMKeyPwd: *****" does not satisfy it;
        // each of the two keys needs a masked line of its own.
        sawMaskedPwd = sawMaskedPwd || (std::string::npos != file.second.find("PWD: *****"));
        sawMaskedKeyPwd = sawMaskedKeyPwd || (std::string::npos != file.second.find("sslPEMKeyPwd: *****"));
    }
    EXPECT_TRUE(sawMaskedPwd);
    EXPECT_TRUE(sawMaskedKeyPwd);
}

} // namespace
