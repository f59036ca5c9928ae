// Filters MongoDB serves, through unixODBC against the java test server:
// the find filter or "$match" the DEBUG log shows for text, ObjectId text,
// timestamps, bits, exact numbers, LIKE, NOT and fields inside arrays, with
// the answer whether the engine still checks the rows; and prepared
// statements whose ? markers are sent with the values of each execution
// (queries and UPDATEs, re-executed with new values), rows always the
// engine's.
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

// One database serves the whole suite. It stays null when no server is configured, and SetUp
// checks for that before a test body uses it. Tests that need other data add collections of their
// own (dkeys, tkeys, updated), so customers and orders stay as loaded whatever the order of the
// tests.
MDTest::ScratchDatabase* s_data = nullptr;

// The reference setting: the expected rows of the comparisons are read with it, so they do not
// depend on the filters under test.
const char* const OFF = "EnablePassdownOptimization=0;";
const char* const ON = "EnablePassdownOptimization=1;";
// With mixed types off the filter is the bare condition, such as {"_id":{"$oid":...}}, and the log
// says "taken". Under ON the same condition sits inside an "$or" and the log says "rechecked".
const char* const EXACT_TYPES = "EnablePassdownOptimization=1;EnableMixedTypeFilter=0;";

class PassdownFilters : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        s_data = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "pdff");
        Tolva::Testing::DataGenerator generator(11, 200);
        bson_error_t error;
        // The data goes in through the raw MongoDB client and not through ODBC, so loading it does
        // not depend on the driver. The generator's arguments are part of the tests: they expect
        // customers such as 4, 9 and 17 to exist once each.
        ASSERT_TRUE(Tolva::Testing::LoadDataset(s_data->RawClient(), s_data->Name(), generator,
                                                Tolva::Testing::LoadOptions(), &error))
            << error.message;
    }
    static void TearDownTestSuite()
    {
        // Deleting null does nothing, so this also holds for a run that never made the database.
        delete s_data;
        s_data = nullptr;
    }
    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }

    static std::string Keys(const std::string& in_keys, const ToolsTest::TempDir& in_logs)
    {
        // The log keys are appended as they are, so in_keys must end with a semicolon. A caller
        // gives each connection its own directory, and a search of the log then sees that
        // connection's statements alone.
        return in_keys + "LogLevel=DEBUG;LogPath=" + in_logs.Path() + ";";
    }

    // Every row of the query as text, sorted; an error as its diagnostics.
    static Rows SortedRows(const std::string& in_sql, const std::string& in_keys)
    {
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_data->Name(), "MD_DM_JAVA", in_keys);
        // A failure becomes a single row starting with "error". Callers test for that prefix,
        // because two runs failing with the same message would otherwise compare as equal.
        if (!SQL_SUCCEEDED(SQLExecDirect(statement.Handle(), MDDMTest::Text(in_sql), SQL_NTS)))
        {
            return {{"error: " + statement.Diagnostics()}};
        }
        return Sorted(statement);
    }

    // Reads the result the statement has open, so it must follow a successful execution. The
    // queries have no ORDER BY, and sorting makes two runs comparable. The order is that of text
    // ("17" before "4"), which is enough as both sides get it.
    static Rows Sorted(const MDDMTest::Statement& in_statement)
    {
        std::vector<SQLUSMALLINT> columns;
        // ODBC counts result columns from 1.
        for (SQLUSMALLINT i = 1; i <= in_statement.Columns().size(); ++i)
        {
            columns.push_back(i);
        }
        Rows rows = in_statement.Fetch(columns);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The _id of the customer with the number, as the driver reads it.
    static std::string CustomerId(int in_number)
    {
        // Read with pass-down off, so the id used to test the _id filter does not come from that
        // filter. No match, or more than one, gives an empty string.
        const Rows rows = SortedRows("SELECT _id FROM customers WHERE cust_no = " + std::to_string(in_number), OFF);
        return (1 == rows.size()) ? rows[0][0] : std::string();
    }
};

// A case runs m_sql with m_keys and looks for m_log in that run's log. The struct keeps pointers
// only, so text built at run time must live in a string that outlasts the array.
struct LogCase
{
    const char* m_keys;
    const char* m_sql;
    // What the log shows, without blanks.
    const char* m_log;
};

