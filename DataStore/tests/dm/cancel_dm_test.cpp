// Cancel and the query time-out through unixODBC with the real driver: a
// query the engine would need many minutes for (a five-way cross join whose
// filter keeps nothing, a sort of one, a nested loop join whose condition
// holds for no pair) ends with HY008 when a second thread calls SQLCancel,
// and with HYT00 under SQL_ATTR_QUERY_TIMEOUT, wherever the work happens
// (SQLExecDirect or SQLFetch); long before it could have finished, and the
// statement runs the next query to its end.
#include "md_dm_support.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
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
// SQL_NO_DATA when it ran to its end; with the seconds it took.
struct LongRun
{
    SQLRETURN m_code;
    double m_seconds;
    std::string m_state;
};

LongRun RunLong(SQLHSTMT in_stmt, const std::string& in_sql)
{
    const auto start = std::chrono::steady_clock::now();
    SQLRETURN rc = SQLExecDirect(in_stmt, Text(in_sql), SQL_NTS);
    while (SQL_SUCCEEDED(rc))
    {
        rc = SQLFetch(in_stmt);
    }
    LongRun run{rc, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ""};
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
