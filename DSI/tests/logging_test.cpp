// Tests of logging: FileLogger, LogLevels, StreamLog, SharedLogger.
#include "test_data_store.h"

#include "DSI/DSIFileLogger.h"
#include "DSI/DSILog.h"
#include "DSI/SharedFileLogger.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/tests/file_helpers.h"
#include "Support/tests/helpers.h"

#include <gtest/gtest.h>

using namespace DSITest;

namespace {

// Runs the loggers against files in a temporary directory, reads those files back as lines and
// compares them with the expected layout. One date and time pattern, without a fraction, serves
// the three kinds of logger; the file logger's checks append the milliseconds to it themselves.
// Where a logger takes its folder from the process-wide settings, a test sets them before it
// builds the logger, lets the logger go out of scope, finalises the settings and only then reads
// the file.
const char* const TIME_PATTERN = "[A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";

// Returns only the lines that end in a newline: "a\nb" gives just "a". A check on the number of
// lines therefore also checks that the last record was terminated.
std::vector<std::string> LinesOf(const std::string& in_path)
{
    std::vector<std::string> lines;
    const std::string text = ToolsTest::ReadWholeFile(in_path);
    size_t start = 0;
    for (size_t end = text.find('\n'); std::string::npos != end; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(FileLogger, ALineCarriesTimeLevelThreadAndPlace)
{
    ToolsTest::TempDir directory;
    DSIFileLogger logger(SupportTest::Path(directory.File("driver.log")), LOG_TRACE, "");
    // The class and function names hold % signs on purpose. They must reach the line unchanged,
    // because only the fourth argument is a format; names merged into it would use up the 5 and
    // "five".
    logger.LogInfo("Tolva::DSI", "Odd%Class", "Fn%s", "value %d of %s", 5, "five");
    // With no arguments after it the text is still treated as a format, so the doubled % shrinks
    // to one.
    logger.LogWarning("Tolva::DSI", "Cls", "Fn", "100%% sure");
    const std::vector<std::string> lines = LinesOf(directory.File("driver.log"));
    ASSERT_EQ(2u, lines.size());
    EXPECT_TRUE(ToolsTest::Matches(
        lines[0], std::string(TIME_PATTERN) + "\\.[0-9]{3} INFO  [0-9]+ Tolva::DSI::Odd%Class::Fn%s: value 5 of five"))
        << lines[0];
    EXPECT_TRUE(ToolsTest::Matches(lines[1], std::string(TIME_PATTERN) + "\\.[0-9]{3} WARN  [0-9]+ Tolva::DSI::Cls::Fn: 100% sure"))
        << lines[1];
}

TEST(FileLogger, MillisecondsAreThreeDigits)
{
    // The expected text is built from the same local time conversion, so the test holds in
    // whatever time zone it runs.
    const time_t when = 1700000000;
    struct tm local;
    localtime_r(&when, &local);
    char expected[64];
    strftime(expected, sizeof(expected), "%b %d %H:%M:%S", &local);
    EXPECT_EQ(std::string(expected) + ".000", DSILogger::FormatLocalTime(when, 0));
    EXPECT_EQ(std::string(expected) + ".007", DSILogger::FormatLocalTime(when, 7));
    EXPECT_EQ(std::string(expected) + ".999", DSILogger::FormatLocalTime(when, 999));
    // A negative millisecond value leaves out the fraction together with its dot.
    EXPECT_EQ(std::string(expected), DSILogger::FormatLocalTime(when, -1));
}

TEST(FileLogger, FilesRotateBySizeAndCount)
{
    ToolsTest::TempDir directory;
    // Files may grow to about 200 bytes and three may exist, counting the live one. Each record
    // takes more than 40 bytes, so 40 records exceed 1600 bytes and force the oldest files out.
    DSIFileLogger logger(SupportTest::Path(directory.File("driver.log")), LOG_INFO, "", 200, 3);
    for (int i = 0; i < 40; ++i)
    {
        logger.LogInfo("ns", "cls", "fn", "line %d", i);
    }
    EXPECT_TRUE(SupportTest::Exists(directory.File("driver.log")));
    EXPECT_TRUE(SupportTest::Exists(directory.File("driver.1.log")));
    EXPECT_TRUE(SupportTest::Exists(directory.File("driver.2.log")));
    EXPECT_FALSE(SupportTest::Exists(directory.File("driver.3.log")));
    const std::vector<std::string> newest = LinesOf(directory.File("driver.log"));
    const std::vector<std::string> older = LinesOf(directory.File("driver.1.log"));
    ASSERT_FALSE(older.empty());
    // The live file has the newest lines.
    EXPECT_NE(std::string::npos, (newest.empty() ? older.back() : newest.back()).find("line 39"));
}

TEST(FileLogger, AFolderThatCannotBeMadeSendsTheLinesToStandardError)
{
    DSIFileLogger logger(SupportTest::Path("/dsi-no-such-root/logs/driver.log"), LOG_ERROR, "");
    // Capturing starts after the logger was built, so only what the two calls below write is
    // examined.
    testing::internal::CaptureStderr();
    logger.LogError("Tolva::DSI", "Cls", "Fn", "lost %s", "nowhere");
    // The level still filters when the lines go to standard error: INFO is finer than the logger's
    // ERROR.
    logger.LogInfo("Tolva::DSI", "Cls", "Fn", "filtered");
    const std::string captured = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, captured.find("ERROR"));
    EXPECT_NE(std::string::npos, captured.find("Tolva::DSI::Cls::Fn: lost nowhere\n"));
    EXPECT_EQ(std::string::npos, captured.find("filtered"));
}

TEST(FileLogger, TheSettingsGiveLevelFilterAndFolder)
{
    ToolsTest::TempDir directory;
    // The settings must be in place before the logger is built, since its constructor receives
    // nothing but a file name.
    TolvaSettingReader::SetSetting("LogLevel", "log_info", true);
    TolvaSettingReader::SetSetting("LogNamespace", "Tolva::DSI", true);
    TolvaSettingReader::SetSetting("LogPath", directory.Path(), true);
    {
        DSIFileLogger logger(tolva_wstring("settings.log"));
        EXPECT_EQ(LOG_INFO, logger.GetLogLevel());
        logger.LogInfo("Tolva::DSI", "C", "F", "kept");
        // The namespace setting works as a prefix: this nested namespace passes, while Tolva::ODBC
        // below does not.
        logger.LogInfo("Tolva::DSI::Sub", "C", "F", "kept too");
        logger.LogInfo("Tolva::ODBC", "C", "F", "dropped");
        logger.LogDebug("Tolva::DSI", "C", "F", "too fine");
        // Entrance records have level TRACE, so at LOG_INFO this one is dropped like the debug
        // record, which leaves two lines.
        logger.LogFunctionEntrance("Tolva::DSI", "C", "F");
    }
    TolvaSettingReader::Finalize();
    const std::vector<std::string> lines = LinesOf(directory.File("settings.log"));
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("Tolva::DSI::C::F: kept"));
    EXPECT_NE(std::string::npos, lines[1].find("Tolva::DSI::Sub::C::F: kept too"));
}

TEST(FileLogger, EntranceAndExceptionRecords)
{
    ToolsTest::TempDir directory;
    DSIFileLogger logger(SupportTest::Path(directory.File("trace.log")), LOG_TRACE, "");
    logger.LogFunctionEntrance("ns", "cls", "fn");
    // This overload takes the exception in place of a format, and the exception's message key has
    // to show up in the line.
    logger.LogError("ns", "cls", "fn", DSIException(tolva_wstring("SomeKey")));
    const std::vector<std::string> lines = LinesOf(directory.File("trace.log"));
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(" TRACE ")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("ns::cls::fn: +++++ enter +++++"));
    EXPECT_NE(std::string::npos, lines[1].find(" ERROR "));
    EXPECT_NE(std::string::npos, lines[1].find("SomeKey"));
}

