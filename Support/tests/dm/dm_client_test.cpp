// Detection seen from a real driver manager: the probe driver is registered
// in a private odbcinst.ini and reached through libodbc. Each case runs in
// a fresh copy of this program, as the manager and the driver keep state
// for the process.
#include "testing/support/TestPaths.h"
#include "tools/tests/helpers.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <string>

using ToolsTest::ReadWholeFile;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

namespace {

struct Outcome
{
    bool m_connected;
    std::string m_state; // SQLSTATE of a failed connection
};

// Connects to the probe driver once; in_settings, when given, is the
// settings file that TOLVAINI names.
Outcome ConnectOnce(const TempDir& in_dir, const char* in_settings)
{
    WriteWholeFile(in_dir.File("odbcinst.ini"), std::string("[DMProbe]\nDescription = detection probe\nDriver = ") +
                                                    DocodbcTest::ModulePath("dmprobe_driver") + "\n");
    WriteWholeFile(in_dir.File("odbc.ini"), "");
    setenv("ODBCSYSINI", in_dir.Path().c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", in_dir.File("odbc.ini").c_str(), 1);
    setenv("DMPROBE_REPORT", in_dir.File("report.txt").c_str(), 1);
    if (nullptr != in_settings)
    {
        WriteWholeFile(in_dir.File("probe.ini"), in_settings);
        setenv("TOLVAINI", in_dir.File("probe.ini").c_str(), 1);
    }
    else
    {
        unsetenv("TOLVAINI");
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLCHAR text[] = "DRIVER={DMProbe};";
    SQLCHAR out[256];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc =
        SQLDriverConnect(dbc, nullptr, text, SQL_NTS, out, sizeof(out), &outLength, SQL_DRIVER_NOPROMPT);
    Outcome outcome{SQL_SUCCEEDED(rc), ""};
    if (!outcome.m_connected)
    {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR message[512];
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, message, sizeof(message), &length);
        outcome.m_state = reinterpret_cast<const char*>(state);
    }
    else
    {
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return outcome;
}

// Runs the check in a child; its failures show on the child's stderr.
template <typename Body>
void InFreshProcess(Body in_body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            in_body();
            exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace

TEST(DriverManagerDetection, UnixODBCWithUTF16)
{
    InFreshProcess([] {
        TempDir dir;
        const Outcome outcome = ConnectOnce(dir, nullptr);
        EXPECT_TRUE(outcome.m_connected) << outcome.m_state;
        const std::string report = ReadWholeFile(dir.File("report.txt"));
        EXPECT_NE(std::string::npos, report.find("name=unixODBC\n")) << report;
        EXPECT_NE(std::string::npos, report.find("version=2.2.14 or 2.3.x branch\n")) << report;
        EXPECT_NE(std::string::npos, report.find("encoding=UTF-16LE\n")) << report;
        EXPECT_NE(std::string::npos, report.find("odbcinst=libodbcinst.so\n")) << report;
    });
}

TEST(DriverManagerDetection, SettingsFileSetsLogLevel)
{
    InFreshProcess([] {
        TempDir dir;
        const Outcome outcome = ConnectOnce(dir, "[Driver]\nLogLevel=4\nDRIVERMANAGERENCODING=UTF-32\n");
        EXPECT_TRUE(outcome.m_connected) << outcome.m_state;
        const std::string report = ReadWholeFile(dir.File("report.txt"));
        EXPECT_NE(std::string::npos, report.find("loglevel=4\n")) << report;
        EXPECT_NE(std::string::npos, report.find("encoding=UTF-32LE\n")) << report;
    });
}

TEST(DriverManagerDetection, WrongCaseEncodingFailsStartUp)
{
    InFreshProcess([] {
        TempDir dir;
        const Outcome outcome = ConnectOnce(dir, "[Driver]\nDRIVERMANAGERENCODING=utf-16\n");
        EXPECT_FALSE(outcome.m_connected);
        // The manager reports the driver's failed environment allocation.
        EXPECT_EQ("IM004", outcome.m_state);
        EXPECT_EQ("startup failed: TolvaSettingReader::GetDriverManagerEncoding(): \"utf-16\" is not a legal "
                  "encoding.\n",
                  ReadWholeFile(dir.File("report.txt")));
    });
}
