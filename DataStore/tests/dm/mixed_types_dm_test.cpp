// Fields whose values are not all of the column's type, through unixODBC with
// the real driver against the java test server: sampling reads only the
// first documents, which are numbers, so the columns are numeric although
// later documents hold empty text, number text, other text, booleans and
// documents. Number text reads as its number, everything else the type
// cannot read is NULL with one warning per column and statement naming the
// first such document, and pass-down (filters and aggregations sent to the
// server) gives the rows the engine gives alone. Decimal128 values read as
// their numbers in numeric columns, a NaN as NULL; text longer than its
// column is cut to it with one warning per column.
#include "md_dm_support.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using MDDMTest::Rows;

MDTest::ScratchDatabase* s_mixed = nullptr;

// Sampling takes the first three documents of each collection.
const char* const MIXED_KEYS = "SamplingLimit=3;";
const char* const MIXED_PASSDOWN_OFF = "SamplingLimit=3;EnablePassdownOptimization=0;";
const char* const MIXED_PASSDOWN_ON = "SamplingLimit=3;EnablePassdownOptimization=1;";

// What one statement gave: its rows (sorted) and the texts of its warnings,
// from SQLExecDirect and every SQLFetch.
struct MixedOutcome
{
    Rows m_rows;
    std::vector<std::string> m_warnings;
    // The SQLGetData calls that answered SQL_SUCCESS_WITH_INFO, by column
    // (from 1): an application that reads a value in pieces reads that as
    // "more of the value remains".
    std::vector<SQLUSMALLINT> m_getDataInfos;
};

class MixedTypesThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        s_mixed = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "mdmixed");
        s_mixed->Insert("movies", {
                                      R"({"_id": 1, "rating": 1.0, "year": 2001})",
                                      R"({"_id": 2, "rating": 2.0, "year": 2002})",
                                      R"({"_id": 3, "rating": 3.0, "year": 2003})",
                                      R"({"_id": 4, "rating": 4.0, "year": 2004})",
                                      R"({"_id": 5, "rating": 5.0, "year": 2005})",
                                      R"({"_id": 6, "rating": "", "year": ""})",
                                      R"({"_id": 7, "rating": "8.5", "year": "2010"})",
                                      R"({"_id": 8, "rating": "n/a", "year": true})",
                                      R"({"_id": 9, "rating": {"v": 1}, "year": [2001]})",
                                      R"({"_id": 10})",
                                  });
        s_mixed->Insert("clean", {R"({"_id": 1, "rating": 1.5})", R"({"_id": 2, "rating": 2.5})",
                                  R"({"_id": 3, "rating": 3.5})", R"({"_id": 4})"});
        // Sampled: price DECIMAL, qty INTEGER, ratio DOUBLE; later documents
        // hold Decimal128 values in all three, a NaN and an infinity.
        s_mixed->Insert("prices", {R"({"_id": 1, "price": {"$numberDecimal": "1.50"}, "qty": 1, "ratio": 0.5})",
                                   R"({"_id": 2, "price": {"$numberDecimal": "2.25"}, "qty": 2, "ratio": 1.5})",
                                   R"({"_id": 3, "price": {"$numberDecimal": "3"}, "qty": 3, "ratio": 2.0})",
                                   R"({"_id": 4, "price": {"$numberDecimal": "NaN"}, "qty": {"$numberDecimal": "7"},
                                       "ratio": {"$numberDecimal": "0.25"}})",
                                   R"({"_id": 5, "price": {"$numberDecimal": "Infinity"},
                                       "qty": {"$numberDecimal": "2.5"}, "ratio": {"$numberDecimal": "1E+2"}})",
                                   R"({"_id": 6})"});
        s_mixed->Insert("clean_prices", {R"({"_id": 1, "price": {"$numberDecimal": "1.50"}})",
                                         R"({"_id": 2, "price": {"$numberDecimal": "2.25"}})",
                                         R"({"_id": 3, "price": {"$numberDecimal": "3"}})"});
        // An array table films_cast: _id, films_cast_dim1_idx, name, age.
        s_mixed->Insert("films", {R"({"_id": 1, "rating": 1.0, "cast": [{"name": "a", "age": 31}]})",
                                  R"({"_id": 2, "rating": 2.0, "cast": [{"name": "b", "age": 32}]})",
                                  R"({"_id": 3, "rating": 3.0, "cast": [{"name": "c", "age": 33}]})",
                                  R"({"_id": 6, "rating": "", "cast": [{"name": "d", "age": "old"}]})"});
        // Texts of 9, 263 and 300 characters; the last ends in "tail".
        s_mixed->Insert("books", {R"({"_id": 1, "title": "a", "description": "short one"})",
                                  R"({"_id": 2, "title": "b", "description": ")" + std::string(263, 'x') + "\"}",
                                  R"({"_id": 3, "title": "c", "description": ")" + std::string(296, 'y') + "tail\"}"});
        // Sampled as ObjectIds; later keys are text (one with trailing blanks) and a number.
        s_mixed->Insert("keys", {R"({"_id": {"$oid": "5f0000000000000000000001"}, "n": 1})",
                                 R"({"_id": {"$oid": "5f0000000000000000000002"}, "n": 2})",
                                 R"({"_id": {"$oid": "5f0000000000000000000003"}, "n": 3})",
                                 R"({"_id": "5f0000000000000000000004", "n": 4})",
                                 R"({"_id": "5f0000000000000000000005  ", "n": 5})", R"({"_id": 6, "n": 6})"});
    }
    static void TearDownTestSuite()
    {
        delete s_mixed;
        s_mixed = nullptr;
    }

    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }

    static std::vector<std::string> Warnings(SQLHSTMT in_statement)
    {
        std::vector<std::string> warnings;
        for (const MDDMTest::DiagRecord& record : MDDMTest::DiagRecords(SQL_HANDLE_STMT, in_statement))
        {
            warnings.push_back(record.m_state + " " + record.m_message);
        }
        return warnings;
    }

    static MixedOutcome Run(const std::string& in_sql, const std::string& in_keys)
    {
        MixedOutcome outcome;
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_mixed->Name(), "MD_DM_JAVA", in_keys);
        if (!statement.IsConnected())
        {
            outcome.m_rows = {{"not connected"}};
            return outcome;
        }
        SQLRETURN rc = SQLExecDirect(statement.Handle(), MDDMTest::Text(in_sql), SQL_NTS);
        if (!SQL_SUCCEEDED(rc))
        {
            outcome.m_rows = {{"error: " + statement.Diagnostics()}};
            return outcome;
        }
        if (SQL_SUCCESS_WITH_INFO == rc)
        {
            outcome.m_warnings = Warnings(statement.Handle());
        }
        SQLSMALLINT columns = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(statement.Handle(), &columns));
        while (SQL_SUCCEEDED(rc = SQLFetch(statement.Handle())))
        {
            if (SQL_SUCCESS_WITH_INFO == rc)
            {
                const std::vector<std::string> more = Warnings(statement.Handle());
                outcome.m_warnings.insert(outcome.m_warnings.end(), more.begin(), more.end());
            }
            std::vector<std::string> row;
            for (SQLUSMALLINT column = 1; column <= columns; ++column)
            {
                char value[256] = {0};
                SQLLEN indicator = 0;
                const SQLRETURN got =
                    SQLGetData(statement.Handle(), column, SQL_C_CHAR, value, sizeof(value), &indicator);
                EXPECT_TRUE(SQL_SUCCEEDED(got));
                if (SQL_SUCCESS_WITH_INFO == got)
                {
                    outcome.m_getDataInfos.push_back(column);
                }
                row.push_back((SQL_NULL_DATA == indicator) ? MDDMTest::DM_NULL : value);
            }
            outcome.m_rows.push_back(row);
        }
        EXPECT_EQ(SQL_NO_DATA, rc) << statement.Diagnostics();
        std::sort(outcome.m_rows.begin(), outcome.m_rows.end());
        return outcome;
    }
};

