// A string function asked for a value of 2 GB through unixODBC with the real
// driver, on the java server: under a memory limit of 64 MB the statement
// ends with the memory error and the process never holds the value; under a
// limit that takes it, SQLCancel while the statement runs ends it with
// HY008, and the query time-out with HYT00. Each case runs in a process of
// its own, whose driver settings give its memory limit (the driver reads
// them once per process); the statement then runs on, with values of the
// usual sizes.
#include "md_dm_support.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using MDDMTest::DiagRecords;
using MDDMTest::Text;

const int DOCUMENTS = 60;
// Every row compares its name with a text of 2^31 - 1 bytes: the first while
// SQLFetch reads the count, the second while SQLExecDirect sorts.
const char* const HUGE_QUERY = "SELECT COUNT(*) FROM n WHERE name > REPEAT(8, 2147483647)";
const char* const HUGE_SORT = "SELECT name FROM n WHERE name > REPEAT(8, 2147483647) ORDER BY name";
// A 32-bit driver takes no value of 2 GB (its memory limit is at most
// 4095 MB, the value past it is the memory error): there the cancel and the
// time-out end a join each of whose rows builds a text of 100 MB.
const bool WIDE_PROCESS = sizeof(void*) >= 8;
const char* const LONG_QUERY =
    WIDE_PROCESS ? HUGE_QUERY : "SELECT COUNT(*) FROM n a, n b WHERE a.name || b.name > REPEAT(8, 100000000)";
const char* const LONG_SORT =
    WIDE_PROCESS ? HUGE_SORT
                 : "SELECT a.name FROM n a, n b WHERE a.name || b.name > REPEAT(8, 100000000) ORDER BY 1";
// A limit that takes the value.
const char* const TAKING_LIMIT = WIDE_PROCESS ? "MemoryManagerMemoryLimit=4096\n" : "MemoryManagerMemoryLimit=1024\n";
// Generous: the process's peak with a value of 2 GB is past 2 GB.
const long PEAK_BOUND_KB = 512L * 1024;
// Far above what a cancel or a time-out of one second takes to end the
// statement on a loaded machine, far below the hours the query would take.
const double END_BOUND_SECONDS = 60.0;

// The code of the first call that failed (SQL_NO_DATA when the query ran to
// its end), its first record's state and message.
struct Outcome
{
    SQLRETURN m_code;
    std::string m_state;
    std::string m_message;
    double m_seconds;
};

Outcome Finish(SQLHSTMT in_stmt, SQLRETURN in_code, std::chrono::steady_clock::time_point in_start)
{
    Outcome outcome{in_code, "", "", std::chrono::duration<double>(std::chrono::steady_clock::now() - in_start).count()};
    const std::vector<MDDMTest::DiagRecord> records = DiagRecords(SQL_HANDLE_STMT, in_stmt);
    if (!records.empty())
    {
        outcome.m_state = records[0].m_state;
        outcome.m_message = records[0].m_message;
    }
    SQLFreeStmt(in_stmt, SQL_CLOSE);
    return outcome;
}

// The query run through its rows.
Outcome RunThrough(SQLHSTMT in_stmt, const char* in_sql)
{
    const auto start = std::chrono::steady_clock::now();
    SQLRETURN rc = SQLExecDirect(in_stmt, Text(in_sql), SQL_NTS);
    while (SQL_SUCCEEDED(rc))
    {
        rc = SQLFetch(in_stmt);
    }
    return Finish(in_stmt, rc, start);
}

class LongValuesThroughTheDriverManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }

    // in_body in a fresh process whose driver reads in_settings, with a
    // statement on a database of the collection n (names "n0" to "n59").
    template <typename Body>
    static void InProcessOwnSettings(const std::string& in_settings, Body in_body)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                {
                    ToolsTest::TempDir dir;
                    std::ofstream(dir.File("tolva.docodbc.ini")) << "[Driver]\n" << in_settings;
                    setenv("TOLVA_DOC_ODBC_INI", dir.File("tolva.docodbc.ini").c_str(), 1);
                    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "longvalue");
                    std::vector<std::string> documents;
                    for (int i = 0; i < DOCUMENTS; ++i)
                    {
                        documents.push_back("{\"_id\": " + std::to_string(i) + ", \"name\": \"n" + std::to_string(i) +
                                            "\"}");
                    }
                    database.Insert("n", documents);
                    MDDMTest::Statement statement(SQL_OV_ODBC3, database.Name(), "MD_DM_JAVA");
                    EXPECT_TRUE(statement.IsConnected());
                    if (statement.IsConnected())
                    {
                        in_body(statement);
                        ExpectUsualSizesWork(statement);
                    }
                }
                exit(::testing::Test::HasFailure() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, "fast");
    }

    // REPEAT of a few thousand bytes compares and measures as before.
    static void ExpectUsualSizesWork(const MDDMTest::Statement& in_statement)
    {
        ASSERT_EQ(SQL_SUCCESS,
                  SQLExecDirect(in_statement.Handle(),
                                Text("SELECT COUNT(*), MAX(LENGTH(REPEAT(name, 1000))) FROM n WHERE name > "
                                     "REPEAT('8', 4000) AND name < {fn CONCAT(REPEAT('n', 2), 'x')}"),
                                SQL_NTS))
            << in_statement.Diagnostics();
        EXPECT_EQ((MDDMTest::Rows{{std::to_string(DOCUMENTS), "3000"}}), in_statement.Fetch({1, 2}));
    }
};

