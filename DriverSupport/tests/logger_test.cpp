// Tests of logger: DSLoggerFiles, DSLoggerLines, DSLoggerFactoryText.
#include "ds_test_support.h"

#include "DSI/DSIDriver.h"
#include "DSI/DSIDriverSingleton.h"
#include "DriverSupport/Logger/DSLoggerFactory.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace DSTest;

namespace {

// Success of stat is the whole test, so a directory counts as well as a file, and a failure such
// as a missing parent directory reads as absent.
bool FileExists(const std::string& in_path)
{
    struct stat info;
    return 0 == stat(in_path.c_str(), &info);
}

// Builds the user name and process id prefix that a log file name is expected to carry under
// UseLogPrefix. For user bob in process 42 it gives "bob_42_", so conn.log becomes
// bob_42_conn.log.
std::string UserPidPrefix()
{
    const Platform* platform = Platform::GetPlatform();
    return platform->GetCurrentUserName().GetAsUTF8() + "_" + platform->GetDriverProcessId().GetAsUTF8() + "_";
}

// Settings of the logging keys, with LogPath in_directory.
DSSettingsMap LoggingSettings(const std::string& in_directory,
                              std::vector<std::pair<std::string, std::string>> in_more = {})
{
    // The pairs came in by value, so appending here leaves the caller's list as it was.
    in_more.emplace_back("LogLevel", "DEBUG");
    in_more.emplace_back("LogPath", in_directory);
    return Settings(in_more);
}

class DSLoggerFiles : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so the file counts checked below cover
    // the logs of one test.
    ToolsTest::TempDir m_directory;
};

TEST_F(DSLoggerFiles, TheDriverLogAndEachConnectionLogHaveTheirStandardNames)
{
    // The driver log was made at bootstrap in the log directory.
    DSI::DSIDriverSingleton::GetDSIDriver()->GetDriverLog()->LogInfo(DS_LOG_NAMESPACE, "Test", "Driver", "%s", "hello");
    const std::string driverLog = TestProcess::LogDirectory() + "/tolvadocodbcdriver.log";
    ASSERT_TRUE(FileExists(driverLog));
    EXPECT_NE(std::string::npos, ToolsTest::ReadWholeFile(driverLog).find("Driver name: Tolva DocODBC Driver"));

    TestObjects first;
    TestObjects second;
    TestObjects third;
    // The three objects are constructed in declaration order. Their numbers are compared with the
    // first one rather than with fixed values, so connections made earlier in the same process do
    // not disturb the test.
    const tolva_uint64 number = first.m_connection->GetLogNumber();
    EXPECT_EQ(number + 1, second.m_connection->GetLogNumber());
    EXPECT_EQ(number + 2, third.m_connection->GetLogNumber());
    for (TestObjects* objects : {&first, &second, &third})
    {
        // LogPath reaches the connection through the Connect request, and the log is looked for
        // there as soon as Connect returns. A connection with log number 4 must have written
        // tolvadocodbcdriver_connection_4.log.
        TestRequest request(LoggingSettings(m_directory.Path()));
        objects->m_connection->Connect(request);
        const std::string name =
            "tolvadocodbcdriver_connection_" + std::to_string(objects->m_connection->GetLogNumber()) + ".log";
        EXPECT_TRUE(FileExists(m_directory.File(name))) << name;
    }
    // The exact count also shows that nothing else, such as the driver log, was written into the
    // connections' directory.
    EXPECT_EQ(3u, FilesIn(m_directory.Path()).size());
}

TEST_F(DSLoggerFiles, WithoutLogLevelNothingChangesEvenWithALogPath)
{
    DSLogger logger(tolva_wstring("untouched.log"));
    // Read before the update because the starting level comes from outside this test; what matters
    // is that it stays the same.
    const LogLevel level = logger.GetLogLevel();
    logger.UpdateLoggingConfigs(Settings({{"LogPath", m_directory.Path()}, {"UseLogPrefix", "1"}}));
    EXPECT_EQ(level, logger.GetLogLevel());
    logger.LogWarning(DS_LOG_NAMESPACE, "Test", "Untouched", "%s", "line");
    // The two checks cover both ignored keys: the empty directory shows that LogPath had no
    // effect, and the plain name untouched.log in the process's log directory shows that
    // UseLogPrefix had none either.
    EXPECT_TRUE(FilesIn(m_directory.Path()).empty());
    EXPECT_TRUE(FileExists(TestProcess::LogDirectory() + "/untouched.log"));
}