// The ratings are 1 to 5 and the text "8.5", everything else NULL; the years
// 2001 to 2005, the text "2010" and true, which an INTEGER reads as 1.
TEST_F(MixedTypesThroughTheDriverManager, NumberTextCountsAndTheRestIsNullWithAndWithoutPassdown)
{
    const struct
    {
        const char* m_sql;
        Rows m_rows;
    } cases[] = {
        {"SELECT AVG(rating), COUNT(rating), SUM(rating), MIN(rating), MAX(rating), COUNT(*) FROM movies",
         {{"3.91666666666667", "6", "23.5", "1", "8.5", "10"}}},
        {"SELECT COUNT(year), MIN(year), MAX(year) FROM movies", {{"7", "1", "2010"}}},
        {"SELECT _id FROM movies WHERE rating > 3", {{"4"}, {"5"}, {"7"}}},
        {"SELECT _id FROM movies WHERE rating IS NULL", {{"10"}, {"6"}, {"8"}, {"9"}}},
        {"SELECT _id FROM movies WHERE rating IS NOT NULL AND rating < 2.5", {{"1"}, {"2"}}},
        {"SELECT _id FROM movies WHERE year IN (2001, 2010)", {{"1"}, {"7"}}},
        {"SELECT _id FROM movies WHERE year IS NULL", {{"10"}, {"6"}, {"9"}}},
        {"SELECT year, COUNT(*) FROM movies GROUP BY year",
         {{"1", "1"}, {"2001", "1"}, {"2002", "1"}, {"2003", "1"}, {"2004", "1"}, {"2005", "1"}, {"2010", "1"},
          {MDDMTest::DM_NULL, "3"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        EXPECT_EQ(c.m_rows, Run(c.m_sql, MIXED_PASSDOWN_OFF).m_rows);
        EXPECT_EQ(c.m_rows, Run(c.m_sql, MIXED_PASSDOWN_ON).m_rows);
    }
}

// An ObjectId column holding other types in documents the sample did not
// see: a string or number reads as its text, so a key compared with text
// finds them as the engine alone does. The filter sent beside the ObjectId
// keeps the other types for the engine to check again: the ObjectId alone
// would lose the rows 4, 5 and 6.
TEST_F(MixedTypesThroughTheDriverManager, AnObjectIdColumnFindsTheOtherTypesThatReadAsTheSameText)
{
    const struct
    {
        const char* m_sql;
        Rows m_rows;
    } cases[] = {
        {"SELECT n FROM keys WHERE _id = '5f0000000000000000000001'", {{"1"}}},
        {"SELECT n FROM keys WHERE _id = '5f0000000000000000000004'", {{"4"}}},
        {"SELECT n FROM keys WHERE _id = '5f0000000000000000000005'", {{"5"}}},
        {"SELECT n FROM keys WHERE _id = '6'", {{"6"}}},
        {"SELECT n FROM keys WHERE _id IN ('5f0000000000000000000002', '5f0000000000000000000004')", {{"2"}, {"4"}}},
        {"SELECT n FROM keys WHERE _id <> '5f0000000000000000000004'", {{"1"}, {"2"}, {"3"}, {"5"}, {"6"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        EXPECT_EQ(c.m_rows, Run(c.m_sql, MIXED_PASSDOWN_OFF).m_rows);
        EXPECT_EQ(c.m_rows, Run(c.m_sql, MIXED_PASSDOWN_ON).m_rows);
    }
    // The server was sent the ObjectId with the other types beside it (as a
    // negation: this server cannot name them all).
    ToolsTest::TempDir logs;
    EXPECT_EQ(Rows{{"4"}}, Run("SELECT n FROM keys WHERE _id = '5f0000000000000000000004'",
                               std::string(MIXED_PASSDOWN_ON) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";")
                               .m_rows);
    const std::string log = MDDMTest::AllLogText(logs.Path());
    EXPECT_NE(std::string::npos,
              log.find(R"({"$or":[{"_id":{"$oid":"5f0000000000000000000004"}},{"_id":{"$exists":true,"$not":{"$type":[7,10]}}}]})"))
        << log;
}

// One warning per column and statement, whether the values are read while
// executing (a sort) or while fetching (an aggregate): it names the column,
// the BSON type and the _id of the first document read as NULL.
TEST_F(MixedTypesThroughTheDriverManager, OneWarningPerColumnNamesTheFirstDocument)
{
    const struct
    {
        const char* m_sql;
        std::vector<std::string> m_says;
    } cases[] = {
        {"SELECT _id, rating FROM movies ORDER BY rating",
         {"Column rating (column 2 of movies)", "UTF8", "cannot be read as DOUBLE", R"({ "_id" : 6 })"}},
        {"SELECT AVG(rating) FROM movies", {"Column rating (column 2 of movies)", "UTF8", R"({ "_id" : 6 })"}},
        {"SELECT _id FROM movies WHERE rating > 3", {"Column rating (column 2 of movies)", R"({ "_id" : 6 })"}},
        // The table's column, whatever the select list makes of it, and the
        // SQL name of its type.
        {"SELECT rating AS r FROM movies ORDER BY 1", {"Column rating (column 2 of movies)", R"({ "_id" : 6 })"}},
        {"SELECT year FROM movies ORDER BY year",
         {"Column year (column 3 of movies)", "cannot be read as INTEGER and is NULL", R"({ "_id" : 6 })"}},
    };
    for (const char* keys : {MIXED_PASSDOWN_OFF, MIXED_PASSDOWN_ON})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_sql) + " with " + keys);
            const MixedOutcome outcome = Run(c.m_sql, keys);
            ASSERT_EQ(1u, outcome.m_warnings.size());
            EXPECT_EQ(0u, outcome.m_warnings[0].rfind("01000 ", 0)) << outcome.m_warnings[0];
            for (const std::string& text : c.m_says)
            {
                EXPECT_NE(std::string::npos, outcome.m_warnings[0].find(text)) << outcome.m_warnings[0];
            }
        }
    }
    // A prepared statement warns again at each execution.
    {
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_mixed->Name(), "MD_DM_JAVA", MIXED_KEYS);
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(statement.Handle(),
                                          MDDMTest::Text("SELECT _id, rating FROM movies ORDER BY rating"), SQL_NTS));
        for (int execution = 0; execution < 2; ++execution)
        {
            SCOPED_TRACE("execution " + std::to_string(execution));
            EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLExecute(statement.Handle()));
            EXPECT_EQ(1u, Warnings(statement.Handle()).size());
            EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(statement.Handle(), SQL_CLOSE));
        }
    }
    // Each column warns once: year's first unreadable value is the empty text too.
    const MixedOutcome both = Run("SELECT rating, year FROM movies ORDER BY _id", MIXED_KEYS);
    ASSERT_EQ(2u, both.m_warnings.size());
    EXPECT_NE(std::string::npos, both.m_warnings[0].find("Column rating (column 2 of movies)"));
    EXPECT_NE(std::string::npos, both.m_warnings[1].find("Column year (column 3 of movies)"));
}

