// How each BSON type, and each mix of types across documents, shows in the
// catalog through unixODBC with the real driver: a scratch database whose
// fields hold one type each (or a mix), and the SQLColumns row expected of
// every column, the virtual tables of arrays in SQLTables, SQLGetTypeInfo
// agreeing with SQLColumns, and column-name patterns with and without
// SQL_ATTR_METADATA_ID.
#include "md_dm_support.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using MDDMTest::DM_NULL;
using MDDMTest::Text;

// One collection of a single type per field, one of types that differ from
// one document to the next.
const char* const TM_ONE_TYPE[] = {
    R"({"_id": {"$oid": "5f0000000000000000000001"}, "dbl": 1.5, "str": "a", "doc": {"inner": "x", "num": 1},
        "ints": [1, 2], "docs": [{"n": 1, "s": "a"}], "bin": {"$binary": {"base64": "AAE=", "subType": "00"}},
        "uuid": {"$binary": {"base64": "AAAAAAAAAAAAAAAAAAAAAA==", "subType": "04"}},
        "oid": {"$oid": "5f0000000000000000000011"}, "flag": true, "when": {"$date": "2020-01-02T03:04:05Z"},
        "nothing": null, "re": {"$regularExpression": {"pattern": "^a", "options": "i"}}, "i32": 7,
        "ts": {"$timestamp": {"t": 1, "i": 2}}, "i64": {"$numberLong": "9000000000"}})",
    R"({"_id": {"$oid": "5f0000000000000000000002"}, "dbl": 2.25, "str": "b", "doc": {"inner": "y", "num": 2},
        "ints": [3], "docs": [{"n": 2, "s": "b"}, {"n": 3, "s": "c"}],
        "bin": {"$binary": {"base64": "AgM=", "subType": "00"}},
        "uuid": {"$binary": {"base64": "AQEBAQEBAQEBAQEBAQEBAQ==", "subType": "04"}},
        "oid": {"$oid": "5f0000000000000000000012"}, "flag": false, "when": {"$date": "2021-01-02T03:04:05Z"},
        "nothing": null, "re": {"$regularExpression": {"pattern": "b$", "options": ""}}, "i32": -8,
        "ts": {"$timestamp": {"t": 3, "i": 4}}, "i64": {"$numberLong": "-9000000000"}})",
};

const char* const TM_MIXED[] = {
    R"({"_id": 1, "i32i64": 1, "i32dbl": 1, "intstr": 1, "strnull": "a", "strmissing": "a",
        "datestr": {"$date": "2020-01-02T03:04:05Z"}, "docstr": {"k": 1}, "boolint": true,
        "binuuid": {"$binary": {"base64": "AAE=", "subType": "00"}}})",
    R"({"_id": 2, "i32i64": {"$numberLong": "2"}, "i32dbl": 2.5, "intstr": "two", "strnull": null,
        "datestr": "later", "docstr": "plain", "boolint": 2,
        "binuuid": {"$binary": {"base64": "AAAAAAAAAAAAAAAAAAAAAA==", "subType": "04"}}})",
};

// Arrays of the same name in two sub-documents, an
// array's documents with their own "_id", an array only ever empty, and a
// name beginning with "*".
const char* const TM_NESTED = R"({"_id": 1, "a": {"v": [1]}, "b": {"v": ["x"]}, "*k": 1,
    "items": [{"_id": 1, "q": 2}], "empty": [], "deep": {"x": {"y": true}}})";

// Types a server may refuse; each in its own collection, listed only when
// the server stored it.
const struct
{
    const char* m_collection;
    const char* m_document;
} TM_RARE[] = {
    {"rare_dec", R"({"_id": 1, "d": {"$numberDecimal": "12.5"}})"},
    {"rare_dec", R"({"_id": 2, "d": {"$numberDecimal": "1234.75"}})"},
    {"rare_min", R"({"_id": 1, "m": {"$minKey": 1}})"},
    {"rare_max", R"({"_id": 1, "m": {"$maxKey": 1}})"},
};

class TMScratch
{
public:
    static MDTest::ScratchDatabase* s_database;
    static std::set<std::string> s_refused;
};

MDTest::ScratchDatabase* TMScratch::s_database = nullptr;
std::set<std::string> TMScratch::s_refused;

class TypeMatrixThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_PLAIN").empty())
        {
            return;
        }
        TMScratch::s_database = new MDTest::ScratchDatabase(MDTest::FERRETDB, "tmdm");
        TMScratch::s_database->Insert("kinds", {std::begin(TM_ONE_TYPE), std::end(TM_ONE_TYPE)});
        TMScratch::s_database->Insert("mixes", {std::begin(TM_MIXED), std::end(TM_MIXED)});
        TMScratch::s_database->Insert("nests", {TM_NESTED});
        for (const auto& rare : TM_RARE)
        {
            if (!TMScratch::s_database->TryInsert(rare.m_collection, rare.m_document).empty())
            {
                TMScratch::s_refused.insert(rare.m_collection);
            }
        }
    }
    static void TearDownTestSuite()
    {
        delete TMScratch::s_database;
        TMScratch::s_database = nullptr;
    }

    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_PLAIN").empty(), "no test servers: run through with_servers.sh");
    }

    static std::string Db() { return TMScratch::s_database->Name(); }
};

// SQLColumns' columns read: TABLE_CAT, TABLE_NAME, COLUMN_NAME, DATA_TYPE,
// TYPE_NAME, COLUMN_SIZE, BUFFER_LENGTH, DECIMAL_DIGITS, NUM_PREC_RADIX,
// NULLABLE, SQL_DATA_TYPE, SQL_DATETIME_SUB, CHAR_OCTET_LENGTH,
// ORDINAL_POSITION, IS_NULLABLE, SOURCE_NAME.
const std::vector<SQLUSMALLINT> TM_COLUMNS = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 20};

// What a column's SQL type fixes in its row: DATA_TYPE, TYPE_NAME,
// COLUMN_SIZE, BUFFER_LENGTH, DECIMAL_DIGITS, NUM_PREC_RADIX, SQL_DATA_TYPE,
// SQL_DATETIME_SUB, CHAR_OCTET_LENGTH.
typedef std::vector<std::string> TMShape;

const std::map<std::string, TMShape>& TMShapes()
{
    static const std::map<std::string, TMShape> shapes = {
        // Wide text reaches the application as UTF-16 (two bytes a unit);
        // CHAR_OCTET_LENGTH allows four bytes a character.
        {"text", {"-9", "WVARCHAR", "255", "510", DM_NULL, DM_NULL, "-9", DM_NULL, "1020"}},
        {"uuid text", {"-9", "WVARCHAR", "36", "72", DM_NULL, DM_NULL, "-9", DM_NULL, "144"}},
        {"double", {"8", "DOUBLE", "53", "8", DM_NULL, "2", "8", DM_NULL, DM_NULL}},
        {"integer", {"4", "INTEGER", "10", "4", "0", "10", "4", DM_NULL, DM_NULL}},
        // The type's defaults give BIGINT the octet length of its text form
        // (20), which is never short of the 8 bytes of an SQLBIGINT.
        {"bigint", {"-5", "BIGINT", "19", "20", "0", "10", "-5", DM_NULL, DM_NULL}},
        {"binary", {"-4", "LONGVARBINARY", "32767", "32767", DM_NULL, DM_NULL, "-4", DM_NULL, "32767"}},
        {"guid", {"-11", "GUID", "36", "16", DM_NULL, DM_NULL, "-11", DM_NULL, DM_NULL}},
        {"bit", {"-7", "BIT", "1", "1", DM_NULL, DM_NULL, "-7", DM_NULL, DM_NULL}},
        {"timestamp", {"93", "TYPE_TIMESTAMP", "23", "16", "3", DM_NULL, "9", "3", DM_NULL}},
        {"timestamp 2", {"11", "TIMESTAMP", "23", "16", "3", DM_NULL, "9", "3", DM_NULL}},
    };
    return shapes;
}

struct TMCase
{
    const char* m_table;
    const char* m_column;
    const char* m_shape;
    bool m_key;
    const char* m_source;
};

