// Queries through unixODBC with the real driver against the java test
// server: rows with bound columns (row-wise and column-wise, one row and a
// hundred at a time) and with SQLGetData, the rows of an array's virtual
// table with their parent's key, a parameter array giving one result set per
// set, the result columns' descriptions, the errors of unknown names, and
// the generator's collections read whole.
#include "md_dm_support.h"

#include "testing/datagen/DataGenerator.h"
#include "testing/datagen/DatasetLoader.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using MDDMTest::DM_NULL;
using MDDMTest::Rows;
using MDDMTest::Text;

// a from 1 to 6, b 'x' or 'y', c a double, d missing from the last two,
// items an array of documents.
const char* const QD_DOCUMENTS[] = {
    R"({"_id": 1, "a": 1, "b": "x", "c": 0.5, "d": "one", "items": [{"q": 10}, {"q": 11}]})",
    R"({"_id": 2, "a": 2, "b": "x", "c": 1.5, "d": "two", "items": [{"q": 20}]})",
    R"({"_id": 3, "a": 3, "b": "y", "c": 2.5, "d": "three", "items": []})",
    R"({"_id": 4, "a": 4, "b": "x", "c": 3.5, "d": "four", "items": [{"q": 40}, {"q": 41}, {"q": 42}]})",
    R"({"_id": 5, "a": 5, "b": "y", "c": 4.5})",
    R"({"_id": 6, "a": 6, "b": "x", "c": 5.5})",
};

// Holds the databases the suite's tests share, outside the fixture so that the fixture's static
// functions and the test bodies reach them alike. Both pointers are null until SetUpTestSuite
// fills them. The suite owns them, and TearDownTestSuite deletes them after the last test.
class QDScratch
{
public:
    static MDTest::ScratchDatabase* s_database;
    static MDTest::ScratchDatabase* s_generated;
};

MDTest::ScratchDatabase* QDScratch::s_database = nullptr;
MDTest::ScratchDatabase* QDScratch::s_generated = nullptr;

// Used twice: to load the generated database, and in TheGeneratorsCollectionsReadWhole to make the
// same documents again as the expected data. Both generators must be built with the same two
// arguments, or the counts would no longer match what the server holds.
const int64_t QD_GENERATED_SCALE = 60;

class QueriesThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // With no server named, both pointers stay null. SetUp therefore looks at the same
        // variable before each test body, as Db() dereferences s_database without a check.
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        QDScratch::s_database = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "qdm");
        QDScratch::s_database->Insert("coll", {std::begin(QD_DOCUMENTS), std::end(QD_DOCUMENTS)});
        QDScratch::s_generated = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "qdmgen");
        Tolva::Testing::DataGenerator generator(1, QD_GENERATED_SCALE);
        bson_error_t error;
        // The message is streamed only when the assertion fails, so error is read only after a
        // failed load. A failure here returns with s_generated already set, and the teardown still
        // deletes it.
        ASSERT_TRUE(Tolva::Testing::LoadDataset(QDScratch::s_generated->RawClient(), QDScratch::s_generated->Name(),
                                                generator, Tolva::Testing::LoadOptions(), &error))
            << error.message;
    }
    static void TearDownTestSuite()
    {
        // Deleting null does nothing, so this also holds when the setup returned before creating
        // either database.
        delete QDScratch::s_database;
        QDScratch::s_database = nullptr;
        delete QDScratch::s_generated;
        QDScratch::s_generated = nullptr;
    }

    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }

    static std::string Db() { return QDScratch::s_database->Name(); }
};

// Accepts SQL_SUCCESS_WITH_INFO as well as SQL_SUCCESS. The ASSERT leaves only this helper: after
// a failure the calling test goes on to its next line, with the failure already recorded.
void ExecDirect(const MDDMTest::Statement& in_statement, const std::string& in_sql)
{
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(in_statement.Handle(), Text(in_sql), SQL_NTS)))
        << in_sql << "\n" << in_statement.Diagnostics();
}

// For attributes with an integer value ODBC takes the number itself in the pointer argument, hence
// the cast. Attributes that take an address, such as SQL_ATTR_ROWS_FETCHED_PTR, are set with
// SQLSetStmtAttr directly.
void SetAttribute(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLULEN in_value)
{
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(in_stmt, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0));
}