// Each query runs with pass-down off and then with the case's keys. Equal rows show that the
// filter changes no answer, and the log shows that it was really sent; neither proves the other.
TEST_F(PassdownFilters, EachColumnFamilyGetsItsFilterAndTheRowsStayTheEngines)
{
    const std::string id = CustomerId(3);
    // An ObjectId reads as 24 hexadecimal digits. Anything else means the lookup failed, and the
    // _id cases below would compare nothing useful.
    ASSERT_EQ(24u, id.size());
    const std::string byId = "SELECT cust_no FROM customers WHERE _id = '" + id + "'";
    const std::string byIdFilter = R"(Findfilteron'customers':{"_id":{"$oid":")" + id + R"("}})";
    // The count in a text pattern is 255 less the trimmed length: "Farah 1" has 7 characters,
    // hence {248}, and "work" has 4, hence {251}. NOT LIKE adds "$ne":null because SQL does not
    // select a NULL there. NOT (age IN (18, NULL)) can never be true, since comparing with NULL is
    // unknown, so its filter is the empty "$in". The patterns holding a parenthesis before a quote
    // need the ~ delimiter, or the raw string would end early.
    const LogCase cases[] = {
        // Text as the collation compares it: blanks and tabs after the end ignored.
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE name = 'Farah 1  '",
         // A value cut at the column size (255) equals it too when blanks fill the rest.
         R"~(Findfilteron'customers':{"name":{"$regularExpression":{"pattern":"^Farah1(?:[\\t]*\\z|[\\t]{248}.)","options":"s"}}})~"},
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE name = 'Farah 1'",
         "Filterpass-downofAEComparison:EQ:taken"},
        {ON, "SELECT cust_no FROM customers WHERE name = 'Farah 1'",
         "Filterpass-downofAEComparison:EQ:rechecked"},
        // A prefix is a range; other patterns anchored expressions.
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE name LIKE 'B%'",
         R"(Findfilteron'customers':{"name":{"$gte":"B","$lt":"C"}})"},
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE name LIKE '%7'",
         // Wider: a cell is the value cut at the column size.
         R"({"name":{"$regularExpression":{"pattern":"^.*7","options":"s"}}})"},
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE name NOT LIKE 'B%'",
         R"({"name":{"$not":{"$regularExpression":{"pattern":"^B","options":"s"}},"$ne":null}})"},
        // ObjectId text: a point lookup, the form an index serves.
        {EXACT_TYPES, byId.c_str(), byIdFilter.c_str()},
        {ON, byId.c_str(), R"({"$or":[{"_id":{"$oid":")"},
        // Whole milliseconds; a bit as a boolean; an exact number as decimal128.
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE created > {ts '2022-05-25 08:20:01.9555'}",
         R"({"created":{"$gt":{"$date":)"},
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE active = 1", R"({"active":true})"},
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE lifetime_value >= 500000",
         R"({"lifetime_value":{"$gte":{"$numberDecimal":"500000.00"}}})"},
        // NOT taken down to the predicates.
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE NOT (cust_no > 10 OR age < 30)",
         R"({"$and":[{"cust_no":{"$lte":10}},{"age":{"$gte":30}}]})"},
        {EXACT_TYPES, "SELECT cust_no FROM customers WHERE NOT (age IN (18, NULL))", R"({"age":{"$in":[]}})"},
        // Inside arrays: the path through the array; NULL with the array null filter.
        {EXACT_TYPES, "SELECT _id, kind FROM customers_phones WHERE kind = 'work'",
         R"~(Findfilteron'customers':{"phones.kind":{"$regularExpression":{"pattern":"^work(?:[\\t]*\\z|[\\t]{251}.)","options":"s"}}})~"},
        {EXACT_TYPES, "SELECT _id, qty FROM orders_items WHERE qty > 5", R"(Findfilteron'orders':{"items.qty":{"$gt":5}})"},
        {EXACT_TYPES, "SELECT _id, a FROM events_payload WHERE a IS NULL",
         R"({"$or":[{"payload.a":{"$eq":null}},{"payload":{"$not":{"$type":4}}},{"payload":{"$elemMatch":{"$not":{"$type":4}}}}]})"},
        // A WHERE taken whole leaves the grouping to the server.
        {EXACT_TYPES, "SELECT age, COUNT(*) FROM customers WHERE name LIKE 'B%' GROUP BY age",
         R"([{"$match":{"name":{"$gte":"B","$lt":"C"}}},{"$group":{"_id":"$age","a":{"$sum":1}}}])"},
    };
    for (const LogCase& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        const Rows expected = SortedRows(c.m_sql, OFF);
        // Only an error stops the case. An empty answer is allowed, as the IN list with NULL
        // rightly has one.
        ASSERT_FALSE(!expected.empty() && (0 == expected[0][0].rfind("error", 0))) << expected[0][0];
        ToolsTest::TempDir logs;
        EXPECT_EQ(expected, SortedRows(c.m_sql, Keys(c.m_keys, logs)));
        const std::string log = MDDMTest::AllLogText(logs.Path());
        // Used for the failure message only: it shows 600 characters from the first find filter,
        // else from the first aggregate, else from the start of the log.
        const size_t at = log.find("Findfilteron");
        EXPECT_NE(std::string::npos, log.find(c.m_log))
            << ((std::string::npos == at) ? log.substr(log.find("aggregate(") == std::string::npos ? 0 : log.find("aggregate("), 600)
                                          : log.substr(at, 600));
    }
}

