// Filter pass-down through unixODBC against the java test server and
// FerretDB: over the generator's collections every query of a corpus of
// filters, aggregates, select lists and array-table joins gives the same
// rows with pass-down on (with and without the mixed-type filter) as with
// it off, and the DEBUG log shows the find filter, projection or pipeline
// that was sent; the collection-copy procedure copies in batches.
#include "md_dm_support.h"
#include "tools/tests/helpers.h"

#include "testing/datagen/DataGenerator.h"
#include "testing/datagen/DatasetLoader.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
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
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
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

using MDDMTest::AllLogText;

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
         R"(Findfilteron'customers':{"age":{"$nin":[30,null]}})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT _id FROM orders WHERE _id IN (3, 4)",
         R"(Findfilteron'orders':{"_id":{"$in":[3,4]}})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE created < {ts '2016-06-01 12:00:00.0005'}",
         R"(Findfilteron'customers':{"created":{"$lte":{"$date":"2016-06-01T12:00:00Z"}}})"},
        {PASSDOWN_ON, "SELECT cust_no FROM customers WHERE cust_no = 7",
         R"(Findfilteron'customers':{"$or":[{"cust_no":7},{"cust_no":{"$type":[1,2]}}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE cust_no < 5 OR cust_no > 295",
         R"(Findfilteron'customers':{"$or":[{"cust_no":{"$lt":5}},{"cust_no":{"$gt":295}}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE (cust_no < 9 AND name LIKE 'B%') OR age = 3",
         R"(Findfilteron'customers':{"$or":[{"age":3},{"$and":[{"cust_no":{"$lt":9}},{"name":{"$gte":"B","$lt":"C"}}]}]})"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no FROM customers WHERE age NOT IN (18, 19)",
         R"(Findfilteron'customers':{"age":{"$nin":[18,19,null]}})"},
        {PASSDOWN_OFF, "SELECT cust_no FROM customers WHERE cust_no = 7", ""},
        {PASSDOWN_ON, "SELECT cust_no FROM customers WHERE name = 'x' OR cust_no = 1",
         R"~(Findfilteron'customers':{"$or":[{"$or":[{"name":{"$regularExpression":{"pattern":"^x(?:[\\t]*\\z|[\\t]{254}.)","options":"s"}}},{"name":{"$exists":true,"$not":{"$type":[2,10]}}}]},{"$or":[{"cust_no":1},{"cust_no":{"$type":[1,2,8]}}]}]})~"},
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

