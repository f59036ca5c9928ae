// The catalog functions through unixODBC with the real driver against the
// local server: a scratch database of two sampled collections (one of them
// with an array, so a virtual table too), listed by SQLTables, SQLColumns,
// SQLPrimaryKeys, SQLStatistics and SQLGetTypeInfo for ODBC 3 and ODBC 2
// applications. with_servers.sh names the server in the environment.
#include "md_dm_support.h"

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<std::vector<std::string>> CatRows;

const char* const CAT_NULL = "<NULL>";

// The database every case lists: made before the first connect samples it,
// dropped after the last case.
class CatScratch
{
public:
    static const std::string& Name() { return s_name; }

    static void Create()
    {
        mongoc_init();
        std::random_device random;
        s_name = "catdm_" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000);
        const std::string uri = "mongodb://" + MDDMTest::Env("MD_DM_PLAIN") + "/?serverSelectionTimeoutMS=10000";
        s_client = mongoc_client_new(uri.c_str());
        ASSERT_NE(nullptr, s_client) << uri;
        Insert("people", R"({"_id": 1, "name": "ann", "address": {"city": "Oslo"}})");
        Insert("people", R"({"_id": 2, "name": "bob", "address": {"city": "Rome"}})");
        Insert("things", R"({"_id": 1, "parts": [{"n": 1}, {"n": 2}]})");
    }

    static void Drop()
    {
        if (nullptr == s_client)
        {
            return;
        }
        mongoc_database_t* database = mongoc_client_get_database(s_client, s_name.c_str());
        mongoc_database_drop(database, nullptr);
        mongoc_database_destroy(database);
        mongoc_client_destroy(s_client);
        s_client = nullptr;
    }

private:
    static void Insert(const char* in_collection, const char* in_json)
    {
        bson_error_t error;
        bson_t* document = bson_new_from_json(reinterpret_cast<const uint8_t*>(in_json), -1, &error);
        ASSERT_NE(nullptr, document) << error.message;
        mongoc_collection_t* collection = mongoc_client_get_collection(s_client, s_name.c_str(), in_collection);
        const bool inserted = mongoc_collection_insert_one(collection, document, nullptr, nullptr, &error);
        mongoc_collection_destroy(collection);
        bson_destroy(document);
        ASSERT_TRUE(inserted) << error.message;
    }

    static std::string s_name;
    static mongoc_client_t* s_client;
};

std::string CatScratch::s_name;
mongoc_client_t* CatScratch::s_client = nullptr;

SQLCHAR* CatText(const std::string& in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text.c_str()));
}

struct CatColumn
{
    std::string m_name;
    SQLSMALLINT m_type;
    SQLULEN m_size;
};

// A statement of a connection to the scratch database, for an application
// of the ODBC version given.
class CatStatement
{
public:
    explicit CatStatement(SQLINTEGER in_version)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
        EXPECT_EQ(SQL_SUCCESS, SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                                             reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(in_version)), 0));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc));
        const std::string hostPort = MDDMTest::Env("MD_DM_PLAIN");
        std::string text = "DRIVER={DocODBC};Server=" + hostPort.substr(0, hostPort.rfind(':')) +
                           ";Port=" + hostPort.substr(hostPort.rfind(':') + 1) + ";Database=" + CatScratch::Name() +
                           ";";
        SQLCHAR out[1024];
        SQLSMALLINT length = 0;
        m_connected = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, CatText(text), SQL_NTS, out, sizeof(out), &length,
                                                     SQL_DRIVER_NOPROMPT));
        EXPECT_TRUE(m_connected) << MDDMTest::DiagText(SQL_HANDLE_DBC, m_dbc);
        if (m_connected)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt));
        }
    }
    ~CatStatement()
    {
        if (SQL_NULL_HSTMT != m_stmt)
        {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        }
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    bool IsConnected() const { return m_connected; }
    SQLHSTMT Handle() const { return m_stmt; }

    std::string Diagnostics() const { return MDDMTest::DiagText(SQL_HANDLE_STMT, m_stmt); }

    // The result's columns as SQLDescribeCol gives them.
    std::vector<CatColumn> Columns() const
    {
        SQLSMALLINT count = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(m_stmt, &count));
        std::vector<CatColumn> columns;
        for (SQLUSMALLINT number = 1; number <= count; ++number)
        {
            SQLCHAR name[256] = {0};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLDescribeCol(m_stmt, number, name, sizeof(name), &nameLength, &type, &size,
                                                  &digits, &nullable));
            columns.push_back({reinterpret_cast<char*>(name), type, size});
        }
        return columns;
    }

    std::vector<std::string> ColumnNames() const
    {
        std::vector<std::string> names;
        for (const CatColumn& column : Columns())
        {
            names.push_back(column.m_name);
        }
        return names;
    }

    // Every row, the columns given (1-based) read as text; the cursor closed.
    CatRows Rows(const std::vector<SQLUSMALLINT>& in_columns) const
    {
        CatRows rows;
        SQLRETURN rc = SQL_SUCCESS;
        while (SQL_SUCCEEDED(rc = SQLFetch(m_stmt)))
        {
            std::vector<std::string> row;
            for (SQLUSMALLINT column : in_columns)
            {
                char value[2048] = {0};
                SQLLEN indicator = 0;
                EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(m_stmt, column, SQL_C_CHAR, value, sizeof(value), &indicator)))
                    << Diagnostics();
                row.push_back((SQL_NULL_DATA == indicator) ? CAT_NULL : value);
            }
            rows.push_back(row);
        }
        EXPECT_EQ(SQL_NO_DATA, rc) << Diagnostics();
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(m_stmt, SQL_CLOSE));
        return rows;
    }

    // The rows of the scratch database only: the server holds other tests' too.
    CatRows ScratchRows(const std::vector<SQLUSMALLINT>& in_columns) const
    {
        CatRows rows = Rows(in_columns);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const std::vector<std::string>& in_row) {
                                      return in_row.empty() || (CatScratch::Name() != in_row[0]);
                                  }),
                   rows.end());
        return rows;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
};

class CatalogThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!MDDMTest::Env("MD_DM_PLAIN").empty())
        {
            CatScratch::Create();
        }
    }
    static void TearDownTestSuite() { CatScratch::Drop(); }

    void SetUp() override
    {
        if (MDDMTest::Env("MD_DM_PLAIN").empty())
        {
            GTEST_SKIP() << "run through with_servers.sh";
        }
    }

    static std::string Db() { return CatScratch::Name(); }
};

TEST_F(CatalogThroughTheDriverManager, SQLTablesAndItsFilters)
{
    const std::string db = Db();
    const CatRows allTables = {
        {db, CAT_NULL, "people", "TABLE"},
        {db, CAT_NULL, "things", "TABLE"},
        {db, CAT_NULL, "things_parts", "TABLE"},
    };
    const struct
    {
        const char* m_name;
        const char* m_catalog;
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
        const std::string catalog = c.m_catalog;
        ASSERT_EQ(SQL_SUCCESS, SQLTables(statement.Handle(), CatText(catalog), SQL_NTS, nullptr, 0,
                                         CatText("%"), SQL_NTS, (nullptr == c.m_types) ? nullptr : CatText(c.m_types),
                                         (nullptr == c.m_types) ? 0 : SQL_NTS))
            << statement.Diagnostics();
        // An empty catalog must not list the scratch rows nor any other.
        const CatRows rows = ('\0' == *c.m_catalog) ? statement.Rows({1, 2, 3, 4}) : statement.ScratchRows({1, 2, 3, 4});
        EXPECT_EQ(c.m_rows, rows);
    }

    // The enumerations: table types, and catalogs that name the database.
    ASSERT_EQ(SQL_SUCCESS, SQLTables(statement.Handle(), CatText(""), 0, CatText(""), 0, CatText(""), 0,
                                     CatText(SQL_ALL_TABLE_TYPES), SQL_NTS))
        << statement.Diagnostics();
    const CatRows types = {{CAT_NULL, CAT_NULL, CAT_NULL, "SYSTEM TABLE", CAT_NULL},
                           {CAT_NULL, CAT_NULL, CAT_NULL, "TABLE", CAT_NULL},
                           {CAT_NULL, CAT_NULL, CAT_NULL, "VIEW", CAT_NULL}};
    EXPECT_EQ(types, statement.Rows({1, 2, 3, 4, 5}));

    ASSERT_EQ(SQL_SUCCESS, SQLTables(statement.Handle(), CatText(SQL_ALL_CATALOGS), SQL_NTS, CatText(""), 0,
                                     CatText(""), 0, nullptr, 0))
        << statement.Diagnostics();
    const CatRows catalogs = {{db, CAT_NULL, CAT_NULL, CAT_NULL}};
    EXPECT_EQ(catalogs, statement.ScratchRows({1, 2, 3, 4}));
}

