// Servers that stop answering, through unixODBC with the real driver: the
// login timeout bounds the whole connect (handshake, version check,
// sampling, the stored schema map), without one the connect time-out bounds
// reaching the server (a handshake that trickles in included) and a server
// silent for the connect time-out ends the rest, and the query timeout
// bounds a catalog function, a query (read ahead on a worker or not) or a
// write that waits for the server; each ends with HYT00, a connect leaving
// no connection behind, a statement leaving its connection usable. A server that goes away fails the connect at once (08001), and in
// the middle of a session fails each statement after it with 08S01 until it
// is back. The server is a proxy in front of a test server that
// freezes (SIGSTOP), ends or trickles at a chosen command, or freezes or
// ends when the test says so.
#include "md_dm_support.h"

#include "DataStore/tests/md_stall_proxy.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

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

    // Through the proxy to the database, the first batch of a query read
    // ahead on a worker ("1") or not ("0").
    SQLRETURN ConnectReadingAhead(const MDTest::StallProxy& in_proxy, const std::string& in_database,
                                  const char* in_readAhead)
    {
        return Connect(in_proxy, 0, "Database=" + in_database + ";EnableDoubleBuffer=" + in_readAhead + ";");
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
        DOCODBC_REQUIRE_SERVER(!Env("MD_DM_PLAIN").empty(), "no test servers: run through with_servers.sh");
    }

    // A connect through a proxy with in_rule fails with HYT00 saying
    // in_says within in_seconds (and the slack), and leaves no connection.
    static void ExpectTimedOut(const MDTest::ProxyRule& in_rule, const std::string& in_keys, SQLULEN in_loginTimeout,
                               double in_seconds, const char* in_says)
    {
        const MDTest::StallProxy proxy(Env("MD_DM_PLAIN"), in_rule);
        ASSERT_TRUE(proxy.IsRunning());
        TimedConnection connection;
        EXPECT_EQ(SQL_ERROR, connection.Connect(proxy, in_loginTimeout, in_keys));
        EXPECT_LT(connection.Seconds(), in_seconds + TIMEOUT_SLACK_SECONDS);
        const std::vector<DiagRecord> records = connection.Records();
        ASSERT_EQ(1u, records.size()) << connection.Diagnostics();
        EXPECT_EQ("HYT00", records[0].m_state);
        EXPECT_NE(std::string::npos, records[0].m_message.find(in_says)) << records[0].m_message;
        // Nothing of the connect is left open on the server.
        EXPECT_EQ(0, proxy.ClientConnections());
    }
};

// The login timeout bounds the whole connect; without one, the connect
// time-out (5 s) bounds reaching the server (the handshake, the login and
// the version check), and a server that stops answering after that ends the
// connect once it has been silent for as long.
TEST_F(TimeoutsThroughTheDriverManager, TheLoginTimeoutBoundsTheWholeConnect)
{
    MDTest::ScratchDatabase scratch(MDTest::FERRETDB, "mdlogin");
    ASSERT_TRUE(scratch.IsAvailable());
    scratch.Insert("people", {R"({"_id": 1, "name": "Ada"})"});
    const std::string own = "Database=" + scratch.Name() + ";";
    const MDTest::ProxyRule afterHandshake{MDTest::PROXY_FREEZE, "*", "", 0, ""};
    const MDTest::ProxyRule atFind{MDTest::PROXY_FREEZE, "find", "", 0, ""};
    const char* const login = "login timeout (1 s)";
    const char* const silent = "did not answer for 5000 ms";
    const struct
    {
        const char* m_name;
        MDTest::ProxyRule m_rule;
        std::string m_keys;
        SQLULEN m_loginTimeout;
        const char* m_says;
    } cases[] = {
        {"the handshake answered, then nothing", afterHandshake, own, 1, login},
        {"frozen while sampling", atFind, own, 1, login},
        {"frozen while the stored schema map is read",
         {MDTest::PROXY_FREEZE, "find", scratch.Name(), 0, ""},
         own + "LoadMetadataTable=1;", 1, login},
        // The read gives up first; the client's check of the server after it
        // must keep to the login timeout too (it used to wait on itself).
        {"frozen while sampling, a socket timeout shorter than the login timeout", atFind,
         own + "SocketTimeoutMS=400;", 1, login},
        {"no login timeout: the handshake answered, then nothing", afterHandshake, own, 0,
         "within the connect time-out (5000 ms)"},
        {"no login timeout: frozen while sampling", atFind, own, 0, silent},
        {"no login timeout: frozen while sampling, a socket timeout shorter than the connect time-out", atFind,
         own + "SocketTimeoutMS=3000;", 0, silent},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ExpectTimedOut(c.m_rule, c.m_keys, c.m_loginTimeout, (0 != c.m_loginTimeout) ? 1 : 5, c.m_says);
    }
}