// A join of a table and its array table, sent to the server as one read of
// the collection or joined by the engine: each warning names its own
// table's column.
TEST_F(MixedTypesThroughTheDriverManager, AJoinsWarningsNameEachTablesColumn)
{
    for (const char* keys : {MIXED_PASSDOWN_OFF, MIXED_PASSDOWN_ON})
    {
        SCOPED_TRACE(keys);
        ToolsTest::TempDir logs;
        MixedOutcome outcome =
            Run("SELECT c.age, f.rating FROM films f JOIN films_cast c ON f._id = c._id ORDER BY 1, 2",
                std::string(keys) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";");
        EXPECT_EQ(Rows({{"31", "1"}, {"32", "2"}, {"33", "3"}, {MDDMTest::DM_NULL, MDDMTest::DM_NULL}}), outcome.m_rows);
        ASSERT_EQ(2u, outcome.m_warnings.size());
        std::sort(outcome.m_warnings.begin(), outcome.m_warnings.end());
        EXPECT_NE(std::string::npos, outcome.m_warnings[0].find("Column age (column 4 of films_cast)"));
        EXPECT_NE(std::string::npos, outcome.m_warnings[1].find("Column rating (column 2 of films)"));
        const bool joinSent = std::string::npos != MDDMTest::FilesText(logs.Path()).find("Join of 'films' and");
        EXPECT_EQ(keys == MIXED_PASSDOWN_ON, joinSent);
    }
}

