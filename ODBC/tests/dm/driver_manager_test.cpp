// The driver as unixODBC sees it. The program links libodbc, never the
// driver: the test driver (the ODBC layer over a small test data store) and
// the real driver are registered in a private odbcinst.ini. Each case runs
// in a fresh copy of the program, as the manager and the drivers keep
// state for the process.
#include "dm_client.h"
#include "testing/support/TestPaths.h"
#include "tools/tests/helpers.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

using namespace DMTest;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

namespace {

// Connections are made in two ways. The cases through the manager connect a Client and make plain
// ODBC calls on its m_dbc, then compare return codes, output text and the diagnostics that Records
// reads and States joins into one string. The last two cases bypass the manager: they dlopen a
// driver module and fetch its entry points with DriverFunction, so they decide themselves when the
// first environment exists. Diagnostics have to be read before the next ordinary call on the same
// handle, which replaces them; reading them leaves them in place.
template <typename F>
F DriverFunction(void* in_library, const char* in_name)
{
    void* symbol = dlsym(in_library, in_name);
    // EXPECT and not ASSERT: an ASSERT macro returns without a value, which does not compile in a
    // function that has one.
    EXPECT_NE(nullptr, symbol) << in_name;
    return reinterpret_cast<F>(symbol);
}

// These must match the ODBC prototypes exactly, as the cast from dlsym's void* leaves the compiler
// nothing to check.
typedef SQLRETURN (*AllocHandleFunction)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
typedef SQLRETURN (*FreeHandleFunction)(SQLSMALLINT, SQLHANDLE);

} // namespace

TEST(ThroughTheDriverManager, ConnectReadInformationAndDiagnostics)
{
    InFreshProcess([] {
        Client client;
        // A failed ASSERT leaves the lambda at once; without a connection every later check would
        // fail too and hide the cause.
        ASSERT_EQ(SQL_SUCCESS, client.Connect("DRIVER={DocODBC Test};SERVER=here;"));
        SQLCHAR name[64] = {0};
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(client.m_dbc, SQL_DBMS_NAME, name, sizeof(name), &length));
        EXPECT_STREQ("Test Store DBMS", reinterpret_cast<char*>(name));
        // The length leaves out the terminator: "Test Store DBMS" is 4 + 1 + 5 + 1 + 4 = 15
        // characters.
        EXPECT_EQ(15, length);
        SQLUINTEGER extensions = 0;
        EXPECT_EQ(SQL_SUCCESS,
                  SQLGetInfo(client.m_dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions), nullptr));
        // The whole mask is compared, so a bit added to the driver's answer fails here just as a
        // lost one does.
        EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND), extensions);

        // A four-byte buffer: three characters, the whole length, one 01004.
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetInfo(client.m_dbc, SQL_DBMS_NAME, name, 4, &length));
        EXPECT_STREQ("Tes", reinterpret_cast<char*>(name));
        EXPECT_EQ(15, length);
        EXPECT_EQ("01004", States(Records(SQL_HANDLE_DBC, client.m_dbc)));

        // The refused call replaces the 01004 of the call before it, so exactly one record is
        // expected afterwards.
        EXPECT_EQ(SQL_ERROR, SQLGetInfo(client.m_dbc, 9999, name, sizeof(name), &length));
        const std::vector<Record> records = Records(SQL_HANDLE_DBC, client.m_dbc);
        // ASSERT, as records[0] is read next and must exist.
        ASSERT_EQ(1u, records.size()) << States(records);
        EXPECT_EQ("HY000", records[0].m_state);
        EXPECT_NE(std::string::npos, records[0].m_message.find("information type")) << records[0].m_message;
        // Fields of a record the driver still holds come from the driver.
        SQLCHAR origin[32] = {0};
        EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_DBC, client.m_dbc, 1, SQL_DIAG_CLASS_ORIGIN, origin,
                                               sizeof(origin), &length));
        EXPECT_STREQ("ISO 9075", reinterpret_cast<char*>(origin));

        // A statement left allocated goes with the disconnect.
        SQLHSTMT statement = SQL_NULL_HSTMT;
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &statement));
        // The statement is not freed first, on purpose: SQL_SUCCESS here shows that an allocated
        // statement does not hold the connection back.
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
    });
}

