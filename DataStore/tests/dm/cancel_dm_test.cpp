// Cancel and the query time-out through unixODBC with the real driver: a
// query the engine would need many minutes for (a five-way cross join whose
// filter keeps nothing, a sort of one, a nested loop join whose condition
// holds for no pair) ends with HY008 when a second thread calls SQLCancel,
// and with HYT00 under SQL_ATTR_QUERY_TIMEOUT, wherever the work happens
// (SQLExecDirect or SQLFetch); long before it could have finished, and the
// statement runs the next query to its end. A statement that waits on a
// server that stopped answering (a proxy frozen in front of the java test
// server) ends at SQLCancel the same way, every time.
#include "md_dm_support.h"

#include "DataStore/tests/md_stall_proxy.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using MDDMTest::DiagRecords;
using MDDMTest::Text;

// Documents of the collection n: every query reads it five times over, some
// 60^5 (7.8e8) row combinations, minutes of work for the engine.
const int CANCEL_DOCUMENTS = 60;
// Far below the time any query here needs to finish, far above what a
// cancel or a time-out of one second takes to end it on a loaded machine.
const double CANCEL_BOUND_SECONDS = 60.0;

const char* const LONG_QUERIES[] = {
    "SELECT COUNT(*) FROM n a, n b, n c, n d, n e WHERE a.k + b.k + c.k + d.k + e.k = -1",
    "SELECT a.k, b.k, c.k, d.k, e.k FROM n a, n b, n c, n d, n e ORDER BY 5, 4, 3, 2, 1",
    "SELECT COUNT(*) FROM n a JOIN n b ON a.k <> b.k JOIN n c ON b.k <> c.k JOIN n d ON c.k <> d.k "
    "JOIN n e ON d.k + e.k < 0",
};

class CancelThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        s_database = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "cancel");
        std::vector<std::string> documents;
        for (int i = 0; i < CANCEL_DOCUMENTS; ++i)
        {
            documents.push_back("{\"_id\": " + std::to_string(i) + ", \"k\": " + std::to_string(i) + "}");
        }
        s_database->Insert("n", documents);
    }
    static void TearDownTestSuite()
    {
        delete s_database;
        s_database = nullptr;
    }
    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }

    static MDTest::ScratchDatabase* s_database;
};

MDTest::ScratchDatabase* CancelThroughTheDriverManager::s_database = nullptr;

// The query run through its rows: the code of the first call that failed,
// SQL_NO_DATA when it ran to its end; with the seconds it took. in_before
// runs before the statement's records are read.
struct LongRun
{
    SQLRETURN m_code;
    double m_seconds;
    std::string m_state;
};

LongRun RunLong(SQLHSTMT in_stmt, const std::string& in_sql, const std::function<void()>& in_before = {})
{
    const auto start = std::chrono::steady_clock::now();
    SQLRETURN rc = SQLExecDirect(in_stmt, Text(in_sql), SQL_NTS);
    while (SQL_SUCCEEDED(rc))
    {
        rc = SQLFetch(in_stmt);
    }
    LongRun run{rc, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ""};
    if (in_before)
    {
        in_before();
    }
    const std::vector<MDDMTest::DiagRecord> records = DiagRecords(SQL_HANDLE_STMT, in_stmt);
    run.m_state = records.empty() ? "" : records[0].m_state;
    SQLFreeStmt(in_stmt, SQL_CLOSE);
    return run;
}

// A short query on the same statement reads its one row.
void ExpectTheStatementRunsOn(const MDDMTest::Statement& in_statement)
{
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(in_statement.Handle(), Text("SELECT COUNT(*) FROM n"), SQL_NTS))
        << in_statement.Diagnostics();
    EXPECT_EQ((MDDMTest::Rows{{std::to_string(CANCEL_DOCUMENTS)}}), in_statement.Fetch({1}));
}