// Text longer than its column (DefaultStringColumnLength, 255) is cut to
// it, with one warning (01004) per column and statement that names the
// column, its size and the first document cut. The warning comes with the
// row's SQLFetch, never with SQLGetData, which would tell an application
// reading the text in pieces that more of it remains. A larger size reads
// the texts whole: their length, equality and LIKE over the whole text.
TEST_F(MixedTypesThroughTheDriverManager, TextLongerThanItsColumnIsCutWithOneWarning)
{
    const std::string x263(263, 'x');
    for (const char* keys : {MIXED_PASSDOWN_OFF, MIXED_PASSDOWN_ON})
    {
        SCOPED_TRACE(keys);
        for (const char* sql : {"SELECT _id, description FROM books", "SELECT _id, description FROM books ORDER BY _id",
                                "SELECT _id, LENGTH(description) FROM books"})
        {
            SCOPED_TRACE(sql);
            const MixedOutcome outcome = Run(sql, keys);
            const bool length = std::string(sql).find("LENGTH") != std::string::npos;
            EXPECT_EQ(length ? Rows({{"1", "9"}, {"2", "255"}, {"3", "255"}})
                             : Rows({{"1", "short one"}, {"2", std::string(255, 'x')}, {"3", std::string(255, 'y')}}),
                      outcome.m_rows);
            ASSERT_EQ(1u, outcome.m_warnings.size());
            const std::string& warning = outcome.m_warnings[0];
            EXPECT_EQ(0u, warning.rfind("01004 ", 0)) << warning;
            for (const char* says : {"Column description (column 3 of books)", "the column's 255 characters",
                                     R"(the document { "_id" : 2 })", "DefaultStringColumnLength"})
            {
                EXPECT_NE(std::string::npos, warning.find(says)) << warning;
            }
            EXPECT_TRUE(outcome.m_getDataInfos.empty());
        }
        const std::string whole = std::string(keys) + "DefaultStringColumnLength=1000;";
        const MixedOutcome lengths = Run("SELECT _id, LENGTH(description) FROM books", whole);
        EXPECT_EQ(Rows({{"1", "9"}, {"2", "263"}, {"3", "300"}}), lengths.m_rows);
        EXPECT_TRUE(lengths.m_warnings.empty());
        EXPECT_EQ(Rows{{"2"}}, Run("SELECT _id FROM books WHERE description = '" + x263 + "'", whole).m_rows);
        EXPECT_EQ(Rows{{"3"}}, Run("SELECT _id FROM books WHERE description LIKE '%tail'", whole).m_rows);
    }
}

