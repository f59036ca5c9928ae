// The catalog functions through unixODBC with the real driver against the
// local server: a scratch database of two sampled collections (one of them
// with an array, so a virtual table too), listed by SQLTables, SQLColumns,
// SQLPrimaryKeys, SQLStatistics and SQLGetTypeInfo for ODBC 3 and ODBC 2
// applications. with_servers.sh names the server in the environment.
#include "md_dm_support.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace {

// Each row is a list of strings, so numeric columns are compared by their text too: a DATA_TYPE of
// 4 is expected as "4".
typedef MDDMTest::Rows CatRows;
typedef MDDMTest::ResultColumn CatColumn;
// Marks a SQL NULL in the expected rows. A row holds strings, and a null pointer cannot initialise
// a std::string.
const char* const CAT_NULL = MDDMTest::DM_NULL;
using MDDMTest::Text;

// The database every case lists: made before the first connect samples it,
// dropped after the last case.
class CatScratch
{
public:
    // Dereferences the pointer without a check, so it may be called only between Create and Drop.
    static const std::string& Name() { return s_database->Name(); }

    // The cases spell out their expected rows from these documents: the two people give the
    // cardinality "2" in SQLStatistics, and address.city gives the column address_city. A change
    // here has to be carried into those tables.
    static void Create()
    {
        s_database = new MDTest::ScratchDatabase(MDTest::FERRETDB, "catdm");
        s_database->Insert("people", {R"({"_id": 1, "name": "ann", "address": {"city": "Oslo"}})",
                                      R"({"_id": 2, "name": "bob", "address": {"city": "Rome"}})"});
        // The array parts is what brings up the second table things_parts, with an index column
        // and the element field n.
        s_database->Insert("things", {R"({"_id": 1, "parts": [{"n": 1}, {"n": 2}]})"});
    }

    // Also runs when Create never did, because the suite's tear-down calls it without a condition;
    // deleting a null pointer does nothing.
    static void Drop()
    {
        delete s_database;
        s_database = nullptr;
    }

private:
    static MDTest::ScratchDatabase* s_database;
};

MDTest::ScratchDatabase* CatScratch::s_database = nullptr;

// A statement of a connection to the scratch database.
class CatStatement : public MDDMTest::Statement
{
public:
    // Reads the database name while it is being constructed, so the scratch database has to exist
    // before the first CatStatement.
    explicit CatStatement(SQLINTEGER in_version) : MDDMTest::Statement(in_version, CatScratch::Name()) {}
    // Used where nothing but the expected rows may come back, above all for the cases that expect
    // an empty result.
    CatRows Rows(const std::vector<SQLUSMALLINT>& in_columns) const { return Fetch(in_columns); }
    CatRows ScratchRows(const std::vector<SQLUSMALLINT>& in_columns) const { return FetchOwn(in_columns); }
};

class CatalogThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without a server name in the environment nothing is created here, and SetUp then reports
        // the missing servers for each case.
        if (!MDDMTest::Env("MD_DM_PLAIN").empty())
        {
            CatScratch::Create();
        }
    }
    static void TearDownTestSuite() { CatScratch::Drop(); }

    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_PLAIN").empty(), "no test servers: run through with_servers.sh");
    }

    // Returns a copy. A test that puts c_str() pointers into its case table must keep that copy in
    // a local for as long as the table is used.
    static std::string Db() { return CatScratch::Name(); }
};