TEST_F(DSLoggerFiles, LevelPrefixAndPathFromTheConnectionWithTheProductLinesFirst)
{
    DSLogger logger(tolva_wstring("conn.log"));
    logger.UpdateLoggingConfigs(LoggingSettings(m_directory.Path(), {{"UseLogPrefix", "1"}}));
    EXPECT_EQ(LOG_DEBUG, logger.GetLogLevel());
    logger.LogDebug(DS_LOG_NAMESPACE, "Test", "Prefixed", "%s", "a debug line");
    const std::string path = m_directory.File(UserPidPrefix() + "conn.log");
    ASSERT_TRUE(FileExists(path)) << path;
    const std::string text = ToolsTest::ReadWholeFile(path);
    // For absent text find returns npos, the largest value of its type, so a missing vendor line
    // fails this comparison.
    EXPECT_LT(text.find("Vendor name: Tolva"), text.find("a debug line"));
    EXPECT_NE(std::string::npos, text.find("DEBUG"));
}

TEST_F(DSLoggerFiles, PathsWithAndWithoutTheirSlash)
{
    // A directory separate from the fixture's, which the second half of the test uses for the
    // empty path.
    ToolsTest::TempDir withSlash;
    DSLogger slashed(tolva_wstring("slashed.log"));
    slashed.UpdateLoggingConfigs(LoggingSettings(withSlash.Path() + "/"));
    slashed.LogInfo(DS_LOG_NAMESPACE, "Test", "Slash", "%s", "x");
    EXPECT_TRUE(FileExists(withSlash.File("slashed.log")));

    // An empty path is the current directory.
    char* saved = getcwd(nullptr, 0);
    // The working directory belongs to the whole process, so the saved one is put back below
    // before later tests run.
    ASSERT_EQ(0, chdir(m_directory.Path().c_str()));
    {
        // The inner block ends the logger's life while the temporary directory is still current,
        // so its work with the empty path is finished before the directory changes back.
        DSLogger here(tolva_wstring("here.log"));
        here.UpdateLoggingConfigs(LoggingSettings(""));
        here.LogInfo(DS_LOG_NAMESPACE, "Test", "Here", "%s", "x");
    }
    EXPECT_EQ(0, chdir(saved));
    // With a null buffer getcwd allocates the result itself, and the caller has to release it with
    // free.
    free(saved);
    EXPECT_TRUE(FileExists(m_directory.File("here.log")));
}

TEST_F(DSLoggerFiles, UseLogPrefixKeepsADriverWidePrefixAndOffRemovesIt)
{
    const tolva_wstring driverPrefix = DSI::DSIDriver::GetDriverLogPrefix();
    DSI::DSIDriver::SetDriverLogPrefix(tolva_wstring("wide_"));
    // The logger takes the driver-wide prefix while it is constructed. That is why the old prefix
    // can be restored on the next line, ahead of the checks, and the logger still reports "wide_".
    DSLogger logger(tolva_wstring("p.log"));
    DSI::DSIDriver::SetDriverLogPrefix(driverPrefix);
    EXPECT_EQ("wide_", logger.GetLogPrefix().GetAsUTF8());
    // Switching the prefix on keeps one that is already there: "wide_" stays and is not replaced
    // by the user name and process id.
    logger.UpdateLoggingConfigs(LoggingSettings(m_directory.Path(), {{"UseLogPrefix", "true"}}));
    EXPECT_EQ("wide_", logger.GetLogPrefix().GetAsUTF8());
    // Switching it off clears even the driver-wide prefix, so the line logged next lands in plain
    // p.log.
    logger.UpdateLoggingConfigs(LoggingSettings(m_directory.Path(), {{"UseLogPrefix", "0"}}));
    EXPECT_EQ("", logger.GetLogPrefix().GetAsUTF8());
    logger.LogInfo(DS_LOG_NAMESPACE, "Test", "Prefix", "%s", "x");
    EXPECT_TRUE(FileExists(m_directory.File("p.log")));
}

TEST_F(DSLoggerFiles, FileSizeAndCountFromTheConnectionOrTheirDefaults)
{
    struct RotationCase
    {
        std::vector<std::pair<std::string, std::string>> m_pairs;
        tolva_uint64 m_size;
        tolva_uint32 m_count;
    };
    // 10MB is read in binary units: 10 * 1024 * 1024 = 10485760. The default size is 20 * 1024 *
    // 1024 = 20971520 and the default count 50. Text that is no number, an empty value and a count
    // of zero fall back to them.
    const RotationCase cases[] = {
        {{}, 20971520, 50},
        {{{"LogFileSize", "10MB"}, {"LogFileCount", "3"}}, 10485760, 3},
        {{{"LogFileSize", "x"}, {"LogFileCount", "0"}}, 20971520, 50},
        {{{"LogFileSize", ""}, {"LogFileCount", "abc"}}, 20971520, 50},
        {{{"LogFileCount", ""}}, 20971520, 50},
    };
    for (const RotationCase& c : cases)
    {
        // A new logger for each row keeps a size or count set by an earlier row from passing as
        // the default.
        DSLogger logger(tolva_wstring("sizes.log"));
        logger.UpdateLoggingConfigs(LoggingSettings(m_directory.Path(), c.m_pairs));
        EXPECT_EQ(c.m_size, logger.GetMaxFileSize());
        EXPECT_EQ(c.m_count, logger.GetMaxFileCount());
    }
}

