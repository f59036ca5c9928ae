// A Windows client of the driver DLL under Wine: it loads the driver DLL
// by LoadLibrary, connects to the local java server with SQLDriverConnectW,
// lists the tables with SQLTables and reads a query's rows. The data is put
// in by the MongoDB client first, so every row is known.
#include "testing/support/TestServers.h"
#include "testing/windows/DriverDll.h"

#include <bson/bson.h>
#include <mongoc/mongoc.h>

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the driver DLL from an application's side, calling its ODBC functions through looked-up
// pointers instead of a driver manager. For each test the fixture refills a small collection
// through libmongoc, loads the DLL and allocates the environment and connection handles. Connect()
// then opens the connection and allocates the statement that the queries and Rows() share.
// Failures are reported with the diagnostic records of the handle concerned, and TearDown releases
// whatever handles a test got as far as allocating.
const char* const CLIENT_DATABASE = "docodbc_winclient";

// The driver's entry points, looked up by name like a driver manager does.
struct DriverApi
{
    // Must be set before Find() is called, which looks names up in it.
    HMODULE m_module = nullptr;
    decltype(&::SQLAllocHandle) m_allocHandle = nullptr;
    decltype(&::SQLFreeHandle) m_freeHandle = nullptr;
    decltype(&::SQLSetEnvAttr) m_setEnvAttr = nullptr;
    decltype(&::SQLDriverConnectW) m_driverConnect = nullptr;
    decltype(&::SQLDisconnect) m_disconnect = nullptr;
    decltype(&::SQLTablesW) m_tables = nullptr;
    decltype(&::SQLExecDirectW) m_execDirect = nullptr;
    decltype(&::SQLFetch) m_fetch = nullptr;
    decltype(&::SQLFreeStmt) m_freeStmt = nullptr;
    decltype(&::SQLGetData) m_getData = nullptr;
    decltype(&::SQLGetDiagRecW) m_getDiagRec = nullptr;

    // The pointer's declared type supplies the signature, so in_name has to name the matching
    // function. A failed assertion returns from Find() only, which is why SetUp wraps each call in
    // ASSERT_NO_FATAL_FAILURE.
    template <typename T> void Find(T& out_entry, const char* in_name)
    {
        out_entry = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m_module, in_name)));
        ASSERT_NE(nullptr, out_entry) << in_name << " is not exported";
    }
};

// Turns each byte into one wide character, which is right for ASCII text only.
std::wstring Widened(const std::string& in_text)
{
    return std::wstring(in_text.begin(), in_text.end());
}

// Stops at the terminating zero, which the text must have. Every UTF-16 unit outside ASCII becomes
// '?', so a character stored as a surrogate pair gives two.
std::string Narrowed(const SQLWCHAR* in_text)
{
    std::string text;
    for (; 0 != *in_text; ++in_text)
    {
        text += (*in_text < 0x80) ? static_cast<char>(*in_text) : '?';
    }
    return text;
}

// host:port of the first host of a mongodb:// URI.
bool HostAndPort(const std::string& in_uri, std::string& out_host, std::string& out_port)
{
    const std::string scheme = "mongodb://";
    if (0 != in_uri.compare(0, scheme.size(), scheme))
    {
        return false;
    }
    std::string rest = in_uri.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/,?"));
    const size_t colon = rest.rfind(':');
    if (std::string::npos == colon)
    {
        // A URI without a port is refused; no default is filled in.
        return false;
    }
    out_host = rest.substr(0, colon);
    out_port = rest.substr(colon + 1);
    return true;
}

class DriverDllClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* uri = getenv("DOCODBC_TEST_URI_JAVA");
        // The null check has to come first, since HostAndPort makes a std::string of the pointer.
        // The same condition fills m_host and m_port for DriverConnect, so a URI it can't split
        // counts as a missing server.
        DOCODBC_REQUIRE_SERVER((nullptr != uri) && HostAndPort(uri, m_host, m_port),
                               "no test server (DOCODBC_TEST_URI_JAVA)");
        ASSERT_NO_FATAL_FAILURE(FillCollection(uri));
        // Found beside this program, as the build puts both in one folder.
        m_api.m_module = LoadLibraryW(DOCODBC_DRIVER_DLL);
        ASSERT_NE(nullptr, m_api.m_module) << "LoadLibrary failed: " << GetLastError();
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_allocHandle, "SQLAllocHandle"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_freeHandle, "SQLFreeHandle"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_setEnvAttr, "SQLSetEnvAttr"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_driverConnect, "SQLDriverConnectW"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_disconnect, "SQLDisconnect"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_tables, "SQLTablesW"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_execDirect, "SQLExecDirectW"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_fetch, "SQLFetch"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_freeStmt, "SQLFreeStmt"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_getData, "SQLGetData"));
        ASSERT_NO_FATAL_FAILURE(m_api.Find(m_api.m_getDiagRec, "SQLGetDiagRecW"));
        ASSERT_EQ(SQL_SUCCESS, m_api.m_allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
        // ODBC requires the version to be set on the environment before a connection can be
        // allocated from it.
        ASSERT_EQ(SQL_SUCCESS, m_api.m_setEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                                                  reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        ASSERT_EQ(SQL_SUCCESS, m_api.m_allocHandle(SQL_HANDLE_DBC, m_env, &m_dbc));
    }

    void TearDown() override
    {
        // Runs after a failed or skipped SetUp too, so each handle is tested first. ODBC wants
        // children released before parents: the statement, then the connection, which must be
        // disconnected before it is freed, then the environment.
        if (nullptr != m_stmt)
        {
            m_api.m_freeHandle(SQL_HANDLE_STMT, m_stmt);
        }
        if (nullptr != m_dbc)
        {
            if (m_connected)
            {
                m_api.m_disconnect(m_dbc);
            }
            m_api.m_freeHandle(SQL_HANDLE_DBC, m_dbc);
        }
        if (nullptr != m_env)
        {
            m_api.m_freeHandle(SQL_HANDLE_ENV, m_env);
        }
        // The driver stays loaded: its start-up runs once per process.
    }

    // Three documents in a fresh collection "items".
    void FillCollection(const char* in_uri)
    {
        mongoc_init();
        bson_error_t error;
        mongoc_client_t* client = mongoc_client_new(in_uri);
        ASSERT_NE(nullptr, client);
        mongoc_database_t* database = mongoc_client_get_database(client, CLIENT_DATABASE);
        mongoc_database_drop(database, &error);
        mongoc_collection_t* collection = mongoc_client_get_collection(client, CLIENT_DATABASE, "items");
        bool ok = true;
        const char* names[] = {"alpha", "beta", "gamma"};
        for (int i = 0; i < 3; ++i)
        {
            bson_t* document = BCON_NEW("_id", BCON_INT32(i + 1), "name", BCON_UTF8(names[i]),
                                        "qty", BCON_INT32(10 * (i + 1)));
            // After a failed insert the && skips the remaining ones, so the error still describes
            // the first failure.
            ok = ok && mongoc_collection_insert_one(collection, document, nullptr, nullptr, &error);
            bson_destroy(document);
        }
        mongoc_collection_destroy(collection);
        mongoc_database_destroy(database);
        mongoc_client_destroy(client);
        // Asserted last, so that the libmongoc handles are released on failure as well.
        ASSERT_TRUE(ok) << error.message;
    }

    std::string Diagnostics(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        std::string text;
        // Room for the five characters of an SQLSTATE and the terminating zero.
        SQLWCHAR state[6];
        SQLWCHAR message[512];
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        // Diagnostic records count from 1, and the first call that doesn't succeed ends the list.
        // Each record becomes a line such as "42S02: message", so the text begins with the first
        // record's state, which the tests look for. Reading records doesn't remove them.
        for (SQLSMALLINT record = 1;
             SQL_SUCCEEDED(m_api.m_getDiagRec(in_type, in_handle, record, state, &native, message,
                                              sizeof(message) / sizeof(message[0]), &length));
             ++record)
        {
            text += Narrowed(state) + ": " + Narrowed(message) + "\n";
        }
        return text;
    }

    // Returns the raw code instead of asserting, so a test can also expect a failure. in_extraKeys
    // goes behind a semicolon and carries more key=value pairs, such as "authMechanism=GSSAPI;".
    SQLRETURN DriverConnect(const std::string& in_extraKeys)
    {
        std::wstring text = Widened("DRIVER={DocODBC};Server=" + m_host + ";Port=" + m_port + ";Database=" +
                                    CLIENT_DATABASE + ";" + in_extraKeys);
        // The function takes a pointer to non-const characters, and SQL_NTS makes it look for the
        // end itself, hence the writable copy with a zero added.
        std::vector<SQLWCHAR> in(text.begin(), text.end());
        in.push_back(0);
        SQLWCHAR out[1024];
        SQLSMALLINT outLength = 0;
        return m_api.m_driverConnect(m_dbc, nullptr, in.data(), SQL_NTS, out, sizeof(out) / sizeof(out[0]),
                                     &outLength, SQL_DRIVER_NOPROMPT);
    }

    void Connect()
    {
        const SQLRETURN rc = DriverConnect("");
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << Diagnostics(SQL_HANDLE_DBC, m_dbc);
        // Set only after success, because TearDown disconnects on the strength of it. The
        // statement can be allocated only on an open connection.
        m_connected = true;
        ASSERT_EQ(SQL_SUCCESS, m_api.m_allocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt));
    }

    // Every row of the statement's result, as text, column by column.
    std::vector<std::vector<std::string>> Rows(SQLUSMALLINT in_columns)
    {
        std::vector<std::vector<std::string>> rows;
        SQLRETURN rc;
        while (SQL_SUCCEEDED(rc = m_api.m_fetch(m_stmt)))
        {
            std::vector<std::string> row;
            for (SQLUSMALLINT column = 1; column <= in_columns; ++column)
            {
                char value[256];
                SQLLEN length = 0;
                // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a
                // value.
                EXPECT_TRUE(SQL_SUCCEEDED(m_api.m_getData(m_stmt, column, SQL_C_CHAR, value, sizeof(value), &length)))
                    << Diagnostics(SQL_HANDLE_STMT, m_stmt);
                // For a null value the driver reports SQL_NULL_DATA as the length, so the buffer
                // isn't read. A string column that holds the text NULL would look the same.
                row.push_back((SQL_NULL_DATA == length) ? std::string("NULL") : std::string(value));
            }
            rows.push_back(row);
        }
        // The loop also stops on an error; only SQL_NO_DATA shows that all rows were read.
        EXPECT_EQ(SQL_NO_DATA, rc) << Diagnostics(SQL_HANDLE_STMT, m_stmt);
        return rows;
    }

    DriverApi m_api;
    std::string m_host;
    std::string m_port;
    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
    SQLHSTMT m_stmt = nullptr;
    bool m_connected = false;
};