// A server that goes away in the middle of the connect: its connections
// close and a new one is refused. The connect fails at once (the client's
// check of the server after the failed read used to wait on itself), with
// ODBC's state of a connection that could not be made, as a refused
// listener does.
TEST_F(TimeoutsThroughTheDriverManager, AServerGoneDuringTheConnectFailsIt)
{
    MDTest::ScratchDatabase scratch(MDTest::FERRETDB, "mdgone");
    ASSERT_TRUE(scratch.IsAvailable());
    scratch.Insert("people", {R"({"_id": 1, "name": "Ada"})"});
    const std::string own = "Database=" + scratch.Name() + ";";
    for (const SQLULEN loginTimeout : {SQLULEN(0), SQLULEN(30)})
    {
        for (const char* command : {"find", "listCollections"})
        {
            SCOPED_TRACE(std::string(command) + ", login timeout " + std::to_string(loginTimeout));
            const MDTest::StallProxy proxy(Env("MD_DM_PLAIN"), {MDTest::PROXY_CLOSE, command, "", 0, ""});
            ASSERT_TRUE(proxy.IsRunning());
            TimedConnection connection;
            EXPECT_EQ(SQL_ERROR, connection.Connect(proxy, loginTimeout, own));
            EXPECT_LT(connection.Seconds(), TIMEOUT_SLACK_SECONDS);
            const std::vector<DiagRecord> records = connection.Records();
            ASSERT_EQ(1u, records.size()) << connection.Diagnostics();
            EXPECT_EQ("08001", records[0].m_state) << records[0].m_message;
        }
    }
}

// Without a login timeout the connect time-out bounds reaching the server
// as a whole: answers that trickle in, a byte at a time, end at it, though
// the server is never silent for that long (a byte every 3 s used to keep
// the connect waiting for minutes).
TEST_F(TimeoutsThroughTheDriverManager, TheConnectTimeOutBoundsAHandshakeThatTricklesIn)
{
    const struct
    {
        const char* m_command;
        int m_dripMs;
    } cases[] = {{"hello", 1000}, {"buildInfo", 1000}, {"buildInfo", 3000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_command) + " answered a byte every " + std::to_string(c.m_dripMs) + " ms");
        MDTest::ProxyRule rule{MDTest::PROXY_DRIP, c.m_command, "", 0, ""};
        rule.m_dripMs = c.m_dripMs;
        ExpectTimedOut(rule, "", 0, 5, "within the connect time-out (5000 ms)");
    }
}

// A server that goes away in the middle of a session: the statements after
// it fail with 08S01, the state of a broken link, and say so (the client's
// own words for a server it has given up on for a while are no
// explanation), whether the first read is made ahead on a worker or not, a
// catalog function too.
TEST_F(TimeoutsThroughTheDriverManager, AServerGoneMidSessionFailsEachStatementWith08S01)
{
    MDTest::ScratchDatabase scratch(MDTest::FERRETDB, "mdlost");
    ASSERT_TRUE(scratch.IsAvailable());
    scratch.Insert("people", {R"({"_id": 1, "name": "Ada"})", R"({"_id": 2, "name": "Grace"})"});
    for (const char* readAhead : {"1", "0"})
    {
        SCOPED_TRACE(std::string("EnableDoubleBuffer=") + readAhead);
        MDTest::StallProxy proxy(Env("MD_DM_PLAIN"));
        ASSERT_TRUE(proxy.IsRunning());
        TimedConnection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.ConnectReadingAhead(proxy, scratch.Name(), readAhead)))
            << connection.Diagnostics();
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(connection.m_stmt, Text("SELECT name FROM people"), SQL_NTS));
        SQLFreeStmt(connection.m_stmt, SQL_CLOSE);

        proxy.Stop();
        // The first finds the link broken, the next ones find no server.
        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            SCOPED_TRACE("statement " + std::to_string(attempt));
            SQLRETURN rc = SQLExecDirect(connection.m_stmt, Text("SELECT name FROM people"), SQL_NTS);
            while (SQL_SUCCEEDED(rc))
            {
                rc = SQLFetch(connection.m_stmt);
            }
            const std::vector<DiagRecord> records = MDDMTest::DiagRecords(SQL_HANDLE_STMT, connection.m_stmt);
            SQLFreeStmt(connection.m_stmt, SQL_CLOSE);
            EXPECT_EQ(SQL_ERROR, rc);
            ASSERT_EQ(1u, records.size()) << MDDMTest::DiagText(SQL_HANDLE_STMT, connection.m_stmt);
            EXPECT_EQ("08S01", records[0].m_state) << records[0].m_message;
            EXPECT_NE(std::string::npos, records[0].m_message.find("connection to the server")) << records[0].m_message;
        }
        EXPECT_EQ(SQL_ERROR, connection.Statistics(scratch.Name(), "people"));
        const std::vector<DiagRecord> records = MDDMTest::DiagRecords(SQL_HANDLE_STMT, connection.m_stmt);
        ASSERT_EQ(1u, records.size()) << MDDMTest::DiagText(SQL_HANDLE_STMT, connection.m_stmt);
        EXPECT_EQ("08S01", records[0].m_state) << records[0].m_message;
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
        ASSERT_TRUE(SQL_SUCCEEDED(connection.ConnectReadingAhead(proxy, scratch.Name(), readAhead)))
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