TEST_F(LongValuesThroughTheDriverManager, AValuePastTheMemoryLimitIsTheMemoryErrorAndNeverHeld)
{
    InProcessOwnSettings("MemoryManagerMemoryLimit=64\n", [](const MDDMTest::Statement& in_statement) {
        // Nothing of the value is built while the statement is prepared.
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(in_statement.Handle(), Text(HUGE_QUERY), SQL_NTS))
            << in_statement.Diagnostics();
        SQLFreeStmt(in_statement.Handle(), SQL_CLOSE);
        const Outcome outcome = RunThrough(in_statement.Handle(), HUGE_QUERY);
        EXPECT_EQ(SQL_ERROR, outcome.m_code);
        EXPECT_EQ("HY000", outcome.m_state);
        EXPECT_NE(std::string::npos, outcome.m_message.find("memory limit")) << outcome.m_message;
        rusage usage = {};
        ASSERT_EQ(0, getrusage(RUSAGE_SELF, &usage));
        EXPECT_LT(usage.ru_maxrss, PEAK_BOUND_KB);
    });
}

// SQLExecDirect of the sort runs asynchronously: once it has answered
// SQL_STILL_EXECUTING, a second thread cancels while this one polls.
TEST_F(LongValuesThroughTheDriverManager, SQLCancelEndsTheBuildWithHY008)
{
    InProcessOwnSettings(TAKING_LIMIT, [](const MDDMTest::Statement& in_statement) {
        SQLHSTMT stmt = in_statement.Handle();
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ASYNC_ENABLE,
                                              reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
        const auto start = std::chrono::steady_clock::now();
        SQLRETURN rc = SQLExecDirect(stmt, Text(LONG_SORT), SQL_NTS);
        ASSERT_EQ(SQL_STILL_EXECUTING, rc) << in_statement.Diagnostics();
        SQLRETURN cancelled = SQL_ERROR;
        std::thread canceller([&] { cancelled = SQLCancel(stmt); });
        while (SQL_STILL_EXECUTING == rc)
        {
            rc = SQLExecDirect(stmt, Text(LONG_SORT), SQL_NTS);
        }
        canceller.join();
        EXPECT_EQ(SQL_SUCCESS, cancelled);
        const Outcome outcome = Finish(stmt, rc, start);
        EXPECT_EQ(SQL_ERROR, outcome.m_code);
        EXPECT_EQ("HY008", outcome.m_state) << outcome.m_message;
        EXPECT_LT(outcome.m_seconds, END_BOUND_SECONDS);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ASYNC_ENABLE,
                                              reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0))
            << in_statement.Diagnostics();
    });
}

TEST_F(LongValuesThroughTheDriverManager, TheQueryTimeoutEndsTheBuildWithHYT00)
{
    InProcessOwnSettings(TAKING_LIMIT, [](const MDDMTest::Statement& in_statement) {
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(in_statement.Handle(), SQL_ATTR_QUERY_TIMEOUT,
                                              reinterpret_cast<SQLPOINTER>(1), 0));
        for (const char* sql : {LONG_QUERY, LONG_SORT})
        {
            SCOPED_TRACE(sql);
            const Outcome outcome = RunThrough(in_statement.Handle(), sql);
            EXPECT_EQ(SQL_ERROR, outcome.m_code);
            EXPECT_EQ("HYT00", outcome.m_state) << outcome.m_message;
            EXPECT_LT(outcome.m_seconds, END_BOUND_SECONDS);
        }
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(in_statement.Handle(), SQL_ATTR_QUERY_TIMEOUT,
                                              reinterpret_cast<SQLPOINTER>(0), 0));
    });
}

} // namespace