// One statement serves every call here, so the test relies on Rows and ScratchRows leaving no open
// cursor behind; the next SQLTables would otherwise fail with a cursor state error.
TEST_F(CatalogThroughTheDriverManager, SQLTablesAndItsFilters)
{
    const std::string db = Db();
    // The table made from the array is listed as a plain TABLE, so a filter on TABLE has to return
    // it and a filter on VIEW returns nothing.
    const CatRows allTables = {
        {db, CAT_NULL, "people", "TABLE"},
        {db, CAT_NULL, "things", "TABLE"},
        {db, CAT_NULL, "things_parts", "TABLE"},
    };
    const struct
    {
        const char* m_name;
        const char* m_catalog;
        // Null and empty differ: nullptr is passed on as a null pointer with length 0 and filters
        // nothing, while "" goes in as a list that names no type and must return no rows.
        const char* m_types;
        CatRows m_rows;
    } cases[] = {
        {"every type", db.c_str(), nullptr, allTables},
        {"TABLE", db.c_str(), "TABLE", allTables},
        // Quotes, blanks, case and a trailing comma do not matter.
        {"a list in any case", db.c_str(), "'TABLE', 'view',", allTables},
        {"lower case", db.c_str(), "table", allTables},
        {"views only", db.c_str(), "VIEW", {}},
        {"an empty type list", db.c_str(), "", {}},
        // The server holds no table without a database.
        {"the empty catalog", "", nullptr, {}},
    };
    CatStatement statement(SQL_OV_ODBC3);
    ASSERT_TRUE(statement.IsConnected());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The catalog of a case must not be null, since a std::string cannot be built from a null
        // pointer. The empty catalog is given as "".
        const std::string catalog = c.m_catalog;
        ASSERT_EQ(SQL_SUCCESS, SQLTables(statement.Handle(), Text(catalog), SQL_NTS, nullptr, 0,
                                         Text("%"), SQL_NTS, (nullptr == c.m_types) ? nullptr : Text(c.m_types),
                                         (nullptr == c.m_types) ? 0 : SQL_NTS))
            << statement.Diagnostics();
        // An empty catalog must not list the scratch rows nor any other.
        const CatRows rows = ('\0' == *c.m_catalog) ? statement.Rows({1, 2, 3, 4}) : statement.ScratchRows({1, 2, 3, 4});
        EXPECT_EQ(c.m_rows, rows);
    }

    // The enumerations: table types, and catalogs that name the database.
    ASSERT_EQ(SQL_SUCCESS, SQLTables(statement.Handle(), Text(""), 0, Text(""), 0, Text(""), 0,
                                     Text(SQL_ALL_TABLE_TYPES), SQL_NTS))
        << statement.Diagnostics();
    // Only TABLE_TYPE is filled in this enumeration. SYSTEM TABLE and VIEW are listed although the
    // scratch database has no table of either type.
    const CatRows types = {{CAT_NULL, CAT_NULL, CAT_NULL, "SYSTEM TABLE", CAT_NULL},
                           {CAT_NULL, CAT_NULL, CAT_NULL, "TABLE", CAT_NULL},
                           {CAT_NULL, CAT_NULL, CAT_NULL, "VIEW", CAT_NULL}};
    EXPECT_EQ(types, statement.Rows({1, 2, 3, 4, 5}));

    // Schema and table are empty strings, not null pointers: only with both empty does the catalog
    // "%" ask for the list of catalogs. With nulls it would be an ordinary table search over all
    // of them.
    ASSERT_EQ(SQL_SUCCESS, SQLTables(statement.Handle(), Text(SQL_ALL_CATALOGS), SQL_NTS, Text(""), 0,
                                     Text(""), 0, nullptr, 0))
        << statement.Diagnostics();
    const CatRows catalogs = {{db, CAT_NULL, CAT_NULL, CAT_NULL}};
    // The server can hold other databases, so the comparison is limited to the scratch database's
    // own row.
    EXPECT_EQ(catalogs, statement.ScratchRows({1, 2, 3, 4}));
}

TEST_F(CatalogThroughTheDriverManager, SQLColumnsRowsSourceNamesAndTheExtraColumn)
{
    CatStatement statement(SQL_OV_ODBC3);
    ASSERT_TRUE(statement.IsConnected());
    const std::string db = Db();
    ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(db), SQL_NTS, nullptr, 0, Text("%"), SQL_NTS,
                                      Text("%"), SQL_NTS))
        << statement.Diagnostics();
    const std::vector<std::string> standard = {
        "TABLE_CAT",     "TABLE_SCHEM",    "TABLE_NAME",     "COLUMN_NAME",       "DATA_TYPE",
        "TYPE_NAME",     "COLUMN_SIZE",    "BUFFER_LENGTH",  "DECIMAL_DIGITS",    "NUM_PREC_RADIX",
        "NULLABLE",      "REMARKS",        "COLUMN_DEF",     "SQL_DATA_TYPE",     "SQL_DATETIME_SUB",
        "CHAR_OCTET_LENGTH", "ORDINAL_POSITION", "IS_NULLABLE", "USER_DATA_TYPE"};
    const std::vector<CatColumn> columns = statement.Columns();
    // Nineteen standard names and one more make 20 columns. The assertion has to come before
    // pop_back and columns[19], which need that many entries.
    ASSERT_EQ(standard.size() + 1, columns.size());
    std::vector<std::string> names = statement.ColumnNames();
    // Drops the twentieth name, which is checked by itself below, so that the rest can be compared
    // with the standard list as a whole.
    names.pop_back();
    EXPECT_EQ(standard, names);
    // The driver's own column comes after the standard ones.
    EXPECT_EQ("SOURCE_NAME", columns[19].m_name);
    EXPECT_EQ(SQL_WVARCHAR, columns[19].m_type);
    EXPECT_EQ(1024u, columns[19].m_size);

    // Ordered by table and position; the position restarts with each table.
    // Columns keep the order the sample met their fields in; a nested field
    // and an array's elements name their source path.
    const CatRows expected = {
        {db, "people", "_id", "4", "1", "_id"},
        {db, "people", "name", "-9", "2", "name"},
        {db, "people", "address_city", "-9", "3", "address.city"},
        {db, "things", "_id", "4", "1", "_id"},
        {db, "things_parts", "_id", "4", "1", "_id"},
        {db, "things_parts", "things_parts_dim1_idx", "4", "2", "parts"},
        {db, "things_parts", "n", "4", "3", "parts.*.n"},
    };
    // The numbers select TABLE_CAT, TABLE_NAME, COLUMN_NAME, DATA_TYPE, ORDINAL_POSITION and
    // SOURCE_NAME. Type 4 is SQL_INTEGER and -9 is SQL_WVARCHAR. In things_parts the parent's _id
    // stands at position 1, the element index at 2 and the field n at 3.
    EXPECT_EQ(expected, statement.ScratchRows({1, 3, 4, 5, 17, 20}));
}