TEST_F(DriverDllClient, ConnectsListsTheTablesAndReadsAQuerysRows)
{
    ASSERT_NO_FATAL_FAILURE(Connect());

    // SQLTables names the collection (column 3 is TABLE_NAME).
    std::wstring pattern = L"%";
    std::vector<SQLWCHAR> tablePattern(pattern.begin(), pattern.end());
    tablePattern.push_back(0);
    ASSERT_TRUE(SQL_SUCCEEDED(m_api.m_tables(m_stmt, nullptr, 0, nullptr, 0, tablePattern.data(), SQL_NTS, nullptr, 0)))
        << Diagnostics(SQL_HANDLE_STMT, m_stmt);
    std::set<std::string> tables;
    for (const std::vector<std::string>& row : Rows(3))
    {
        // Index 2 is column 3, as the row vector counts from 0 and ODBC columns from 1.
        tables.insert(row[2]);
    }
    // Asks only that "items" is listed, so other tables don't make the test fail.
    EXPECT_EQ(1u, tables.count("items")) << "tables listed: " << tables.size();
    // The same statement runs the query next, and ODBC refuses that while a cursor is open on it.
    ASSERT_EQ(SQL_SUCCESS, m_api.m_freeStmt(m_stmt, SQL_CLOSE));

    // A query with a filter and an order reads exactly the rows it names.
    std::wstring sql = L"SELECT name, qty FROM items WHERE qty > 10 ORDER BY qty DESC";
    std::vector<SQLWCHAR> query(sql.begin(), sql.end());
    query.push_back(0);
    ASSERT_TRUE(SQL_SUCCEEDED(m_api.m_execDirect(m_stmt, query.data(), SQL_NTS)))
        << Diagnostics(SQL_HANDLE_STMT, m_stmt);
    // Of the quantities 10, 20 and 30 the filter keeps the last two, and the descending order puts
    // 30 first. Numbers are compared as text because Rows() fetches every column as SQL_C_CHAR.
    const std::vector<std::vector<std::string>> expected{{"gamma", "30"}, {"beta", "20"}};
    EXPECT_EQ(expected, Rows(2));
}

TEST_F(DriverDllClient, AnUnknownTableIsAnErrorWithItsState)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    std::wstring sql = L"SELECT a FROM no_such_table";
    std::vector<SQLWCHAR> query(sql.begin(), sql.end());
    query.push_back(0);
    EXPECT_EQ(SQL_ERROR, m_api.m_execDirect(m_stmt, query.data(), SQL_NTS));
    // rfind with position 0 can match only at the start, so the result is 0 exactly when the first
    // record has the state 42S02, ODBC's code for a table that isn't found.
    EXPECT_EQ(0u, Diagnostics(SQL_HANDLE_STMT, m_stmt).rfind("42S02", 0)) << Diagnostics(SQL_HANDLE_STMT, m_stmt);
}

// GSSAPI goes through the driver's SSPI credentials: without a domain or a
// ticket (Wine) the connection fails at once with the system's text, and
// the connection handle stays usable.
TEST_F(DriverDllClient, GssapiWithoutATicketFailsWithTheSystemsText)
{
    // m_connected stays false here, so a failure in this test doesn't lead TearDown to disconnect
    // a connection that was never opened.
    EXPECT_EQ(SQL_ERROR, DriverConnect("authMechanism=GSSAPI;"));
    const std::string diagnostics = Diagnostics(SQL_HANDLE_DBC, m_dbc);
    EXPECT_EQ(0u, diagnostics.rfind("HY000", 0)) << diagnostics;
    EXPECT_NE(std::string::npos, diagnostics.find("Kerberos credentials could not be acquired: ")) << diagnostics;
    EXPECT_EQ(std::string::npos, diagnostics.find("MDIntegratedSecurityUnavailable")) << diagnostics;
    // Connects again on the same m_dbc, this time without the extra key, which shows that the
    // failed attempt left the handle usable.
    ASSERT_NO_FATAL_FAILURE(Connect());
}

} // namespace
