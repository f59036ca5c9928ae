// Asynchronous statement calls in-process, where ThreadSanitizer sees both
// threads: an execution held at the test engine's gate answers
// SQL_STILL_EXECUTING until the gate opens, a cancel while it runs ends it
// with HY008, and a cancel that comes while the posted task has not yet
// begun its call is not forgotten when the call begins; nor is one that
// comes while a synchronous statement reads a cell.
#include "odbc_test_helpers.h"

#include "ODBC/tests/store/odbc_test_gate.h"
#include "ODBC/tests/store/odbc_test_store.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace ODBCTest;

namespace {

const char* const ASYNC_TEST_QUERY = "SELECT a, n:INTEGER ROWS 20";

class AsyncStatement
{
public:
    AsyncStatement()
    {
        EXPECT_EQ(SQL_SUCCESS, m_handles.Connect());
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_handles.m_dbc, &m_stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_stmt, SQL_ATTR_ASYNC_ENABLE,
                                              reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
    }
    ~AsyncStatement() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    SQLRETURN ExecDirect(const std::string& in_query)
    {
        return SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_query.c_str())), SQL_NTS);
    }

    // Every row's two cells, each fetch polled to its end.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        while (SQL_SUCCESS == PollWhileExecuting([&] { return SQLFetch(m_stmt); }))
        {
            char text[32] = {0};
            SQLINTEGER number = 0;
            SQLLEN length = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(m_stmt, 1, SQL_C_CHAR, text, sizeof(text), &length));
            EXPECT_EQ(SQL_SUCCESS, SQLGetData(m_stmt, 2, SQL_C_SLONG, &number, 0, &length));
            rows.push_back(std::string(text) + "|" + std::to_string(number));
        }
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(m_stmt));
        return rows;
    }

    std::string States() const { return StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, m_stmt)); }

    Handles m_handles;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// Holds the first statement function's start until the test lets it go;
// the starts after it (SQLCancel's own among them) pass.
class StartLatch
{
public:
    StartLatch()
    {
        s_latch = this;
        StoreControl::s_onStatementFunctionStart.store(&StartLatch::Hold);
    }
    ~StartLatch()
    {
        StoreControl::s_onStatementFunctionStart.store(nullptr);
        s_latch = nullptr;
    }

    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_condition.notify_all();
    }

private:
    static void Hold()
    {
        StartLatch* latch = s_latch;
        std::unique_lock<std::mutex> lock(latch->m_mutex);
        if (latch->m_held)
        {
            return;
        }
        latch->m_held = true;
        latch->m_condition.notify_all();
        latch->m_condition.wait(lock, [latch] { return latch->m_released; });
    }

    static StartLatch* s_latch;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_held = false;
    bool m_released = false;
};

StartLatch* StartLatch::s_latch = nullptr;

} // namespace

TEST(AsyncStatements, AGatedExecutionRunsOnThePoolAndPollsToTheSynchronousRows)
{
    std::vector<std::string> expected;
    {
        AsyncStatement synchronous;
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(synchronous.m_stmt, SQL_ATTR_ASYNC_ENABLE,
                                              reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0));
        ASSERT_EQ(SQL_SUCCESS, synchronous.ExecDirect(ASYNC_TEST_QUERY));
        expected = synchronous.Rows();
    }
    ASSERT_EQ(20u, expected.size());
    AsyncStatement statement;
    const StoreGate gate;
    const std::string query = gate.Query(ASYNC_TEST_QUERY);
    ASSERT_EQ(SQL_STILL_EXECUTING, statement.ExecDirect(query));
    EXPECT_EQ(SQL_STILL_EXECUTING, statement.ExecDirect(query));
    // Another task function while it runs: refused without a record.
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQL_ERROR, SQLNumResultCols(statement.m_stmt, &columns));
    gate.Open();
    EXPECT_EQ(SQL_SUCCESS, PollWhileExecuting([&] { return statement.ExecDirect(query); }));
    EXPECT_EQ(expected, statement.Rows());
}