TEST_F(CatalogThroughTheDriverManager, ColumnNamesFollowTheApplicationsVersion)
{
    const struct
    {
        SQLINTEGER m_version;
        // Only names that differ between the two versions, or could, are kept here; the numbers
        // are 1-based columns, so column 7 is names[6] below.
        std::vector<std::string> m_columnNames; // 1, 2, 7, 8, 9, 10 of SQLColumns
        const char* m_autoUnique;               // 12 of SQLGetTypeInfo
    } cases[] = {
        {SQL_OV_ODBC3,
         {"TABLE_CAT", "TABLE_SCHEM", "COLUMN_SIZE", "BUFFER_LENGTH", "DECIMAL_DIGITS", "NUM_PREC_RADIX"},
         "AUTO_UNIQUE_VALUE"},
        {SQL_OV_ODBC2,
         {"TABLE_QUALIFIER", "TABLE_OWNER", "PRECISION", "LENGTH", "SCALE", "RADIX"},
         "AUTO_INCREMENT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_version);
        CatStatement statement(c.m_version);
        ASSERT_TRUE(statement.IsConnected());
        // The column pattern is a null pointer here, where the test above passes "%"; both ask for
        // every column.
        ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), Text(Db()), SQL_NTS, nullptr, 0, Text("people"),
                                          SQL_NTS, nullptr, 0))
            << statement.Diagnostics();
        const std::vector<std::string> names = statement.ColumnNames();
        ASSERT_EQ(20u, names.size());
        EXPECT_EQ(c.m_columnNames,
                  std::vector<std::string>({names[0], names[1], names[6], names[7], names[8], names[9]}));
        EXPECT_EQ("USER_DATA_TYPE", names[18]);
        // The three rows are _id, name and address_city. Fetching them also finishes the result,
        // which SQLGetTypeInfo on the same statement depends on.
        EXPECT_EQ(3u, statement.Rows({4}).size());

        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfo(statement.Handle(), SQL_ALL_TYPES)) << statement.Diagnostics();
        const std::vector<std::string> typeColumns = statement.ColumnNames();
        ASSERT_EQ(20u, typeColumns.size());
        EXPECT_EQ(c.m_autoUnique, typeColumns[11]);
        EXPECT_EQ("USER_DATA_TYPE", typeColumns[19]);
        // No row of the type list is read, so the cursor is closed by hand, and the close itself
        // has to succeed.
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(statement.Handle(), SQL_CLOSE));
    }
}

