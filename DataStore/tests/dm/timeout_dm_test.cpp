// Servers that stop answering, through unixODBC with the real driver: the
// login timeout bounds the whole connect (handshake, version check,
// sampling, the stored schema map) and the query timeout a catalog function
// or a query that waits for the server (read ahead on a worker or not); all
// end with HYT00 and leave no connection behind.
// The server is a proxy in front of the plain test server that freezes
// (SIGSTOP) at a chosen command or when the test says so.
#include "md_dm_support.h"

#include "DataStore/tests/md_stall_proxy.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <string>

namespace {

using MDDMTest::DiagRecord;
using MDDMTest::Env;
using MDDMTest::Text;

// Far below the client's own socket timeout of 300 s, far above the
// timeouts under test: only a wait that the timeout did not end exceeds it.
const double TIMEOUT_SLACK_SECONDS = 20.0;

// A connection to the proxy that times its calls.
class TimedConnection : public MDDMTest::Connection
{
public:
    ~TimedConnection()
    {
        if (SQL_NULL_HSTMT != m_stmt)
        {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        }
    }

    // With a statement when it connects.
    SQLRETURN Connect(const MDTest::StallProxy& in_proxy, SQLULEN in_loginTimeout, const std::string& in_keys)
    {
        const auto start = std::chrono::steady_clock::now();
        const SQLRETURN rc = MDDMTest::Connection::Connect(
            "DRIVER={DocODBC};Server=127.0.0.1;Port=" + std::to_string(in_proxy.Port()) + ";" + in_keys,
            in_loginTimeout);
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (SQL_SUCCEEDED(rc))
        {
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, Handle(), &m_stmt));
        }
        return rc;
    }

    // How long the last timed call took.
    double Seconds() const { return m_seconds; }

    SQLRETURN Statistics(const std::string& in_database, const std::string& in_table)
    {
        const auto start = std::chrono::steady_clock::now();
        const SQLRETURN rc = SQLStatistics(m_stmt, Text(in_database), SQL_NTS, nullptr, 0, Text(in_table), SQL_NTS,
                                           SQL_INDEX_ALL, SQL_QUICK);
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return rc;
    }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;

private:
    double m_seconds = 0;
};

class TimeoutsThroughTheDriverManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Env("MD_DM_PLAIN").empty())
        {
            GTEST_SKIP() << "run through with_servers.sh";
        }
    }
};

