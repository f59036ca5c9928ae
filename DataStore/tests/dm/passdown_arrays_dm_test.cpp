// Array tables and the pass-down through unixODBC, on the java test server
// and on FerretDB: aggregates over array tables reach the server in the
// "$unwind" form it takes (learnt once per connection), a table joined with
// its own array table is read as one only where no pair can be lost or
// gained, a pipeline the server refuses is computed by the engine, and the
// find under a grouping the engine computes asks for the fields it uses.
// The rows are always the engine's alone; the DEBUG log shows what went to
// the server.
#include "md_dm_support.h"
#include "tools/tests/helpers.h"

#include "testing/datagen/DataGenerator.h"
#include "testing/datagen/DatasetLoader.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using MDDMTest::AllLogText;
using MDDMTest::Rows;

struct ArrayServer
{
    const char* m_name;
    const char* m_hostVariable;
    MDTest::ServerKind m_kind;
    // The "$unwind" the server is sent for the array "items".
    const char* m_unwind;
};

const ArrayServer ARRAY_SERVERS[] = {
    {"java", "MD_DM_JAVA", MDTest::JAVA_SERVER, R"({"$unwind":{"path":"$items","preserveNullAndEmptyArrays":true}})"},
    {"ferretdb", "MD_DM_PLAIN", MDTest::FERRETDB, R"({"$unwind":"$items"})"},
};

void PrintTo(const ArrayServer& in_server, std::ostream* io_stream)
{
    *io_stream << in_server.m_name;
}

MDTest::ScratchDatabase* s_arrayData[2] = {nullptr, nullptr};

const char* const ARRAYS_OFF = "EnablePassdownOptimization=0;SamplingLimit=30;";
const char* const ARRAYS_ON = "EnablePassdownOptimization=1;SamplingLimit=30;";
const char* const ARRAYS_ON_EXACT_TYPES = "EnablePassdownOptimization=1;SamplingLimit=30;EnableMixedTypeFilter=0;";

