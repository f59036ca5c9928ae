// What the in-process tests of the ODBC layer share: the driver's settings file.
#include "odbc_test_helpers.h"

#include "testing/support/TestPaths.h"
#include "tools/tests/helpers.h"

#include <cstdlib>
#include <dlfcn.h>
#include <sql.h>
#include <memory>

// Declared by hand with C linkage so that it links to the exported function of that name.
extern "C" SQLRETURN SQL_API SQLDriverLoad(void);

namespace ODBCTest {

const char* const TEST_ODBC_INI = "[a]\nDriver = ODBC Test Store\nSERVER = fromini\nAlpha = ini\n\n"
                                  "[cred]\nDriver = ODBC Test Store\nAUTH = 1\n\n"
                                  "[ODBC]\nTrace = No\n";

namespace {

// One settings file for the whole program, named by TOLVAINI.
const std::string& DriverSettingsPath()
{
    // Held by a pointer that is not deleted, so the TempDir destructor does not run at exit. It
    // must be initialized before s_path, which is built from it.
    static const ToolsTest::TempDir* s_dir = new ToolsTest::TempDir();
    static const std::string s_path = s_dir->File("tolva.ini");
    return s_path;
}

// SetUp runs once before the first test, so the settings exist before any environment is
// allocated.
class DriverSettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        WriteDriverSettings();
        // As under a driver manager, the installer library is in the process
        // for good: the driver finds it there and never unloads it.
        EXPECT_NE(nullptr, dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL)) << dlerror();
        // What unixODBC does first: the driver then takes SQLWCHAR as UTF-16.
        SQLDriverLoad();
    }
};

// Registered during static initialization, ahead of the test run. The framework takes ownership
// and deletes the object.
const ::testing::Environment* const s_driverSettings =
    ::testing::AddGlobalTestEnvironment(new DriverSettingsEnvironment());

} // namespace

void WriteDriverSettings(const std::string& in_lines)
{
    // The installer library reads a private odbc.ini.
    ToolsTest::WriteWholeFile(DriverSettingsPath(), "[Driver]\nERRORMESSAGESPATH=" + DocodbcTest::BinaryDir() +
                                                        "/lib\n" + in_lines + "\n");
    // The path is the same at each call; only the contents change, and a driver already running
    // keeps the settings it started with.
    setenv("TOLVAINI", DriverSettingsPath().c_str(), 1);
    const std::string odbcIni = DriverSettingsPath() + ".odbc.ini";
    ToolsTest::WriteWholeFile(odbcIni, TEST_ODBC_INI);
    // ODBCSYSINI names a directory, so the file name is cut off at the last slash.
    const std::string directory = odbcIni.substr(0, odbcIni.rfind('/'));
    setenv("ODBCSYSINI", directory.c_str(), 1);
    setenv("ODBCINI", odbcIni.c_str(), 1);
}

std::vector<DiagRecordText> ReadDiagRecords(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    std::vector<DiagRecordText> records;
    // Records are numbered from 1. Any failure ends the loop, not only SQL_NO_DATA, so an invalid
    // handle gives an empty list.
    for (SQLSMALLINT number = 1;; ++number)
    {
        SQLCHAR state[6] = {0};
        SQLCHAR message[1024] = {0};
        SQLSMALLINT length = 0;
        DiagRecordText record;
        const SQLRETURN result = SQLGetDiagRec(in_handleType, in_handle, number, state, &record.m_native, message,
                                               sizeof(message), &length);
        // SQL_SUCCESS_WITH_INFO also passes, so a message too long for the buffer is kept in its
        // cut form.
        if (!SQL_SUCCEEDED(result))
        {
            break;
        }
        record.m_state = reinterpret_cast<const char*>(state);
        record.m_message = reinterpret_cast<const char*>(message);
        records.push_back(record);
    }
    return records;
}

std::string StatesOf(const std::vector<DiagRecordText>& in_records)
{
    std::string states;
    for (const DiagRecordText& record : in_records)
    {
        // Two records give "HY000 08001"; none gives an empty string.
        states += (states.empty() ? "" : " ") + record.m_state;
    }
    return states;
}

std::string ConnectionString(const std::string& in_extra)
{
    return "DRIVER={ODBC Test Store};SERVER=nowhere;" + in_extra;
}

Handles::Handles(bool in_withConnection, SQLINTEGER in_version)
{
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env));
    EXPECT_EQ(SQL_SUCCESS,
              SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(in_version)),
                            0));
    if (in_withConnection)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc)) << StatesOf(ReadDiagRecords(SQL_HANDLE_ENV, m_env)) << " " << (ReadDiagRecords(SQL_HANDLE_ENV, m_env).empty() ? "" : ReadDiagRecords(SQL_HANDLE_ENV, m_env)[0].m_message);
    }
}

Handles::~Handles()
{
    if (SQL_NULL_HDBC != m_dbc)
    {
        // Children go before parents: disconnect, free the connection, then the environment. The
        // result is ignored because a test may never have connected.
        SQLDisconnect(m_dbc);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, m_dbc));
    }
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, m_env));
}

SQLRETURN Handles::Connect(const std::string& in_extra)
{
    // A local copy is needed because SQLDriverConnect takes a pointer to non-const characters.
    std::string text = ConnectionString(in_extra);
    SQLCHAR out[512];
    SQLSMALLINT length = 0;
    return SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out, sizeof(out), &length,
                            SQL_DRIVER_NOPROMPT);
}

} // namespace ODBCTest