// Aggregates, select lists and joins of a collection with its own array
// tables (orders' items, customers' phones), each with what the DEBUG log
// shows with the pass-down on (without blanks; "!" first: what it must not
// show). Grouped queries the engine cannot compute alone yet are compared
// only when the engine answers.
struct OperationCase
{
    const char* m_sql;
    const char* m_log;
};
const OperationCase OPERATION_CORPUS[] = {
    {"SELECT COUNT(*) FROM customers",
     R"([{"$group":{"_id":null,"a":{"$sum":1}}}])"},
    {"SELECT COUNT(age), COUNT(*), MIN(age), MAX(age), SUM(age) FROM customers",
     R"("c":{"$min":"$age"},"d":{"$max":"$age"},"e":{"$sum":"$age"})"},
    {"SELECT AVG(age), SUM(cust_no), AVG(cust_no) FROM customers",
     R"("a":{"$avg":"$age"})"},
    // Where fields may hold other types, IS NULL also takes the values the
    // column's type would read as NULL.
    {"SELECT COUNT(age), SUM(age), AVG(age) FROM customers WHERE age IS NULL",
     R"(Findfilteron'customers':{"$or":[{"age":{"$eq":null,"$not":{"$type":4}}},{"age":{"$type":4}},{"age":{"$exists":true,"$not":{"$type":[16,18,10]}}}]})"},
    {"SELECT SUM(age), COUNT(age) FROM customers WHERE age IS NULL",
     R"(Findfilteron'customers':{"$or":[{"age":{"$eq":null,"$not":{"$type":4}}},{"age":{"$type":4}},{"age":{"$exists":true,"$not":{"$type":[16,18,10]}}}]})"},
    {"SELECT MIN(created), MAX(created), MIN(total), MAX(total) FROM customers, orders WHERE orders._id = 1",
     R"(Findfilteron'orders':)"},
    // COUNT(5) and COUNT(*) read one accumulator.
    {"SELECT COUNT(5), SUM(2), COUNT(*), SUM(1.5) FROM orders",
     R"([{"$group":{"_id":null,"a":{"$sum":1},"b":{"$sum":2},"c":{"$sum":{"$numberDecimal":"1.5"}}}}])"},
    // The average of a literal is the literal, in the digits of its type.
    {"SELECT COUNT(5), AVG(3.5), AVG(2.5E0) FROM orders",
     R"([{"$group":{"_id":null,"a":{"$sum":1}}}])"},
    {"SELECT COUNT(visits), MIN(visits), MAX(visits) FROM customers",
     R"("b":{"$min":"$visits"},"c":{"$max":"$visits"})"},
    {"SELECT COUNT(status), COUNT(coupon), MAX(cust_no), MIN(placed) FROM orders",
     R"({"$ifNull":["$coupon",null]})"},
    {"SELECT COUNT(*), MAX(cust_no) FROM orders WHERE cust_no > 100000",
     R"(Findfilteron'orders':{"$or":[{"cust_no":{"$gt":100000}})"},
    {"SELECT age, COUNT(*) FROM customers GROUP BY age",
     R"([{"$group":{"_id":"$age","a":{"$sum":1}}}])"},
    {"SELECT cust_no, COUNT(*), COUNT(placed), MIN(placed), MAX(placed) FROM orders GROUP BY cust_no",
     R"("c":{"$min":"$placed"},"d":{"$max":"$placed"})"},
    // The extremes and the sum of a column show what its field holds.
    {"SELECT cust_no, COUNT(age), SUM(age), AVG(age) FROM customers GROUP BY cust_no",
     R"([{"$group":{"_id":"$cust_no","a":{"$sum":{"$cond":[{"$eq":[{"$ifNull":["$age",null]},null]},0,1]}},"b":{"$sum":"$age"},"c":{"$max":"$age"},"d":{"$avg":"$age"},"e":{"$min":"$age"}}}])"},
    {"SELECT age, SUM(age), COUNT(age) FROM customers GROUP BY age",
     R"([{"$group":{"_id":"$age","a":{"$sum":"$age"},"b":{"$max":"$age"},"c":{"$sum":{"$cond":)"},
    {"SELECT age, cust_no, COUNT(*) FROM customers GROUP BY age, cust_no",
     R"("_id":{"a":{"$ifNull":["$age",null]},"b":{"$ifNull":["$cust_no",null]}})"},
    // The HAVING keeps the groups whose fields hold other types, for the
    // result to see them.
    {"SELECT cust_no, MAX(total) FROM orders GROUP BY cust_no HAVING COUNT(*) > 1",
     R"([{"$group":{"_id":"$cust_no","a":{"$sum":1},"b":{"$max":"$total"},"c":{"$sum":"$total"}}},{"$match":{"$or":[)"},
    // Text keys by their stored values, merged as the engine keys them.
    {"SELECT status, COUNT(*) FROM orders GROUP BY status",
     R"([{"$group":{"_id":"$status","a":{"$sum":1}}}])"},
    {"SELECT cust_no, age AS years FROM customers",
     R"(Findprojectionon'customers':{"age":true,"cust_no":true})"},
    {"SELECT cust_no, age + cust_no, name FROM customers",
     R"(Findprojectionon'customers':{"age":true,"cust_no":true,"name":true})"},
    {"SELECT 1 FROM orders",
     R"(!Findprojection)"},
    {"SELECT cust_no, COALESCE(age, cust_no), NULLIF(age, 30) FROM customers",
     R"(Findprojectionon'customers':{"age":true,"cust_no":true})"},
    {"SELECT _id, cust_no FROM orders WHERE cust_no > 150",
     R"(Findfilteron'orders':{"$or":[{"cust_no":{"$gt":150}})"},
    {"SELECT o._id, o.status, i.qty, i.sku FROM orders o JOIN orders_items i ON i._id = o._id",
     R"(Joinof'orders'and'orders_items'readfrom'orders'asonetable)"},
    // The inner join's other condition is a selection the engine checks
    // over the one read.
    {"SELECT o._id, i.qty FROM orders o JOIN orders_items i ON o._id = i._id AND i.qty > 5",
     R"(Joinof'orders'and'orders_items'readfrom'orders')"},
    {"SELECT o._id, i.qty FROM orders o LEFT JOIN orders_items i ON o._id = i._id",
     R"(!Joinof)"},
    {"SELECT o._id, i.qty FROM orders o, orders_items i WHERE o._id = i._id AND o.cust_no < 20",
     R"(Findfilteron'orders':{"$or":[{"cust_no":{"$lt":20}})"},
    {"SELECT a._id, b.total FROM orders a JOIN orders b ON a._id = b._id",
     R"(Joinof'orders'and'orders'readfrom'orders')"},
    {"SELECT c.cust_no, p.kind FROM customers c JOIN customers_phones p ON c._id = p._id",
     R"(Joinof'customers'and'customers_phones'readfrom'customers')"},
    {"SELECT COUNT(*), SUM(i.qty) FROM orders o JOIN orders_items i ON i._id = o._id",
     R"(Joinof'orders'and'orders_items'readfrom'orders')"},
    // A derived table of the same collection keeps no key to join on: the
    // cross product stays a cross product.
    {"SELECT COUNT(*) FROM orders o CROSS JOIN (SELECT d.total FROM orders d WHERE d._id < 5) AS x",
     R"(!Joinof)"},
    // One that keeps an array table's index but not the document's key
    // joins on the index across documents: that too stays with the engine.
    {"SELECT COUNT(*) FROM orders_items i JOIN (SELECT d.orders_items_dim1_idx AS x FROM orders_items d) AS e "
     "ON i.orders_items_dim1_idx = e.x",
     R"(!Joinof)"},
};