// The rows of SELECT a, b ... fetched with bound columns: row-wise into an
// array of structures or column-wise into two arrays, in_rowset rows a fetch.
Rows FetchBound(const MDDMTest::Statement& in_statement, const std::string& in_sql, SQLULEN in_rowset, bool in_rowWise)
{
    // One row of the row-wise layout. Its size is given to the driver as the step between rows, so
    // the value and the indicator of row i both lie i * sizeof(RowBuffer) bytes after those of row
    // 0.
    struct RowBuffer
    {
        SQLINTEGER m_a;
        SQLLEN m_aIndicator;
        char m_b[16];
        SQLLEN m_bIndicator;
    };
    SQLHSTMT stmt = in_statement.Handle();
    // Buffers for both layouts are made, though only one set is bound in a call. in_rowset must be
    // at least 1, because the row-wise binding takes the addresses of rows[0].
    std::vector<RowBuffer> rows(in_rowset);
    std::vector<SQLINTEGER> aColumn(in_rowset);
    std::vector<SQLLEN> aIndicators(in_rowset);
    // One block of 16 bytes for each row: the text of row i starts at i * 16, so row 2 starts at
    // byte 32. The 16 here, in the SQLBindCol call and in the read below must stay equal.
    std::vector<char> bColumn(in_rowset * 16);
    std::vector<SQLLEN> bIndicators(in_rowset);
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> statuses(in_rowset);
    SetAttribute(stmt, SQL_ATTR_ROW_ARRAY_SIZE, in_rowset);
    SetAttribute(stmt, SQL_ATTR_ROW_BIND_TYPE, in_rowWise ? sizeof(RowBuffer) : SQL_BIND_BY_COLUMN);
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0));
    if (in_rowWise)
    {
        // Only the first row's addresses are bound; the driver reaches the others by the row size
        // set above.
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, &rows[0].m_a, 0, &rows[0].m_aIndicator));
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 2, SQL_C_CHAR, rows[0].m_b, sizeof(rows[0].m_b), &rows[0].m_bIndicator));
    }
    else
    {
        // By column, the driver steps through each array by the element's size: that of SQLINTEGER
        // for the numbers, whose buffer length of 0 is ignored, and the given 16 bytes for the
        // text.
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 1, SQL_C_SLONG, aColumn.data(), 0, aIndicators.data()));
        EXPECT_EQ(SQL_SUCCESS, SQLBindCol(stmt, 2, SQL_C_CHAR, bColumn.data(), 16, bIndicators.data()));
    }
    Rows result;
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, Text(in_sql), SQL_NTS)))
    {
        ADD_FAILURE() << in_sql << "\n" << in_statement.Diagnostics();
        return result;
    }
    SQLRETURN rc = SQL_SUCCESS;
    // Three matching rows take three fetches at a rowset of 1, and a single fetch with fetched at
    // 3 for a rowset of 100. In both cases one more fetch returns SQL_NO_DATA and ends the loop.
    while (SQL_SUCCEEDED(rc = SQLFetch(stmt)))
    {
        EXPECT_LE(fetched, in_rowset);
        // Only the first fetched entries belong to this block. The last block may be partly
        // filled, and what lies beyond it is not a row of the result.
        for (SQLULEN i = 0; i < fetched; ++i)
        {
            EXPECT_EQ(SQL_ROW_SUCCESS, statuses[i]);
            const SQLLEN aIndicator = in_rowWise ? rows[i].m_aIndicator : aIndicators[i];
            const SQLLEN bIndicator = in_rowWise ? rows[i].m_bIndicator : bIndicators[i];
            const SQLINTEGER a = in_rowWise ? rows[i].m_a : aColumn[i];
            const char* b = in_rowWise ? rows[i].m_b : &bColumn[i * 16];
            // The indicator decides before the value is used: for a NULL the driver need not write
            // the data buffer, which may still hold the text or number of an earlier block.
            result.push_back({(SQL_NULL_DATA == aIndicator) ? DM_NULL : std::to_string(a),
                              (SQL_NULL_DATA == bIndicator) ? DM_NULL : std::string(b)});
        }
    }
    EXPECT_EQ(SQL_NO_DATA, rc) << in_statement.Diagnostics();
    // The caller runs this statement again with the other layout and then with SQLGetData, so all
    // that was set here is undone. SQL_CLOSE ends the cursor but keeps the bindings; SQL_UNBIND
    // drops those, and the null pointers below drop the count and the statuses. All of them point
    // into locals that end with this call.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_CLOSE));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_UNBIND));
    SetAttribute(stmt, SQL_ATTR_ROW_ARRAY_SIZE, 1);
    SetAttribute(stmt, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN);
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0));
    return result;
}

