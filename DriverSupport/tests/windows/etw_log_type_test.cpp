// The driver-support logger on Windows: LogType "ETW" (exactly) sends the
// lines to the driver's ETW provider instead of the log file, once the
// driver has set its provider; any other type keeps the file.
#include "DSI/ETWLogger.h"
#include "DriverSupport/Logger/DSLogger.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::DriverSupport;
using namespace Tolva::Support;

namespace {

// Checks when a DSLogger sends its lines to ETW and when to a file, judged by IsLoggingToETW, the
// ETW registration handle and the contents of a temporary directory. The choice depends on
// process-wide state, the log type in TolvaSettingReader and the publisher GUID in DSLogger, so
// the tests set it before they build a logger and TearDown resets it.
const GUID PROVIDER = {0x880BD13D, 0x2842, 0x4A8E, {0x99, 0xF8, 0x9F, 0x64, 0x13, 0xCC, 0xB9, 0x87}};

// A null in_logType leaves the LogType key out of the map, so that the driver-wide setting
// decides. Level "4" is the one the logger reports as LOG_INFO, which lets the warnings of the
// test through.
DSI::DSIConnSettingRequestMap Settings(const std::string& in_directory, const char* in_logType)
{
    DSI::DSIConnSettingRequestMap settings;
    settings[tolva_wstring("LogLevel")] = Variant(tolva_wstring("4"));
    settings[tolva_wstring("LogPath")] = Variant(tolva_wstring(in_directory));
    if (nullptr != in_logType)
    {
        settings[tolva_wstring("LogType")] = Variant(tolva_wstring(in_logType));
    }
    return settings;
}

class DSLoggerLogType : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test runs that go on at the same time out of each other's
        // directory.
        m_directory = std::filesystem::temp_directory_path() / ("etw_log_type_" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(m_directory);
    }
    void TearDown() override
    {
        // Both settings outlive the fixture; left in place, they would decide where the next
        // test's logger writes.
        TolvaSettingReader::SetLogType("");
        DSLogger::SetPublisherGuid(nullptr);
        // With an error code passed in, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
    bool LogFileWritten() const { return !std::filesystem::is_empty(m_directory); }

    std::filesystem::path m_directory;
};

} // namespace

TEST_F(DSLoggerLogType, OnlyExactlyETWWithAProviderChoosesETW)
{
    struct Row
    {
        const char* m_settingsType;    // the driver's LogType setting
        bool m_provider;
        bool m_expectETW;
    };
    // Both conditions must hold: a provider is set and the type is ETW to the letter. Lower case
    // or a trailing space keeps the file.
    const Row rows[] = {
        {"ETW", true, true}, {"ETW", false, false}, {"etw", true, false}, {"ETW ", true, false}, {"", true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string("'") + row.m_settingsType + "' provider " + (row.m_provider ? "set" : "unset"));
        TolvaSettingReader::SetLogType(row.m_settingsType);
        DSLogger::SetPublisherGuid(row.m_provider ? &PROVIDER : nullptr);
        // Built inside the loop, the logger is destroyed before the next row. The second row thus
        // also proves that the first row's registration is gone, as it expects a zero handle.
        DSLogger logger(tolva_wstring("driver.log"));
        EXPECT_EQ(row.m_expectETW, logger.IsLoggingToETW());
        EXPECT_EQ(row.m_expectETW, 0 != DSI::ETWLogger::GetRegistrationHandle());
    }
    // The last ETW logger gone, the provider is unregistered.
    EXPECT_EQ(0u, DSI::ETWLogger::GetRegistrationHandle());
}

TEST_F(DSLoggerLogType, TheConnectionsLogTypeSwitchesBetweenFileAndETW)
{
    DSLogger::SetPublisherGuid(&PROVIDER);
    const std::string directory = m_directory.string();
    DSLogger logger(tolva_wstring("conn.log"));
    logger.UpdateLoggingConfigs(Settings(directory, "ETW"));
    EXPECT_TRUE(logger.IsLoggingToETW());
    EXPECT_EQ(LOG_INFO, logger.GetLogLevel());
    logger.LogWarning("Tolva::DriverSupport", "Test", "Etw", "%s", "to the provider");
    // The directory must still be empty, which shows that the warning did not reach a file.
    EXPECT_FALSE(LogFileWritten());

    // Without a LogType of its own the driver's setting holds: the file.
    logger.UpdateLoggingConfigs(Settings(directory, nullptr));
    EXPECT_FALSE(logger.IsLoggingToETW());
    EXPECT_EQ(0u, DSI::ETWLogger::GetRegistrationHandle());
    logger.LogWarning("Tolva::DriverSupport", "Test", "File", "%s", "to the file");
    EXPECT_TRUE(LogFileWritten());
}