// Every column of the two collections and their arrays' tables, in the
// order SQLColumns gives them; ORDINAL_POSITION counts within each table.
const TMCase TM_CASES[] = {
    {"kinds", "_id", "text", true, "_id"},
    {"kinds", "dbl", "double", false, "dbl"},
    {"kinds", "str", "text", false, "str"},
    // A sub-document is flattened into columns; the document itself is hidden.
    {"kinds", "doc_inner", "text", false, "doc.inner"},
    {"kinds", "doc_num", "integer", false, "doc.num"},
    {"kinds", "bin", "binary", false, "bin"},
    {"kinds", "uuid", "guid", false, "uuid"},
    {"kinds", "oid", "text", false, "oid"},
    {"kinds", "flag", "bit", false, "flag"},
    {"kinds", "when", "timestamp", false, "when"},
    // Null in every document: nothing says more than text.
    {"kinds", "nothing", "text", false, "nothing"},
    {"kinds", "re", "text", false, "re"},
    {"kinds", "i32", "integer", false, "i32"},
    {"kinds", "ts", "text", false, "ts"},
    {"kinds", "i64", "bigint", false, "i64"},
    {"kinds_docs", "_id", "text", true, "_id"},
    {"kinds_docs", "kinds_docs_dim1_idx", "integer", true, "docs"},
    {"kinds_docs", "n", "integer", false, "docs.*.n"},
    {"kinds_docs", "s", "text", false, "docs.*.s"},
    {"kinds_ints", "_id", "text", true, "_id"},
    {"kinds_ints", "kinds_ints_dim1_idx", "integer", true, "ints"},
    {"kinds_ints", "kinds_ints", "integer", false, "ints.*"},
    {"mixes", "_id", "integer", true, "_id"},
    {"mixes", "i32i64", "bigint", false, "i32i64"},
    {"mixes", "i32dbl", "double", false, "i32dbl"},
    {"mixes", "intstr", "text", false, "intstr"},
    {"mixes", "strnull", "text", false, "strnull"},
    {"mixes", "strmissing", "text", false, "strmissing"},
    {"mixes", "datestr", "text", false, "datestr"},
    {"mixes", "boolint", "integer", false, "boolint"},
    {"mixes", "binuuid", "binary", false, "binuuid"},
    // Sometimes a document, sometimes text: an array's table holding both.
    {"mixes_docstr", "_id", "integer", true, "_id"},
    {"mixes_docstr", "mixes_docstr_dim1_idx", "integer", true, "docstr"},
    {"mixes_docstr", "mixes_docstr", "text", false, "docstr.*"},
    {"mixes_docstr", "k", "integer", false, "docstr.*.k"},
    // A leading "*" is doubled at the end of the source name.
    {"nests", "_id", "integer", true, "_id"},
    {"nests", "*k", "integer", false, "*k*"},
    {"nests", "deep_x_y", "bit", false, "deep.x.y"},
    {"nests_items", "_id", "integer", true, "_id"},
    {"nests_items", "nests_items_dim1_idx", "integer", true, "items"},
    {"nests_items", "items__id", "integer", false, "items.*._id"},
    {"nests_items", "q", "integer", false, "items.*.q"},
    {"nests_v", "_id", "integer", true, "_id"},
    {"nests_v", "nests_v_dim1_idx", "integer", true, "a.v"},
    {"nests_v", "nests_v", "integer", false, "a.v.*"},
    {"nests_v_1", "_id", "integer", true, "_id"},
    {"nests_v_1", "nests_v_dim1_idx", "integer", true, "b.v"},
    {"nests_v_1", "nests_v", "text", false, "b.v.*"},
};

// The expected SQLColumns rows of the cases, read by TM_COLUMNS.
MDDMTest::Rows TMExpectedRows(const std::string& in_db)
{
    MDDMTest::Rows rows;
    std::string table;
    int position = 0;
    for (const TMCase& c : TM_CASES)
    {
        position = (table == c.m_table) ? position + 1 : 1;
        table = c.m_table;
        const TMShape& shape = TMShapes().at(c.m_shape);
        rows.push_back({in_db, c.m_table, c.m_column, shape[0], shape[1], shape[2], shape[3], shape[4], shape[5],
                        c.m_key ? "0" : "1", shape[6], shape[7], shape[8], std::to_string(position),
                        c.m_key ? "NO" : "YES", c.m_source});
    }
    return rows;
}

// Leaves out the tables of the types a server may refuse.
MDDMTest::Rows TMWithoutRare(MDDMTest::Rows in_rows)
{
    MDDMTest::Rows rows;
    for (std::vector<std::string>& row : in_rows)
    {
        if (0 != row[1].compare(0, 5, "rare_"))
        {
            rows.push_back(row);
        }
    }
    return rows;
}

TEST_F(TypeMatrixThroughTheDriverManager, EveryTypeAndMixAsItsSQLColumnsRow)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db());
    ASSERT_TRUE(statement.IsConnected());
    ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text("%"), SQL_NTS,
                                      Text("%"), SQL_NTS))
        << statement.Diagnostics();
    const MDDMTest::Rows rows = TMWithoutRare(statement.FetchOwn(TM_COLUMNS));
    const MDDMTest::Rows expected = TMExpectedRows(Db());
    ASSERT_EQ(expected.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(expected[i], rows[i]) << expected[i][1] << "." << expected[i][2];
    }
}