bool IsError(const Rows& in_rows)
{
    return !in_rows.empty() && (1 == in_rows[0].size()) && (0 == in_rows[0][0].rfind("error", 0));
}

// The rows with pass-down on equal the engine's; where the engine alone
// refuses a grouping (not supported yet), the pass-down must answer when
// in_mustAnswer, else may refuse it too.
void ExpectSameOperationRows(const std::string& in_sql, const Rows& in_off, const Rows& in_on, bool in_mustAnswer)
{
    const bool engineRefusesGrouping = IsError(in_off) && (std::string::npos != in_off[0][0].find("HYC00")) &&
                                       (std::string::npos != in_sql.find("GROUP BY"));
    if (!engineRefusesGrouping)
    {
        EXPECT_EQ(in_off, in_on) << in_sql;
        return;
    }
    if (in_mustAnswer)
    {
        EXPECT_FALSE(IsError(in_on)) << in_sql << "\n" << in_on[0][0];
    }
}

TEST_F(FilterPassdownThroughTheDriverManager, EveryOperationGivesTheRowsTheEngineGivesAlone)
{
    size_t answered = 0;
    for (const OperationCase& c : OPERATION_CORPUS)
    {
        const Rows expected = SortedRows(c.m_sql, PASSDOWN_OFF);
        answered += IsError(expected) ? 0 : 1;
        // A grouping the data store refuses waits for the engine's.
        const bool mustAnswer = 0 != std::strcmp("!$group", c.m_log);
        ToolsTest::TempDir logs;
        ExpectSameOperationRows(
            c.m_sql, expected,
            SortedRows(c.m_sql, std::string(PASSDOWN_ON) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";"), mustAnswer);
        ExpectSameOperationRows(c.m_sql, expected, SortedRows(c.m_sql, PASSDOWN_ON_EXACT_TYPES), mustAnswer);
        const std::string log = AllLogText(logs.Path());
        if ('!' == c.m_log[0])
        {
            EXPECT_EQ(std::string::npos, log.find(c.m_log + 1)) << c.m_sql;
        }
        else
        {
            const size_t at = log.find("aggregate(");
            EXPECT_NE(std::string::npos, log.find(c.m_log))
                << c.m_sql << "\n" << ((std::string::npos == at) ? "no pipeline" : log.substr(at, 400));
        }
    }
    EXPECT_GT(answered, sizeof(OPERATION_CORPUS) / sizeof(OPERATION_CORPUS[0]) / 2);
}