TEST(LogLevels, TextsGiveLevels)
{
    // Case and the LOG_ prefix do not matter, and a number may follow the prefix: LOG_5 is
    // LOG_DEBUG. Numbers out of range go to the nearest end, 42 to LOG_TRACE and -1 to LOG_OFF,
    // even when they exceed 32 bits. Unknown words turn logging off, and WARN is one of them
    // although it is the printed name.
    const std::pair<const char*, LogLevel> cases[] = {
        {"LOG_DEBUG", LOG_DEBUG}, {"log_info", LOG_INFO},     {"LOG_WARNING", LOG_WARNING}, {"warning", LOG_WARNING},
        {"3", LOG_WARNING},       {"Trace", LOG_TRACE},       {"OFF", LOG_OFF},             {"0", LOG_OFF},
        {"7", LOG_TRACE},         {"42", LOG_TRACE},          {"-1", LOG_OFF},              {"abc", LOG_OFF},
        {"WARN", LOG_OFF},        {"", LOG_OFF},              {"LOG_5", LOG_DEBUG},         {"LOG_", LOG_OFF},
        {"99999999999", LOG_TRACE}, {"fatal", LOG_FATAL},     {"LOG_ERROR", LOG_ERROR},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, DSILogger::ConvertStringToLogLevel(tolva_string(c.first))) << "\"" << c.first << "\"";
        EXPECT_EQ(c.second, DSILogger::ConvertStringToLogLevel(tolva_wstring(c.first))) << "\"" << c.first << "\"";
    }
    // Each printed name is exactly five characters, padded with a blank where needed, so the
    // columns after it line up.
    const std::pair<LogLevel, const char*> names[] = {{LOG_OFF, "OFF  "},     {LOG_FATAL, "FATAL"}, {LOG_ERROR, "ERROR"},
                                                      {LOG_WARNING, "WARN "}, {LOG_INFO, "INFO "},  {LOG_DEBUG, "DEBUG"},
                                                      {LOG_TRACE, "TRACE"},   {LOG_INVALID, "UNKWN"}};
    for (const auto& name : names)
    {
        EXPECT_STREQ(name.second, DSILogger::ConvertLogLevelToCString(name.first));
    }
}

