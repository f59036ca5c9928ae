// What a failed or doubtful connect tells, through unixODBC with the real
// driver: a database that cannot be read for another reason than a missing
// right gives the server's message and code; TLS files that are missing,
// not PEM or whose key cannot be decrypted are named with their setting;
// PWD without UID gives a warning that it was not used.
// Server errors come from a proxy in front of the plain test server.
#include "md_dm_support.h"

#include "DataStore/tests/md_stall_proxy.h"
#include "tools/tests/helpers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace {

using MDDMTest::Connection;
using MDDMTest::DiagRecord;
using MDDMTest::Env;

// The string ends in a semicolon, so callers append further keys such as Database= straight after
// it. It names no database and no log settings; each test adds its own.
std::string ToProxy(const MDTest::StallProxy& in_proxy)
{
    return "DRIVER={DocODBC};Server=127.0.0.1;Port=" + std::to_string(in_proxy.Port()) + ";";
}

// The gate looks at the mutual TLS port alone, as a sign that the script has started its servers.
// The tests then read the other variables (plain server, CA files, client keys) without checking
// them one by one.
class ConnectErrorsThroughTheDriverManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!Env("MD_DM_MTLS_PORT").empty(), "no test servers: run through with_servers.sh");
    }
};

// Each case puts a proxy that fails one chosen command between the driver and a real database,
// then checks that the injected message and code come back in the one diagnostic record and the
// message in the log.
TEST_F(ConnectErrorsThroughTheDriverManager, AnUnreadableDatabaseGivesTheServersReason)
{
    MDTest::ScratchDatabase scratch(MDTest::FERRETDB, "mdread");
    ASSERT_TRUE(scratch.IsAvailable());
    // The document goes in before any proxy exists, so no rule can hit it. It gives the database a
    // collection, which the connect can list and read.
    scratch.Insert("people", {R"({"_id": 1})"});
    const std::string db = scratch.Name();
    // The rule's values are the action, the command, the database, the error code, the message
    // and, in the schema map case alone, a collection. Each rule is bound to the scratch
    // database's name. The injected code comes back in the text: 10334 must appear as "(MongoDB
    // error code 10334)". The last case differs in its state, 28000 instead of HY000, and expects
    // no code in the message.
    const struct
    {
        const char* m_name;
        MDTest::ProxyRule m_rule;
        std::vector<std::string> m_texts;
        const char* m_state;
    } cases[] = {
        {"a server error listing the collections",
         {MDTest::PROXY_FAIL, "listCollections", db, 2, "injected listing failure"},
         {"database " + db, "injected listing failure", "(MongoDB error code 2)"},
         "HY000"},
        {"a server error reading a collection",
         {MDTest::PROXY_FAIL, "find", db, 10334, "injected reply too large"},
         {"database " + db, "injected reply too large", "(MongoDB error code 10334)"},
         "HY000"},
        // Not a missing map: sampling in its place would make another schema.
        {"a server error reading the stored schema map",
         {MDTest::PROXY_FAIL, "find", db, 10334, "injected map failure", "DatabaseMetadata_SchemaMap"},
         {"database " + db, "injected map failure", "(MongoDB error code 10334)"},
         "HY000"},
        // A login that does not give the right: another login may.
        {"the user lacks the right", {MDTest::PROXY_FAIL, "listCollections", db, 13, "not authorized on it"},
         {"may not read the database " + db},
         "28000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The rule is fixed when the proxy is made, so every case needs its own proxy, and with it
        // a new port in the connection string.
        const MDTest::StallProxy proxy(Env("MD_DM_PLAIN"), c.m_rule);
        ASSERT_TRUE(proxy.IsRunning());
        // A fresh log directory for each case keeps the search below from finding a message that
        // an earlier case logged.
        ToolsTest::TempDir logs;
        Connection connection;
        EXPECT_EQ(SQL_ERROR, connection.Connect(ToProxy(proxy) + "Database=" + db + ";LogLevel=INFO;LogPath=" +
                                                logs.Path() + ";"));
        const std::vector<DiagRecord> records = connection.Records();
        // This must stop the test when it fails, since the lines below read records[0]. Exactly
        // one record also means the failure is not reported twice.
        ASSERT_EQ(1u, records.size()) << connection.Diagnostics();
        EXPECT_EQ(c.m_state, records[0].m_state);
        for (const std::string& text : c.m_texts)
        {
            EXPECT_NE(std::string::npos, records[0].m_message.find(text)) << records[0].m_message;
        }
        // The log says why as well.
        EXPECT_NE(std::string::npos, MDDMTest::FilesText(logs.Path()).find(c.m_rule.m_message));
    }
}

// The counterpart of the test above: when the failing database is not the one asked for, the
// connect succeeds and the reason goes to the log.
TEST_F(ConnectErrorsThroughTheDriverManager, AnotherUnreadableDatabaseIsLeftOutWithItsReasonInTheLog)
{
    MDTest::ScratchDatabase own(MDTest::FERRETDB, "mdown");
    MDTest::ScratchDatabase other(MDTest::FERRETDB, "mdother");
    ASSERT_TRUE(own.IsAvailable() && other.IsAvailable());
    own.Insert("people", {R"({"_id": 1})"});
    other.Insert("things", {R"({"_id": 1})"});
    // The rule names the other database, so listing the collections of the connection's own
    // database passes through the proxy untouched.
    const MDTest::StallProxy proxy(
        Env("MD_DM_PLAIN"), {MDTest::PROXY_FAIL, "listCollections", other.Name(), 2, "injected listing failure"});
    ASSERT_TRUE(proxy.IsRunning());
    ToolsTest::TempDir logs;
    Connection connection;
    // Plain SQL_SUCCESS is required: SQL_SUCCESS_WITH_INFO would mean that the application is
    // warned about a database it did not ask for.
    EXPECT_EQ(SQL_SUCCESS, connection.Connect(ToProxy(proxy) + "Database=" + own.Name() +
                                              ";LogLevel=WARNING;LogPath=" + logs.Path() + ";"))
        << connection.Diagnostics();
    const std::string log = MDDMTest::FilesText(logs.Path());
    EXPECT_NE(std::string::npos,
              log.find("The database " + other.Name() +
                       " cannot be read and is left out of the catalog: injected listing failure (code 2)"))
        << log;
}

// Each case spoils one file setting and expects the message to hold both the path and words that
// tell the kind of fault, so that a missing file, a wrong format and a failed decryption can be
// told apart.
TEST_F(ConnectErrorsThroughTheDriverManager, TlsFilesThatCannotBeUsedAreNamed)
{
    ToolsTest::TempDir files;
    const std::string notPem = files.Path() + "/not-pem.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the driver opens it.
    std::ofstream(notPem) << "this is no certificate\n";
    // Nothing creates this file. Its path lies in the fresh temporary directory, so no leftover
    // can stand in for it.
    const std::string missing = files.Path() + "/missing.pem";
    const std::string tls = "DRIVER={DocODBC};Server=127.0.0.1;Port=" + Env("MD_DM_TLS_PORT") + ";SSL=1;";
    // This string already carries a CA file, so the cases built on it differ in the client key
    // settings alone. The string for plain TLS leaves the CA file to each case.
    const std::string mtls = "DRIVER={DocODBC};Server=127.0.0.1;Port=" + Env("MD_DM_MTLS_PORT") +
                             ";SSL=1;sslCAFile=" + Env("MD_DM_MTLS_CA") + ";";
    const struct
    {
        const char* m_name;
        std::string m_text;
        std::vector<std::string> m_says;
    } cases[] = {
        {"a missing CA file", tls + "sslCAFile=" + missing, {missing, "sslCAFile", "cannot be opened"}},
        {"a CA file that is not PEM", tls + "sslCAFile=" + notPem, {notPem, "sslCAFile", "holds no PEM certificate"}},
        {"a missing revocation list", tls + "sslCAFile=" + Env("MD_DM_TLS_CA") + ";sslCRLFile=" + missing,
         {missing, "sslCRLFile", "cannot be opened"}},
        {"a missing key file", mtls + "sslPEMKeyFile=" + missing, {missing, "sslPEMKeyFile", "cannot be opened"}},
        {"a key file without a key", mtls + "sslPEMKeyFile=" + Env("MD_DM_MTLS_CA"),
         {Env("MD_DM_MTLS_CA"), "does not hold a PEM certificate and its private key"}},
        {"an encrypted key without its pass phrase", mtls + "sslPEMKeyFile=" + Env("MD_DM_CLIENT_PEM_ENC"),
         {Env("MD_DM_CLIENT_PEM_ENC"), "is encrypted", "sslPEMKeyPwd"}},
        {"a wrong pass phrase", mtls + "sslPEMKeyFile=" + Env("MD_DM_CLIENT_PEM_ENC") + ";sslPEMKeyPwd=nope-7",
         {Env("MD_DM_CLIENT_PEM_ENC"), "cannot be decrypted", "sslPEMKeyPwd"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connection connection;
        EXPECT_EQ(SQL_ERROR, connection.Connect(c.m_text));
        const std::vector<DiagRecord> records = connection.Records();
        ASSERT_EQ(1u, records.size()) << connection.Diagnostics();
        EXPECT_EQ("HY000", records[0].m_state);
        for (const std::string& text : c.m_says)
        {
            EXPECT_NE(std::string::npos, records[0].m_message.find(text)) << records[0].m_message;
        }
        // A wrong pass phrase must not be echoed in the diagnostics. The check runs for every
        // case, though just the last one sends this text.
        EXPECT_EQ(std::string::npos, records[0].m_message.find("nope-7")) << records[0].m_message;
    }
}

// The values cover text, zero and numbers above 65535, the highest port. The last two would turn
// into other numbers if cut to 16 bits: 65536 into 0 and 70000 into 4464. The message must
// therefore quote the text as it was given.
TEST_F(ConnectErrorsThroughTheDriverManager, APortThatIsNoPortNumberFailsNamingTheKey)
{
    // Before, these connected to the default port, where another server may listen.
    for (const char* port : {"abc", "70000", "0", "65536"})
    {
        SCOPED_TRACE(port);
        Connection connection;
        EXPECT_EQ(SQL_ERROR, connection.Connect(std::string("DRIVER={DocODBC};Server=127.0.0.1;Port=") + port + ";"));
        const std::vector<DiagRecord> records = connection.Records();
        ASSERT_EQ(1u, records.size()) << connection.Diagnostics();
        EXPECT_EQ("HY000", records[0].m_state);
        EXPECT_NE(std::string::npos, records[0].m_message.find("setting Port has the value " + std::string(port)))
            << records[0].m_message;
    }
}

// A number key read as text says which key it was and what it takes, not
// only that the text is no number.
TEST_F(ConnectErrorsThroughTheDriverManager, ANumberKeyThatDoesNotReadFailsNamingTheKeyAndItsRange)
{
    // The ranges are those of a signed 64-bit, an unsigned 32-bit and a signed 8-bit number, so
    // the limits in the message must follow the key and cannot be one fixed text.
    const struct
    {
        const char* m_key;
        const char* m_range;
    } cases[] = {
        {"SocketTimeoutMS", "from -9223372036854775808 to 9223372036854775807"},
        {"CustomSourceNameColumnLength", "from 0 to 4294967295"},
        {"LoadMetadataTable", "from -128 to 127"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_key);
        Connection connection;
        EXPECT_EQ(SQL_ERROR,
                  connection.Connect(std::string("DRIVER={DocODBC};Server=127.0.0.1;") + c.m_key + "=abc;"));
        const std::vector<DiagRecord> records = connection.Records();
        ASSERT_EQ(1u, records.size()) << connection.Diagnostics();
        EXPECT_EQ("HY000", records[0].m_state);
        EXPECT_EQ(19020, records[0].m_native);
        for (const std::string& text : {std::string("setting ") + c.m_key + " has the value abc", std::string(c.m_range)})
        {
            EXPECT_NE(std::string::npos, records[0].m_message.find(text)) << records[0].m_message;
        }
    }
}

TEST_F(ConnectErrorsThroughTheDriverManager, APasswordWithoutAUserIsNotUsedAndSaysSo)
{
    // Takes what follows the last colon as the port: a value of "host:1234" gives "1234". Without
    // a colon, rfind gives npos, adding 1 wraps to 0, and the whole value is used.
    const std::string plain = "DRIVER={DocODBC};Server=127.0.0.1;Port=" +
                              Env("MD_DM_PLAIN").substr(Env("MD_DM_PLAIN").rfind(':') + 1) + ";";
    // An empty UID counts as none, so it warns like a missing one, but an empty PWD leaves nothing
    // to warn about. With authMechanism=None the connect succeeds without a record even though
    // both keys are set.
    const struct
    {
        const char* m_name;
        std::string m_keys;
        bool m_warns;
    } cases[] = {
        {"PWD alone", "PWD=secret-not-shown", true},
        {"an empty UID", "UID=;PWD=secret-not-shown", true},
        {"an empty UID and PWD", "UID=;PWD=", false},
        {"authMechanism None says so in the log only", "authMechanism=None;UID=someone;PWD=secret-not-shown", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Connection connection;
        const SQLRETURN rc = connection.Connect(plain + c.m_keys);
        EXPECT_EQ(c.m_warns ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, rc) << connection.Diagnostics();
        const std::vector<DiagRecord> records = connection.Records();
        // The count is checked in both directions: a case that does not warn must leave no record
        // at all, and one that warns exactly one, which the lines below read.
        ASSERT_EQ(c.m_warns ? 1u : 0u, records.size()) << connection.Diagnostics();
        if (c.m_warns)
        {
            EXPECT_EQ("01000", records[0].m_state);
            EXPECT_NE(std::string::npos, records[0].m_message.find("PWD was not used")) << records[0].m_message;
            // The warning may name the key but must not repeat the password, since applications
            // often show or log diagnostics.
            EXPECT_EQ(std::string::npos, records[0].m_message.find("secret-not-shown")) << records[0].m_message;
        }
    }
}

} // namespace