// FerretDB runs "$group" with "$sum" only: a pipeline it answers "not
// implemented" is left to the engine, which gives its own rows.
TEST_F(FilterPassdownThroughTheDriverManager, EveryOperationGivesTheSameRowsOnFerretDB)
{
    ASSERT_NE(nullptr, s_ferretData);
    for (const OperationCase& c : OPERATION_CORPUS)
    {
        const Rows expected = SortedRows(c.m_sql, PASSDOWN_OFF, true);
        ExpectSameOperationRows(c.m_sql, expected, SortedRows(c.m_sql, PASSDOWN_ON, true), false);
    }
    ToolsTest::TempDir logs;
    const Rows rows = SortedRows("SELECT MAX(age), COUNT(*) FROM customers",
                                 std::string(PASSDOWN_ON) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";", true);
    EXPECT_EQ(SortedRows("SELECT MAX(age), COUNT(*) FROM customers", PASSDOWN_OFF, true), rows);
    EXPECT_NE(std::string::npos, AllLogText(logs.Path()).find("Theserverdoesnotrun")) << "the refusal is logged";
}

TEST_F(FilterPassdownThroughTheDriverManager, TheLogShowsThePipelineProjectionAndJoinSent)
{
    struct Case
    {
        const char* m_keys;
        const char* m_sql;
        // Without blanks.
        const char* m_expected;
    };
    const Case cases[] = {
        {PASSDOWN_ON, "SELECT COUNT(*), MAX(age) FROM customers",
         R"([{"$group":{"_id":null,"a":{"$sum":1},"b":{"$max":"$age"},"c":{"$sum":"$age"}}}])"},
        // Fields that hold only their columns' types need no check.
        {PASSDOWN_ON_EXACT_TYPES, "SELECT COUNT(*), MAX(age) FROM customers",
         R"([{"$group":{"_id":null,"a":{"$sum":1},"b":{"$max":"$age"}}}])"},
        {PASSDOWN_ON, "SELECT age, COUNT(*) FROM customers GROUP BY age",
         R"([{"$group":{"_id":"$age","a":{"$sum":1}}}])"},
        {PASSDOWN_ON, "SELECT age, cust_no, COUNT(*) FROM customers GROUP BY age, cust_no",
         R"({"$group":{"_id":{"a":{"$ifNull":["$age",null]},"b":{"$ifNull":["$cust_no",null]}},"a":{"$sum":1}}})"},
        // A SUM is NULL where the AVG of its column is: all NULL sums to
        // NULL; where the "$max" shows what the field holds, where it is.
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no, COUNT(age), SUM(age) FROM customers GROUP BY cust_no",
         R"([{"$group":{"_id":"$cust_no","a":{"$sum":{"$cond":[{"$eq":[{"$ifNull":["$age",null]},null]},0,1]}},"b":{"$avg":"$age"},"c":{"$sum":"$age"}}}])"},
        {PASSDOWN_ON, "SELECT cust_no, COUNT(age), SUM(age) FROM customers GROUP BY cust_no",
         R"([{"$group":{"_id":"$cust_no","a":{"$sum":{"$cond":[{"$eq":[{"$ifNull":["$age",null]},null]},0,1]}},"b":{"$sum":"$age"},"c":{"$max":"$age"},"d":{"$min":"$age"}}}])"},
        {PASSDOWN_ON, "SELECT SUM(age), AVG(age) FROM customers",
         R"([{"$group":{"_id":null,"a":{"$sum":"$age"},"b":{"$max":"$age"},"c":{"$avg":"$age"}}}])"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT SUM(age), AVG(age) FROM customers",
         R"([{"$group":{"_id":null,"a":{"$avg":"$age"},"b":{"$sum":"$age"}}}])"},
        {PASSDOWN_ON_EXACT_TYPES, "SELECT cust_no, COUNT(*) FROM orders WHERE cust_no < 50 GROUP BY cust_no",
         R"([{"$match":{"cust_no":{"$lt":50}}},{"$group":{"_id":"$cust_no","a":{"$sum":1}}}])"},
        {PASSDOWN_ON, "SELECT cust_no, age AS years FROM customers",
         R"(Findprojectionon'customers':{"age":true,"cust_no":true})"},
        {PASSDOWN_ON, "SELECT o._id, i.qty FROM orders o JOIN orders_items i ON i._id = o._id",
         "Joinof'orders'and'orders_items'readfrom'orders'asonetable"},
    };
    for (const Case& c : cases)
    {
        ToolsTest::TempDir logs;
        const Rows rows =
            SortedRows(c.m_sql, std::string(c.m_keys) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";");
        ASSERT_FALSE(IsError(rows)) << c.m_sql << "\n" << rows[0][0];
        const std::string log = AllLogText(logs.Path());
        const size_t at = log.find("aggregate(");
        EXPECT_NE(std::string::npos, log.find(c.m_expected))
            << c.m_sql << "\n" << ((std::string::npos == at) ? "no pipeline" : log.substr(at, 500));
    }
    // Off, the engine reads the collection and computes everything.
    ToolsTest::TempDir logs;
    SortedRows("SELECT COUNT(*), MAX(age) FROM customers",
               std::string(PASSDOWN_OFF) + "LogLevel=DEBUG;LogPath=" + logs.Path() + ";");
    EXPECT_EQ(std::string::npos, AllLogText(logs.Path()).find("$group"));
}