namespace {

// Rows fetched on a new statement of the connection: 0 to leave it
// executed, a negative count to read every row. Prepared, the query begins
// a transaction in manual-commit mode.
SQLHSTMT DMCursorAfter(SQLHDBC in_dbc, int in_rows, bool in_prepared = false)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, in_dbc, &statement));
    if (in_prepared)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLPrepare(statement, SqlText("SELECT a ROWS 5"), SQL_NTS));
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(statement));
    }
    else
    {
        EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(statement, SqlText("SELECT a ROWS 5"), SQL_NTS));
    }
    // A negative in_rows removes the bound, so only SQL_NO_DATA ends the loop; with 0 nothing is
    // fetched, and with 2 the cursor stays on its second row. Running out of rows early is not a
    // failure.
    for (int row = 0; (in_rows < 0) || (row < in_rows); ++row)
    {
        if (SQL_NO_DATA == SQLFetch(statement))
        {
            break;
        }
    }
    // The handle is handed back still allocated and with its cursor as the loop left it; nothing
    // here closes or frees it.
    return statement;
}

} // namespace

TEST(ThroughTheDriverManager, SQLDisconnectClosesAutocommitCursorsAndRefusesAnOpenTransaction)
{
    InFreshProcess([] {
        const struct
        {
            const char* m_name;
            // One statement is opened for each entry, and the entry is the row count given to
            // DMCursorAfter: {-1, 1, 0} leaves one cursor read out, one on its first row and one
            // executed but not fetched.
            std::vector<int> m_cursors;
            bool m_prepared;
        } cases[] = {
            {"a cursor read to its end", {-1}, false},
            {"a cursor on its second row", {2}, false},
            {"cursors left at each point, and a statement without one", {-1, 1, 0}, false},
            {"a prepared statement's cursor", {1}, true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            Client client;
            ASSERT_EQ(SQL_SUCCESS, client.Connect("DRIVER={DocODBC Test};SERVER=here;"));
            for (int rows : c.m_cursors)
            {
                // The returned handle is dropped on purpose: the cursors must still be there when
                // SQLDisconnect is called.
                DMCursorAfter(client.m_dbc, rows, c.m_prepared);
            }
            // A statement that was allocated but never executed has to go with the disconnect as
            // well.
            SQLHSTMT bare = SQL_NULL_HSTMT;
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &bare));
            EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc)) << States(Records(SQL_HANDLE_DBC, client.m_dbc));
            // The statements went with it: the handle connects again.
            ASSERT_EQ(SQL_SUCCESS, client.Connect("DRIVER={DocODBC Test};SERVER=here;"));
            EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
        }

        // In manual-commit mode the open transaction keeps the connection,
        // and its cursor, until it ends.
        Client client;
        ASSERT_EQ(SQL_SUCCESS, client.Connect("DRIVER={DocODBC Test};SERVER=here;TXN=1;"));
        // Set before the query runs, since connections start in autocommit mode and no transaction
        // would stay open. The value travels in the pointer argument itself, not behind it.
        ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(client.m_dbc, SQL_ATTR_AUTOCOMMIT,
                                                 reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
        // Prepared, because that is the path that begins a transaction in manual-commit mode. One
        // row is read, so the cursor has more to give after the refused disconnect.
        const SQLHSTMT statement = DMCursorAfter(client.m_dbc, 1, true);
        // The refusal must change nothing: the fetch and the commit below go on using the same
        // connection and statement.
        EXPECT_EQ(SQL_ERROR, SQLDisconnect(client.m_dbc));
        const std::vector<Record> records = Records(SQL_HANDLE_DBC, client.m_dbc);
        ASSERT_EQ(1u, records.size()) << States(records);
        EXPECT_EQ("25000", records[0].m_state);
        EXPECT_NE(std::string::npos, records[0].m_message.find("A transaction is in progress"))
            << records[0].m_message;
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(statement)) << "the cursor is still open";
        // Ending the transaction is what releases the connection, so the commit must come before
        // the second SQLDisconnect. It is made on the connection handle and covers its statements.
        EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, client.m_dbc, SQL_COMMIT));
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc)) << States(Records(SQL_HANDLE_DBC, client.m_dbc));
    });
}