TEST_F(CatalogThroughTheDriverManager, SQLColumnsRowsSourceNamesAndTheExtraColumn)
{
    CatStatement statement(SQL_OV_ODBC3);
    ASSERT_TRUE(statement.IsConnected());
    const std::string db = Db();
    ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), CatText(db), SQL_NTS, nullptr, 0, CatText("%"), SQL_NTS,
                                      CatText("%"), SQL_NTS))
        << statement.Diagnostics();
    const std::vector<std::string> standard = {
        "TABLE_CAT",     "TABLE_SCHEM",    "TABLE_NAME",     "COLUMN_NAME",       "DATA_TYPE",
        "TYPE_NAME",     "COLUMN_SIZE",    "BUFFER_LENGTH",  "DECIMAL_DIGITS",    "NUM_PREC_RADIX",
        "NULLABLE",      "REMARKS",        "COLUMN_DEF",     "SQL_DATA_TYPE",     "SQL_DATETIME_SUB",
        "CHAR_OCTET_LENGTH", "ORDINAL_POSITION", "IS_NULLABLE", "USER_DATA_TYPE"};
    const std::vector<CatColumn> columns = statement.Columns();
    ASSERT_EQ(standard.size() + 1, columns.size());
    std::vector<std::string> names = statement.ColumnNames();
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
    EXPECT_EQ(expected, statement.ScratchRows({1, 3, 4, 5, 17, 20}));
}

TEST_F(CatalogThroughTheDriverManager, ColumnNamesFollowTheApplicationsVersion)
{
    const struct
    {
        SQLINTEGER m_version;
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
        ASSERT_EQ(SQL_SUCCESS, SQLColumns(statement.Handle(), CatText(Db()), SQL_NTS, nullptr, 0, CatText("people"),
                                          SQL_NTS, nullptr, 0))
            << statement.Diagnostics();
        const std::vector<std::string> names = statement.ColumnNames();
        ASSERT_EQ(20u, names.size());
        EXPECT_EQ(c.m_columnNames,
                  std::vector<std::string>({names[0], names[1], names[6], names[7], names[8], names[9]}));
        EXPECT_EQ("USER_DATA_TYPE", names[18]);
        EXPECT_EQ(3u, statement.Rows({4}).size());

        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfo(statement.Handle(), SQL_ALL_TYPES)) << statement.Diagnostics();
        const std::vector<std::string> typeColumns = statement.ColumnNames();
        ASSERT_EQ(20u, typeColumns.size());
        EXPECT_EQ(c.m_autoUnique, typeColumns[11]);
        EXPECT_EQ("USER_DATA_TYPE", typeColumns[19]);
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
        ASSERT_EQ(SQL_SUCCESS, SQLPrimaryKeys(statement.Handle(), CatText(db), SQL_NTS, nullptr, 0,
                                              CatText(c.m_table), SQL_NTS))
            << statement.Diagnostics();
        EXPECT_EQ(c.m_keys, statement.Rows({1, 2, 3, 4, 5, 6}));
    }

    // Virtual and unknown tables have no statistics.
    for (const char* table : {"things_parts", "nothing"})
    {
        ASSERT_EQ(SQL_SUCCESS, SQLStatistics(statement.Handle(), CatText(db), SQL_NTS, nullptr, 0, CatText(table),
                                             SQL_NTS, SQL_INDEX_ALL, SQL_QUICK))
            << statement.Diagnostics();
        EXPECT_TRUE(statement.Rows({3}).empty()) << table;
    }

    ASSERT_EQ(SQL_SUCCESS, SQLStatistics(statement.Handle(), CatText(db), SQL_NTS, nullptr, 0, CatText("people"),
                                         SQL_NTS, SQL_INDEX_ALL, SQL_QUICK))
        << statement.Diagnostics();
    const std::vector<CatColumn> columns = statement.Columns();
    ASSERT_EQ(13u, columns.size());
    EXPECT_EQ("ASC_OR_DESC", columns[9].m_name);
    EXPECT_EQ(SQL_WCHAR, columns[9].m_type);
    // The table's own row, then the default index.
    const CatRows statistics = {
        {db, CAT_NULL, "people", CAT_NULL, CAT_NULL, CAT_NULL, "0", CAT_NULL, CAT_NULL, CAT_NULL, "2", CAT_NULL},
        {db, CAT_NULL, "people", "0", "_id_", "_id_", "3", "1", "_id", "A", CAT_NULL, CAT_NULL},
    };
    EXPECT_EQ(statistics, statement.Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(CatalogThroughTheDriverManager, TypeInformationRowsAndOrder)
{
    const struct
    {
        SQLINTEGER m_version;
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
            if ("12" == row[1])
            {
                EXPECT_EQ(std::vector<std::string>({"510", "'", "'", "max length", "3"}),
                          std::vector<std::string>(row.begin() + 2, row.end()));
            }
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
        ASSERT_EQ(SQL_SUCCESS, SQLGetTypeInfo(statement.Handle(), type)) << statement.Diagnostics();
        EXPECT_TRUE(statement.Rows({2}).empty()) << type;
    }
}

} // namespace