TEST_F(TimeoutsThroughTheDriverManager, TheLoginTimeoutBoundsTheWholeConnect)
{
    MDTest::ScratchDatabase scratch(MDTest::FERRETDB, "mdlogin");
    ASSERT_TRUE(scratch.IsAvailable());
    scratch.Insert("people", {R"({"_id": 1, "name": "Ada"})"});
    const std::string own = "Database=" + scratch.Name() + ";";
    const struct
    {
        const char* m_name;
        MDTest::ProxyRule m_rule;
        std::string m_keys;
    } cases[] = {
        {"the handshake answered, then nothing", {MDTest::PROXY_FREEZE, "*", "", 0, ""}, own},
        {"frozen while sampling", {MDTest::PROXY_FREEZE, "find", "", 0, ""}, own},
        {"frozen while the stored schema map is read",
         {MDTest::PROXY_FREEZE, "find", scratch.Name(), 0, ""},
         own + "LoadMetadataTable=1;"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const MDTest::StallProxy proxy(Env("MD_DM_PLAIN"), c.m_rule);
        ASSERT_TRUE(proxy.IsRunning());
        TimedConnection connection;
        EXPECT_EQ(SQL_ERROR, connection.Connect(proxy, 1, c.m_keys));
        EXPECT_LT(connection.Seconds(), 1 + TIMEOUT_SLACK_SECONDS);
        const std::vector<DiagRecord> records = connection.Records();
        ASSERT_EQ(1u, records.size()) << connection.Diagnostics();
        EXPECT_EQ("HYT00", records[0].m_state);
        EXPECT_NE(std::string::npos, records[0].m_message.find("login timeout (1 s)")) << records[0].m_message;
        // Nothing of the connect is left open on the server.
        EXPECT_EQ(0, proxy.ClientConnections());
    }
}

TEST_F(TimeoutsThroughTheDriverManager, ALoginTimeoutThatDoesNotPassChangesNothing)
{
    const MDTest::StallProxy proxy(Env("MD_DM_PLAIN"));
    ASSERT_TRUE(proxy.IsRunning());
    TimedConnection connection;
    EXPECT_TRUE(SQL_SUCCEEDED(connection.Connect(proxy, 60, "")))
        << connection.Diagnostics();
    EXPECT_EQ(1, proxy.ClientConnections());
}

TEST_F(TimeoutsThroughTheDriverManager, TheQueryTimeoutEndsACatalogFunctionOnAFrozenServer)
{
    MDTest::ScratchDatabase scratch(MDTest::FERRETDB, "mdquery");
    ASSERT_TRUE(scratch.IsAvailable());
    scratch.Insert("people", {R"({"_id": 1, "name": "Ada"})"});
    const MDTest::StallProxy proxy(Env("MD_DM_PLAIN"));
    ASSERT_TRUE(proxy.IsRunning());
    TimedConnection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(proxy, 0, "Database=" + scratch.Name() + ";")))
        << connection.Diagnostics();
    ASSERT_EQ(SQL_SUCCESS,
              SQLSetStmtAttr(connection.m_stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0));

    proxy.Freeze();
    EXPECT_EQ(SQL_ERROR, connection.Statistics(scratch.Name(), "people"));
    EXPECT_LT(connection.Seconds(), 1 + TIMEOUT_SLACK_SECONDS);
    const std::vector<DiagRecord> records = MDDMTest::DiagRecords(SQL_HANDLE_STMT, connection.m_stmt);
    ASSERT_EQ(1u, records.size()) << MDDMTest::DiagText(SQL_HANDLE_STMT, connection.m_stmt);
    EXPECT_EQ("HYT00", records[0].m_state);
    EXPECT_NE(std::string::npos, records[0].m_message.find("query timeout (1 s)")) << records[0].m_message;

    // Thawed, the server answers the same connection again.
    proxy.Thaw();
    EXPECT_EQ(SQL_SUCCESS, connection.Statistics(scratch.Name(), "people"))
        << MDDMTest::DiagText(SQL_HANDLE_STMT, connection.m_stmt);
}

TEST_F(TimeoutsThroughTheDriverManager, TheQueryTimeoutEndsAQueryOnAFrozenServer)
{
    MDTest::ScratchDatabase scratch(MDTest::FERRETDB, "mdquery");
    ASSERT_TRUE(scratch.IsAvailable());
    scratch.Insert("people", {R"({"_id": 1, "name": "Ada"})", R"({"_id": 2, "name": "Grace"})"});
    for (const char* readAhead : {"1", "0"})
    {
        SCOPED_TRACE(std::string("EnableDoubleBuffer=") + readAhead);
        const MDTest::StallProxy proxy(Env("MD_DM_PLAIN"));
        ASSERT_TRUE(proxy.IsRunning());
        TimedConnection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(
            proxy, 0, "Database=" + scratch.Name() + ";EnableDoubleBuffer=" + readAhead + ";")))
            << connection.Diagnostics();
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetStmtAttr(connection.m_stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0));
        proxy.Freeze();
        const auto start = std::chrono::steady_clock::now();
        SQLRETURN rc = SQLExecDirect(connection.m_stmt, Text("SELECT name FROM people"), SQL_NTS);
        while (SQL_SUCCEEDED(rc))
        {
            rc = SQLFetch(connection.m_stmt);
        }
        const std::vector<DiagRecord> records = MDDMTest::DiagRecords(SQL_HANDLE_STMT, connection.m_stmt);
        // Closing the cursor waits for no read of the frozen server.
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(connection.m_stmt, SQL_CLOSE));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(SQL_ERROR, rc);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ("HYT00", records[0].m_state) << MDDMTest::DiagText(SQL_HANDLE_STMT, connection.m_stmt);
        EXPECT_LT(seconds, 1 + TIMEOUT_SLACK_SECONDS);

        // Thawed, the server answers the same statement again.
        proxy.Thaw();
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(connection.m_stmt, Text("SELECT COUNT(*) FROM people"), SQL_NTS))
            << MDDMTest::DiagText(SQL_HANDLE_STMT, connection.m_stmt);
        SQLINTEGER count = 0;
        SQLLEN indicator = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(connection.m_stmt));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(connection.m_stmt, 1, SQL_C_SLONG, &count, 0, &indicator));
        EXPECT_EQ(2, count);
        SQLFreeStmt(connection.m_stmt, SQL_CLOSE);
    }
}

} // namespace
