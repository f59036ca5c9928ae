// Driver-manager recognition by exported symbols, and the name tests.
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "testing/support/TestPaths.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;

// Checks driver-manager detection by the symbols a library exports, by the library's file name and
// by the name of an ODBC call. The first test loads small stub libraries that export one manager's
// symbols each, so it needs no installed manager. The last two compare the answers given when
// nothing is detected with those given once the driver-load flag is set.
TEST(DMCharacteristics, ManagersAreKnownByTheirSymbols)
{
    // Both unixODBC stubs export uodbc_get_stats; only the newer one adds ODBCGetTryWaitValue,
    // which decides between the two version texts. The iODBC and DataDirect versions come from the
    // library itself. A library without known symbols and a path that cannot be loaded both give a
    // null result.
    const struct
    {
        const char* m_library;
        const char* m_name;
        const char* m_version;
    } cases[] = {
        {DocodbcTest::ModulePath("fakedm_iodbc"), "iODBC", "3.52.15"},
        {DocodbcTest::ModulePath("fakedm_unixodbc_new"), "unixODBC", "2.2.14 or 2.3.x branch"},
        {DocodbcTest::ModulePath("fakedm_unixodbc_old"), "unixODBC", "2.2.12 or earlier"},
        {DocodbcTest::ModulePath("fakedm_dddm"), "DataDirect Driver Manager", "08.02.0001"},
        {DocodbcTest::ModulePath("fakedm_none"), nullptr, nullptr},
        {"/nonexistent/libodbc.so.2", nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        AutoPtr<DMInfo> info = DMCharacteristics::CheckLibrary(c.m_library, RTLD_LAZY);
        if (nullptr == c.m_name)
        {
            EXPECT_TRUE(info.IsNull()) << c.m_library;
            continue;
        }
        // ASSERT rather than EXPECT, since the next lines dereference info.
        ASSERT_FALSE(info.IsNull()) << c.m_library;
        EXPECT_EQ(c.m_name, info->name);
        EXPECT_EQ(c.m_version, info->version);
    }
}

TEST(DMCharacteristics, ManagerLibraryNames)
{
    // Matching ignores case and needs an extension: libODBC.2.dylib passes, a bare libodbc does
    // not. Neither libodbcinst nor a driver with "odbc" inside its name may be taken for a
    // manager.
    const struct
    {
        const char* m_path;
        bool m_matches;
    } cases[] = {
        {"/usr/lib/libodbc.so", true},          {"/usr/lib/libiodbc.so.2", true},
        {"/usr/local/lib/libODBC.2.dylib", true}, {"/usr/lib/x86_64-linux-gnu/libodbc.so.2.0.0", true},
        {"/usr/lib/libodbcinst.so", false},     {"/usr/lib/libodbc", false},
        {"/opt/driver/libdocodbc_tv64.so", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_matches, DMCharacteristics::MatchDMLib(c.m_path)) << c.m_path;
    }
}

TEST(DMCharacteristics, DiagnosticGettersNeedNoWorkaround)
{
    // Other ODBC calls need the workaround, even when spelled in lower case; names that are no
    // ODBC call give UNKNOWN.
    const struct
    {
        const char* m_call;
        DiagMessageWorkaroundType m_type;
    } cases[] = {
        {"SQLGetDiagRecW", DONT_NEED_WORKAROUND}, {"SQLGetDiagField", DONT_NEED_WORKAROUND},
        {"SQLError", DONT_NEED_WORKAROUND},       {"SQLExecDirect", NEED_WORKAROUND},
        {"sqlfetch", NEED_WORKAROUND},            {"ab", UNKNOWN},
        {"main", UNKNOWN},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_type, DMCharacteristics::DoNeedsDiagMessageTruncWorkaround(c.m_call)) << c.m_call;
    }
    // No manager is on this program's stack.
    EXPECT_FALSE(DMCharacteristics::NeedsDiagMessageTruncWorkaround());
}

TEST(DMCharacteristics, DefaultsWithoutManager)
{
    // Nothing in a test program's image or stack is a manager.
    const DMCharacteristics unknown;
    EXPECT_EQ("Unknown", unknown.GetDriverManagerName());
    EXPECT_EQ("Unknown", unknown.GetDriverManagerVersion());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((std::vector<std::string>{"libiodbcinst.so", "libiodbcinst.so.2"}), unknown.GetODBCInstLib());
    EXPECT_EQ(ENC_UTF32_LE, unknown.GetDriverManagerEncoding());
}

TEST(DMCharacteristics, DriverLoadCallMeansUnixODBC)
{
    // The flag lives for the process: set it in a copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Only the exit code comes back from the child, so the four answers are folded into it.
    EXPECT_EXIT(
        {
            DMCharacteristics::SetSQLDriverLoadCalled();
            const DMCharacteristics loaded;
            const bool ok = ("unixODBC" == loaded.GetDriverManagerName()) &&
                            ("2.2.14 or 2.3.x branch" == loaded.GetDriverManagerVersion()) &&
                            (UNIXODBC_ODBCINSTLIB_VECTOR == loaded.GetODBCInstLib()) &&
                            (ENC_UTF16_LE == loaded.GetDriverManagerEncoding());
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The style is global to the test program, so later death tests get the fast one again.
    GTEST_FLAG_SET(death_test_style, "fast");
}
