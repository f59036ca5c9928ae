// Asynchronous statement calls through unixODBC: with SQL_ATTR_ASYNC_ENABLE
// on, SQLExecDirect, SQLExecute, SQLFetch and SQLFetchScroll answer
// SQL_STILL_EXECUTING while they run on the driver's thread pool, polling
// gives the rows of the synchronous call, and SQLCancel ends a running call
// with HY008. The test engine's GATE holds an execution until the test
// writes to a FIFO, so "still running" never depends on timing.
#include "dm_client.h"

#include "ODBC/tests/store/odbc_test_gate.h"

using namespace DMTest;
using ODBCTest::StoreGate;

using ODBCTest::PollWhileExecuting;

namespace {

const char* const ASYNC_QUERY = "SELECT a, n:INTEGER, d:DOUBLE, t:TEXT20, s:SPARSE ROWS 150";
const SQLUSMALLINT ASYNC_COLUMNS = 5;

SQLRETURN AsyncEnable(SQLHSTMT in_stmt)
{
    return SQLSetStmtAttr(in_stmt, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0);
}

// The rows, fetched with every SQLFetch polled to its end; the cells read
// with SQLGetData, which never runs asynchronously.
std::vector<std::string> PolledRows(SQLHSTMT in_stmt, bool in_scroll)
{
    std::vector<std::string> rows;
    while (true)
    {
        const SQLRETURN fetched = PollWhileExecuting(
            [&] { return in_scroll ? SQLFetchScroll(in_stmt, SQL_FETCH_NEXT, 0) : SQLFetch(in_stmt); });
        if (SQL_NO_DATA == fetched)
        {
            break;
        }
        EXPECT_EQ(SQL_SUCCESS, fetched);
        if (!SQL_SUCCEEDED(fetched))
        {
            break;
        }
        std::string row;
        for (SQLUSMALLINT column = 1; column <= ASYNC_COLUMNS; ++column)
        {
            char cell[128] = {0};
            SQLLEN length = 0;
            EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(in_stmt, column, SQL_C_CHAR, cell, sizeof(cell), &length)));
            row += (1 == column ? "" : "|") + ((SQL_NULL_DATA == length) ? std::string("NULL") : std::string(cell));
        }
        rows.push_back(row);
    }
    PollWhileExecuting([&] { return SQLCloseCursor(in_stmt); });
    return rows;
}

std::vector<std::string> SynchronousRows()
{
    StatementClient client;
    EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(ASYNC_QUERY), SQL_NTS));
    return ResultRows(client.m_stmt, ASYNC_COLUMNS);
}

} // namespace

TEST(AsyncThroughTheDriverManager, PollingGivesTheRowsOfTheSynchronousCall)
{
    InFreshProcess([] {
        const std::vector<std::string> expected = SynchronousRows();
        ASSERT_EQ(150u, expected.size());
        const struct
        {
            const char* m_name;
            bool m_prepared;
            bool m_wide;
            bool m_scroll;
        } cases[] = {
            {"SQLExecDirect and SQLFetch", false, false, false},
            {"SQLExecDirectW and SQLFetchScroll", false, true, true},
            {"SQLPrepare, SQLExecute and SQLFetch", true, false, false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            StatementClient client;
            ASSERT_EQ(SQL_SUCCESS, AsyncEnable(client.m_stmt));
            const StoreGate gate;
            const std::string query = gate.Query(ASYNC_QUERY);
            // The wide text is overwritten as soon as the call is under way:
            // the running task reads its own copy.
            std::vector<SQLWCHAR> wide(query.begin(), query.end());
            wide.push_back(0);
            auto execute = [&]() -> SQLRETURN {
                if (c.m_prepared)
                {
                    return SQLExecute(client.m_stmt);
                }
                return c.m_wide ? SQLExecDirectW(client.m_stmt, wide.data(), SQL_NTS)
                                : SQLExecDirect(client.m_stmt, SqlText(query.c_str()), SQL_NTS);
            };
            if (c.m_prepared)
            {
                ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText(query.c_str()), SQL_NTS));
            }
            ASSERT_EQ(SQL_STILL_EXECUTING, execute());
            std::fill(wide.begin(), wide.end() - 1, static_cast<SQLWCHAR>('?'));
            EXPECT_EQ(SQL_STILL_EXECUTING, execute()) << "held at the gate";
            gate.Open();
            EXPECT_EQ(SQL_SUCCESS, PollWhileExecuting(execute));
            SQLSMALLINT columns = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(client.m_stmt, &columns));
            EXPECT_EQ(ASYNC_COLUMNS, columns);
            EXPECT_EQ(expected, PolledRows(client.m_stmt, c.m_scroll));
        }
    });
}