class ArrayPassdownThroughTheDriverManager : public ::testing::TestWithParam<ArrayServer>
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        for (size_t i = 0; i < 2; ++i)
        {
            const ArrayServer& server = ARRAY_SERVERS[i];
            s_arrayData[i] = new MDTest::ScratchDatabase(server.m_kind, std::string("pda") + server.m_name[0]);
            Tolva::Testing::GeneratorFeatures features;
            features.m_decimal128 = MDTest::JAVA_SERVER == server.m_kind;
            features.m_nestedArrays = MDTest::JAVA_SERVER == server.m_kind;
            Tolva::Testing::DataGenerator generator(11, 200, features);
            bson_error_t error;
            ASSERT_TRUE(Tolva::Testing::LoadDataset(s_arrayData[i]->RawClient(), s_arrayData[i]->Name(), generator,
                                                    Tolva::Testing::LoadOptions(), &error))
                << error.message;
            MDTest::ScratchDatabase& data = *s_arrayData[i];
            // Arrays null, empty, of one scalar, missing; the same without
            // the null one.
            const std::vector<std::string> shaped = {
                R"({"_id": 1, "a": [1, 2]})", R"({"_id": 2, "a": [3]})", R"({"_id": 3, "a": []})",
                R"({"_id": 4, "a": [4, 5, 6]})", R"({"_id": 5})"};
            data.Insert("shaped", shaped);
            data.Insert("shaped", {R"({"_id": 6, "a": null})"});
            data.Insert("unnulled", shaped);
            // Keys sampled as integers (the first 30 documents), then a text
            // key that reads as 1; then a null key.
            std::vector<std::string> keyed;
            for (int k = 1; k <= 30; ++k)
            {
                keyed.push_back(R"({"_id": )" + std::to_string(k) + R"(, "arr": [{"v": )" + std::to_string(k) + "}]}");
            }
            data.Insert("i2", keyed);
            data.Insert("i2", {R"({"_id": "1", "arr": [{"v": 99}]})"});
            data.Insert("i3", keyed);
            data.Insert("i3", {R"({"_id": null, "arr": [{"v": 77}]})"});
            // ObjectId keys, then a text key of the same 24 hex digits (which
            // FerretDB takes for the same key and refuses).
            std::vector<std::string> objects;
            for (int k = 1; k <= 30; ++k)
            {
                char oid[25];
                snprintf(oid, sizeof(oid), "5f%022x", k);
                objects.push_back(std::string(R"({"_id": {"$oid": ")") + oid + R"("}, "arr": [{"v": )" +
                                  std::to_string(k) + "}]}");
            }
            data.Insert("o2", objects);
            data.TryInsert("o2", R"({"_id": "5f0000000000000000000001", "arr": [{"v": 99}]})");
            if (MDTest::JAVA_SERVER == server.m_kind)
            {
                // Exact numbers, one of them so small that the java server's
                // "$sum" refuses to round the total to a decimal.
                std::vector<std::string> decimals;
                for (int k = 1; k <= 12; ++k)
                {
                    decimals.push_back(R"({"_id": )" + std::to_string(k) + R"(, "g": )" + std::to_string(k % 3) +
                                       R"(, "d": {"$numberDecimal": ")" + std::to_string(k) + R"(.5"}})");
                }
                decimals.push_back(R"({"_id": 40, "g": 1, "d": {"$numberDecimal": "1E-6176"}})");
                data.Insert("dn", decimals);
            }
        }
    }
    static void TearDownTestSuite()
    {
        for (MDTest::ScratchDatabase*& data : s_arrayData)
        {
            delete data;
            data = nullptr;
        }
    }

    void SetUp() override
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            GTEST_SKIP() << "run through with_servers.sh";
        }
    }

    static size_t Index() { return (MDTest::JAVA_SERVER == GetParam().m_kind) ? 0 : 1; }

    // Every row of the query, every column as text, sorted; an error as its
    // diagnostics. With in_logs, the DEBUG log goes there.
    static Rows SortedRows(const std::string& in_sql, const std::string& in_keys, const std::string& in_logs = "")
    {
        const std::string keys = in_logs.empty() ? in_keys : in_keys + "LogLevel=DEBUG;LogPath=" + in_logs + ";";
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_arrayData[Index()]->Name(), GetParam().m_hostVariable, keys);
        if (!statement.IsConnected())
        {
            return {{"not connected"}};
        }
        if (!SQL_SUCCEEDED(SQLExecDirect(statement.Handle(), MDDMTest::Text(in_sql), SQL_NTS)))
        {
            return {{"error: " + statement.Diagnostics()}};
        }
        return Read(statement);
    }

    // The rows, sorted; a fetch that fails is the outcome instead.
    static Rows Read(const MDDMTest::Statement& in_statement)
    {
        const size_t columns = in_statement.Columns().size();
        Rows rows;
        SQLRETURN rc = SQL_SUCCESS;
        while (SQL_SUCCEEDED(rc = SQLFetch(in_statement.Handle())))
        {
            std::vector<std::string> row;
            for (SQLUSMALLINT column = 1; column <= columns; ++column)
            {
                char value[512] = {0};
                SQLLEN indicator = 0;
                if (!SQL_SUCCEEDED(SQLGetData(in_statement.Handle(), column, SQL_C_CHAR, value, sizeof(value),
                                              &indicator)))
                {
                    return {{"error: " + in_statement.Diagnostics()}};
                }
                row.push_back((SQL_NULL_DATA == indicator) ? MDDMTest::DM_NULL : value);
            }
            rows.push_back(row);
        }
        const Rows outcome = (SQL_NO_DATA == rc) ? rows : Rows{{"error: " + in_statement.Diagnostics()}};
        SQLFreeStmt(in_statement.Handle(), SQL_CLOSE);
        Rows sorted(outcome);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    static bool IsError(const Rows& in_rows)
    {
        return (1 == in_rows.size()) && (1 == in_rows[0].size()) && (0 == in_rows[0][0].rfind("error", 0));
    }
};