TEST(StreamLog, NoFileUntilTheLevelAsksForOne)
{
    ToolsTest::TempDir directory;
    const std::string path = directory.File("tree.log");
    DSILog log(path, LOG_OFF, "");
    log.LogError("ns", "cls", "fn", "not written");
    EXPECT_FALSE(SupportTest::Exists(path));
    // Raising the level on the existing object is enough; the file appears with the first record
    // that passes.
    log.SetLogLevel(LOG_INFO);
    log.LogInfo("ns", "cls", "fn", "written %d%%", 50);
    log.LogDebug("ns", "cls", "fn", "too fine");
    const std::vector<std::string> lines = LinesOf(path);
    ASSERT_EQ(1u, lines.size());
    EXPECT_TRUE(ToolsTest::Matches(lines[0], std::string(TIME_PATTERN) + " INFO  [0-9]+ ns::cls::fn: written 50%"))
        << lines[0];
    EXPECT_TRUE(log.IsInLevel(LOG_WARNING));
    EXPECT_FALSE(log.IsInLevel(LOG_DEBUG));
}

TEST(SharedLogger, LoggersOnOneFileMarkTheirLines)
{
    ToolsTest::TempDir directory;
    TolvaSettingReader::SetSetting("LogPath", directory.Path(), true);
    {
        SharedFileLogger first(tolva_wstring("shared.log"), "A", LOG_INFO, "", "|");
        // Built from the first logger, the second writes to the same file with the same separator
        // but with its own ID and level.
        SharedFileLogger second(first, "B", LOG_INFO, "");
        first.LogInfo("ns", "Cls", "Fn", "one");
        second.LogWarning("ns", "Cls", "Fn", "two");
        EXPECT_EQ("B", second.GetLoggerID());
    }
    TolvaSettingReader::Finalize();
    const std::vector<std::string> lines = LinesOf(directory.File("shared.log"));
    ASSERT_EQ(2u, lines.size());
    // The bars are escaped because a bare one means alternatives in a regular expression. The
    // namespace "ns" is not part of this layout.
    EXPECT_TRUE(ToolsTest::Matches(lines[0], std::string("A\\|") + TIME_PATTERN + "\\|INFO \\|[0-9]+\\|Cls::Fn\\|one"))
        << lines[0];
    EXPECT_TRUE(ToolsTest::Matches(lines[1], std::string("B\\|") + TIME_PATTERN + "\\|WARN \\|[0-9]+\\|Cls::Fn\\|two"))
        << lines[1];
}

} // namespace