// The queries compared through this have no ORDER BY, so the order of their rows is not fixed. The
// rows sort as text, column by column, where "10" comes before "2"; expected lists must be written
// in that order.
Rows Sorted(Rows in_rows)
{
    std::sort(in_rows.begin(), in_rows.end());
    return in_rows;
}

// a > 1 drops document 1 and b = 'x' drops 3 and 5, which leaves 2, 4 and 6. One statement serves
// all four bound layouts and then the plain read, so a binding left behind by FetchBound would
// disturb a later pass.
TEST_F(QueriesThroughTheDriverManager, AFilterOfTwoConjunctsWithBoundColumnsAndWithSQLGetData)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    const std::string sql = "SELECT a, b FROM coll WHERE a > 1 AND b = 'x'";
    const Rows expected{{"2", "x"}, {"4", "x"}, {"6", "x"}};
    for (SQLULEN rowset : {SQLULEN(1), SQLULEN(100)})
    {
        for (bool rowWise : {true, false})
        {
            SCOPED_TRACE(std::to_string(rowset) + (rowWise ? " row-wise" : " column-wise"));
            EXPECT_EQ(expected, Sorted(FetchBound(statement, sql, rowset, rowWise)));
        }
    }
    ExecDirect(statement, sql);
    EXPECT_EQ(expected, Sorted(statement.Fetch({1, 2})));
}

// An empty text, grouped, has no buffer behind it: SQLGetData still writes
// the empty string (and UBSan sees no null pointer handed to memcpy).
TEST_F(QueriesThroughTheDriverManager, AnEmptyTextReadsWithSQLGetData)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    ExecDirect(statement, "SELECT '' AS c, a FROM coll GROUP BY a");
    const Rows rows = statement.Fetch({1, 2});
    // The six documents have six different values of a, so the grouping keeps six rows.
    ASSERT_EQ(6u, rows.size());
    for (const std::vector<std::string>& row : rows)
    {
        EXPECT_EQ("", row[0]);
    }
}

TEST_F(QueriesThroughTheDriverManager, EveryColumnOfEveryRowAndTheirDescriptions)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    ExecDirect(statement, "SELECT * FROM coll");
    const std::vector<MDDMTest::ResultColumn> columns = statement.Columns();
    std::vector<std::string> names;
    std::map<std::string, SQLUSMALLINT> numbers;
    // Columns are found by name, so the test does not depend on the order in which SELECT * gives
    // them. ODBC numbers columns from 1 and the vector from 0, hence the + 1 here and the - 1 in
    // the lookups below.
    for (size_t i = 0; i < columns.size(); ++i)
    {
        names.push_back(columns[i].m_name);
        numbers[columns[i].m_name] = static_cast<SQLUSMALLINT>(i + 1);
    }
    for (const char* name : {"_id", "a", "b", "c", "d"})
    {
        // Must come before the lookups: operator[] on a missing name would insert 0, and 0 - 1
        // would index outside the vector.
        ASSERT_TRUE(numbers.count(name)) << name;
    }
    EXPECT_EQ(SQL_INTEGER, columns[numbers["a"] - 1].m_type);
    EXPECT_EQ(SQL_DOUBLE, columns[numbers["c"] - 1].m_type);
    EXPECT_EQ(SQL_WVARCHAR, columns[numbers["b"] - 1].m_type);

    // The attributes agree with the description.
    SQLLEN type = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLColAttribute(statement.Handle(), numbers["c"], SQL_DESC_TYPE, nullptr, 0, nullptr, &type));
    EXPECT_EQ(SQL_DOUBLE, type);
    // Starts at a value that is none of the ODBC answers, so a call that writes nothing cannot
    // pass for SQL_NULLABLE. Numeric attributes come back through the last argument, character
    // ones such as the label through the buffer.
    SQLLEN nullable = -1;
    EXPECT_EQ(SQL_SUCCESS,
              SQLColAttribute(statement.Handle(), numbers["d"], SQL_DESC_NULLABLE, nullptr, 0, nullptr, &nullable));
    EXPECT_EQ(SQL_NULLABLE, nullable);
    char label[64] = {0};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS,
              SQLColAttribute(statement.Handle(), numbers["b"], SQL_DESC_LABEL, label, sizeof(label), &length, nullptr));
    EXPECT_EQ("b", std::string(label));

    // The columns are asked for as a, b, c, d wherever they stand in the result, so a leads each
    // row and decides the sort. Documents 5 and 6 have no d and read as NULL there.
    const Rows rows = Sorted(statement.Fetch({numbers["a"], numbers["b"], numbers["c"], numbers["d"]}));
    const Rows expected{{"1", "x", "0.5", "one"}, {"2", "x", "1.5", "two"},    {"3", "y", "2.5", "three"},
                        {"4", "x", "3.5", "four"}, {"5", "y", "4.5", DM_NULL}, {"6", "x", "5.5", DM_NULL}};
    EXPECT_EQ(expected, rows);

    // An expression's column is described by its alias and its type.
    ExecDirect(statement, "SELECT 'x' AS tag, a FROM coll WHERE a = 1");
    const std::vector<MDDMTest::ResultColumn> expressions = statement.Columns();
    ASSERT_EQ(2u, expressions.size());
    EXPECT_EQ("tag", expressions[0].m_name);
    // Any of the four character types will do for a literal; its size is fixed at 1, the length of
    // 'x'.
    EXPECT_TRUE((SQL_VARCHAR == expressions[0].m_type) || (SQL_WVARCHAR == expressions[0].m_type) ||
                (SQL_CHAR == expressions[0].m_type) || (SQL_WCHAR == expressions[0].m_type))
        << expressions[0].m_type;
    EXPECT_EQ(1u, expressions[0].m_size);
    EXPECT_EQ((Rows{{"x", "1"}}), statement.Fetch({1, 2}));
}