namespace {

// The result of one connection attempt, gathered in one go because later calls on the handle would
// replace its records.
struct DMOutcome
{
    SQLRETURN m_result;
    std::string m_out;
    std::vector<Record> m_records;
};

// Connects with the given completion mode and collects the return code, the completed connection
// string and the records. It expects nothing itself, so it serves connections that should fail as
// well as those that should succeed.
DMOutcome DMDriverConnect(SQLHDBC in_dbc, const std::string& in_text, SQLUSMALLINT in_completion)
{
    // The manager lets a prompt through only with a window to show it over.
    int window = 0;
    // SQLDriverConnect takes a pointer to non-const text, so it gets a copy of its own.
    std::string text = in_text;
    // Zeroed, so that m_out is an empty string when the call writes no connection string.
    SQLCHAR out[512] = {0};
    SQLSMALLINT length = 0;
    DMOutcome outcome;
    outcome.m_result = SQLDriverConnect(in_dbc, (SQL_DRIVER_NOPROMPT == in_completion) ? nullptr : &window,
                                        reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out, sizeof(out), &length,
                                        in_completion);
    outcome.m_out = reinterpret_cast<char*>(out);
    outcome.m_records = Records(SQL_HANDLE_DBC, in_dbc);
    return outcome;
}

// Asks the connected driver which server it took. This shows the value that won, even where the
// completed connection string does not mention it.
std::string DMServerName(SQLHDBC in_dbc)
{
    SQLCHAR server[64] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(in_dbc, SQL_SERVER_NAME, server, sizeof(server), nullptr));
    return reinterpret_cast<char*>(server);
}

} // namespace

TEST(ThroughTheDriverManager, TheDataSourceSectionMergesWithTheStringAndTheStringWins)
{
    InFreshProcess([] {
        struct Case
        {
            const char* m_in;
            const char* m_out;
            const char* m_server;
        };
        // In the first case SERVER comes from the data source section: the driver reports
        // "fromini", yet the completed string holds only what the caller gave, with Alpha moved
        // ahead of zeta and a closing semicolon. In the second the caller's SERVER=mine is used.
        const Case cases[] = {
            {"DSN=a;zeta=1;Alpha=2", "DSN=a;Alpha=2;zeta=1;", "fromini"},
            {"DSN=a;SERVER=mine", "DSN=a;SERVER=mine;", "mine"},
        };
        for (const Case& c : cases)
        {
            Client client;
            const DMOutcome outcome = DMDriverConnect(client.m_dbc, c.m_in, SQL_DRIVER_NOPROMPT);
            ASSERT_EQ(SQL_SUCCESS, outcome.m_result) << c.m_in << ": " << States(outcome.m_records);
            EXPECT_EQ(c.m_out, outcome.m_out) << c.m_in;
            EXPECT_EQ(c.m_server, DMServerName(client.m_dbc)) << c.m_in;
            EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
        }
    });
}

TEST(ThroughTheDriverManager, RefusedConnections)
{
    InFreshProcess([] {
        struct Case
        {
            const char* m_in;
            SQLUSMALLINT m_completion;
            SQLRETURN m_result;
            // The SQLSTATEs of all records in order, with a blank between them: "28000 08001" is
            // two records. An empty string means no records.
            const char* m_states;
            // Looked for in the last record only, which in the two-record case is the 08001.
            const char* m_inLastMessage;
        };
        const Case cases[] = {
            // DRIVER first: no section a is read.
            {"DRIVER={DocODBC Test};DSN=a", SQL_DRIVER_NOPROMPT, SQL_ERROR, "08001", "{[SERVER]}"},
            {"DRIVER={DocODBC Test};AUTH=1;UID=u", SQL_DRIVER_NOPROMPT, SQL_ERROR, "28000 08001", "{[PWD] [SERVER]}"},
            // The test store's prompt is always cancelled.
            {"DSN=a", SQL_DRIVER_PROMPT, SQL_NO_DATA, "", ""},
        };
        for (const Case& c : cases)
        {
            Client client;
            const DMOutcome outcome = DMDriverConnect(client.m_dbc, c.m_in, c.m_completion);
            EXPECT_EQ(c.m_result, outcome.m_result) << c.m_in;
            EXPECT_EQ(c.m_states, States(outcome.m_records)) << c.m_in;
            // back() on an empty vector is undefined. Skipping the message hides nothing, as the
            // states compared above already show whether records were due.
            if (!outcome.m_records.empty())
            {
                EXPECT_NE(std::string::npos, outcome.m_records.back().m_message.find(c.m_inLastMessage))
                    << c.m_in << ": " << outcome.m_records.back().m_message;
            }
        }
    });
}