// A table joined with its own array table is one read also under a WHERE
// the engine checks again, on ObjectId, integer and double keys; text keys,
// whose strings the collation may take as one key across documents, and
// outer joins stay with the engine.
TEST_F(PassdownFilters, AJoinWithItsArrayTableIsOneReadUnderAWhere)
{
    // Fractional and negative keys check that doubles pair exactly. The query with v <> 'b' gives
    // two rows, both for 1.5: 2.5 is filtered out, and -0.5 has an empty array, so an inner join
    // drops it.
    s_data->Insert("dkeys", {R"({"_id": 1.5, "v": "a", "items": [{"n": 1}, {"n": 2}]})",
                             R"({"_id": 2.5, "v": "b", "items": [{"n": 3}]})",
                             R"({"_id": -0.5, "v": "c", "items": []})"});
    // If the collation takes "a" and "a " as one key, the join pairs both documents with both
    // items and gives four rows. Reading each document with its own array would give two, which is
    // why this join must not become one read.
    s_data->Insert("tkeys", {R"({"_id": "a", "items": [{"n": 1}]})", R"({"_id": "a ", "items": [{"n": 2}]})"});
    // Looked for besides m_log, because the orders case names only its filter and would not show
    // by itself that the join was one read.
    const char* const JOINED = "Joinof";
    // A leading '!' means that the rest of the text must not be in the log.
    const LogCase cases[] = {
        {ON, "SELECT c.cust_no, p.kind FROM customers c JOIN customers_phones p ON c._id = p._id WHERE c.name LIKE 'B%'",
         "Joinof'customers'and'customers_phones'readfrom'customers'asonetable"},
        {ON,
         "SELECT o._id, i.qty FROM orders o JOIN orders_items i ON o._id = i._id WHERE o.status = 'paid' AND i.qty > 5",
         R"(Findfilteron'orders':{"$and":[{"$or":[{"status":)"},
        {ON, "SELECT d._id, d.v, i.n FROM dkeys d JOIN dkeys_items i ON d._id = i._id WHERE d.v <> 'b'",
         "Joinof'dkeys'and'dkeys_items'readfrom'dkeys'asonetable"},
        {ON, "SELECT t._id, i.n FROM tkeys t JOIN tkeys_items i ON t._id = i._id", "!Joinof"},
        {ON, "SELECT c.cust_no, p.kind FROM customers c LEFT JOIN customers_phones p ON c._id = p._id WHERE c.cust_no < 9",
         "!Joinof"},
    };
    for (const LogCase& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        const Rows expected = SortedRows(c.m_sql, OFF);
        // Here an empty answer fails as well: a join without rows would agree with any wrong way
        // of joining.
        ASSERT_FALSE(expected.empty() || (0 == expected[0][0].rfind("error", 0))) << expected[0][0];
        ToolsTest::TempDir logs;
        EXPECT_EQ(expected, SortedRows(c.m_sql, Keys(c.m_keys, logs)));
        const std::string log = MDDMTest::AllLogText(logs.Path());
        if ('!' == c.m_log[0])
        {
            EXPECT_EQ(std::string::npos, log.find(c.m_log + 1));
        }
        else
        {
            EXPECT_NE(std::string::npos, log.find(JOINED));
            EXPECT_NE(std::string::npos, log.find(c.m_log));
        }
    }
}

