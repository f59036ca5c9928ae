// The test data store of the driver-support tests: a driver.
#include "ds_test_support.h"

#include "DSI/DSIDriverFactory.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/SharedSingletonManager.h"
#include "DriverSupport/Logger/DSLoggerFactory.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <dirent.h>
#include <mutex>
#include <unicode/locid.h>
#include <unistd.h>

namespace DSTest {

// Supplies a small driver, environment and connection for the tests, the set-up of the test
// process, and helpers that build settings and read errors and files. The set-up writes this text
// to a configuration file and names it in an environment variable before it starts the shared
// singletons. DSIDriverFactory sets the product details and the message and log paths, then
// creates the driver; the driver creates environments and these create connections, each with its
// own numbered log. The Scoped classes change process-wide state in their constructors and restore
// it in their destructors, so they nest like any local object.
const char* const DRIVER_WIDE_SECTION = "[Driver]\n"
                                        "DriverWideOnly=fromdriver\n"
                                        "SharedKey=fromdriver\n"
                                        "lowercasekey=found\n"
                                        "DriverWideAlias=fromdriveralias\n"
                                        "CUSTPROP_Shared=fromdriver\n"
                                        "custprop_DriverOnly=d\n";

namespace {

std::string MakeTestDirectory()
{
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place.
    char pattern[] = "/tmp/ds_test_XXXXXX";
    const char* made = mkdtemp(pattern);
    return (nullptr == made) ? std::string("/tmp") : std::string(made);
}

class DriverSupportProcess : public ::testing::Environment
{
public:
    // The file and the variable come before Initialize, so that whatever the start-up reads
    // already leads to the test's configuration.
    void SetUp() override
    {
        ToolsTest::WriteWholeFile(TestProcess::ConfigDirectory() + "/tolva.docodbc.ini", DRIVER_WIDE_SECTION);
        // The final 1 overwrites a value inherited from the shell, so a developer's own
        // configuration does not reach the tests.
        setenv("TOLVA_DOC_ODBC_INI", (TestProcess::ConfigDirectory() + "/tolva.docodbc.ini").c_str(), 1);
        DSI::SharedSingletonManager::Initialize(Platform::ODBC);
    }

    void TearDown() override
    {
        // Goes first, because the driver's log lies in one of the directories removed next.
        DSI::SharedSingletonManager::Uninitialize();
        rmpath(TestProcess::ConfigDirectory().c_str());
        rmpath(TestProcess::LogDirectory().c_str());
    }
};

::testing::Environment* const s_process = ::testing::AddGlobalTestEnvironment(new DriverSupportProcess());

// Guards s_nextConnectionLog, so connections made on several threads get different numbers.
std::mutex s_connectionLogMutex;
tolva_uint64 s_nextConnectionLog = 0;

} // namespace

// The local static makes the directory on the first call, once even with several threads, and
// later calls return the same path. This does not depend on the order in which globals are
// initialised.
const std::string& TestProcess::ConfigDirectory()
{
    static const std::string s_directory = MakeTestDirectory();
    return s_directory;
}

const std::string& TestProcess::LogDirectory()
{
    static const std::string s_directory = MakeTestDirectory();
    return s_directory;
}

// Relies on DSIDriverFactory having set the product information and the log path, since the log is
// created here. The product is logged last because it needs that log.
TestDSDriver::TestDSDriver()
{
    GetDSIMessageSource().RegisterMessages("DSMessages", DS_ERROR);
    m_log = DSLoggerFactory::CreateLogger(DSProductHelper::GetStandardizedDriverLogFileName());
    DSProductHelper::LogProductInfo(m_log.Get());
}

TestDSDriver::~TestDSDriver()
{
}

// The new environment belongs to the caller; TestObjects keeps it in an AutoPtr.
DSI::IEnvironment* TestDSDriver::CreateEnvironment()
{
    return new TestDSEnvironment(this);
}

DSI::IConnection* TestDSEnvironment::CreateConnection()
{
    return new TestDSConnection(this);
}

TestDSConnection::TestDSConnection(DSI::IEnvironment* in_environment) : DSCommonConnection(in_environment)
{
    std::lock_guard<std::mutex> lock(s_connectionLogMutex);
    // The first connection gets 0, the next 1, and numbers are not reused within the process, so
    // each connection has its own log file name.
    m_logNumber = s_nextConnectionLog++;
    m_log = DSLoggerFactory::CreateLogger(DSProductHelper::GetStandardizedConnectionLogFileName(m_logNumber));
}

TestDSConnection::~TestDSConnection()
{
}

void TestDSConnection::HandleConnect(const DSSettingsMap& in_settings)
{
    ++m_connects;
    // Keeps the settings of the latest connect only; m_connects tells how many there were.
    m_connectedWith = in_settings;
    DSConnectionUtils::LogConnectionSettings(*m_log, in_settings, nullptr, DSProductHelper::GetSettingNameCaseBehaviour(),
                                             true);
}

void TestDSConnection::HandleUpdateConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response)
{
    DSI::DSIConnection::VerifyRequiredSetting(tolva_wstring("Server"), in_settings, io_response, true);
}