// What the log must show (without blanks), "!" first: what it must not; "@"
// stands for the server's "$unwind" of the array "items".
std::string Needle(const char* in_text, const ArrayServer& in_server)
{
    std::string needle(in_text);
    const std::string::size_type at = needle.find('@');
    if (std::string::npos != at)
    {
        needle.replace(at, 1, in_server.m_unwind);
    }
    return needle;
}

void ExpectLog(const std::string& in_log, const std::string& in_needle, const std::string& in_sql)
{
    if ('!' == in_needle[0])
    {
        EXPECT_EQ(std::string::npos, in_log.find(in_needle.substr(1))) << in_sql;
        return;
    }
    const size_t at = in_log.find("aggregate(");
    EXPECT_NE(std::string::npos, in_log.find(in_needle))
        << in_sql << "\nwants " << in_needle << "\n" << ((std::string::npos == at) ? "no pipeline" : in_log.substr(at, 600));
}

TEST_P(ArrayPassdownThroughTheDriverManager, ArrayTableAggregatesReachTheServerInTheFormItTakes)
{
    const struct
    {
        const char* m_sql;
        std::vector<const char*> m_log;
    } cases[] = {
        {"SELECT COUNT(*) FROM orders_items", {R"(@,{"$group":{"_id":null,"a":{"$sum":1}}})"}},
        {"SELECT qty, COUNT(*) FROM orders_items GROUP BY qty", {R"(@,{"$group":{"_id":"$items.qty","a":{"$sum":1}}})"}},
        {"SELECT qty, COUNT(*) FROM orders_items WHERE qty > 3 GROUP BY qty", {}},
        {"SELECT COUNT(*), COUNT(sku), SUM(qty), MAX(price) FROM orders_items", {}},
        // The server computes the grouping of the one read of a join.
        {"SELECT COUNT(*) FROM orders o JOIN orders_items i ON o._id = i._id",
         {R"(Joinof'orders'and'orders_items'readfrom'orders'asonetable)", R"(@,{"$group":{"_id":null)"}},
        {"SELECT COUNT(*) FROM customers_tags", {R"("$group":{"_id":null,"a":{"$sum":1}})"}},
        // No null array: the plain form keeps every row.
        {"SELECT unnulled_a, COUNT(*) FROM unnulled_a GROUP BY unnulled_a", {R"("$group":{"_id":"$a","a":{"$sum":1}})"}},
        {"SELECT COUNT(*) FROM unnulled_a", {R"("$group":{"_id":null,"a":{"$sum":1}})"}},
        // A null array is a row the plain form would drop.
        {"SELECT COUNT(*) FROM shaped_a", {}},
    };
    const bool plainUnwind = MDTest::FERRETDB == GetParam().m_kind;
    for (const auto& c : cases)
    {
        const Rows expected = SortedRows(c.m_sql, ARRAYS_OFF);
        ASSERT_FALSE(IsError(expected)) << c.m_sql << "\n" << expected[0][0];
        ToolsTest::TempDir logs;
        EXPECT_EQ(expected, SortedRows(c.m_sql, ARRAYS_ON, logs.Path())) << c.m_sql;
        EXPECT_EQ(expected, SortedRows(c.m_sql, ARRAYS_ON_EXACT_TYPES)) << c.m_sql;
        const std::string log = AllLogText(logs.Path());
        for (const char* needle : c.m_log)
        {
            ExpectLog(log, Needle(needle, GetParam()), c.m_sql);
        }
        // What the server was asked of "$unwind", once per connection.
        const size_t probes = (std::string::npos == log.find("db.DocODBC_pipeline_probe.aggregate(")) ? 0 : 1;
        if (!c.m_log.empty())
        {
            EXPECT_EQ(1u, probes) << c.m_sql;
            EXPECT_EQ(std::string::npos, log.find("db.DocODBC_pipeline_probe.aggregate(",
                                                  log.find("db.DocODBC_pipeline_probe.aggregate(") + 1))
                << c.m_sql;
            EXPECT_EQ(plainUnwind, std::string::npos != log.find(R"("$unwind":"$)")) << c.m_sql;
        }
    }
    ToolsTest::TempDir logs;
    SortedRows("SELECT COUNT(*) FROM shaped_a", ARRAYS_ON, logs.Path());
    const std::string log = AllLogText(logs.Path());
    EXPECT_EQ(plainUnwind, std::string::npos != log.find("dropsthenullorempty")) << log.substr(0, 300);
    EXPECT_EQ(!plainUnwind, std::string::npos != log.find(R"("$group":{"_id":null,"a":{"$sum":1}})"));
}

// The key fixtures under each mixed-type setting: with the mixed-type filter
// the server is asked whether any key reads as another document's, and the
// engine joins where one does; a null key pairs with nothing in either.
TEST_P(ArrayPassdownThroughTheDriverManager, AJoinWithItsArrayTableIsReadAsOneOnlyWhereNoPairChanges)
{
    const struct
    {
        const char* m_sql;
        const char* m_keys;
        // Read as one table, or joined by the engine.
        bool m_oneRead;
        // The rows are the engine's alone (else those the setting promises).
        bool m_sameRows;
    } cases[] = {
        {"SELECT o._id, a.v FROM i2 o JOIN i2_arr a ON o._id = a._id WHERE o._id = 1", ARRAYS_ON, false, true},
        {"SELECT o._id, a.v FROM i2 o JOIN i2_arr a ON o._id = a._id", ARRAYS_ON, false, true},
        {"SELECT COUNT(*) FROM i2 o, i2_arr a WHERE a._id = o._id AND a.v > 5", ARRAYS_ON, false, true},
        // Fields that hold their columns' types (the setting says so): the
        // filter goes as it is and the join is one read.
        {"SELECT o._id, a.v FROM i2 o JOIN i2_arr a ON o._id = a._id WHERE o._id = 1", ARRAYS_ON_EXACT_TYPES, true,
         false},
        {"SELECT COUNT(*), SUM(a.v) FROM i3 o JOIN i3_arr a ON o._id = a._id", ARRAYS_ON, false, true},
        {"SELECT COUNT(*), SUM(a.v) FROM i3 o JOIN i3_arr a ON o._id = a._id", ARRAYS_ON_EXACT_TYPES, false, true},
        {"SELECT o._id, a.v FROM o2 o JOIN o2_arr a ON o._id = a._id WHERE a.v IN (1, 99)", ARRAYS_ON,
         MDTest::FERRETDB == GetParam().m_kind, true},
        {"SELECT o._id, i.qty FROM orders o JOIN orders_items i ON o._id = i._id", ARRAYS_ON, true, true},
    };
    for (const auto& c : cases)
    {
        const Rows expected = SortedRows(c.m_sql, ARRAYS_OFF);
        ASSERT_FALSE(IsError(expected)) << c.m_sql << "\n" << expected[0][0];
        ToolsTest::TempDir logs;
        const Rows rows = SortedRows(c.m_sql, c.m_keys, logs.Path());
        ASSERT_FALSE(IsError(rows)) << c.m_sql << "\n" << rows[0][0];
        if (c.m_sameRows)
        {
            EXPECT_EQ(expected, rows) << c.m_sql << " " << c.m_keys;
        }
        const std::string log = AllLogText(logs.Path());
        EXPECT_EQ(c.m_oneRead, std::string::npos != log.find("asonetable")) << c.m_sql << " " << c.m_keys;
        EXPECT_EQ(!c.m_oneRead, std::string::npos != log.find("mayreadasanotherdocument's"))
            << c.m_sql << " " << c.m_keys;
    }
    // The text key that reads as 1 is a pair of its own for the engine.
    EXPECT_EQ(4u, SortedRows(cases[0].m_sql, ARRAYS_ON).size());
    EXPECT_EQ((Rows{{"1", "1"}}), SortedRows(cases[0].m_sql, ARRAYS_ON_EXACT_TYPES));
}

// The java server fails a "$sum" whose decimal total needs rounding: the
// engine computes the grouping, and the application sees what the engine
// gives alone, never the server's refusal.
TEST_P(ArrayPassdownThroughTheDriverManager, APipelineTheServerRefusesIsTheEnginesToCompute)
{
    if (MDTest::JAVA_SERVER != GetParam().m_kind)
    {
        GTEST_SKIP() << "FerretDB holds no decimal";
    }
    for (const char* sql : {"SELECT g, SUM(d), COUNT(*) FROM dn GROUP BY g", "SELECT SUM(d) FROM dn",
                            "SELECT g, SUM(d) FROM dn GROUP BY g HAVING COUNT(*) > 3"})
    {
        const Rows expected = SortedRows(sql, ARRAYS_OFF);
        ToolsTest::TempDir logs;
        const Rows rows = SortedRows(sql, ARRAYS_ON_EXACT_TYPES, logs.Path());
        EXPECT_EQ(expected, rows) << sql;
        ASSERT_FALSE(rows.empty()) << sql;
        EXPECT_EQ(std::string::npos, rows[0][0].find("BigDecimal")) << sql;
        const std::string log = AllLogText(logs.Path());
        EXPECT_NE(std::string::npos, log.find(R"("$sum":"$d")")) << sql;
        EXPECT_NE(std::string::npos, log.find("Theserverdidnotrunthepipeline")) << sql;
        EXPECT_NE(std::string::npos, log.find("db.dn.find(")) << sql;
    }
}

// A grouping the engine computes: its projection goes to the store as the
// find projection, and a find the engine filters again asks for the fields
// the query reads, no more. Run again, a prepared grouping gives the same.
TEST_P(ArrayPassdownThroughTheDriverManager, TheFindUnderAnEngineGroupingAsksForTheFieldsItUses)
{
    const struct
    {
        const char* m_sql;
        const char* m_keys;
        const char* m_log;
    } cases[] = {
        {"SELECT cust_no, COUNT(DISTINCT status) FROM orders GROUP BY cust_no", ARRAYS_ON,
         R"(Findprojectionon'orders':{"cust_no":true,"status":true})"},
        {"SELECT cust_no, COUNT(DISTINCT status) FROM orders WHERE cust_no > 100 GROUP BY cust_no", ARRAYS_ON,
         R"("projection":{"cust_no":true,"status":true}})"},
        {"SELECT cust_no, COUNT(DISTINCT status) FROM orders WHERE cust_no > 100 GROUP BY cust_no",
         ARRAYS_ON_EXACT_TYPES, R"(Findprojectionon'orders':{"cust_no":true,"status":true})"},
        {"SELECT status, COUNT(DISTINCT total) FROM orders GROUP BY status", ARRAYS_ON,
         R"(Findprojectionon'orders':{"status":true,"total":true})"},
    };
    for (const auto& c : cases)
    {
        const Rows expected = SortedRows(c.m_sql, ARRAYS_OFF);
        ASSERT_FALSE(IsError(expected)) << c.m_sql << "\n" << expected[0][0];
        ToolsTest::TempDir logs;
        EXPECT_EQ(expected, SortedRows(c.m_sql, c.m_keys, logs.Path())) << c.m_sql;
        ExpectLog(AllLogText(logs.Path()), c.m_log, c.m_sql);
    }
    const char* prepared = "SELECT cust_no, COUNT(DISTINCT status) FROM orders WHERE cust_no < 100 GROUP BY cust_no";
    const Rows expected = SortedRows(prepared, ARRAYS_OFF);
    MDDMTest::Statement statement(SQL_OV_ODBC3, s_arrayData[Index()]->Name(), GetParam().m_hostVariable,
                                  ARRAYS_ON_EXACT_TYPES);
    ASSERT_TRUE(statement.IsConnected());
    ASSERT_TRUE(SQL_SUCCEEDED(SQLPrepare(statement.Handle(), MDDMTest::Text(prepared), SQL_NTS)))
        << statement.Diagnostics();
    for (int run = 0; run < 3; ++run)
    {
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(statement.Handle()))) << statement.Diagnostics();
        EXPECT_EQ(expected, Read(statement)) << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(BothServers, ArrayPassdownThroughTheDriverManager, ::testing::ValuesIn(ARRAY_SERVERS),
                         [](const ::testing::TestParamInfo<ArrayServer>& in_info) {
                             return std::string(in_info.param.m_name);
                         });

} // namespace
