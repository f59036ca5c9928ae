// The test data store of the driver-support tests: a driver, environment and
// connection built on the library's bases the way a data store derives from
// them, a settings request over a plain map, and the process set-up every
// test relies on (the bootstrap, a driver-wide configuration file, the
// message files, a log directory).
#pragma once

#include "DSI/DSIEnvironment.h"
#include "DriverSupport/Core/DSCommonConnection.h"
#include "DriverSupport/Core/DSCommonDriver.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Logger/DSLogger.h"
#include "DriverSupport/Product/DSProductSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/tests/recording_logger.h"
#include "Support/tests/thrown_error.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace DSTest {

using namespace Tolva;
using namespace Tolva::DriverSupport;

// The process-wide set-up, made once before the first test.
struct TestProcess
{
    // Holds tolva.docodbc.ini, whose "Driver" section is the driver-wide
    // configuration of the whole test program.
    static const std::string& ConfigDirectory();
    // Where the driver log and, by default, every connection log go.
    static const std::string& LogDirectory();
};

// The "Driver" section of the test program's configuration file.
extern const char* const DRIVER_WIDE_SECTION;

class TestDSDriver : public DSCommonDriver
{
public:
    TestDSDriver();
    ~TestDSDriver() override;

    DSI::IEnvironment* CreateEnvironment() override;
    ILogger* GetDriverLog() override { return m_log.Get(); }

private:
    AutoPtr<DSLogger> m_log;
};

class TestDSEnvironment : public DSI::DSIEnvironment
{
public:
    explicit TestDSEnvironment(DSI::IDriver* in_driver) : DSI::DSIEnvironment(in_driver) {}
    DSI::IConnection* CreateConnection() override;
    using DSI::DSIEnvironment::CreateConnection;
};

// Connects by recording the settings it is handed and logging them as the
// data store does; its browse-connect adds a required "Server".
class TestDSConnection : public DSCommonConnection
{
public:
    explicit TestDSConnection(DSI::IEnvironment* in_environment);
    ~TestDSConnection() override;

    ILogger* GetLog() override { return m_log.Get(); }
    DSLogger* GetDSLogger() override { return m_log.Get(); }
    DSI::IStatement* CreateStatement() override { return nullptr; }
    void Disconnect() override {}

    void HandleConnect(const DSSettingsMap& in_settings) override;
    void HandleDoReset() override { ++m_resets; }
    void HandleUpdateConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response) override;

    // The number in this connection's log file name.
    tolva_uint64 GetLogNumber() const { return m_logNumber; }

    DSSettingsMap m_connectedWith;
    int m_connects = 0;
    int m_resets = 0;

private:
    tolva_uint64 m_logNumber;
    AutoPtr<DSLogger> m_log;
};

// A request over a settings map.
class TestRequest : public DSI::ConnectionSettingsRequest
{
public:
    TestRequest() {}
    explicit TestRequest(const DSSettingsMap& in_settings) : m_settings(in_settings) {}

    void AddOrUpdateConnectionSetting(const tolva_wstring& in_key, const Variant& in_value) override
    {
        m_settings[in_key] = in_value;
    }
    const DSSettingsMap& GetSettings() const override { return m_settings; }
    bool IsUserInputSetting(const tolva_wstring&) const override { return true; }
    void RemoveConnectionSetting(const tolva_wstring& in_key) override { m_settings.erase(in_key); }
    bool AreSettingsModifiable() const override { return true; }

    DSSettingsMap m_settings;
};

// A driver, an environment and a connection of the test data store.
struct TestObjects
{
    TestObjects();
    ~TestObjects();

    AutoPtr<DSI::IEnvironment> m_environment;
    AutoPtr<TestDSConnection> m_connection;
};

// "key=value" pairs.
DSSettingsMap Settings(const std::vector<std::pair<std::string, std::string>>& in_pairs);

using SupportTest::ErrorOf;

inline std::string KeyOf(const ErrorException& in_error)
{
    return in_error.GetMessageKeyOrText().GetAsUTF8();
}

// The parameters' texts.
std::vector<std::string> ParamsOf(const ErrorException& in_error);

// The error's text from the installed message files.
std::string TextOf(const ErrorException& in_error);

// Every file of a directory with its whole text.
std::vector<std::pair<std::string, std::string>> FilesIn(const std::string& in_directory);

// Product settings for the length of a test.
class ScopedProductSettings
{
public:
    explicit ScopedProductSettings(const DSProductSettings& in_settings);
    ~ScopedProductSettings();

private:
    DSProductSettings m_saved;
};

// The ICU default locale for the length of a test.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* in_locale);
    ~ScopedLocale();

private:
    std::string m_saved;
};

// An environment variable set or unset for the length of a test.
class ScopedEnv
{
public:
    ScopedEnv(const char* in_name, const char* in_valueOrNull);
    ~ScopedEnv();

private:
    std::string m_name;
    bool m_hadValue;
    std::string m_value;
};

} // namespace DSTest