TEST(ThroughTheDriverManager, BrowseConnectInTwoRounds)
{
    InFreshProcess([] {
        Client client;
        std::string first = "DRIVER={DocODBC Test};";
        SQLCHAR out[256] = {0};
        SQLSMALLINT length = 0;
        // SQL_NEED_DATA leaves the browse open on this handle, and the next call carries it on.
        ASSERT_EQ(SQL_NEED_DATA, SQLBrowseConnect(client.m_dbc, reinterpret_cast<SQLCHAR*>(&first[0]), SQL_NTS, out,
                                                  sizeof(out), &length))
            << States(Records(SQL_HANDLE_DBC, client.m_dbc));
        // Each item is keyword, display name and a question mark for the missing value. The
        // asterisk marks DATABASE as optional, so the second round can succeed with SERVER alone.
        EXPECT_STREQ("SERVER:SERVER=?;*DATABASE:DATABASE=?;", reinterpret_cast<char*>(out));
        // Only the newly asked-for attribute is sent; DRIVER carries over from the first round and
        // appears in the final string.
        std::string second = "SERVER=there;";
        ASSERT_EQ(SQL_SUCCESS, SQLBrowseConnect(client.m_dbc, reinterpret_cast<SQLCHAR*>(&second[0]), SQL_NTS, out,
                                                sizeof(out), &length))
            << States(Records(SQL_HANDLE_DBC, client.m_dbc));
        // The manager hands the driver its own spelling of the keyword.
        EXPECT_STREQ("DRIVER=DocODBC Test;SERVER=there;", reinterpret_cast<char*>(out));
        EXPECT_EQ("there", DMServerName(client.m_dbc));
        // SQL_API_ALL_FUNCTIONS fills an array of exactly 100 elements, indexed by function
        // number; a shorter one would be overrun.
        SQLUSMALLINT all[100] = {0};
        EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(client.m_dbc, SQL_API_ALL_FUNCTIONS, all));
        EXPECT_EQ(SQL_TRUE, all[SQL_API_SQLBROWSECONNECT]);
        EXPECT_EQ(SQL_TRUE, all[SQL_API_SQLEXECDIRECT]);
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(client.m_dbc));
    });
}

TEST(ThroughTheDriverManager, AFailedConnectShowsTheDriversRecord)
{
    InFreshProcess([] {
        Client client;
        EXPECT_EQ(SQL_ERROR, client.Connect("DRIVER={DocODBC Test};"));
        const std::vector<Record> records = Records(SQL_HANDLE_DBC, client.m_dbc);
        ASSERT_EQ(1u, records.size()) << States(records);
        EXPECT_EQ("08001", records[0].m_state);
        EXPECT_NE(std::string::npos, records[0].m_message.find("SERVER")) << records[0].m_message;
        // The driver is unloaded after a failed connect: the manager answers
        // from its copy of the records.
        SQLCHAR field[64] = {0};
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_DBC, client.m_dbc, 1, SQL_DIAG_SQLSTATE, field,
                                               sizeof(field), &length));
        EXPECT_STREQ("08001", reinterpret_cast<char*>(field));
        SQLINTEGER count = 0;
        // Record number 0 addresses the header, where SQL_DIAG_NUMBER lives. It is an integer
        // field, so neither a buffer length nor a length pointer is needed.
        EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_DBC, client.m_dbc, 0, SQL_DIAG_NUMBER, &count, 0, nullptr));
        EXPECT_EQ(1, count);
    });
}

