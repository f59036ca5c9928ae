// What the tests through the driver manager share: the private
// odbcinst.ini and odbc.ini, the diagnostic records of a handle, a client's
// environment and connection, and running a case in a fresh process.
#pragma once

#include "testing/support/TestPaths.h"
#include "tools/tests/helpers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace DMTest {

using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

// The private configuration of the driver manager.
inline void RegisterDrivers(const TempDir& in_dir)
{
    // Each section name is what a connection string's DRIVER key must match, so the test driver is
    // reached as {DocODBC Test}.
    WriteWholeFile(in_dir.File("odbcinst.ini"),
                   std::string("[DocODBC Test]\nDriver = ") + DocodbcTest::ModulePath("docodbc_testdriver") +
                       "\n\n[DocODBC]\nDriver = " + DocodbcTest::ModulePath("docodbc_tv64") + "\n");
    // Connecting with "DSN=a;" picks the second section, whose SERVER and Alpha come from the ini
    // file instead of the connection string.
    WriteWholeFile(in_dir.File("odbc.ini"), "[TestSource]\nDriver = DocODBC Test\n\n"
                                            "[a]\nDriver = DocODBC Test\nSERVER = fromini\nAlpha = ini\n");
    // ODBCSYSINI is a directory and ODBCINSTINI a file name within it, while ODBCINI is a full
    // path. They must be set before the process makes its first ODBC call.
    setenv("ODBCSYSINI", in_dir.Path().c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", in_dir.File("odbc.ini").c_str(), 1);
    unsetenv("TOLVAINI");
}

struct Record
{
    std::string m_state;
    std::string m_message;
};

// Reads from record 1 until a call does not succeed, so an error or a bad handle ends the list
// just as SQL_NO_DATA does. A message over 1023 characters is kept, but cut.
inline std::vector<Record> Records(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::vector<Record> records;
    for (SQLSMALLINT number = 1;; ++number)
    {
        SQLCHAR state[6] = {0};
        SQLCHAR message[1024] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, number, state, &native, message, sizeof(message), &length)))
        {
            return records;
        }
        records.push_back({reinterpret_cast<char*>(state), reinterpret_cast<char*>(message)});
    }
}

// Joins the states with single spaces in record order, as in "01004 01004"; no records give an
// empty string.
inline std::string States(const std::vector<Record>& in_records)
{
    std::string states;
    for (const Record& record : in_records)
    {
        states += (states.empty() ? "" : " ") + record.m_state;
    }
    return states;
}

// An environment of the driver manager and a connection, freed at the end.
struct Client
{
    // The version has to be set before a connection can be allocated. A failed EXPECT does not
    // stop the constructor, so later calls may run on null handles.
    explicit Client(SQLINTEGER in_version = SQL_OV_ODBC3)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
        EXPECT_EQ(SQL_SUCCESS, SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                                             reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(in_version)), 0));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc));
    }
    // The connection goes before its environment, and must already be disconnected: a test that
    // calls Connect itself has to call SQLDisconnect too.
    ~Client()
    {
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    SQLRETURN Connect(const std::string& in_connectionString)
    {
        std::string text = in_connectionString;
        SQLCHAR out[512];
        SQLSMALLINT length = 0;
        return SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out, sizeof(out),
                                &length, SQL_DRIVER_NOPROMPT);
    }

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

// A connected client with one statement.
struct StatementClient : Client
{
    explicit StatementClient(SQLINTEGER in_version = SQL_OV_ODBC3) : Client(in_version)
    {
        EXPECT_EQ(SQL_SUCCESS, Connect("DRIVER={DocODBC Test};SERVER=here;"));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt));
    }
    // Runs before the base destructor, which gives the order statement, disconnect, connection,
    // environment.
    ~StatementClient()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        SQLDisconnect(m_dbc);
    }

    std::string StmtStates() const { return States(Records(SQL_HANDLE_STMT, m_stmt)); }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// The rows of the current result as text, one string a row with its cells
// joined by "|" ("NULL" for a null); the cursor is closed at the end.
inline std::vector<std::string> ResultRows(SQLHSTMT in_stmt, SQLUSMALLINT in_columns)
{
    std::vector<std::string> rows;
    // A failed fetch ends the loop like the end of the data, so an error shows only as missing
    // rows.
    while (SQL_SUCCEEDED(SQLFetch(in_stmt)))
    {
        std::string row;
        for (SQLUSMALLINT column = 1; column <= in_columns; ++column)
        {
            char cell[128] = {0};
            SQLLEN length = 0;
            SQLGetData(in_stmt, column, SQL_C_CHAR, cell, sizeof(cell), &length);
            row += (1 == column ? "" : "|") + ((SQL_NULL_DATA == length) ? std::string("NULL") : std::string(cell));
        }
        rows.push_back(row);
    }
    SQLCloseCursor(in_stmt);
    return rows;
}

// ODBC's prototypes take non-const text; callers pass literals, so nothing may write through this
// pointer.
inline SQLCHAR* SqlText(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

template <typename Body>
void InFreshProcess(Body in_body)
{
    // The threadsafe style starts the test binary anew and reruns the test up to this point, so
    // code ahead of the call runs in the child too. Failures inside the body reach the parent only
    // through the exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir dir;
            RegisterDrivers(dir);
            in_body();
            exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace DMTest