TEST_F(CatalogThroughTheDriverManager, KeysAndStatisticsOfACollection)
{
    CatStatement statement(SQL_OV_ODBC3);
    ASSERT_TRUE(statement.IsConnected());
    const std::string db = Db();
    const struct
    {
        const char* m_table;
        // Holds TABLE_CAT, TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ and PK_NAME. KEY_SEQ
        // counts from 1 within a key, so the two-column key of things_parts reads "1" and "2"; the
        // key has no name.
        CatRows m_keys;
    } keyCases[] = {
        {"people", {{db, CAT_NULL, "people", "_id", "1", CAT_NULL}}},
        // An array's table is keyed by its parent's id and the element's index.
        {"things_parts",
         {{db, CAT_NULL, "things_parts", "_id", "1", CAT_NULL},
          {db, CAT_NULL, "things_parts", "things_parts_dim1_idx", "2", CAT_NULL}}},
        {"nothing", {}},
    };
    for (const auto& c : keyCases)
    {
        SCOPED_TRACE(c.m_table);
        // An unknown table is no error: the call still returns SQL_SUCCESS and the result is
        // empty.
        ASSERT_EQ(SQL_SUCCESS, SQLPrimaryKeys(statement.Handle(), Text(db), SQL_NTS, nullptr, 0,
                                              Text(c.m_table), SQL_NTS))
            << statement.Diagnostics();
        EXPECT_EQ(c.m_keys, statement.Rows({1, 2, 3, 4, 5, 6}));
    }

    // Virtual and unknown tables have no statistics.
    for (const char* table : {"things_parts", "nothing"})
    {
        ASSERT_EQ(SQL_SUCCESS, SQLStatistics(statement.Handle(), Text(db), SQL_NTS, nullptr, 0, Text(table),
                                             SQL_NTS, SQL_INDEX_ALL, SQL_QUICK))
            << statement.Diagnostics();
        EXPECT_TRUE(statement.Rows({3}).empty()) << table;
    }

    ASSERT_EQ(SQL_SUCCESS, SQLStatistics(statement.Handle(), Text(db), SQL_NTS, nullptr, 0, Text("people"),
                                         SQL_NTS, SQL_INDEX_ALL, SQL_QUICK))
        << statement.Diagnostics();
    const std::vector<CatColumn> columns = statement.Columns();
    ASSERT_EQ(13u, columns.size());
    EXPECT_EQ("ASC_OR_DESC", columns[9].m_name);
    // The order is a single character, "A" in the index row below, hence the fixed-length type.
    EXPECT_EQ(SQL_WCHAR, columns[9].m_type);
    // The table's own row, then the default index.
    const CatRows statistics = {
        {db, CAT_NULL, "people", CAT_NULL, CAT_NULL, CAT_NULL, "0", CAT_NULL, CAT_NULL, CAT_NULL, "2", CAT_NULL},
        {db, CAT_NULL, "people", "0", "_id_", "_id_", "3", "1", "_id", "A", CAT_NULL, CAT_NULL},
    };
    // The first row has TYPE 0 (SQL_TABLE_STAT), with the two documents in column 11 as its
    // cardinality and NULL in the index columns. The second has NON_UNIQUE 0 and TYPE 3
    // (SQL_INDEX_OTHER), with _id ascending at position 1. Column 13, the filter condition, is not
    // compared.
    EXPECT_EQ(statistics, statement.Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(CatalogThroughTheDriverManager, TypeInformationRowsAndOrder)
{
    const struct
    {
        SQLINTEGER m_version;
        // The date and time codes depend on the version: ODBC 3 uses 91, 92 and 93, ODBC 2 uses 9,
        // 10 and 11. As rows are sorted by number, SQL_VARCHAR (12) comes before them in the first
        // list and after them in the second.
        std::vector<std::string> m_types;
    } cases[] = {
        {SQL_OV_ODBC3,
         {"-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "1", "2", "3", "4", "5", "6", "7", "8", "12",
          "91", "92", "93"}},
        {SQL_OV_ODBC2,
         {"-10", "-9", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "1", "2", "3", "4", "5", "6", "7", "8", "9",
          "10", "11", "12"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_version);
        CatStatement statement(c.m_version);
        ASSERT_TRUE(statement.IsConnected());
        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfo(statement.Handle(), SQL_ALL_TYPES)) << statement.Diagnostics();
        // TYPE_NAME, DATA_TYPE, COLUMN_SIZE, LITERAL_PREFIX, LITERAL_SUFFIX, CREATE_PARAMS, SEARCHABLE
        const CatRows rows = statement.Rows({1, 2, 3, 4, 5, 6, 9});
        std::vector<std::string> types;
        for (const std::vector<std::string>& row : rows)
        {
            types.push_back(row[1]);
            // 12 is SQL_VARCHAR. Skipping name and code leaves five values: size 510, a quote on
            // either side, the create parameter, and 3 for SQL_SEARCHABLE. Should the row be
            // missing, this check would not run, but the comparison of all codes below would fail.
            if ("12" == row[1])
            {
                EXPECT_EQ(std::vector<std::string>({"510", "'", "'", "max length", "3"}),
                          std::vector<std::string>(row.begin() + 2, row.end()));
            }
            // -3 is SQL_VARBINARY. Its literals have the prefix 0x and no suffix, which is NULL
            // rather than an empty string, and the last value 0 says it cannot be used in a WHERE
            // clause.
            if ("-3" == row[1])
            {
                EXPECT_EQ(std::vector<std::string>({"32767", "0x", CAT_NULL, "max length", "0"}),
                          std::vector<std::string>(row.begin() + 2, row.end()));
            }
        }
        // Sorted by DATA_TYPE, no GUID and no interval type.
        EXPECT_EQ(c.m_types, types);
    }

    CatStatement statement(SQL_OV_ODBC3);
    ASSERT_TRUE(statement.IsConnected());
    for (SQLSMALLINT type : {SQL_GUID, SQL_INTERVAL_DAY, SQL_INTERVAL_YEAR_TO_MONTH})
    {
        // A type the driver does not offer gives an empty result and SQL_SUCCESS, not an error.
        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfo(statement.Handle(), type)) << statement.Diagnostics();
        EXPECT_TRUE(statement.Rows({2}).empty()) << type;
    }
}

} // namespace