// A server that holds the command of a statement, a read or a write: the
// query time-out ends the statement with HYT00 (a held write used to end as
// a broken link, 08S01), and once the server answers again the same
// connection runs the next statement.
TEST_F(TimeoutsThroughTheDriverManager, TheQueryTimeoutEndsAStatementWhoseCommandTheServerHolds)
{
    const struct
    {
        const char* m_sql;
        // The command the server holds; empty: the server freezes before the statement.
        const char* m_command;
        // Parameter sets of the ids 3, 4, ...: one bulk write of them all.
        SQLULEN m_sets;
    } cases[] = {
        {"SELECT name FROM people", "", 0},
        {"SELECT COUNT(*) FROM people", "", 0},
        {"INSERT INTO people (_id, name) VALUES (3, 'Edsger')", "insert", 0},
        {"INSERT INTO people (_id, name) VALUES (?, 'Edsger')", "insert", 3},
        {"UPDATE people SET name = 'Ada L.' WHERE _id = 1", "update", 0},
        {"DELETE FROM people WHERE _id = 2", "delete", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        MDTest::ScratchDatabase scratch(MDTest::JAVA_SERVER, "mdhold");
        ASSERT_TRUE(scratch.IsAvailable());
        scratch.Insert("people", {R"({"_id": 1, "name": "Ada"})", R"({"_id": 2, "name": "Grace"})"});
        MDTest::ProxyRule rule;
        if (0 != *c.m_command)
        {
            rule = {MDTest::PROXY_FREEZE, c.m_command, scratch.Name(), 0, ""};
        }
        const MDTest::StallProxy proxy(Env("MD_DM_JAVA"), rule);
        ASSERT_TRUE(proxy.IsRunning());
        TimedConnection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(proxy, 0, "Database=" + scratch.Name() + ";")))
            << connection.Diagnostics();
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetStmtAttr(connection.m_stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(2), 0));
        if (0 == *c.m_command)
        {
            proxy.Freeze();
        }
        std::vector<SQLINTEGER> ids;
        std::vector<SQLUSMALLINT> statuses(c.m_sets, SQL_PARAM_SUCCESS);
        for (SQLULEN i = 0; i < c.m_sets; ++i)
        {
            ids.push_back(static_cast<SQLINTEGER>(3 + i));
        }
        if (0 != c.m_sets)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(connection.m_stmt, SQL_ATTR_PARAMSET_SIZE,
                                                  reinterpret_cast<SQLPOINTER>(c.m_sets), 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(connection.m_stmt, SQL_ATTR_PARAM_STATUS_PTR, statuses.data(), 0));
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(connection.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0,
                                                    0, ids.data(), 0, nullptr));
        }
        const auto start = std::chrono::steady_clock::now();
        SQLRETURN rc = SQLExecDirect(connection.m_stmt, Text(c.m_sql), SQL_NTS);
        SQLSMALLINT columns = 0;
        if (SQL_SUCCEEDED(rc))
        {
            SQLNumResultCols(connection.m_stmt, &columns);
        }
        while (SQL_SUCCEEDED(rc) && (0 != columns))
        {
            rc = SQLFetch(connection.m_stmt);
        }
        const std::vector<DiagRecord> records = MDDMTest::DiagRecords(SQL_HANDLE_STMT, connection.m_stmt);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(connection.m_stmt, SQL_CLOSE));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(SQL_ERROR, rc);
        EXPECT_LT(seconds, 2 + TIMEOUT_SLACK_SECONDS);
        bool timedOut = false;
        for (const DiagRecord& record : records)
        {
            EXPECT_NE("08S01", record.m_state) << record.m_message;
            timedOut = timedOut || (("HYT00" == record.m_state) &&
                                    (std::string::npos != record.m_message.find("query timeout (2 s)")));
        }
        EXPECT_TRUE(timedOut) << (records.empty() ? std::string("no record") : records[0].m_message);
        // The held bulk may have been written: none of its sets says it was not.
        for (const SQLUSMALLINT status : statuses)
        {
            EXPECT_EQ(SQL_PARAM_DIAG_UNAVAILABLE, status);
        }
        if (0 != c.m_sets)
        {
            SQLFreeStmt(connection.m_stmt, SQL_RESET_PARAMS);
            ASSERT_EQ(SQL_SUCCESS,
                      SQLSetStmtAttr(connection.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1), 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(connection.m_stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0));
        }

        // The server answers again: the same connection runs the next statement.
        proxy.Thaw();
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(connection.m_stmt, Text("SELECT COUNT(*) FROM people"), SQL_NTS))
            << MDDMTest::DiagText(SQL_HANDLE_STMT, connection.m_stmt);
        SQLINTEGER count = 0;
        SQLLEN indicator = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(connection.m_stmt));
        ASSERT_EQ(SQL_SUCCESS, SQLGetData(connection.m_stmt, 1, SQL_C_SLONG, &count, 0, &indicator));
        EXPECT_LE(1, count);
        SQLFreeStmt(connection.m_stmt, SQL_CLOSE);
    }
}

} // namespace