// Binds one CHAR parameter of in_size bytes, its buffer and length the caller's.
void BindText(SQLHSTMT in_statement, SQLUSMALLINT in_number, char* in_buffer, SQLLEN in_size, SQLLEN* in_length)
{
    // ODBC keeps the two pointers and reads them at SQLExecute, not here. The buffer and length
    // must therefore outlive the executions, and changing them is how a caller passes new values
    // without binding again.
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(in_statement, in_number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 64, 0,
                                            in_buffer, in_size, in_length));
}

TEST_F(PassdownFilters, APreparedStatementSendsTheValuesOfEachExecution)
{
    // Looked up on other connections before the log is opened, so the ids found in the log later
    // come from the parameters.
    const std::string ids[] = {CustomerId(4), CustomerId(9), CustomerId(17)};
    for (const char* keys : {EXACT_TYPES, ON})
    {
        SCOPED_TRACE(keys);
        ToolsTest::TempDir logs;
        // Declared after logs, so the statement is destroyed before the directory object is.
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_data->Name(), "MD_DM_JAVA", Keys(keys, logs));
        ASSERT_EQ(SQL_SUCCESS,
                  SQLPrepare(statement.Handle(), MDDMTest::Text("SELECT cust_no FROM customers WHERE _id = ?"), SQL_NTS));
        char buffer[64] = {0};
        SQLLEN length = SQL_NTS;
        BindText(statement.Handle(), 1, buffer, sizeof(buffer), &length);
        const char* numbers[] = {"4", "9", "17"};
        for (size_t i = 0; i < 3; ++i)
        {
            // Only the buffer changes between executions. A filter fixed at prepare time or at the
            // first execution would return customer 4 again for the second id.
            std::strcpy(buffer, ids[i].c_str());
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(statement.Handle()))) << statement.Diagnostics();
            EXPECT_EQ((Rows{{numbers[i]}}), Sorted(statement));
        }
        // NULL matches nothing, and a value no ObjectId reads as either.
        length = SQL_NULL_DATA;
        // The buffer still holds the id of customer 17, so a row here would mean that the NULL
        // indicator was ignored.
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(statement.Handle()))) << statement.Diagnostics();
        EXPECT_TRUE(Sorted(statement).empty());
        length = SQL_NTS;
        std::strcpy(buffer, "not an id");
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(statement.Handle()))) << statement.Diagnostics();
        EXPECT_TRUE(Sorted(statement).empty());
        const std::string log = MDDMTest::AllLogText(logs.Path());
        for (const std::string& id : ids)
        {
            // The id must appear in this form under both settings, either as the whole condition
            // or as one branch of the "$or".
            EXPECT_NE(std::string::npos, log.find(R"({"$oid":")" + id + "\"}")) << id;
        }
        // Only without mixed types is the id the whole filter, which the closing braces check.
        if (0 == std::strcmp(EXACT_TYPES, keys))
        {
            // The point lookup an index on _id serves.
            EXPECT_NE(std::string::npos, log.find(R"(Findfilteron'customers':{"_id":{"$oid":")" + ids[1] + "\"}}"));
        }
    }
}

