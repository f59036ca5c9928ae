// What the in-process tests of the ODBC layer share: the driver's settings
// file, the records of a handle read back through SQLGetDiagRec, and an
// environment (and connection) that are freed at the end.
#pragma once

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace ODBCTest {

// The odbc.ini of the tests: data source a (SERVER=fromini, Alpha=ini)
// and cred (AUTH=1).
extern const char* const TEST_ODBC_INI;

// The tolva.ini the driver reads at every start, beside the message files,
// and the odbc.ini it reads through the installer library.
// in_lines are extra "key=value" lines of the section Driver.
void WriteDriverSettings(const std::string& in_lines = "");

struct DiagRecordText
{
    std::string m_state;
    SQLINTEGER m_native = 0;
    std::string m_message;
};

std::vector<DiagRecordText> ReadDiagRecords(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
// "HY000 08001 ..." for readable failures.
std::string StatesOf(const std::vector<DiagRecordText>& in_records);

// The connection string every connect uses, with extra keys appended.
std::string ConnectionString(const std::string& in_extra = "");

class Handles
{
public:
    // An environment with in_version set; a connection when asked.
    explicit Handles(bool in_withConnection = true, SQLINTEGER in_version = SQL_OV_ODBC3);
    ~Handles();
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;

    // SQLDriverConnect with ConnectionString(in_extra).
    SQLRETURN Connect(const std::string& in_extra = "");

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

} // namespace ODBCTest
