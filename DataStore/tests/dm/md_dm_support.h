// What the data store's tests through the driver manager share: the
// environment with_servers.sh fills, the diagnostic records of a handle and
// a statement connected to a database (a scratch one of
// md_scratch_database.h, say).
#pragma once

#include "DataStore/tests/md_scratch_database.h"
#include "tools/tests/helpers.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace MDDMTest {

inline std::string Env(const char* in_name)
{
    const char* value = getenv(in_name);
    return (nullptr == value) ? std::string() : std::string(value);
}

// The text of every file below the directory (a test's log directory).
inline std::string FilesText(const std::string& in_directory)
{
    std::string text;
    if (DIR* directory = opendir(in_directory.c_str()))
    {
        while (const dirent* entry = readdir(directory))
        {
            const std::string name(entry->d_name);
            if (("." != name) && (".." != name))
            {
                text += ToolsTest::ReadWholeFile(in_directory + "/" + name);
            }
        }
        closedir(directory);
    }
    return text;
}

struct DiagRecord
{
    std::string m_state;
    SQLINTEGER m_native;
    std::string m_message;
};

inline std::vector<DiagRecord> DiagRecords(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::vector<DiagRecord> records;
    for (SQLSMALLINT number = 1;; ++number)
    {
        SQLCHAR state[6] = {0};
        SQLCHAR message[2048] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, number, state, &native, message, sizeof(message), &length)))
        {
            return records;
        }
        records.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
    }
}

// The records as lines of "STATE message".
inline std::string DiagText(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::string text;
    for (const DiagRecord& record : DiagRecords(in_type, in_handle))
    {
        text += record.m_state + " " + record.m_message + "\n";
    }
    return text;
}

inline SQLCHAR* Text(const std::string& in_text);

// An ODBC 3 environment and a connection handle, disconnected and freed at
// the end.
class Connection
{
public:
    Connection()
    {
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
        EXPECT_EQ(SQL_SUCCESS,
                  SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc));
    }
    ~Connection()
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // SQLDriverConnect without a prompt, after setting the login timeout
    // when it is not 0.
    SQLRETURN Connect(const std::string& in_text, SQLULEN in_loginTimeout = 0)
    {
        if (0 != in_loginTimeout)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT,
                                                     reinterpret_cast<SQLPOINTER>(in_loginTimeout), 0));
        }
        SQLCHAR out[2048];
        SQLSMALLINT length = 0;
        return SQLDriverConnect(m_dbc, nullptr, Text(in_text), SQL_NTS, out, sizeof(out), &length,
                                SQL_DRIVER_NOPROMPT);
    }

    SQLHDBC Handle() const { return m_dbc; }
    std::vector<DiagRecord> Records() const { return DiagRecords(SQL_HANDLE_DBC, m_dbc); }
    std::string Diagnostics() const { return DiagText(SQL_HANDLE_DBC, m_dbc); }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

typedef std::vector<std::vector<std::string>> Rows;

// How Rows shows a null value.
const char* const DM_NULL = "<NULL>";

inline SQLCHAR* Text(const std::string& in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text.c_str()));
}

struct ResultColumn
{
    std::string m_name;
    SQLSMALLINT m_type;
    SQLULEN m_size;
};

// A statement of a connection to one database, for an application of the
// ODBC version given, on the server whose host and port the variable names
// (FerretDB's by default); in_keys are more connection keys ("K=V;...").
class Statement
{
public:
    Statement(SQLINTEGER in_version, const std::string& in_database, const char* in_server = "MD_DM_PLAIN",
              const std::string& in_keys = "")
        : m_database(in_database)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
        EXPECT_EQ(SQL_SUCCESS, SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION,
                                             reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(in_version)), 0));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc));
        const std::string hostPort = Env(in_server);
        std::string text = "DRIVER={DocODBC};Server=" + hostPort.substr(0, hostPort.rfind(':')) +
                           ";Port=" + hostPort.substr(hostPort.rfind(':') + 1) + ";Database=" + in_database + ";" + in_keys;
        SQLCHAR out[1024];
        SQLSMALLINT length = 0;
        m_connected = SQL_SUCCEEDED(
            SQLDriverConnect(m_dbc, nullptr, Text(text), SQL_NTS, out, sizeof(out), &length, SQL_DRIVER_NOPROMPT));
        EXPECT_TRUE(m_connected) << DiagText(SQL_HANDLE_DBC, m_dbc);
        if (m_connected)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt));
        }
    }
    ~Statement()
    {
        if (SQL_NULL_HSTMT != m_stmt)
        {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        }
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool IsConnected() const { return m_connected; }
    SQLHSTMT Handle() const { return m_stmt; }
    SQLHDBC ConnectionHandle() const { return m_dbc; }

    std::string Diagnostics() const { return DiagText(SQL_HANDLE_STMT, m_stmt); }

    // The result's columns as SQLDescribeCol gives them.
    std::vector<ResultColumn> Columns() const
    {
        SQLSMALLINT count = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(m_stmt, &count));
        std::vector<ResultColumn> columns;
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
        for (const ResultColumn& column : Columns())
        {
            names.push_back(column.m_name);
        }
        return names;
    }

    // Every row, the columns given (1-based) read as text; the cursor closed.
    Rows Fetch(const std::vector<SQLUSMALLINT>& in_columns) const
    {
        Rows rows;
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
                row.push_back((SQL_NULL_DATA == indicator) ? DM_NULL : value);
            }
            rows.push_back(row);
        }
        EXPECT_EQ(SQL_NO_DATA, rc) << Diagnostics();
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(m_stmt, SQL_CLOSE));
        return rows;
    }

    // The rows whose first column names the connection's database: the
    // server holds other tests' too.
    Rows FetchOwn(const std::vector<SQLUSMALLINT>& in_columns) const
    {
        Rows rows = Fetch(in_columns);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [this](const std::vector<std::string>& in_row) {
                                      return in_row.empty() || (m_database != in_row[0]);
                                  }),
                   rows.end());
        return rows;
    }

private:
    std::string m_database;
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    bool m_connected = false;
};

// All the text of the files below in_directory (the driver's logs), blanks
// taken out.
inline std::string AllLogText(const std::string& in_directory)
{
    std::string text = FilesText(in_directory);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace MDDMTest
