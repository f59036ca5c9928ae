// Preparing statements through unixODBC with the real driver against the
// java server: the names of a query are resolved when it is prepared, so a
// missing table or column is reported by SQLPrepare with its SQLSTATE and
// the engine's text. with_servers.sh names the server in the environment.
#include "md_dm_support.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace {

using MDDMTest::Text;

class PrepareThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!MDDMTest::Env("MD_DM_JAVA").empty())
        {
            s_database = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "prepdm");
            s_database->Insert("people", {R"({"_id": 1, "name": "ann", "age": 31})",
                                          R"({"_id": 2, "name": "bob", "age": 42})"});
        }
    }
    static void TearDownTestSuite()
    {
        delete s_database;
        s_database = nullptr;
    }

    void SetUp() override
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            GTEST_SKIP() << "run through with_servers.sh";
        }
    }

    static MDTest::ScratchDatabase* s_database;
};

MDTest::ScratchDatabase* PrepareThroughTheDriverManager::s_database = nullptr;

struct PrepareError
{
    const char* m_sql;
    const char* m_state;
    const char* m_text;
};

TEST_F(PrepareThroughTheDriverManager, NameErrorsComeAtPrepare)
{
    const std::vector<PrepareError> cases = {
        {"SELECT name FROM missing_table", "42S02", "Table or view not found: missing_table."},
        {"SELECT nosuch FROM people", "42S22", "Column not found: nosuch."},
        {"SELECT name FROM people WHERE nosuch = ?", "42S22", "Column not found: nosuch."},
        {"SELECT people.nosuch FROM people", "42S22", "The multi-part column name people.nosuch could not be bound."},
        {"SELECT name FROM people AS p, people AS p", "42000",
         "The table or correlation name p is used more than once."},
    };
    for (const PrepareError& c : cases)
    {
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_database->Name(), "MD_DM_JAVA");
        ASSERT_TRUE(statement.IsConnected());
        EXPECT_EQ(SQL_ERROR, SQLPrepare(statement.Handle(), Text(c.m_sql), SQL_NTS)) << c.m_sql;
        const std::vector<MDDMTest::DiagRecord> records =
            MDDMTest::DiagRecords(SQL_HANDLE_STMT, statement.Handle());
        ASSERT_EQ(1u, records.size()) << c.m_sql << "\n" << statement.Diagnostics();
        EXPECT_EQ(c.m_state, records[0].m_state) << c.m_sql;
        EXPECT_NE(std::string::npos, records[0].m_message.find(c.m_text)) << c.m_sql << ": " << records[0].m_message;
    }
}

// A query whose names resolve prepares as far as the engine builds; its
// markers are counted once each.
TEST_F(PrepareThroughTheDriverManager, MarkersOfAQueryThatResolves)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, s_database->Name(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    const SQLRETURN rc =
        SQLPrepare(statement.Handle(), Text("SELECT name FROM people WHERE age BETWEEN ? AND ?"), SQL_NTS);
    if (SQL_SUCCEEDED(rc))
    {
        SQLSMALLINT count = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLNumParams(statement.Handle(), &count)) << statement.Diagnostics();
        EXPECT_EQ(2, count);
        return;
    }
    // Until the execution tree is built the statement stops there, after
    // its names resolved, with the engine's "not supported".
    const std::vector<MDDMTest::DiagRecord> records = MDDMTest::DiagRecords(SQL_HANDLE_STMT, statement.Handle());
    ASSERT_EQ(1u, records.size()) << statement.Diagnostics();
    EXPECT_EQ("HYC00", records[0].m_state);
}

} // namespace
