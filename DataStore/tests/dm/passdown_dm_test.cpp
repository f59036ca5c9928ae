// Filter pass-down through unixODBC against the java test server and
// FerretDB: over the generator's collections every query of a corpus of
// filters gives the same rows with pass-down on (with and without the
// mixed-type filter) as with it off, and the DEBUG log shows the find
// filter that was sent.
#include "md_dm_support.h"
#include "tools/tests/helpers.h"

#include "testing/datagen/DataGenerator.h"
#include "testing/datagen/DatasetLoader.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MDDMTest::Rows;

MDTest::ScratchDatabase* s_passdownData = nullptr;
MDTest::ScratchDatabase* s_ferretData = nullptr;

class FilterPassdownThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        s_passdownData = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "pdm");
        Tolva::Testing::DataGenerator generator(7, 300);
        bson_error_t error;
        ASSERT_TRUE(Tolva::Testing::LoadDataset(s_passdownData->RawClient(), s_passdownData->Name(), generator,
                                                Tolva::Testing::LoadOptions(), &error))
            << error.message;
        if (!MDDMTest::Env("MD_DM_PLAIN").empty())
        {
            s_ferretData = new MDTest::ScratchDatabase(MDTest::FERRETDB, "pdf");
            Tolva::Testing::GeneratorFeatures features;
            features.m_decimal128 = false;
            features.m_nestedArrays = false;
            Tolva::Testing::DataGenerator ferretGenerator(7, 300, features);
            ASSERT_TRUE(Tolva::Testing::LoadDataset(s_ferretData->RawClient(), s_ferretData->Name(), ferretGenerator,
                                                    Tolva::Testing::LoadOptions(), &error))
                << error.message;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_passdownData;
        s_passdownData = nullptr;
        delete s_ferretData;
        s_ferretData = nullptr;
    }

    void SetUp() override
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            GTEST_SKIP() << "run through with_servers.sh";
        }
    }

    // Every row of the query, every column as text, sorted; an error as
    // its diagnostics.
    static Rows SortedRows(const std::string& in_sql, const std::string& in_keys, bool in_ferret = false)
    {
        MDDMTest::Statement statement(SQL_OV_ODBC3, (in_ferret ? s_ferretData : s_passdownData)->Name(),
                                      in_ferret ? "MD_DM_PLAIN" : "MD_DM_JAVA", in_keys);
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

const char* const PASSDOWN_OFF = "EnablePassdownOptimization=0;";
const char* const PASSDOWN_ON = "EnablePassdownOptimization=1;";
const char* const PASSDOWN_ON_EXACT_TYPES = "EnablePassdownOptimization=1;EnableMixedTypeFilter=0;";

// Filters over fields of mixed types too (age is null or missing in some
// customers, score holds integers, doubles, text, nulls and big integers).
const char* const MIXED_CORPUS[] = {
    "SELECT cust_no, age FROM customers WHERE cust_no = 7",
    "SELECT cust_no FROM customers WHERE cust_no <> 7",
    "SELECT cust_no FROM customers WHERE cust_no > 150",
    "SELECT cust_no FROM customers WHERE cust_no >= 150 AND cust_no <= 160",
    "SELECT cust_no FROM customers WHERE 20 > cust_no",
    "SELECT cust_no FROM customers WHERE cust_no < -3 OR cust_no = -(-4)",
    "SELECT cust_no FROM customers WHERE cust_no IN (1, 5, 9, 400)",
    "SELECT cust_no FROM customers WHERE cust_no NOT IN (1, 2, 3)",
    "SELECT cust_no, age FROM customers WHERE age NOT IN (18, 19, 20) AND cust_no < 80",
    "SELECT cust_no, balance FROM customers WHERE balance NOT IN (0, 1) AND cust_no > 250",
    "SELECT cust_no, age FROM customers WHERE NOT (age IN (30, 31)) OR cust_no = 1",
    "SELECT cust_no, age FROM customers WHERE age IS NULL",
    "SELECT cust_no, age FROM customers WHERE age IS NOT NULL AND cust_no < 40",
    "SELECT cust_no, age FROM customers WHERE NOT (age IS NULL) AND cust_no > 250",
    "SELECT cust_no, age FROM customers WHERE age > 60 AND cust_no < 100",
    "SELECT cust_no, age FROM customers WHERE age < 20 OR age > 85",
    "SELECT cust_no FROM customers WHERE cust_no < 5 OR cust_no > 295 OR cust_no IN (100, 101)",
    "SELECT cust_no, age FROM customers WHERE (cust_no < 50 AND age > 60) OR cust_no = 200",
    "SELECT cust_no, name FROM customers WHERE cust_no < 10 OR name = 'x'",
    "SELECT cust_no, age FROM customers WHERE (cust_no < 30 AND name LIKE 'B%') OR age IS NULL",
    "SELECT cust_no FROM customers WHERE created < {ts '2015-06-01 00:00:00'} OR "
    "created > {ts '2024-06-01 00:00:00.0005'}",
    "SELECT cust_no, age FROM customers WHERE NOT (age IS NULL OR cust_no > 20)",
    "SELECT cust_no, age FROM customers WHERE age <> 30",
    "SELECT cust_no, age FROM customers WHERE age IN (18, 19, NULL)",
    "SELECT cust_no, age FROM customers WHERE age NOT IN (18, 19, NULL)",
    "SELECT cust_no, balance FROM customers WHERE balance > 1000.5E0",
    "SELECT cust_no, balance FROM customers WHERE balance < 0 AND cust_no < 100",
    "SELECT cust_no, balance FROM customers WHERE balance <> -5 AND cust_no > 200",
    "SELECT cust_no, balance FROM customers WHERE balance >= 2500.25",
    "SELECT cust_no, score FROM customers WHERE score IS NULL",
    "SELECT cust_no, visits FROM customers WHERE visits > 8589934592 AND visits < 9000000000",
    "SELECT cust_no, visits FROM customers WHERE visits IN (1, 2)",
    "SELECT cust_no FROM customers WHERE created > {ts '2020-01-01 00:00:00'}",
    "SELECT cust_no FROM customers WHERE created < {ts '2016-06-01 12:00:00.0005'}",
    "SELECT cust_no FROM customers WHERE created >= {ts '2016-03-04 05:06:07.123456'}",
    "SELECT cust_no FROM customers WHERE created = {ts '2016-03-04 05:06:07.0001'}",
    "SELECT cust_no FROM customers WHERE created BETWEEN {ts '2017-01-01 00:00:00'} AND {ts '2018-01-01 00:00:00'}",
    "SELECT cust_no, name FROM customers WHERE cust_no > 10 AND name LIKE 'A%'",
    "SELECT _id, total FROM orders WHERE _id <= 25",
    "SELECT _id FROM orders WHERE _id IN (3, 4, 5, 1000000)",
    "SELECT _id, total FROM orders WHERE total > 100.0E0",
    "SELECT _id, status FROM orders WHERE cust_no = 3 AND status = 'paid'",
    "SELECT _id FROM orders WHERE placed < {ts '2017-01-01 00:00:00'} AND NOT (cust_no IS NULL)",
    "SELECT seq, kind FROM events WHERE seq BETWEEN 10 AND 20",
    "SELECT seq FROM events WHERE ts > {ts '2022-01-01 00:00:00'} AND seq < 500",
};

TEST_F(FilterPassdownThroughTheDriverManager, EveryFilterGivesTheRowsTheEngineGivesAlone)
{
    size_t nonEmpty = 0;
    for (const char* sql : MIXED_CORPUS)
    {
        const Rows expected = SortedRows(sql, PASSDOWN_OFF);
        ASSERT_FALSE(!expected.empty() && (0 == expected[0][0].rfind("error", 0)) && (1 == expected[0].size()))
            << sql << "\n" << expected[0][0];
        nonEmpty += expected.empty() ? 0 : 1;
        EXPECT_EQ(expected, SortedRows(sql, PASSDOWN_ON)) << sql;
        EXPECT_EQ(expected, SortedRows(sql, PASSDOWN_ON_EXACT_TYPES)) << sql;
    }
    // The corpus must find rows to compare.
    EXPECT_GT(nonEmpty, sizeof(MIXED_CORPUS) / sizeof(MIXED_CORPUS[0]) * 3 / 4);
}

// FerretDB takes the same filters (and refuses NaN in one, which none holds).
TEST_F(FilterPassdownThroughTheDriverManager, EveryFilterGivesTheSameRowsOnFerretDB)
{
    ASSERT_NE(nullptr, s_ferretData);
    size_t nonEmpty = 0;
    for (const char* sql : MIXED_CORPUS)
    {
        const Rows expected = SortedRows(sql, PASSDOWN_OFF, true);
        nonEmpty += (expected.empty() || (0 == expected[0][0].rfind("error", 0))) ? 0 : 1;
        EXPECT_EQ(expected, SortedRows(sql, PASSDOWN_ON, true)) << sql;
        EXPECT_EQ(expected, SortedRows(sql, PASSDOWN_ON_EXACT_TYPES, true)) << sql;
    }
    EXPECT_GT(nonEmpty, sizeof(MIXED_CORPUS) / sizeof(MIXED_CORPUS[0]) * 3 / 4);
}

// All of a file's text below in_directory.
std::string AllLogText(const std::string& in_directory)
{
    std::string text;
    DIR* directory = opendir(in_directory.c_str());
    if (nullptr == directory)
    {
        return text;
    }
    while (const dirent* entry = readdir(directory))
    {
        const std::string name(entry->d_name);
        if (("." != name) && (".." != name))
        {
            text += ToolsTest::ReadWholeFile(in_directory + "/" + name);
        }
    }
    closedir(directory);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

TEST_F(FilterPassdownThroughTheDriverManager, TheLogShowsTheFindFilterSent)
{
    struct Case
    {
        const char* m_keys;
        const char* m_sql;
        // Without blanks; empty: no find filter at all.
        const char* m_filter;
    };
    const Case cases[] = {
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE cust_no < 20 AND age IS NULL",
         R"(Findfilteron'customers':{"$and":[{"cust_no":{"$lt":20}},{"age":{"$eq":null}}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE age <> 30",
         R"(Findfilteron'customers':{"$and":[{"age":{"$ne":30}},{"age":{"$ne":null}}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT _id FROM orders WHERE _id IN (3, 4)",
         R"(Findfilteron'orders':{"_id":{"$in":[3,4]}})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE created < {ts '2016-06-01 12:00:00.0005'}",
         R"(Findfilteron'customers':{"created":{"$lte":{"$date":"2016-06-01T12:00:00.001Z"}}})"},
        {PASSDOWN_ON, "SELECT cust_no FROM customers WHERE cust_no = 7",
         R"(Findfilteron'customers':{"$or":[{"cust_no":{"$eq":7}},{"cust_no":{"$type":4}},{"$and":[{"cust_no":{"$not":{"$type":16}}}]}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE cust_no < 5 OR cust_no > 295",
         R"(Findfilteron'customers':{"$or":[{"cust_no":{"$lt":5}},{"cust_no":{"$gt":295}}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE (cust_no < 9 AND name LIKE 'B%') OR age = 3",
         // The engine's conjunctive form: (age = 3 OR cust_no < 9) AND (age = 3 OR LIKE), the second refused.
         R"(Findfilteron'customers':{"$or":[{"age":{"$eq":3}},{"cust_no":{"$lt":9}}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE age NOT IN (18, 19)",
         R"(Findfilteron'customers':{"$and":[{"age":{"$nin":[18,19]}},{"age":{"$ne":null}}]})"},
        {PASSDOWN_OFF, "SELECT cust_no FROM customers WHERE cust_no = 7", ""},
        {PASSDOWN_ON, "SELECT cust_no FROM customers WHERE name = 'x' OR cust_no = 1", ""},
    };
    for (const Case& c : cases)
    {
        ToolsTest::TempDir logs;
        const Rows rows =
            SortedRows(c.m_sql, std::string(c.m_keys) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";");
        ASSERT_TRUE(rows.empty() || (0 != rows[0][0].rfind("error", 0))) << c.m_sql << "\n" << rows[0][0];
        const std::string log = AllLogText(logs.Path());
        if (0 == *c.m_filter)
        {
            EXPECT_EQ(std::string::npos, log.find("Findfilteron")) << c.m_sql;
        }
        else
        {
            const size_t at = log.find("Findfilteron");
            EXPECT_NE(std::string::npos, log.find(c.m_filter))
                << c.m_sql << "\n" << ((std::string::npos == at) ? "no filter" : log.substr(at, 300));
        }
    }
}

} // namespace