TEST_F(TypeMatrixThroughTheDriverManager, TypesAServerMayRefuse)
{
    // DATA_TYPE, COLUMN_SIZE, DECIMAL_DIGITS of the one data column.
    const struct
    {
        const char* m_table;
        std::vector<std::string> m_row;
    } cases[] = {
        // Precision and scale are the largest seen: 12.5 and 1234.75.
        {"rare_dec", {"3", "6", "2"}},
        // Key types hold no number and no date: text.
        {"rare_min", {"-9", "255", DM_NULL}},
        {"rare_max", {"-9", "255", DM_NULL}},
    };
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db());
    ASSERT_TRUE(statement.IsConnected());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_table);
        if (0 != TMScratch::s_refused.count(c.m_table))
        {
            continue;
        }
        ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text(c.m_table),
                                          SQL_NTS, Text("%"), SQL_NTS))
            << statement.Diagnostics();
        const MDDMTest::Rows rows = statement.Fetch({4, 5, 7, 9});
        ASSERT_EQ(2u, rows.size());
        EXPECT_EQ("_id", rows[0][0]);
        EXPECT_EQ(c.m_row, std::vector<std::string>(rows[1].begin() + 1, rows[1].end())) << rows[1][0];
    }
}

TEST_F(TypeMatrixThroughTheDriverManager, AnODBC2ApplicationSeesItsOwnCodes)
{
    // A GUID is text to an ODBC 2 application; a timestamp has the old code.
    const struct
    {
        const char* m_column;
        const char* m_shape;
    } cases[] = {{"uuid", "uuid text"}, {"when", "timestamp 2"}, {"i64", "bigint"}};
    MDDMTest::Statement statement(SQL_OV_ODBC2, Db());
    ASSERT_TRUE(statement.IsConnected());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_column);
        ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text("kinds"),
                                          SQL_NTS, Text(c.m_column), SQL_NTS))
            << statement.Diagnostics();
        const MDDMTest::Rows rows = statement.Fetch({5, 6, 7, 8, 9, 10, 14, 15, 16});
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(TMShapes().at(c.m_shape), rows[0]);
    }
}

TEST_F(TypeMatrixThroughTheDriverManager, ArraysAreTablesOfTheirOwn)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db());
    ASSERT_TRUE(statement.IsConnected());
    ASSERT_EQ(SQL_SUCCESS, SQLTables(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text("%"), SQL_NTS,
                                     nullptr, 0))
        << statement.Diagnostics();
    const std::string db = Db();
    const MDDMTest::Rows expected = {
        {db, "kinds", "TABLE"},        {db, "kinds_docs", "TABLE"}, {db, "kinds_ints", "TABLE"},
        {db, "mixes", "TABLE"},        {db, "mixes_docstr", "TABLE"}, {db, "nests", "TABLE"},
        {db, "nests_items", "TABLE"},  {db, "nests_v", "TABLE"},
        {db, "nests_v_1", "TABLE"},
    };
    EXPECT_EQ(expected, TMWithoutRare(statement.FetchOwn({1, 3, 4})));

    // Every table SQLTables lists has columns, and every table with
    // columns is listed.
    ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text("%"), SQL_NTS,
                                      Text("%"), SQL_NTS))
        << statement.Diagnostics();
    std::set<std::string> withColumns;
    for (const std::vector<std::string>& row : TMWithoutRare(statement.FetchOwn({1, 3})))
    {
        withColumns.insert(row[1]);
    }
    std::set<std::string> listed;
    for (const std::vector<std::string>& row : expected)
    {
        listed.insert(row[1]);
    }
    EXPECT_EQ(listed, withColumns);

    // An array's table is keyed by its parents' keys and its own indexes.
    const struct
    {
        const char* m_table;
        std::vector<std::string> m_keys;
    } keyCases[] = {
        {"kinds", {"_id"}},
        {"nests_items", {"_id", "nests_items_dim1_idx"}},
        {"nests_v_1", {"_id", "nests_v_dim1_idx"}},
        {"mixes_docstr", {"_id", "mixes_docstr_dim1_idx"}},
    };
    for (const auto& c : keyCases)
    {
        SCOPED_TRACE(c.m_table);
        ASSERT_EQ(SQL_SUCCESS, SQLPrimaryKeys(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text(c.m_table),
                                              SQL_NTS))
            << statement.Diagnostics();
        std::vector<std::string> keys;
        int sequence = 0;
        for (const std::vector<std::string>& row : statement.Fetch({4, 5}))
        {
            keys.push_back(row[0]);
            EXPECT_EQ(std::to_string(++sequence), row[1]);
        }
        EXPECT_EQ(c.m_keys, keys);
    }
}