TEST(AsyncThroughTheDriverManager, SQLCancelEndsARunningCallWithHY008)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, AsyncEnable(client.m_stmt));
        const StoreGate gate;
        const std::string query = gate.Query(ASYNC_QUERY);
        ASSERT_EQ(SQL_STILL_EXECUTING, SQLExecDirect(client.m_stmt, SqlText(query.c_str()), SQL_NTS));
        EXPECT_EQ(SQL_SUCCESS, SQLCancel(client.m_stmt));
        EXPECT_EQ(SQL_ERROR, PollWhileExecuting(
                                 [&] { return SQLExecDirect(client.m_stmt, SqlText(query.c_str()), SQL_NTS); }));
        EXPECT_EQ("HY008", client.StmtStates());
        // The statement is usable again, and the next call runs to its end.
        EXPECT_EQ(SQL_SUCCESS, PollWhileExecuting(
                                   [&] { return SQLExecDirect(client.m_stmt, SqlText(ASYNC_QUERY), SQL_NTS); }));
        EXPECT_EQ(150u, PolledRows(client.m_stmt, false).size());
    });
}

TEST(AsyncThroughTheDriverManager, AnAsynchronousFailureLeavesItsRecordForThePoll)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, AsyncEnable(client.m_stmt));
        EXPECT_EQ(SQL_ERROR, PollWhileExecuting(
                                 [&] { return SQLExecDirect(client.m_stmt, SqlText("SELECT FAIL"), SQL_NTS); }));
        EXPECT_EQ("42000", client.StmtStates());
        // A length the task cannot copy fails as the synchronous call does.
        std::vector<SQLWCHAR> wide = {'S', 0};
        EXPECT_EQ(SQL_ERROR, PollWhileExecuting([&] { return SQLExecDirectW(client.m_stmt, wide.data(), -7); }));
        EXPECT_EQ("HY090", client.StmtStates());
    });
}

namespace {

SQLRETURN ConnectionAsync(SQLHDBC in_dbc, SQLULEN in_value)
{
    return SQLSetConnectAttr(in_dbc, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(in_value), 0);
}

SQLULEN StatementAsync(SQLHSTMT in_stmt)
{
    SQLULEN value = 99;
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(in_stmt, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr));
    return value;
}

} // namespace

// The connection's SQL_ATTR_ASYNC_ENABLE reaches the statements it already
// has, the one allocated before it was set as well as the one allocated
// while it was on; it cannot change while one of them runs.
TEST(AsyncThroughTheDriverManager, TheConnectionsSettingReachesEveryStatementItHas)
{
    InFreshProcess([] {
        Client client;
        ASSERT_EQ(SQL_SUCCESS, client.Connect("DRIVER={DocODBC Test};SERVER=here;"));
        SQLHSTMT before = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &before));
        ASSERT_EQ(SQL_SUCCESS, ConnectionAsync(client.m_dbc, SQL_ASYNC_ENABLE_ON));
        SQLHSTMT during = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &during));
        for (SQLHSTMT stmt : {before, during})
        {
            SCOPED_TRACE(stmt == before ? "allocated before" : "allocated while on");
            EXPECT_EQ(static_cast<SQLULEN>(SQL_ASYNC_ENABLE_ON), StatementAsync(stmt));
            const StoreGate gate;
            const std::string query = gate.Query("SELECT a ROWS 3");
            ASSERT_EQ(SQL_STILL_EXECUTING, SQLExecDirect(stmt, SqlText(query.c_str()), SQL_NTS));
            EXPECT_EQ(SQL_ERROR, ConnectionAsync(client.m_dbc, SQL_ASYNC_ENABLE_OFF));
            EXPECT_EQ("HY010", States(Records(SQL_HANDLE_DBC, client.m_dbc)));
            gate.Open();
            EXPECT_EQ(SQL_SUCCESS,
                      PollWhileExecuting([&] { return SQLExecDirect(stmt, SqlText(query.c_str()), SQL_NTS); }));
            EXPECT_EQ(SQL_SUCCESS, PollWhileExecuting([&] { return SQLCloseCursor(stmt); }));
        }
        ASSERT_EQ(SQL_SUCCESS, ConnectionAsync(client.m_dbc, SQL_ASYNC_ENABLE_OFF));
        for (SQLHSTMT stmt : {before, during})
        {
            SCOPED_TRACE(stmt == before ? "allocated before" : "allocated while on");
            EXPECT_EQ(static_cast<SQLULEN>(SQL_ASYNC_ENABLE_OFF), StatementAsync(stmt));
            EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, SqlText("SELECT a ROWS 3"), SQL_NTS)) << "synchronous";
            EXPECT_EQ(3u, ResultRows(stmt, 1).size());
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
    });
}
