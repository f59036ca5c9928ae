// The setup tests' shared pieces: one start of the driver's services for
// the whole program, and configurations made from settings.
#include "setup_test_support.h"

#include "DSI/SharedSingletonManager.h"
#include "Support/Variant.h"

namespace SetupTest {

using Tolva::Support::tolva_wstring;

namespace {

// The driver, its settings and messages, as a setup call brings them up.
class SetupServices : public ::testing::Environment
{
public:
    // The test framework calls this once before the first test and TearDown once after the last,
    // so tests can make configurations without starting the services themselves.
    void SetUp() override { Tolva::DSI::SharedSingletonManager::Initialize(Tolva::Support::Platform::ODBC); }
    void TearDown() override { Tolva::DSI::SharedSingletonManager::Uninitialize(); }
};

::testing::Environment* const s_services = ::testing::AddGlobalTestEnvironment(new SetupServices);

} // namespace

// The caller owns the configuration. Keys and values are read as UTF-8, and a key given twice
// keeps its later value because each assignment overwrites the one before.
std::unique_ptr<Tolva::DocODBC::MDDSNConfiguration> MakeConfiguration(const Settings& in_settings,
                                                                      Tolva::DriverSupport::DSNSetupMode in_mode)
{
    std::unique_ptr<Tolva::DocODBC::MDDSNConfiguration> configuration(
        new Tolva::DocODBC::MDDSNConfiguration(tolva_wstring("Tolva DocODBC Driver"), nullptr, in_mode));
    Tolva::DriverSupport::DSSettingsMap settings;
    for (const auto& setting : in_settings)
    {
        settings[tolva_wstring::CreateFromUTF8(setting.first)] =
            Tolva::Support::Variant(tolva_wstring::CreateFromUTF8(setting.second));
    }
    // The second argument is true for the connection dialog alone; the other modes load with
    // false.
    configuration->Load(settings, Tolva::DriverSupport::DSN_SETUP_CONNECTION_DIALOG == in_mode);
    return configuration;
}

// A null value means the key is not stored, while an empty stored value comes back as "", so tests
// can tell the two apart.
std::string Stored(const Tolva::DriverSupport::DSDSNConfiguration& in_configuration, const char* in_key)
{
    const tolva_wstring value = in_configuration.GetSetting(tolva_wstring(in_key));
    return value.IsNull() ? std::string("<absent>") : value.GetAsUTF8();
}

// Catches ErrorException and what derives from it; an exception of another type passes through and
// fails the calling test.
std::string ErrorKeyOf(const std::function<void()>& in_action)
{
    try
    {
        in_action();
    }
    catch (Tolva::Support::ErrorException& error)
    {
        return error.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}

// The error type is turned into a number so that -1 can stand for an action that threw no setup
// exception. Other exceptions pass through here too.
int SetupErrorOf(const std::function<void()>& in_action)
{
    try
    {
        in_action();
    }
    catch (Tolva::DriverSupport::DSSetupException& error)
    {
        return static_cast<int>(error.GetErrorType());
    }
    return -1;
}

} // namespace SetupTest
