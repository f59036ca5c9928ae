// GROUP BY a text column and MIN and MAX of text through unixODBC with the
// real driver, on the java server and on FerretDB: the server groups by the
// stored values and the driver merges the groups the engine holds equal
// (trailing blanks and tabs, text cut at the column size, numbers, bits and
// timestamps stored where the column is text), so the rows with the
// pass-down on (with and without the mixed-type filter) are those of the
// pass-down off, while the DEBUG log shows the "$group" that was sent. Keys
// whose values the server holds equal although they read as other texts
// make the groups from the documents; text whose order on the server is not
// the collation's stays with the engine.
#include "md_dm_support.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MDDMTest::Rows;

MDTest::ScratchDatabase* s_textJava = nullptr;
MDTest::ScratchDatabase* s_textFerret = nullptr;

// Sampling reads the first four documents (text only); text is cut at six
// characters.
const char* const TEXT_KEYS = "SamplingLimit=4;DefaultStringColumnLength=6;";
const char* const TEXT_PASSDOWN_OFF = "EnablePassdownOptimization=0;";
const char* const TEXT_EXACT_TYPES = "EnableMixedTypeFilter=0;";

void InsertTextGroups(MDTest::ScratchDatabase& io_database, bool in_decimals)
{
    io_database.Insert("towns", {
                                    R"({"_id": 1, "city": "Lyon", "region": "east", "pop": 10, "name": "b"})",
                                    R"({"_id": 2, "city": "Oslo", "region": "north", "pop": 20, "name": "a "})",
                                    R"({"_id": 3, "city": "Lyon ", "region": "east", "pop": 5, "name": "c"})",
                                    R"({"_id": 4, "city": "Amsterdam", "region": "west", "pop": 7, "name": "ab"})",
                                    R"({"_id": 5, "city": "Lyon\t", "region": "east ", "pop": 1, "name": "a"})",
                                    R"({"_id": 6, "city": "Amsterdamned", "region": "west", "pop": 2})",
                                    R"({"_id": 7, "city": 5, "region": "num", "pop": 3, "name": "z"})",
                                    R"({"_id": 8, "city": {"$numberLong": "5"}, "region": "num", "pop": 4})",
                                    R"({"_id": 9, "city": "5", "region": "num", "name": "y"})",
                                    R"({"_id": 10, "city": true, "region": "bit", "pop": 6})",
                                    R"({"_id": 11, "city": "1", "region": "bit", "pop": 8})",
                                    R"({"_id": 12, "city": null, "pop": 9})",
                                    R"({"_id": 13, "pop": 11, "region": "east"})",
                                    R"({"_id": 14, "city": {"$date": "2020-01-02T00:00:00Z"}, "pop": 12})",
                                    R"({"_id": 15, "city": "Oslo  ", "region": "north", "pop": null, "name": "a\u00e9"})",
                                });
    // A double of 1E17 and more reads with an exponent, the integer of the
    // same value with its digits: the server holds them equal.
    io_database.Insert("coarse", {R"({"_id": 1, "k": "a", "v": 1})", R"({"_id": 2, "k": "b", "v": 2})",
                                  R"({"_id": 3, "k": "a", "v": 3})", R"({"_id": 4, "k": "c"})",
                                  R"({"_id": 5, "k": 1e18, "v": 4})",
                                  R"({"_id": 6, "k": {"$numberLong": "1000000000000000000"}, "v": 5})",
                                  R"({"_id": 7, "k": {"x": 1}, "v": 6})", R"({"_id": 8, "k": {"x": 1.0}})"});
    if (in_decimals)
    {
        // Equal on the server, "1.0" and "1.00" as text.
        io_database.Insert("coarse", {R"({"_id": 9, "k": {"$numberDecimal": "1.0"}, "v": 7})",
                                      R"({"_id": 10, "k": {"$numberDecimal": "1.00"}, "v": 8})"});
    }
    // Keys longer than the default column of 255 characters: two that read
    // as one key once cut, one equal to a shorter one but for its blanks.
    io_database.Insert("lt", {"{\"_id\": 1, \"s\": \"" + std::string(300, 'x') + "\"}",
                              "{\"_id\": 2, \"s\": \"" + std::string(301, 'x') + "\"}",
                              "{\"_id\": 3, \"s\": \"" + std::string(200, 'z') + std::string(80, ' ') + "\"}",
                              "{\"_id\": 4, \"s\": \"" + std::string(200, 'z') + "\"}",
                              "{\"_id\": 5, \"s\": \"" + std::string(256, 'w') + "\"}",
                              R"({"_id": 6, "s": "short"})"});
    // A tab sorts below a blank, which the collation drops at the end.
    io_database.Insert("tabs", {R"({"_id": 1, "k": "x", "note": "a b"})", R"({"_id": 2, "k": "x", "note": "a\tb"})",
                                R"({"_id": 3, "k": "x", "note": "a "})", R"({"_id": 4, "k": "y", "note": "q"})"});
}

class TextGroupsThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty() || MDDMTest::Env("MD_DM_PLAIN").empty())
        {
            return;
        }
        s_textJava = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "mdtextgroups");
        InsertTextGroups(*s_textJava, true);
        s_textFerret = new MDTest::ScratchDatabase(MDTest::FERRETDB, "mdtextgroups");
        InsertTextGroups(*s_textFerret, false);
    }
    static void TearDownTestSuite()
    {
        delete s_textJava;
        s_textJava = nullptr;
        delete s_textFerret;
        s_textFerret = nullptr;
    }

    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(nullptr != s_textJava, "no test servers: run through with_servers.sh");
    }

    // Every row as text, sorted; an error as its diagnostics.
    static Rows SortedRows(bool in_ferret, const std::string& in_sql, const std::string& in_keys)
    {
        MDDMTest::Statement statement(SQL_OV_ODBC3, (in_ferret ? s_textFerret : s_textJava)->Name(),
                                      in_ferret ? "MD_DM_PLAIN" : "MD_DM_JAVA", std::string(TEXT_KEYS) + in_keys);
        if (!statement.IsConnected())
        {
            return {{"not connected"}};
        }
        if (!SQL_SUCCEEDED(SQLExecDirect(statement.Handle(), MDDMTest::Text(in_sql), SQL_NTS)))
        {
            return {{"error: " + statement.Diagnostics()}};
        }
        std::vector<SQLUSMALLINT> columns;
        for (SQLUSMALLINT i = 1; i <= statement.Columns().size(); ++i)
        {
            columns.push_back(i);
        }
        Rows rows = statement.Fetch(columns);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// Where a server runs the pipeline, and what its DEBUG log shows then
// (without blanks; "!" first: what it must not show).
struct TextGroupCase
{
    const char* m_sql;
    const char* m_java;
    const char* m_ferret;
};

const char* const TEXT_PROBED = "holdsvaluesofothertypes";

const TextGroupCase TEXT_GROUP_CASES[] = {
    // RTRIM: of the values of a group any may show.
    {"SELECT RTRIM(city), COUNT(*) FROM towns GROUP BY city", R"([{"$group":{"_id":"$city","a":{"$sum":1}}}])",
     R"([{"$group":{"_id":"$city","a":{"$sum":1}}}])"},
    {"SELECT RTRIM(city), COUNT(*), SUM(pop), AVG(pop), MIN(pop), MAX(pop), COUNT(pop) FROM towns GROUP BY city",
     R"({"$group":{"_id":"$city","a":{"$sum":1},"b":{"$sum":"$pop"},"c":{"$max":"$pop"},"d":{"$sum":{"$cond":)",
     "Theserverdoesnotrun"},
    {"SELECT RTRIM(city), RTRIM(region), COUNT(*) FROM towns GROUP BY city, region",
     R"({"$group":{"_id":{"a":"$city","b":"$region"},"a":{"$sum":1}}})",
     R"({"$group":{"_id":{"a":"$city","b":"$region"},"a":{"$sum":1}}})"},
    {"SELECT RTRIM(region), pop, COUNT(*) FROM towns GROUP BY region, pop",
     R"({"$group":{"_id":{"a":"$region","b":"$pop"},"a":{"$sum":1}}})",
     R"({"$group":{"_id":{"a":"$region","b":"$pop"},"a":{"$sum":1}}})"},
    {"SELECT RTRIM(city), RTRIM(MIN(name)), RTRIM(MAX(name)) FROM towns GROUP BY city",
     R"({"$group":{"_id":"$city","a":{"$min":"$name"},"b":{"$max":"$name"}}})", "Theserverdoesnotrun"},
    {"SELECT RTRIM(MIN(name)), RTRIM(MAX(name)), MIN(region) FROM towns",
     R"({"$group":{"_id":null,"a":{"$min":"$name"},"b":{"$max":"$name"},"c":{"$min":"$region"}}})",
     "Theserverdoesnotrun"},
    {"SELECT RTRIM(city), SUM(2), AVG(2.5E0) FROM towns GROUP BY city",
     R"({"$group":{"_id":"$city","a":{"$sum":2}}})", R"({"$group":{"_id":"$city","a":{"$sum":2}}})"},
    // One accumulator for COUNT(*) and COUNT(1.5): FerretDB answers 0 for a second.
    {"SELECT COUNT(*), COUNT(1.5) FROM towns", R"([{"$group":{"_id":null,"a":{"$sum":1}}}])",
     R"([{"$group":{"_id":null,"a":{"$sum":1}}}])"},
    {"SELECT RTRIM(city), COUNT(*), COUNT(2) FROM towns GROUP BY city",
     R"([{"$group":{"_id":"$city","a":{"$sum":1}}}])", R"([{"$group":{"_id":"$city","a":{"$sum":1}}}])"},
    // A HAVING over merged groups stays with the engine.
    {"SELECT RTRIM(city) FROM towns GROUP BY city HAVING COUNT(*) > 1", R"({"$group":{"_id":"$city","a":{"$sum":1}}}])",
     R"({"$group":{"_id":"$city","a":{"$sum":1}}}])"},
    // A grouping over merged groups is the engine's.
    {"SELECT n, COUNT(*) FROM (SELECT city, COUNT(*) AS n FROM towns GROUP BY city) AS t GROUP BY n",
     R"([{"$group":{"_id":"$city","a":{"$sum":1}}}])", R"([{"$group":{"_id":"$city","a":{"$sum":1}}}])"},
    // A key the server holds equal to one of another text: the groups are
    // made from the documents.
    {"SELECT k, COUNT(*) FROM coarse GROUP BY k", "documentsgroupedhere", "documentsgroupedhere"},
    {"SELECT k, COUNT(*), SUM(v), AVG(v), MIN(v), MAX(v), COUNT(v) FROM coarse GROUP BY k", "documentsgroupedhere",
     "Theserverdoesnotrun"},
    {"SELECT k, RTRIM(MIN(note)), RTRIM(MAX(note)) FROM tabs GROUP BY k", TEXT_PROBED, "Theserverdoesnotrun"},
};

TEST_F(TextGroupsThroughTheDriverManager, ServerGroupsMergeIntoTheEnginesGroups)
{
    for (const TextGroupCase& c : TEXT_GROUP_CASES)
    {
        for (const bool ferret : {false, true})
        {
            SCOPED_TRACE(std::string(c.m_sql) + (ferret ? " on FerretDB" : " on the java server"));
            const Rows expected = SortedRows(ferret, c.m_sql, TEXT_PASSDOWN_OFF);
            ASSERT_FALSE(expected.empty());
            ASSERT_NE(0u, expected[0][0].rfind("error", 0)) << expected[0][0];
            ToolsTest::TempDir logs;
            EXPECT_EQ(expected, SortedRows(ferret, c.m_sql, "LogLevel=DEBUG;LogPath=" + logs.Path() + ";"));
            EXPECT_EQ(expected, SortedRows(ferret, c.m_sql, TEXT_EXACT_TYPES));
            const std::string log = MDDMTest::AllLogText(logs.Path());
            const std::string shows = ferret ? c.m_ferret : c.m_java;
            if ('!' == shows[0])
            {
                EXPECT_EQ(std::string::npos, log.find(shows.substr(1)));
            }
            else
            {
                const size_t at = log.find("aggregate(");
                EXPECT_NE(std::string::npos, log.find(shows))
                    << ((std::string::npos == at) ? "no pipeline" : log.substr(at, 400));
            }
        }
    }
}

// The groups merged: every text that reads as the key is counted once in
// its group, numbers and bits with the texts they read as.
TEST_F(TextGroupsThroughTheDriverManager, TheMergedGroupsAreTheEnginesOwn)
{
    Rows expected = {{"1", "2"},    {"2020-0", "1"}, {"5", "3"},           {"Amster", "2"},
                     {"Lyon", "3"}, {"Oslo", "2"},   {MDDMTest::DM_NULL, "2"}};
    std::sort(expected.begin(), expected.end());
    for (const bool ferret : {false, true})
    {
        SCOPED_TRACE(ferret ? "FerretDB" : "java server");
        EXPECT_EQ(expected, SortedRows(ferret, "SELECT RTRIM(city), COUNT(*) FROM towns GROUP BY city", ""));
    }
}

// Keys longer than their column grouped on the server: each reads whole at
// the column's size into a large buffer with SQL_SUCCESS, its cut told at
// the fetch (01004, once), as a key the engine groups; the keys equal once
// cut are one group.
TEST_F(TextGroupsThroughTheDriverManager, LongKeysReadWholeAtTheColumnSize)
{
    const Rows expected = {{"short", "1"}, {std::string(255, 'w'), "1"}, {std::string(255, 'x'), "2"},
                           {std::string(200, 'z'), "2"}};
    for (const bool ferret : {false, true})
    {
        for (const char* keys : {"", TEXT_PASSDOWN_OFF})
        {
            SCOPED_TRACE(std::string(ferret ? "FerretDB" : "java server") + " " + keys);
            ToolsTest::TempDir logs;
            MDDMTest::Statement statement(SQL_OV_ODBC3, (ferret ? s_textFerret : s_textJava)->Name(),
                                          ferret ? "MD_DM_PLAIN" : "MD_DM_JAVA",
                                          std::string(keys) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";");
            ASSERT_TRUE(statement.IsConnected());
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(
                statement.Handle(), MDDMTest::Text("SELECT s, COUNT(*) FROM lt GROUP BY s"), SQL_NTS)))
                << statement.Diagnostics();
            Rows rows;
            size_t cutWarnings = 0;
            SQLRETURN fetched = SQL_SUCCESS;
            while (SQL_SUCCEEDED(fetched = SQLFetch(statement.Handle())))
            {
                if (SQL_SUCCESS_WITH_INFO == fetched)
                {
                    cutWarnings += statement.Diagnostics().find("01004") != std::string::npos ? 1 : 0;
                }
                std::vector<std::string> row;
                for (SQLUSMALLINT column : {1, 2})
                {
                    std::vector<char> value(4096, '\0');
                    SQLLEN indicator = 0;
                    EXPECT_EQ(SQL_SUCCESS, SQLGetData(statement.Handle(), column, SQL_C_CHAR, value.data(),
                                                      static_cast<SQLLEN>(value.size()), &indicator))
                        << statement.Diagnostics();
                    ASSERT_GE(indicator, 0);
                    std::string text(value.data(), static_cast<size_t>(indicator));
                    // Of the values read as one key any may show.
                    text.erase(text.find_last_not_of(' ') + 1);
                    row.push_back(text);
                }
                rows.push_back(row);
            }
            EXPECT_EQ(SQL_NO_DATA, fetched) << statement.Diagnostics();
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(expected, rows);
            EXPECT_EQ(1u, cutWarnings);
            if (0 == *keys)
            {
                EXPECT_NE(std::string::npos,
                          MDDMTest::AllLogText(logs.Path()).find(R"([{"$group":{"_id":"$s","a":{"$sum":1}}}])"));
            }
        }
    }
}

} // namespace