TEST_F(DSLoggerFiles, FileSizeAndCountRotateTheConnectionLog)
{
    DSLogger logger(tolva_wstring("rot.log"));
    // 1 KiB files, 2 of them: the oldest lines go.
    logger.UpdateLoggingConfigs(LoggingSettings(m_directory.Path(), {{"LogFileSize", "1K"}, {"LogFileCount", "2"}}));
    // Each message alone is 29 characters, so 100 of them make 2900 bytes, more than the 2 * 1024
    // = 2048 that two files should hold. The oldest lines therefore have to be dropped.
    for (int i = 0; i < 100; ++i)
    {
        logger.LogInfo(DS_LOG_NAMESPACE, "Test", "Rotate", "line %03d of the rotation test", i);
    }
    const auto files = FilesIn(m_directory.Path());
    EXPECT_EQ(2u, files.size());
    for (const auto& file : files)
    {
        // A file may end somewhat past the 1024 byte limit, so 200 bytes of slack are allowed.
        EXPECT_LE(file.second.size(), 1024u + 200u) << file.first;
        EXPECT_EQ(std::string::npos, file.second.find("line 000 ")) << file.first;
    }
}

TEST(DSLoggerLines, LevelsOutsideTheRangeAndForeignNamespacesAreDropped)
{
    ToolsTest::TempDir directory;
    Support::TolvaSettingReader::SetLogNamespace("Tolva::DriverSupport");
    // The namespace filter is process-wide but is picked up during construction. It is cleared
    // right after this line so that other loggers are not filtered, and this logger must still
    // drop the foreign line below.
    DSLogger logger(tolva_wstring("filtered.log"));
    Support::TolvaSettingReader::SetLogNamespace("");
    // TRACE keeps the level threshold from hiding lines, so a dropped line has been dropped for
    // its level value or its namespace.
    logger.UpdateLoggingConfigs(Settings({{"LogLevel", "TRACE"}, {"LogPath", directory.Path()}}));
    logger.LogLineVarArgs(static_cast<LogLevel>(0), DS_LOG_NAMESPACE, "Test", "Level", "%s", "level zero");
    logger.LogLineVarArgs(static_cast<LogLevel>(7), DS_LOG_NAMESPACE, "Test", "Level", "%s", "level seven");
    logger.LogLineVarArgs(LOG_ERROR, "Tolva::ODBC", "Test", "Namespace", "%s", "foreign namespace");
    // The control case: without a line that gets through, the three absence checks would also pass
    // on a log that receives nothing.
    logger.LogLineVarArgs(LOG_ERROR, DS_LOG_NAMESPACE, "Test", "Namespace", "%s", "kept line");
    const std::string text = ToolsTest::ReadWholeFile(directory.File("filtered.log"));
    EXPECT_EQ(std::string::npos, text.find("level zero"));
    EXPECT_EQ(std::string::npos, text.find("level seven"));
    EXPECT_EQ(std::string::npos, text.find("foreign namespace"));
    EXPECT_NE(std::string::npos, text.find("kept line"));
}

TEST(DSLoggerFactoryText, TheErrorInUsEnglish)
{
    // The parameters fill the message in order: "Port" becomes the name and "27017" the value in
    // the sentence expected below.
    const ErrorException error(DIAG_GENERAL_ERROR, DS_ERROR, tolva_wstring("DSConfigValTest"),
                               std::vector<tolva_wstring>{tolva_wstring("Port"), tolva_wstring("27017")});
    const std::string text = DSLoggerFactory::GetErrorMessageEnUS(error).GetAsUTF8();
    EXPECT_NE(std::string::npos, text.find("The configuration Port has the value 27017.")) << text;
    // The caller's exception keeps no text resolved for it.
    EXPECT_FALSE(error.HasPreformattedMessage());
    // The factory hands back a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<DSLogger> made(DSLoggerFactory::CreateLogger(tolva_wstring("made.log")));
    EXPECT_EQ("made.log", made->GetLogFileName().GetAsUTF8());
}

} // namespace