// The copy through {CALL}: ordered bulk inserts of DmlBatchSize documents,
// a copy onto itself that touches nothing, a missing source that leaves
// the destination alone, a read-only connection that refuses the call.
TEST_F(FilterPassdownThroughTheDriverManager, TheCollectionCopyProcedureCopiesInBatches)
{
    mongoc_client_t* client = s_passdownData->RawClient();
    const std::string db = s_passdownData->Name();
    const auto count = [&](const char* in_collection) {
        mongoc_collection_t* collection = mongoc_client_get_collection(client, db.c_str(), in_collection);
        bson_t empty = BSON_INITIALIZER;
        const int64_t n = mongoc_collection_count_documents(collection, &empty, nullptr, nullptr, nullptr, nullptr);
        mongoc_collection_destroy(collection);
        return n;
    };
    const int64_t orders = count("orders");
    ASSERT_GT(orders, 140);
    const auto call = [&](const std::string& in_sql, const std::string& in_keys, SQLLEN& out_rows) {
        MDDMTest::Statement statement(SQL_OV_ODBC3, db, "MD_DM_JAVA", in_keys);
        out_rows = -2;
        const SQLRETURN rc = SQLExecDirect(statement.Handle(), MDDMTest::Text(in_sql), SQL_NTS);
        // A call that changed no document ends like an UPDATE of no row.
        if (!SQL_SUCCEEDED(rc) && (SQL_NO_DATA != rc))
        {
            return "error: " + statement.Diagnostics();
        }
        SQLRowCount(statement.Handle(), &out_rows);
        return std::string();
    };
    SQLLEN rows = 0;
    ToolsTest::TempDir logs;
    EXPECT_EQ("", call("{CALL _md_collection_copy('copied', 'orders', 1)}",
                       "DmlBatchSize=70;LogLevel=DEBUG;LogPath=" + logs.Path() + ";", rows));
    EXPECT_EQ(orders, rows);
    EXPECT_EQ(orders, count("copied"));
    const std::string log = AllLogText(logs.Path());
    const std::string full = "mongoc_bulk_operation_execute(size:70)";
    const std::string last = "mongoc_bulk_operation_execute(size:" + std::to_string(orders % 70) + ")";
    size_t executions = 0;
    for (size_t at = log.find("mongoc_bulk_operation_execute(size:"); std::string::npos != at;
         at = log.find("mongoc_bulk_operation_execute(size:", at + 1))
    {
        ++executions;
    }
    EXPECT_EQ(static_cast<size_t>((orders + 69) / 70), executions);
    EXPECT_NE(std::string::npos, log.find(full));
    EXPECT_NE(std::string::npos, log.find(last));

    // Without the drop the documents come again: the same _id is refused.
    const std::string again = call("{CALL _md_collection_copy('copied', '" + db + ".orders', 0)}", "", rows);
    EXPECT_NE(std::string::npos, again.find("19001")) << again;
    // Onto itself, by either name: nothing read, dropped or written.
    EXPECT_EQ("", call("{CALL _MD_COLLECTION_COPY('" + db + ".copied', 'copied', 1)}", "", rows));
    EXPECT_EQ(0, rows);
    EXPECT_EQ(orders, count("copied"));
    // A missing source leaves the destination as it was.
    const std::string missing = call("{CALL _md_collection_copy('copied', 'no_such_collection', 1)}", "", rows);
    EXPECT_NE(std::string::npos, missing.find("42S02")) << missing;
    EXPECT_EQ(orders, count("copied"));
    // A name without a collection is refused with what it is, and nothing moves.
    for (const char* bad : {"''", "'.copied'", "'copied.'"})
    {
        const std::string refused = call(std::string("{CALL _md_collection_copy(") + bad + ", 'orders', 1)}", "", rows);
        EXPECT_NE(std::string::npos, refused.find("(19321)")) << bad << ": " << refused;
        EXPECT_EQ(std::string::npos, refused.find("Invalid argument")) << bad << ": " << refused;
    }
    EXPECT_NE(std::string::npos, call("{CALL _md_collection_copy('copied', 'orders.', 1)}", "", rows).find("source"));
    EXPECT_EQ(orders, count("copied"));

    // A read-only connection refuses the call before anything is read.
    MDDMTest::Connection connection;
    const std::string hostPort = MDDMTest::Env("MD_DM_JAVA");
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect("DRIVER={DocODBC};Server=" + hostPort.substr(0, hostPort.rfind(':')) +
                                                 ";Port=" + hostPort.substr(hostPort.rfind(':') + 1) +
                                                 ";Database=" + db + ";")))
        << connection.Diagnostics();
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(connection.Handle(), SQL_ATTR_ACCESS_MODE,
                                             reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0));
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &statement));
    EXPECT_EQ(SQL_ERROR, SQLExecDirect(statement, MDDMTest::Text("{CALL _md_collection_copy('copied', 'customers', 1)}"),
                                       SQL_NTS));
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(orders, count("copied"));
}