TEST_F(CancelThroughTheDriverManager, SQLCancelFromASecondThreadEndsALongQuery)
{
    for (const char* sql : LONG_QUERIES)
    {
        SCOPED_TRACE(sql);
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_database->Name(), "MD_DM_JAVA");
        ASSERT_TRUE(statement.IsConnected());
        std::atomic<bool> done(false);
        // Cancels until the query has ended: one that comes before the call
        // is under way is forgotten when it starts, so the pace is no
        // condition of the test.
        std::thread canceller([&] {
            while (!done.load())
            {
                SQLCancel(statement.Handle());
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        const LongRun run = RunLong(statement.Handle(), sql);
        done.store(true);
        canceller.join();
        EXPECT_EQ(SQL_ERROR, run.m_code);
        EXPECT_EQ("HY008", run.m_state);
        EXPECT_LT(run.m_seconds, CANCEL_BOUND_SECONDS);
        ExpectTheStatementRunsOn(statement);
    }
}

// Rounds of a statement on a frozen server that a cancel ends.
const int FROZEN_CANCEL_ROUNDS = 50;
// Far above what a cancel takes (well within a second), far below the
// client's socket time-out (300 s): only a wait the cancel did not end
// exceeds it.
const double FROZEN_CANCEL_BOUND_SECONDS = 10.0;

// The statement reads the row count of n (the server answers it).
void ExpectTheCount(SQLHSTMT in_stmt)
{
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(in_stmt, Text("SELECT COUNT(*) FROM n"), SQL_NTS))
        << MDDMTest::DiagText(SQL_HANDLE_STMT, in_stmt);
    SQLINTEGER count = 0;
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(in_stmt));
    ASSERT_EQ(SQL_SUCCESS, SQLGetData(in_stmt, 1, SQL_C_SLONG, &count, 0, &indicator));
    EXPECT_EQ(CANCEL_DOCUMENTS, count);
    SQLFreeStmt(in_stmt, SQL_CLOSE);
}

// Each round the server answers a statement (so that the connection is
// made), then freezes as the next statement's find reaches it: the find is
// never answered, until SQLCancel from a second thread ends it. The cancel
// comes only once the find waits at the proxy, so inside the call that sent
// it: a cancel while no function runs is the driver manager's to act on (it
// closes its own view of the cursor and clears the records).
TEST_F(CancelThroughTheDriverManager, SQLCancelEndsAStatementWaitingOnAFrozenServer)
{
    MDTest::ProxyRule freezeAtTheFind;
    freezeAtTheFind.m_action = MDTest::PROXY_FREEZE_ON_CUE;
    freezeAtTheFind.m_command = "find";
    freezeAtTheFind.m_collection = "n";
    for (const char* readAhead : {"1", "0"})
    {
        SCOPED_TRACE(std::string("EnableDoubleBuffer=") + readAhead);
        const MDTest::StallProxy proxy(MDDMTest::Env("MD_DM_JAVA"), freezeAtTheFind);
        ASSERT_TRUE(proxy.IsRunning());
        MDDMTest::Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect("DRIVER={DocODBC};Server=127.0.0.1;Port=" +
                                                     std::to_string(proxy.Port()) + ";Database=" +
                                                     s_database->Name() + ";EnableDoubleBuffer=" + readAhead + ";")))
            << connection.Diagnostics();
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &stmt));
        double slowest = 0;
        for (int round = 1; round <= FROZEN_CANCEL_ROUNDS; ++round)
        {
            SCOPED_TRACE("round " + std::to_string(round));
            ExpectTheCount(stmt);
            proxy.Cue();
            std::atomic<bool> frozen(false);
            std::atomic<bool> cancelled(false);
            std::thread canceller([&] {
                if (proxy.WaitUntilFrozen())
                {
                    frozen.store(true);
                    cancelled.store(SQL_SUCCEEDED(SQLCancel(stmt)));
                }
            });
            // The records are read once the cancel has returned. A query that
            // ended without reaching the freeze (a failure) lets the
            // canceller go by freezing the proxy itself.
            const LongRun run = RunLong(stmt, "SELECT k FROM n", [&] {
                if (!frozen.load())
                {
                    proxy.Freeze();
                }
                canceller.join();
            });
            proxy.Thaw();
            EXPECT_TRUE(cancelled.load());
            slowest = std::max(slowest, run.m_seconds);
            EXPECT_EQ(SQL_ERROR, run.m_code);
            EXPECT_EQ("HY008", run.m_state);
            ASSERT_LT(run.m_seconds, FROZEN_CANCEL_BOUND_SECONDS);
        }
        std::cout << "slowest cancel of a statement on a frozen server (EnableDoubleBuffer=" << readAhead
                  << "): " << slowest << " s" << std::endl;
        ExpectTheCount(stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
}

TEST_F(CancelThroughTheDriverManager, TheQueryTimeoutEndsALongQueryWithHYT00)
{
    for (const char* sql : LONG_QUERIES)
    {
        SCOPED_TRACE(sql);
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_database->Name(), "MD_DM_JAVA");
        ASSERT_TRUE(statement.IsConnected());
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetStmtAttr(statement.Handle(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0));
        const LongRun run = RunLong(statement.Handle(), sql);
        EXPECT_EQ(SQL_ERROR, run.m_code);
        EXPECT_EQ("HYT00", run.m_state);
        EXPECT_LT(run.m_seconds, CANCEL_BOUND_SECONDS);
        // A time-out is the call's: the next execution starts afresh, under
        // the same time-out.
        ExpectTheStatementRunsOn(statement);
    }
}

} // namespace