TEST_F(QueriesThroughTheDriverManager, AnArraysRowsCarryTheirParentsKey)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    // One row for each array element: two from document 1, one from 2 and three from 4. The empty
    // array of document 3 and the missing ones of 5 and 6 give none.
    ExecDirect(statement, "SELECT _id, q FROM coll_items");
    EXPECT_EQ((Rows{{"1", "10"}, {"1", "11"}, {"2", "20"}, {"4", "40"}, {"4", "41"}, {"4", "42"}}),
              Sorted(statement.Fetch({1, 2})));
    // Combines a column of the element with the parent's key: q > 15 drops 10 and 11, and _id = 4
    // drops 20.
    ExecDirect(statement, "SELECT _id, q FROM coll_items WHERE q > 15 AND _id = 4");
    EXPECT_EQ((Rows{{"4", "40"}, {"4", "41"}, {"4", "42"}}), Sorted(statement.Fetch({1, 2})));
}

TEST_F(QueriesThroughTheDriverManager, AParameterArrayGivesOneResultSetPerSet)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    SQLHSTMT stmt = statement.Handle();
    SQLINTEGER values[3] = {2, 5, 6};
    SQLLEN indicators[3] = {0, 0, 0};
    SQLUSMALLINT statuses[3] = {0, 0, 0};
    SQLULEN processed = 0;
    // Makes each SQLExecute run the statement for three parameter sets, taken from values[0] to
    // values[2]. The arrays are bound by address, so they must outlive both executions.
    SetAttribute(stmt, SQL_ATTR_PARAMSET_SIZE, 3);
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, statuses, 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0));
    ASSERT_EQ(SQL_SUCCESS,
              SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, values, 0, indicators));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLPrepare(stmt, Text("SELECT a, b FROM coll WHERE a = ?"), SQL_NTS)))
        << statement.Diagnostics();
    // The second pass executes again without a new prepare or binding, which works only once the
    // first pass has read its results to the end.
    for (int execution = 0; execution < 2; ++execution)
    {
        SCOPED_TRACE(execution);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(stmt))) << statement.Diagnostics();
        EXPECT_EQ(3u, processed);
        Rows sets;
        SQLRETURN more = SQL_SUCCESS;
        // The first result set is already open after SQLExecute, so its rows are read before
        // SQLMoreResults is asked for the next. After the third set that call returns SQL_NO_DATA,
        // which leaves the handle free to execute again.
        do
        {
            SQLRETURN rc = SQL_SUCCESS;
            while (SQL_SUCCEEDED(rc = SQLFetch(stmt)))
            {
                SQLINTEGER a = 0;
                char b[8] = {0};
                SQLLEN indicator = 0;
                EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 1, SQL_C_SLONG, &a, 0, &indicator));
                EXPECT_EQ(SQL_SUCCESS, SQLGetData(stmt, 2, SQL_C_CHAR, b, sizeof(b), &indicator));
                sets.push_back({std::to_string(a), b});
            }
            EXPECT_EQ(SQL_NO_DATA, rc) << statement.Diagnostics();
        } while (SQL_SUCCESS == (more = SQLMoreResults(stmt)));
        EXPECT_EQ(SQL_NO_DATA, more) << statement.Diagnostics();
        // One set a result set, in the order of the sets.
        EXPECT_EQ((Rows{{"2", "x"}, {"5", "y"}, {"6", "x"}}), sets);
        // The statuses are looked at only after the last result set has been read, when all three
        // sets have run.
        for (SQLUSMALLINT status : statuses)
        {
            EXPECT_EQ(SQL_PARAM_SUCCESS, status);
        }
    }
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(stmt, SQL_CLOSE));
}