// The drop flag is a BIT: a marker bound to another type is converted to
// it as ODBC converts (0 and 1 of any number or text, others out of range),
// also when one prepared call is executed again under another binding.
TEST_F(FilterPassdownThroughTheDriverManager, TheCollectionCopyConvertsItsBoundDropFlag)
{
    mongoc_client_t* client = s_passdownData->RawClient();
    const std::string db = s_passdownData->Name();
    const auto count = [&] {
        mongoc_collection_t* collection = mongoc_client_get_collection(client, db.c_str(), "flagged");
        bson_t empty = BSON_INITIALIZER;
        const int64_t n = mongoc_collection_count_documents(collection, &empty, nullptr, nullptr, nullptr, nullptr);
        mongoc_collection_destroy(collection);
        return n;
    };
    MDDMTest::Statement statement(SQL_OV_ODBC3, db, "MD_DM_JAVA");
    SQLHSTMT handle = statement.Handle();
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(handle, MDDMTest::Text("{CALL _md_collection_copy('flagged', 'customers', 1)}"),
                                         SQL_NTS))
        << statement.Diagnostics();
    const int64_t customers = count();
    ASSERT_GT(customers, 0);
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(handle, MDDMTest::Text("{CALL _md_collection_copy(?, ?, ?)}"), SQL_NTS));
    char names[2][16] = {"flagged", "customers"};
    for (SQLUSMALLINT i = 0; i < 2; ++i)
    {
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(handle, i + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 16, 0, names[i],
                                                sizeof(names[i]), nullptr));
    }
    struct FlagCase
    {
        SQLSMALLINT m_cType;
        SQLSMALLINT m_sqlType;
        SQLINTEGER m_integer;
        double m_double;
        const char* m_text;
        // "drop" (the copy replaces the destination), "keep" (the documents
        // come again: duplicate _id, 19001) or a SQLSTATE refused at once.
        const char* m_outcome;
    };
    const FlagCase cases[] = {
        {SQL_C_SLONG, SQL_INTEGER, 1, 0, nullptr, "drop"},
        {SQL_C_SLONG, SQL_INTEGER, 0, 0, nullptr, "keep"},
        {SQL_C_BIT, SQL_BIT, 1, 0, nullptr, "drop"},
        {SQL_C_CHAR, SQL_VARCHAR, 0, 0, "0", "keep"},
        {SQL_C_CHAR, SQL_VARCHAR, 0, 0, "1", "drop"},
        {SQL_C_DOUBLE, SQL_DOUBLE, 0, 1.0, nullptr, "drop"},
        {SQL_C_SLONG, SQL_BIT, 1, 0, nullptr, "drop"},
        {SQL_C_SLONG, SQL_INTEGER, 2, 0, nullptr, "22003"},
        {SQL_C_SLONG, SQL_SMALLINT, 1, 0, nullptr, "drop"},
    };
    for (const FlagCase& c : cases)
    {
        SQLINTEGER integer = c.m_integer;
        double real = c.m_double;
        unsigned char bit = static_cast<unsigned char>(c.m_integer);
        char text[8] = {0};
        if (nullptr != c.m_text)
        {
            std::strncpy(text, c.m_text, sizeof(text) - 1);
        }
        SQLPOINTER value = (SQL_C_DOUBLE == c.m_cType) ? static_cast<SQLPOINTER>(&real)
                           : (SQL_C_BIT == c.m_cType)  ? static_cast<SQLPOINTER>(&bit)
                           : (SQL_C_CHAR == c.m_cType) ? static_cast<SQLPOINTER>(text)
                                                       : static_cast<SQLPOINTER>(&integer);
        SQLLEN length = (SQL_C_CHAR == c.m_cType) ? SQL_NTS : 0;
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(handle, 3, SQL_PARAM_INPUT, c.m_cType, c.m_sqlType, 8, 0, value,
                                                sizeof(text), &length));
        const SQLRETURN rc = SQLExecute(handle);
        const std::string diagnostics = SQL_SUCCEEDED(rc) ? std::string() : statement.Diagnostics();
        const std::string what = std::to_string(c.m_cType) + "/" + std::to_string(c.m_sqlType) + " " +
                                 (c.m_text ? c.m_text : std::to_string(c.m_integer + c.m_double));
        EXPECT_EQ(std::string::npos, diagnostics.find("Invalid operation")) << what << ": " << diagnostics;
        if (0 == std::strcmp("drop", c.m_outcome))
        {
            EXPECT_TRUE(SQL_SUCCEEDED(rc)) << what << ": " << diagnostics;
        }
        else if (0 == std::strcmp("keep", c.m_outcome))
        {
            EXPECT_NE(std::string::npos, diagnostics.find("19001")) << what << ": " << diagnostics;
        }
        else
        {
            EXPECT_NE(std::string::npos, diagnostics.find(c.m_outcome)) << what << ": " << diagnostics;
        }
        SQLFreeStmt(handle, SQL_CLOSE);
        EXPECT_EQ(customers, count()) << what;
    }
}

// FerretDB sorts no plain collection in natural order: the copy reads in
// the find's own order, and a refused find never costs the destination
// its documents (the first batch is read before the drop).
TEST_F(FilterPassdownThroughTheDriverManager, TheCollectionCopyProcedureCopiesOnFerretDB)
{
    ASSERT_NE(nullptr, s_ferretData);
    const std::string db = s_ferretData->Name();
    MDDMTest::Statement statement(SQL_OV_ODBC3, db, "MD_DM_PLAIN", "DmlBatchSize=64;");
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(
        statement.Handle(), MDDMTest::Text("{CALL _md_collection_copy('copied', 'orders', 1)}"), SQL_NTS)))
        << statement.Diagnostics();
    SQLLEN rows = 0;
    SQLRowCount(statement.Handle(), &rows);
    EXPECT_EQ(SortedRows("SELECT COUNT(*) FROM orders", PASSDOWN_OFF, true)[0][0], std::to_string(rows));
    EXPECT_EQ(SortedRows("SELECT _id, status, total FROM orders", PASSDOWN_OFF, true),
              SortedRows("SELECT _id, status, total FROM copied", PASSDOWN_OFF, true));
}

} // namespace