TEST_F(PassdownFilters, ParametersOfEveryKindComeFromTheirExecution)
{
    // One prepared query with two sets of values. Each set needs as many values as the query has
    // markers, at most two, the size of the buffers below.
    struct Case
    {
        const char* m_sql;
        std::vector<std::string> m_first;
        std::vector<std::string> m_second;
        // In the log for the second values, without blanks.
        const char* m_log;
    };
    // The log is checked for the second values, so a filter kept from the first execution fails:
    // LIKE must show F to G, not B to C. The status text ends at the bar and leaves the blank
    // count after it unchecked.
    const Case cases[] = {
        {"SELECT cust_no FROM customers WHERE cust_no BETWEEN ? AND ?", {"3", "5"}, {"40", "42"},
         R"({"$and":[{"cust_no":{"$gte":40}},{"cust_no":{"$lte":42}}]})"},
        {"SELECT cust_no FROM customers WHERE name LIKE ?", {"B%"}, {"F%"}, R"({"name":{"$gte":"F","$lt":"G"}})"},
        {"SELECT _id FROM orders WHERE status IN (?, ?) AND _id < 30", {"paid", "new"}, {"shipped", "x"},
         R"({"status":{"$in":[{"$regularExpression":{"pattern":"^shipped(?:[\\t]*\\z|)"},
        {"SELECT cust_no FROM customers WHERE created > ?", {"2022-01-01 00:00:00"}, {"2023-01-01 00:00:00"},
         R"({"created":{"$gt":{"$date":"2023-01-01T00:00:00Z"}}})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        ToolsTest::TempDir logs;
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_data->Name(), "MD_DM_JAVA", Keys(EXACT_TYPES, logs));
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(statement.Handle(), MDDMTest::Text(c.m_sql), SQL_NTS));
        char buffers[2][64] = {{0}};
        SQLLEN lengths[2] = {SQL_NTS, SQL_NTS};
        for (SQLUSMALLINT i = 0; i < c.m_first.size(); ++i)
        {
            // Numbers and timestamps are bound as text too. The log must still show 40 as a number
            // and the timestamp as a date, so the value has to take the type of its column.
            // Markers count from 1.
            BindText(statement.Handle(), i + 1, buffers[i], sizeof(buffers[i]), &lengths[i]);
        }
        for (const std::vector<std::string>* values : {&c.m_first, &c.m_second})
        {
            // The same query with its values written in, run with pass-down off, gives the
            // expected rows. The leftmost marker is replaced each time, so "BETWEEN ? AND ?" with
            // 40 and 42 becomes "BETWEEN 40 AND 42".
            std::string literal = c.m_sql;
            for (size_t i = 0; i < values->size(); ++i)
            {
                std::strcpy(buffers[i], (*values)[i].c_str());
                // Digits alone go in bare, a value with a colon becomes a {ts '...'} literal, and
                // the rest is quoted: 40, {ts '2023-01-01 00:00:00'}, 'shipped'.
                const bool isNumber = std::string::npos == (*values)[i].find_first_not_of("0123456789");
                const bool isStamp = std::string::npos != (*values)[i].find(':');
                literal.replace(literal.find('?'), 1,
                                isNumber ? (*values)[i]
                                         : (isStamp ? "{ts '" + (*values)[i] + "'}" : "'" + (*values)[i] + "'"));
            }
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(statement.Handle()))) << statement.Diagnostics();
            EXPECT_EQ(SortedRows(literal, OFF), Sorted(statement)) << literal;
        }
        EXPECT_NE(std::string::npos, MDDMTest::AllLogText(logs.Path()).find(c.m_log));
    }
}

TEST_F(PassdownFilters, AParameterArrayGivesEachSetTheRowsOfItsValue)
{
    for (const char* keys : {EXACT_TYPES, ON})
    {
        SCOPED_TRACE(keys);
        ToolsTest::TempDir logs;
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_data->Name(), "MD_DM_JAVA", Keys(keys, logs));
        SQLHSTMT stmt = statement.Handle();
        SQLINTEGER values[3] = {4, 9, 17};
        SQLLEN indicators[3] = {0, 0, 0};
        // The attribute is an integer passed in the pointer argument itself, not the address of
        // one.
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
        // The addresses are those of the first elements; set n reads element n of both arrays. An
        // indicator of 0 only says that the integer is not NULL.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, values, 0,
                                                indicators));
        ASSERT_EQ(SQL_SUCCESS,
                  SQLPrepare(stmt, MDDMTest::Text("SELECT cust_no FROM customers WHERE cust_no = ?"), SQL_NTS));
        // The second round repeats the execution on the same handle, to show that the first leaves
        // nothing behind that changes the answer.
        for (int execution = 0; execution < 2; ++execution)
        {
            SCOPED_TRACE(execution);
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(stmt))) << statement.Diagnostics();
            // One result set a set, in the order of the sets.
            Rows sets;
            // SQLExecute leaves the first result set open, so it is read before SQLMoreResults
            // moves to the next. The rows are not sorted, because their order shows which set they
            // belong to.
            do
            {
                SQLINTEGER number = 0;
                SQLLEN indicator = 0;
                while (SQL_SUCCEEDED(SQLFetch(stmt)))
                {
                    EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &number, 0, &indicator));
                    sets.push_back({std::to_string(number)});
                }
            } while (SQL_SUCCESS == SQLMoreResults(stmt));
            EXPECT_EQ((Rows{{"4"}, {"9"}, {"17"}}), sets);
            // Closes the cursor so that the statement can execute again; the prepared text and the
            // bound arrays stay.
            EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_CLOSE));
        }
        // The sets' values are read as each set runs, or not sent at all.
        const std::string log = MDDMTest::AllLogText(logs.Path());
        // A filter holding only the last value, 17, would leave the sets of 4 and 9 without rows.
        EXPECT_EQ(std::string::npos, log.find(R"({"cust_no":17})"));
    }
}

