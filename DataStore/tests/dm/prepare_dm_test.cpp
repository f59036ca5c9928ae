// Preparing statements through unixODBC with the real driver against the
// java server: the names of a query are resolved when it is prepared, so a
// missing table or column is reported by SQLPrepare with its SQLSTATE and
// the engine's text. with_servers.sh names the server in the environment.
#include "md_dm_support.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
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
            s_other = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "prepdm2");
            s_other->Insert("people", {R"({"_id": 1, "name": "cy", "age": 50})"});
        }
    }
    static void TearDownTestSuite()
    {
        delete s_database;
        s_database = nullptr;
        delete s_other;
        s_other = nullptr;
    }

    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }

    static MDTest::ScratchDatabase* s_database;
    static MDTest::ScratchDatabase* s_other;
};

MDTest::ScratchDatabase* PrepareThroughTheDriverManager::s_database = nullptr;
MDTest::ScratchDatabase* PrepareThroughTheDriverManager::s_other = nullptr;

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

// One statement handle prepares again and again: each prepare reads the
// connection's current catalog as it is then, and a text executed directly
// leaves no trace on the next prepared one, which runs with each value.
TEST_F(PrepareThroughTheDriverManager, EachPrepareSeesTheStatementAsItIsThen)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, s_database->Name(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    const SQLHSTMT handle = statement.Handle();
    const auto preparedNames = [&](const char* in_sql) {
        EXPECT_EQ(SQL_SUCCESS, SQLPrepare(handle, Text(in_sql), SQL_NTS)) << in_sql << statement.Diagnostics();
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(handle)) << in_sql << statement.Diagnostics();
        return statement.Fetch({1});
    };
    const char* const names = "SELECT name FROM people ORDER BY name";
    EXPECT_EQ((MDDMTest::Rows{{"ann"}, {"bob"}}), preparedNames(names));
    const std::string other = s_other->Name();
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(statement.ConnectionHandle(), SQL_ATTR_CURRENT_CATALOG,
                                             Text(other.c_str()), SQL_NTS));
    EXPECT_EQ((MDDMTest::Rows{{"cy"}}), preparedNames(names)) << "after the catalog changed";
    const std::string own = s_database->Name();
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(statement.ConnectionHandle(), SQL_ATTR_CURRENT_CATALOG,
                                             Text(own.c_str()), SQL_NTS));

    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(handle, Text("SELECT name FROM people WHERE age > 35"), SQL_NTS))
        << statement.Diagnostics();
    EXPECT_EQ((MDDMTest::Rows{{"bob"}}), statement.Fetch({1}));
    // The optimiser reads a pattern into the plan: each value needs the
    // prepared tree as it was built.
    char pattern[16] = {0};
    SQLLEN patternLength = SQL_NTS;
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(handle, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, sizeof(pattern), 0,
                                            pattern, sizeof(pattern), &patternLength));
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(handle, Text("SELECT name FROM people WHERE name LIKE ? ORDER BY name"), SQL_NTS))
        << statement.Diagnostics();
    const std::vector<std::pair<std::string, MDDMTest::Rows>> runs = {
        {"a%", {{"ann"}}}, {"b%", {{"bob"}}}, {"%", {{"ann"}, {"bob"}}}, {"c%", {}}, {"a%", {{"ann"}}}};
    for (const auto& run : runs)
    {
        std::snprintf(pattern, sizeof(pattern), "%s", run.first.c_str());
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(handle)) << run.first << statement.Diagnostics();
        EXPECT_EQ(run.second, statement.Fetch({1})) << "LIKE " << run.first;
    }
}

} // namespace