// Members are initialised in the order they are declared, so the environment exists when the
// connection is asked of it. The cast holds because the test environment creates TestDSConnection
// objects.
TestObjects::TestObjects()
    : m_environment(DSI::DSIDriverSingleton::GetDSIDriver()->CreateEnvironment()),
      m_connection(static_cast<TestDSConnection*>(m_environment->CreateConnection()))
{
}

TestObjects::~TestObjects()
{
    // The connection was built on the environment, so it is released first.
    m_connection.Clear();
    m_environment.Clear();
}

DSSettingsMap Settings(const std::vector<std::pair<std::string, std::string>>& in_pairs)
{
    DSSettingsMap settings;
    for (const std::pair<std::string, std::string>& pair : in_pairs)
    {
        // A repeated key keeps its last value: the pairs a=1 and a=2 give one entry holding 2.
        settings[tolva_wstring::CreateFromUTF8(pair.first)] = Variant(tolva_wstring::CreateFromUTF8(pair.second));
    }
    return settings;
}

// Keeps the parameters in their order, so a test can compare the result with a literal vector.
std::vector<std::string> ParamsOf(const ErrorException& in_error)
{
    std::vector<std::string> params;
    for (const tolva_wstring& param : *in_error.GetMessageParams())
    {
        params.push_back(param.GetAsUTF8());
    }
    return params;
}

std::string TextOf(const ErrorException& in_error)
{
    // Works on a copy, which leaves the caller's const error as it was.
    ErrorException copy(in_error);
    return copy.GetMessageText(DSI::DSIDriverSingleton::GetDSIDriver()->GetMessageSource(), "en-US").GetAsUTF8();
}

// A directory that cannot be opened gives the same empty list as one without files. The entries
// come in readdir's order, which is not sorted, so look files up by name and not by position.
std::vector<std::pair<std::string, std::string>> FilesIn(const std::string& in_directory)
{
    std::vector<std::pair<std::string, std::string>> files;
    DIR* directory = opendir(in_directory.c_str());
    if (nullptr == directory)
    {
        return files;
    }
    while (const dirent* entry = readdir(directory))
    {
        // Copied because a later readdir may overwrite the entry.
        const std::string name(entry->d_name);
        if (("." != name) && (".." != name))
        {
            files.emplace_back(name, ToolsTest::ReadWholeFile(in_directory + "/" + name));
        }
    }
    closedir(directory);
    return files;
}

// The current settings are copied before the body replaces them; the destructor puts that copy
// back.
ScopedProductSettings::ScopedProductSettings(const DSProductSettings& in_settings)
    : m_saved(DSProductHelper::GetProductSettings())
{
    DSProductHelper::SetProductSettings(in_settings);
}

ScopedProductSettings::~ScopedProductSettings()
{
    DSProductHelper::SetProductSettings(m_saved);
}

// Keeps the old default by name and rebuilds the locale from it later. The ICU default belongs to
// the whole process, so other threads see the change too.
ScopedLocale::ScopedLocale(const char* in_locale) : m_saved(icu::Locale::getDefault().getName())
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(in_locale), status);
}

ScopedLocale::~ScopedLocale()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(m_saved.c_str()), status);
}

ScopedEnv::ScopedEnv(const char* in_name, const char* in_valueOrNull) : m_name(in_name)
{
    const char* current = getenv(in_name);
    // Tells an unset variable from one set to empty text; the destructor unsets the first and sets
    // the second back.
    m_hadValue = nullptr != current;
    // Copied into a string now, because the pointer from getenv may no longer hold after the
    // setenv or unsetenv below.
    m_value = m_hadValue ? current : "";
    if (nullptr == in_valueOrNull)
    {
        unsetenv(in_name);
    }
    else
    {
        setenv(in_name, in_valueOrNull, 1);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadValue)
    {
        setenv(m_name.c_str(), m_value.c_str(), 1);
    }
    else
    {
        unsetenv(m_name.c_str());
    }
}

} // namespace DSTest

// The data store of the test program: records the product as the real one
// does, then points messages and logs at the test's directories.
Tolva::DSI::IDriver* Tolva::DSI::DSIDriverFactory(tolva_handle& out_instanceID)
{
    // The process id serves as the instance number, so test programs running at the same time
    // differ.
    out_instanceID = reinterpret_cast<tolva_handle>(static_cast<intptr_t>(getpid()));
    DriverSupport::DSProductHelper::SetProductInfo(tolva_wstring("Tolva DocODBC Driver"), tolva_wstring("2.5.1.1001"),
                                                   "Tolva DocODBC Driver", L"_DOC_ODBC_INI", L".docodbc.ini",
                                                   tolva_wstring("Tolva"));
    Support::TolvaSettingReader::SetErrorMessagesPath(std::string(DOCODBC_BINARY_DIR) + "/lib/");
    // The paths and the level must be set before the driver is constructed, because its
    // constructor creates the driver log.
    Support::TolvaSettingReader::SetLogPath(DSTest::TestProcess::LogDirectory());
    Support::TolvaSettingReader::SetLogLevel("DEBUG");
    return new DSTest::TestDSDriver();
}