TEST_F(QueriesThroughTheDriverManager, UnknownTablesAndColumnsAreTheirSQLStates)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    const struct
    {
        const char* m_sql;
        const char* m_state;
    } cases[] = {
        {"SELECT a FROM missing_table", "42S02"},
        {"SELECT nope FROM coll", "42S22"},
        {"SELECT a FROM coll WHERE nope = 1", "42S22"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SQL_ERROR, SQLExecDirect(statement.Handle(), Text(c.m_sql), SQL_NTS)) << c.m_sql;
        // Read before the handle is used again, since the next ODBC call on it clears its
        // diagnostic records.
        const std::vector<MDDMTest::DiagRecord> records = MDDMTest::DiagRecords(SQL_HANDLE_STMT, statement.Handle());
        ASSERT_FALSE(records.empty()) << c.m_sql;
        EXPECT_EQ(c.m_state, records[0].m_state) << c.m_sql << ": " << records[0].m_message;
    }
}

TEST_F(QueriesThroughTheDriverManager, TheGeneratorsCollectionsReadWhole)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, QDScratch::s_generated->Name(), "MD_DM_JAVA");
    ASSERT_TRUE(statement.IsConnected());
    // Makes the loaded documents again on the client, so the expected counts come from the
    // generator and not from a second query.
    Tolva::Testing::DataGenerator generator(1, QD_GENERATED_SCALE);
    ExecDirect(statement, "SELECT * FROM orders");
    EXPECT_EQ(static_cast<size_t>(generator.Count("orders")), statement.Fetch({1}).size());

    // Every order's items: as many rows as the documents hold, each with
    // its order's key.
    std::map<std::string, size_t> items;
    for (int64_t i = 0; i < generator.Count("orders"); ++i)
    {
        bson_t document;
        bson_init(&document);
        generator.Make("orders", i, &document);
        bson_iter_t iter;
        bson_iter_t id;
        ASSERT_TRUE(bson_iter_init_find(&id, &document, "_id"));
        size_t count = 0;
        // An order whose items are missing or not an array counts as having none.
        if (bson_iter_init_find(&iter, &document, "items") && BSON_ITER_HOLDS_ARRAY(&iter))
        {
            bson_iter_t element;
            bson_iter_recurse(&iter, &element);
            // The iterator stands before the first element after the recursion, so each step
            // counts one element and an empty array counts none.
            while (bson_iter_next(&element))
            {
                ++count;
            }
        }
        // An order without items has no row in the virtual table. An entry of 0 here would have no
        // partner in the map read back, and the comparison would fail.
        if (0 != count)
        {
            // The key is kept as text because Fetch returns the _id column as text.
            items[std::to_string(bson_iter_as_int64(&id))] = count;
        }
        bson_destroy(&document);
    }
    ExecDirect(statement, "SELECT _id, orders_items_dim1_idx FROM orders_items");
    std::map<std::string, size_t> read;
    for (const std::vector<std::string>& row : statement.Fetch({1, 2}))
    {
        ++read[row[0]];
    }
    // Comparing whole maps catches a lost order, an extra one and a row under the wrong parent,
    // which a total of the rows could miss.
    EXPECT_EQ(items, read);
}

} // namespace