TEST(AsyncStatements, ACancelWhileTheCallRunsEndsItWithHY008)
{
    AsyncStatement statement;
    const StoreGate gate;
    const std::string query = gate.Query(ASYNC_TEST_QUERY);
    ASSERT_EQ(SQL_STILL_EXECUTING, statement.ExecDirect(query));
    EXPECT_EQ(SQL_SUCCESS, SQLCancel(statement.m_stmt));
    EXPECT_EQ(SQL_ERROR, PollWhileExecuting([&] { return statement.ExecDirect(query); }));
    EXPECT_EQ("HY008", statement.States());
    EXPECT_EQ(SQL_SUCCESS, PollWhileExecuting([&] { return statement.ExecDirect(ASYNC_TEST_QUERY); }));
    EXPECT_EQ(20u, statement.Rows().size());
}

TEST(AsyncStatements, ACancelBeforeThePostedTaskBeginsItsCallIsKept)
{
    AsyncStatement statement;
    SQLRETURN first = SQL_ERROR;
    {
        StartLatch latch;
        first = statement.ExecDirect(ASYNC_TEST_QUERY);
        ASSERT_EQ(SQL_STILL_EXECUTING, first);
        // The pool thread has the task but has not entered SQLExecDirect.
        latch.WaitUntilHeld();
        EXPECT_EQ(SQL_SUCCESS, SQLCancel(statement.m_stmt));
        latch.Release();
        EXPECT_EQ(SQL_ERROR, PollWhileExecuting([&] { return statement.ExecDirect(ASYNC_TEST_QUERY); }));
    }
    EXPECT_EQ("HY008", statement.States());
    // Taken up once: the next call runs.
    EXPECT_EQ(SQL_SUCCESS, PollWhileExecuting([&] { return statement.ExecDirect(ASYNC_TEST_QUERY); }));
    EXPECT_EQ(20u, statement.Rows().size());
}

// A synchronous statement: a cancel from another thread while SQLGetData
// reads a cell (which no cancel ends) ends the next fetch with HY008
// instead of being lost, and a new execution forgets it; a cancel while no
// call runs is none. The store's cell gate holds the read until the test
// writes to its FIFO, whose open returns once the read has opened it.
TEST(CancelledStatements, ACancelWhileACellIsReadEndsTheNextFetch)
{
    Handles handles;
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &stmt));
    const auto exec = [&](const std::string& in_query) {
        return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_query.c_str())), SQL_NTS);
    };
    const auto fetchAll = [&] {
        size_t rows = 0;
        while (SQL_SUCCESS == SQLFetch(stmt))
        {
            ++rows;
        }
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(stmt));
        return rows;
    };
    const ToolsTest::TempDir dir;
    const std::string fifoPath = dir.File("cell");
    ASSERT_EQ(0, mkfifo(fifoPath.c_str(), 0600));
    for (const bool executeAgain : {false, true})
    {
        SCOPED_TRACE(executeAgain ? "then executed again" : "then fetched");
        ASSERT_EQ(SQL_SUCCESS, exec("SELECT a, n:INTEGER ROWS 5 NODIRECT CELLGATE " + fifoPath));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(stmt));
        char cell[32] = {0};
        SQLLEN length = 0;
        SQLRETURN read = SQL_ERROR;
        std::thread reader([&] { read = SQLGetData(stmt, 1, SQL_C_CHAR, cell, sizeof(cell), &length); });
        const int fifo = open(fifoPath.c_str(), O_WRONLY);
        EXPECT_LE(0, fifo);
        EXPECT_EQ(SQL_SUCCESS, SQLCancel(stmt));
        EXPECT_EQ(1, write(fifo, "x", 1));
        close(fifo);
        reader.join();
        EXPECT_EQ(SQL_SUCCESS, read);
        EXPECT_EQ('a', cell[0]) << cell;
        if (executeAgain)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(stmt));
            ASSERT_EQ(SQL_SUCCESS, exec("SELECT a ROWS 5"));
            EXPECT_EQ(5u, fetchAll());
            continue;
        }
        EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
        EXPECT_EQ("HY008", StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, stmt)));
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(stmt));
    }
    ASSERT_EQ(SQL_SUCCESS, exec("SELECT a ROWS 5"));
    EXPECT_EQ(SQL_SUCCESS, SQLCancel(stmt));
    EXPECT_EQ(5u, fetchAll());
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}