TEST_F(PassdownFilters, AnUpdateByKeyFindsItsRowsByTheKeyAtEachExecution)
{
    // A copy to change.
    mongoc_client_t* client = s_data->RawClient();
    mongoc_collection_t* source = mongoc_client_get_collection(client, s_data->Name().c_str(), "customers");
    bson_t pipeline = BSON_INITIALIZER;
    bson_t stages;
    bson_t out;
    // Builds {"pipeline":[{"$out":"updated"}]}, which makes the server write the copy itself. The
    // inner document must be ended before the array, and the array before the pipeline is used.
    BSON_APPEND_ARRAY_BEGIN(&pipeline, "pipeline", &stages);
    BSON_APPEND_DOCUMENT_BEGIN(&stages, "0", &out);
    BSON_APPEND_UTF8(&out, "$out", "updated");
    bson_append_document_end(&stages, &out);
    bson_append_array_end(&pipeline, &stages);
    mongoc_cursor_t* cursor = mongoc_collection_aggregate(source, MONGOC_QUERY_NONE, &pipeline, nullptr, nullptr);
    const bson_t* document = nullptr;
    // The aggregation is sent on the first call of mongoc_cursor_next, so the loop is needed
    // although "$out" returns no documents; without it there would be no copy.
    while (mongoc_cursor_next(cursor, &document))
    {
    }
    mongoc_cursor_destroy(cursor);
    bson_destroy(&pipeline);
    // The collection handle is this test's to release; the client belongs to s_data and is left
    // alone.
    mongoc_collection_destroy(source);

    ToolsTest::TempDir logs;
    MDDMTest::Statement statement(SQL_OV_ODBC3, s_data->Name(), "MD_DM_JAVA", Keys(EXACT_TYPES, logs));
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(statement.Handle(),
                                      MDDMTest::Text("UPDATE updated SET age = 99 WHERE cust_no = ?"), SQL_NTS));
    SQLINTEGER number = 0;
    // The address of number is bound once, and each execution reads what it holds then. The null
    // indicator pointer means that the value is never NULL.
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                            &number, 0, nullptr));
    for (SQLINTEGER value : {5, 6, 7})
    {
        number = value;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(statement.Handle()))) << statement.Diagnostics();
        SQLLEN rows = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLRowCount(statement.Handle(), &rows));
        EXPECT_EQ(1, rows) << value;
    }
    // Exactly these three rows may have age 99, so the check also fails if an execution changed
    // other rows. It relies on no loaded customer having that age.
    EXPECT_EQ((Rows{{"5"}, {"6"}, {"7"}}), SortedRows("SELECT cust_no FROM updated WHERE age = 99", OFF));
    const std::string log = MDDMTest::AllLogText(logs.Path());
    // The first and the last value are looked for, which shows that the filter follows the
    // executions. The closing brace makes the key the whole filter and keeps 5 from matching 50.
    for (const char* filter : {R"(Findfilteron'updated':{"cust_no":5})", R"(Findfilteron'updated':{"cust_no":7})"})
    {
        EXPECT_NE(std::string::npos, log.find(filter)) << filter;
    }
}

} // namespace