TEST_F(TypeMatrixThroughTheDriverManager, SQLGetTypeInfoKnowsEveryTypeSQLColumnsReports)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db());
    ASSERT_TRUE(statement.IsConnected());
    ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text("%"), SQL_NTS,
                                      Text("%"), SQL_NTS))
        << statement.Diagnostics();
    std::set<std::pair<std::string, std::string>> reported; // DATA_TYPE, TYPE_NAME
    for (const std::vector<std::string>& row : statement.FetchOwn({1, 5, 6}))
    {
        reported.insert({row[1], row[2]});
    }
    ASSERT_FALSE(reported.empty());
    for (const auto& type : reported)
    {
        SCOPED_TRACE(type.second);
        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfo(statement.Handle(), static_cast<SQLSMALLINT>(std::stoi(type.first))))
            << statement.Diagnostics();
        const MDDMTest::Rows rows = statement.Fetch({1, 2});
        if ("GUID" == type.second)
        {
            // The store's type list leaves GUID out on purpose, as it does
            // the intervals; GUID columns come only from binary UUID fields.
            EXPECT_TRUE(rows.empty());
            continue;
        }
        const std::vector<std::string> row = {type.second, type.first};
        EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), row));
    }
}

TEST_F(TypeMatrixThroughTheDriverManager, NamesAsPatternsAndAsIdentifiers)
{
    const struct
    {
        const char* m_name;
        bool m_identifiers;
        const char* m_table;
        const char* m_column;
        std::vector<std::string> m_columns; // TABLE_NAME.COLUMN_NAME
    } cases[] = {
        {"a prefix", false, "kinds", "i%", {"kinds.i32", "kinds.i64"}},
        {"one character", false, "kinds", "i_2", {"kinds.i32"}},
        // An escaped underscore is itself; an unescaped one is any character.
        {"an escaped underscore", false, "kinds", "doc\\_%", {"kinds.doc_inner", "kinds.doc_num"}},
        {"any character", false, "kinds", "_id", {"kinds._id", "kinds.oid"}},
        {"no match", false, "kinds", "zz%", {}},
        {"an exact name", false, "kinds", "str", {"kinds.str"}},
        // Array tables match a table pattern like any other.
        {"array tables",
         false,
         "kinds\\_%",
         "%\\_idx",
         {"kinds_docs.kinds_docs_dim1_idx", "kinds_ints.kinds_ints_dim1_idx"}},
        {"a table and a column pattern", false, "%\\_docs", "_", {"kinds_docs.n", "kinds_docs.s"}},
        // As identifiers the same texts are names, not patterns; unquoted
        // they lose trailing blanks and match without regard to case.
        {"a name", true, "kinds", "i32", {"kinds.i32"}},
        {"a percent sign", true, "kinds", "i%", {}},
        {"an underscore", true, "kinds", "i_2", {}},
        {"trailing blanks", true, "kinds  ", "i32  ", {"kinds.i32"}},
        {"another case", true, "KINDS", "I32", {"kinds.i32"}},
        {"a quoted name", true, "\"kinds_docs\"", "\"n\"", {"kinds_docs.n"}},
        {"a pattern table as a name", true, "kinds\\_%", "%", {}},
    };
    MDDMTest::Statement statement(SQL_OV_ODBC3, Db());
    ASSERT_TRUE(statement.IsConnected());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ASSERT_EQ(SQL_SUCCESS,
                  SQLSetStmtAttr(statement.Handle(), SQL_ATTR_METADATA_ID,
                                 reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(c.m_identifiers ? SQL_TRUE
                                                                                                    : SQL_FALSE)),
                                 0))
            << statement.Diagnostics();
        ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text(c.m_table),
                                          SQL_NTS, Text(c.m_column), SQL_NTS))
            << statement.Diagnostics();
        std::vector<std::string> columns;
        for (const std::vector<std::string>& row : statement.Fetch({3, 4}))
        {
            columns.push_back(row[0] + "." + row[1]);
        }
        EXPECT_EQ(c.m_columns, columns);
    }

    // Identifiers may not be null: no table or no column name is HY009.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement.Handle(), SQL_ATTR_METADATA_ID,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_TRUE)), 0));
    EXPECT_EQ(SQL_ERROR, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text("kinds"), SQL_NTS,
                                    nullptr, 0));
    EXPECT_EQ("HY009", MDDMTest::DiagRecords(SQL_HANDLE_STMT, statement.Handle()).at(0).m_state);
    EXPECT_EQ(SQL_ERROR, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, nullptr, 0, Text("i32"),
                                    SQL_NTS));
    EXPECT_EQ("HY009", MDDMTest::DiagRecords(SQL_HANDLE_STMT, statement.Handle()).at(0).m_state);
}

} // namespace