TEST(ThroughTheDriverManager, AStandardExceptionIsOneGeneralErrorInEitherVersion)
{
    for (SQLINTEGER version : {SQL_OV_ODBC3, SQL_OV_ODBC2})
    {
        // Each version gets a process of its own, so nothing kept from the ODBC 3 round can colour
        // the ODBC 2 one.
        InFreshProcess([version] {
            Client client(version);
            EXPECT_EQ(SQL_ERROR, client.Connect("DRIVER={DocODBC Test};SERVER=here;THROW=1;"));
            const std::vector<Record> records = Records(SQL_HANDLE_DBC, client.m_dbc);
            ASSERT_EQ(1u, records.size()) << States(records);
            // S1000 is the ODBC 2 name for the general error that ODBC 3 calls HY000.
            EXPECT_EQ((SQL_OV_ODBC2 == version) ? "S1000" : "HY000", records[0].m_state);
            EXPECT_NE(std::string::npos, records[0].m_message.find("the test store threw while connecting"))
                << records[0].m_message;
        });
    }
}

TEST(ThroughTheDriverManager, TheRealDriverStartsItsDataStoreAndAsksForServer)
{
    InFreshProcess([] {
        Client client;
        EXPECT_EQ(SQL_ERROR, client.Connect("DRIVER={DocODBC};"));
        const std::vector<Record> records = Records(SQL_HANDLE_DBC, client.m_dbc);
        ASSERT_EQ(1u, records.size()) << States(records);
        EXPECT_EQ("08001", records[0].m_state);
        // The search is case-sensitive: the real driver's message spells the keyword "Server",
        // where the test driver's has "SERVER".
        EXPECT_NE(std::string::npos, records[0].m_message.find("Server")) << records[0].m_message;
    });
}

TEST(LoadedByItself, BeforeAnyEnvironmentTheDriverIsNotInitialized)
{
    InFreshProcess([] {
        // RTLD_NOW makes an unresolved symbol fail here, with dlerror naming it, and not at some
        // later call. RTLD_LOCAL keeps the module's SQL functions out of later symbol lookups.
        // They are reached by pointer, as a plain call to SQLAllocHandle would go to libodbc.
        void* driver = dlopen(DocodbcTest::ModulePath("docodbc_tv64"), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, driver) << dlerror();
        AllocHandleFunction allocHandle = DriverFunction<AllocHandleFunction>(driver, "SQLAllocHandle");
        SQLHANDLE out = SQL_NULL_HANDLE;
        ::testing::internal::CaptureStderr();
        // With a null input handle there are no diagnostic records to ask for, so the message is
        // looked for on stderr.
        EXPECT_EQ(SQL_ERROR, allocHandle(SQL_HANDLE_DBC, SQL_NULL_HANDLE, &out));
        // This call ends the capture and gives the text only once, so it is kept for both searches
        // and their failure messages.
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, written.find(":SQLAllocHandle:")) << written;
        EXPECT_NE(std::string::npos, written.find(": Driver not yet initialized!\n")) << written;
    });
}

TEST(LoadedByItself, EnvironmentsBootstrapAndTearDownTwiceInARow)
{
    InFreshProcess([] {
        void* driver = dlopen(DocodbcTest::ModulePath("docodbc_testdriver"), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, driver) << dlerror();
        AllocHandleFunction allocHandle = DriverFunction<AllocHandleFunction>(driver, "SQLAllocHandle");
        FreeHandleFunction freeHandle = DriverFunction<FreeHandleFunction>(driver, "SQLFreeHandle");
        // The second round shows that freeing the only environment leaves the driver able to start
        // again in the same process.
        for (int round = 0; round < 2; ++round)
        {
            SQLHANDLE env = SQL_NULL_HANDLE;
            ASSERT_EQ(SQL_SUCCESS, allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)) << round;
            ASSERT_EQ(SQL_SUCCESS, freeHandle(SQL_HANDLE_ENV, env)) << round;
            SQLHANDLE dbc = SQL_NULL_HANDLE;
            ::testing::internal::CaptureStderr();
            // env is the handle freed just above. The driver must refuse it with the message it
            // gives before any environment exists.
            EXPECT_EQ(SQL_ERROR, allocHandle(SQL_HANDLE_DBC, env, &dbc)) << round;
            // Reading the text also ends the capture, which has to happen before the next round
            // starts another one.
            EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("Driver not yet initialized!"))
                << round;
        }
    });
}