// Decimal128 values in numeric columns read as their numbers: exact in a
// DECIMAL column, cut to an integer (with 01S07) in an INTEGER one, the
// nearest double in a DOUBLE one. A NaN or an infinity is no exact number:
// NULL with one warning naming the column (with the row's SQLFetch), and
// the filters and aggregations sent to the server treat it as NULL too.
TEST_F(MixedTypesThroughTheDriverManager, Decimal128ReadsAsItsNumberAndANaNIsNull)
{
    for (const char* keys : {MIXED_PASSDOWN_OFF, MIXED_PASSDOWN_ON})
    {
        SCOPED_TRACE(keys);
        const MixedOutcome prices = Run("SELECT _id, price FROM prices", keys);
        EXPECT_EQ(Rows({{"1", "1.50"}, {"2", "2.25"}, {"3", "3"}, {"4", MDDMTest::DM_NULL}, {"5", MDDMTest::DM_NULL},
                        {"6", MDDMTest::DM_NULL}}),
                  prices.m_rows);
        ASSERT_EQ(1u, prices.m_warnings.size());
        for (const char* says : {"01000 ", "Column price (column 2 of prices)", "a BSON DECIMAL128 value",
                                 "cannot be read as DECIMAL and is NULL", R"({ "_id" : 4 })"})
        {
            EXPECT_NE(std::string::npos, prices.m_warnings[0].find(says)) << prices.m_warnings[0];
        }
        EXPECT_TRUE(prices.m_getDataInfos.empty());
        EXPECT_EQ(Rows({{"1", "1", "0.5"}, {"2", "2", "1.5"}, {"3", "3", "2"}, {"4", "7", "0.25"}, {"5", "2", "100"},
                        {"6", MDDMTest::DM_NULL, MDDMTest::DM_NULL}}),
                  Run("SELECT _id, qty, ratio FROM prices", keys).m_rows);
        const struct
        {
            const char* m_sql;
            Rows m_rows;
        } cases[] = {
            {"SELECT COUNT(price), SUM(price), MIN(price), MAX(price), SUM(qty), SUM(ratio) FROM prices",
             {{"3", "6.75", "1.50", "3", "15", "104.25"}}},
            {"SELECT _id FROM prices WHERE price IS NULL", {{"4"}, {"5"}, {"6"}}},
            {"SELECT _id FROM prices WHERE price IS NOT NULL", {{"1"}, {"2"}, {"3"}}},
            {"SELECT _id FROM prices WHERE price > 2", {{"2"}, {"3"}}},
            {"SELECT _id FROM prices WHERE price <> 3", {{"1"}, {"2"}}},
            {"SELECT _id FROM prices WHERE qty = 7 OR ratio > 50", {{"4"}, {"5"}}},
            {"SELECT COUNT(*) FROM prices GROUP BY price", {{"1"}, {"1"}, {"1"}, {"3"}}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_sql);
            EXPECT_EQ(c.m_rows, Run(c.m_sql, keys).m_rows);
            EXPECT_EQ(c.m_rows, Run(c.m_sql, std::string(keys) + "EnableMixedTypeFilter=0;").m_rows);
        }
    }
    // The server is asked for the NaN and the infinities where the engine
    // reads NULL, and aggregates an exact field only without them.
    const struct
    {
        const char* m_sql;
        const char* m_collection;
        const char* m_logged;
    } sent[] = {
        {"SELECT _id FROM %s WHERE price IS NULL", "prices",
         R"("price":{"$in":[{"$numberDouble":"NaN"},{"$numberDouble":"Infinity"},{"$numberDouble":"-Infinity"}]})"},
        {"SELECT SUM(price) FROM %s", "prices", "holdsvaluesofothertypes"},
        {"SELECT SUM(price) FROM %s", "clean_prices", R"("$sum":"$price")"},
    };
    for (const auto& c : sent)
    {
        char sql[128];
        std::snprintf(sql, sizeof(sql), c.m_sql, c.m_collection);
        SCOPED_TRACE(sql);
        ToolsTest::TempDir logs;
        const MixedOutcome outcome =
            Run(sql, std::string(MIXED_PASSDOWN_ON) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";");
        EXPECT_FALSE(outcome.m_rows.empty());
        std::string log = MDDMTest::FilesText(logs.Path());
        log.erase(std::remove(log.begin(), log.end(), ' '), log.end());
        EXPECT_NE(std::string::npos, log.find(c.m_logged)) << log;
    }
}


// The server aggregates a field that holds only its column's type; one that
// holds others is aggregated by the engine, which reads them as it reads
// every cell. Either way one pipeline is sent and no query before it: its
// groups show what the fields hold.
TEST_F(MixedTypesThroughTheDriverManager, OnlyFieldsOfTheirColumnsTypeAreAggregatedByTheServer)
{
    const struct
    {
        const char* m_collection;
        bool m_otherTypes;
    } cases[] = {{"clean", false}, {"movies", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_collection);
        ToolsTest::TempDir logs;
        const MixedOutcome outcome = Run(std::string("SELECT AVG(rating), COUNT(rating) FROM ") + c.m_collection,
                                    std::string(MIXED_PASSDOWN_ON) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";");
        ASSERT_EQ(1u, outcome.m_rows.size());
        std::string log = MDDMTest::FilesText(logs.Path());
        log.erase(std::remove(log.begin(), log.end(), ' '), log.end());
        EXPECT_NE(std::string::npos, log.find(R"("$avg":"$rating")"));
        EXPECT_EQ(std::string::npos, log.find(R"({"$limit":1})"));
        EXPECT_EQ(c.m_otherTypes, std::string::npos != log.find("holdsvaluesofothertypes"));
    }
}

} // namespace
