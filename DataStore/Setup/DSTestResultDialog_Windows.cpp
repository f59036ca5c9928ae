// The test results dialog and the in-process connection test behind it.
#include "DataStore/Setup/DSTestResultDialog.h"

#include "DSI/DSIDriverPropertyKey.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSIEnvPropertyKey.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/DSTestSettingsRequest.h"
#include "DataStore/Setup/SetupResources.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Setup/DSDSNConfiguration.h"
#include "Support/AttributeData.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/Security/ICredentialFactory.h"
#include "Support/Security/ICredentials.h"

#include <memory>

namespace Tolva {
namespace DriverSupport {

using Support::tolva_wstring;

namespace {

// Runs one connection attempt while the dialog is being set up and puts the resulting text into
// it. Show sends the configuration pointer through the dialog's creation parameter to Initialize,
// which calls DescribeConnectionTest; that collects the settings, hands them to RunConnectionTest
// and turns a driver error into text. The driver singleton has to exist before the test, or the
// outcome is a failure. Command only closes the dialog, as there is nothing to save.
const char TEST_DIALOG_CLASS[] = "DSTestResultDialog";

#if defined(_WIN64)
const unsigned int TEST_BITNESS_STRING = IDS_BITNESS_64;
#else
const unsigned int TEST_BITNESS_STRING = IDS_BITNESS_32;
#endif

// The response map owns its settings.
struct TestResponses
{
    DSI::DSIConnSettingResponseMap m_map;
    ~TestResponses()
    {
        for (auto& entry : m_map)
        {
            delete entry.second;
        }
    }
};

// Returns a copy of the text. A missing property and a property without text both give an empty
// string, so the caller can append the result unchecked.
tolva_wstring DriverPropertyText(DSI::IDriver& in_driver, DSI::DSIDriverPropertyKey in_key)
{
    const Support::AttributeData* value = in_driver.GetProperty(in_key);
    const tolva_wstring* text = (nullptr == value) ? nullptr : value->GetWStringValue();
    return (nullptr == text) ? tolva_wstring("") : *text;
}

// Only bit 0 of the property counts: a value of 3 gives true, 2 gives false. The value may be held
// signed or unsigned, so its type is checked before it is read. A driver without the property
// counts as not supporting it, and the test then connects without credentials.
bool SupportsIntegratedSecurity(DSI::IDriver& in_driver)
{
    const Support::AttributeData* value = in_driver.GetProperty(DSI::DSI_DRIVER_SUPPORTS_INTEGRATED_SECURITY);
    if (nullptr == value)
    {
        return false;
    }
    const tolva_uint32 flags = (Support::ATTR_UINT32 == value->GetType())
                                   ? value->GetUInt32Value()
                                   : static_cast<tolva_uint32>(value->GetInt32Value());
    return 0 != (flags & 1u);
}

} // namespace

bool DSTestResultDialog::Show(HWND in_parent, DSDSNConfiguration* in_configuration)
{
    // The configuration is dereferenced here for its logger, so it must not be null. It is passed
    // as a bare pointer and has to stay alive until the modal dialog closes.
    return DSDialogUtils::ShowDialog(in_parent, IDD_TEST_RESULT_DIALOG, &DSTestResultDialog::ActionProc,
                                     reinterpret_cast<LPARAM>(in_configuration), in_configuration->GetLogger(),
                                     DS_LOG_NAMESPACE, TEST_DIALOG_CLASS);
}

tolva_wstring DSTestResultDialog::RunConnectionTest(const DSI::DSIConnSettingRequestMap& in_settings)
{
    DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
    if (nullptr == driver)
    {
        // DescribeConnectionTest catches this exception like a failed connection, so the user sees
        // it as the failure text.
        TOLVA_THROW(
            Support::ErrorException(Support::DIAG_GENERAL_ERROR, DS_ERROR, tolva_wstring("DSTestWithoutDriver")));
    }
    // Freed in reverse order of their making: connection, credentials,
    // credential factory, environment.
    std::unique_ptr<DSI::IEnvironment> environment(driver->CreateEnvironment());
    environment->SetProperty(DSI::DSI_ENV_DATA_ACCESS_API, Support::AttributeData::MakeNewInt32AttributeData(0));
    environment->SetProperty(DSI::DSI_ENV_ODBC_VERSION, Support::AttributeData::MakeNewInt32AttributeData(380));
    // Both stay null unless the driver supports integrated security and supplies a factory; the
    // connection is then made without credentials.
    Support::AutoPtr<Support::ICredentialFactory> factory;
    Support::AutoPtr<Support::ICredentials> credentials;
    if (SupportsIntegratedSecurity(*driver))
    {
        factory = driver->CreateCredentialFactory();
        if (!factory.IsNull())
        {
            credentials = factory->GetLocalCredentials();
        }
    }
    std::unique_ptr<DSI::IConnection> connection(credentials.IsNull()
                                                     ? environment->CreateConnection()
                                                     : environment->CreateConnection(credentials.Get()));
    // Each label is followed directly by its value with no separator added here, so spaces and
    // line breaks have to come from the string resources. The text is built before connecting but
    // reaches the caller only if the connection succeeds.
    tolva_wstring text = DSDialogUtils::LoadStringResource(IDS_ODBC_VERSION);
    text += DriverPropertyText(*driver, DSI::DSI_DRIVER_ODBC_VER);
    text += DSDialogUtils::LoadStringResource(IDS_DRIVER_VERSION);
    text += DriverPropertyText(*driver, DSI::DSI_DRIVER_VER);
    text += DSDialogUtils::LoadStringResource(TEST_BITNESS_STRING);
    text += DSDialogUtils::LoadStringResource(IDS_LOCALE);
    Support::Platform* platform = Support::Platform::GetPlatform();
    // Without a platform object the locale label stays in the text with no name after it.
    if (nullptr != platform)
    {
        text += platform->GetLocaleName();
    }
    // Keeps a reference to in_settings, which the caller holds until this method returns.
    DSTestSettingsRequest request(in_settings);
    {
        // The inner block frees the responses before Connect is called, and also when
        // UpdateConnectionSettings throws.
        TestResponses responses;
        connection->UpdateConnectionSettings(request, responses.m_map);
    }
    connection->Connect(request);
    connection->Disconnect();
    // This is the order in which the locals would unwind if Connect threw, so both paths release
    // the objects alike. Moving a declaration above would change only the failure path.
    connection.reset();
    credentials.Clear();
    factory.Clear();
    environment.reset();
    return text;
}

tolva_wstring DSTestResultDialog::DescribeConnectionTest(DSDSNConfiguration& in_configuration)
{
    try
    {
        // Collecting the settings lies inside the try block, so a driver error raised there is
        // also shown as a failed test.
        DSI::DSIConnSettingRequestMap settings;
        in_configuration.UpdateConnectionSettings(settings);
        const tolva_wstring versions = RunConnectionTest(settings);
        DS_LOG_INFO(in_configuration.GetLogger(), TEST_DIALOG_CLASS, "Initialize", "Test connected successfully.");
        return DSDialogUtils::LoadStringResource(IDS_TEST_SUCCESS) + versions;
    }
    catch (Support::ErrorException& error)
    {
        const tolva_wstring message = DSDialogUtils::GetErrorMessage(error);
        // The message is passed as an argument to "%s" rather than as the format, so a percent
        // sign in an error text is logged as it stands.
        TOLVA_LOG_ERROR_AND_TR4CE(in_configuration.GetLogger(), DS_LOG_NAMESPACE, TEST_DIALOG_CLASS, "Initialize",
                                  "%s", message.GetAsUTF8().c_str());
        return DSDialogUtils::LoadStringResource(IDS_TEST_FAILED) + message;
    }
}

INT_PTR CALLBACK DSTestResultDialog::ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam)
{
    static const DSDialogUtils::DialogHandlers handlers = {DS_LOG_NAMESPACE, TEST_DIALOG_CLASS,
                                                           &DSTestResultDialog::Initialize,
                                                           &DSTestResultDialog::Command};
    return DSDialogUtils::RunDialogProcedure(handlers, in_dialog, in_message, in_wParam, in_lParam);
}

INT_PTR DSTestResultDialog::Command(HWND in_dialog, int in_control, int)
{
    switch (in_control)
    {
    case IDOK:
        DS_LOG_ENTRANCE(DSDialogUtils::GetLogger(in_dialog), TEST_DIALOG_CLASS, "DoOkAction");
        // The result 1 is what marks the dialog as ended with OK.
        EndDialog(in_dialog, 1);
        return TRUE;
    case IDCANCEL:
        DSDialogUtils::RunCancelAction(in_dialog, DS_LOG_NAMESPACE, TEST_DIALOG_CLASS);
        return TRUE;
    default:
        return FALSE;
    }
}

void DSTestResultDialog::Initialize(HWND in_dialog, LPARAM in_creation)
{
    DSDSNConfiguration* configuration = reinterpret_cast<DSDSNConfiguration*>(in_creation);
    // Command receives only the window handle and gets its logger through it, so the configuration
    // is tied to the window first.
    DSDialogUtils::AttachConfiguration(in_dialog, configuration);
    DS_LOG_ENTRANCE(configuration->GetLogger(), TEST_DIALOG_CLASS, "Initialize");
    DSDialogUtils::CenterWindow(in_dialog);
    SetWindowTextW(in_dialog, DSDialogUtils::LoadRequiredString(IDS_TEST_RESULTS).GetAsPlatformWString().c_str());
    DSDialogUtils::SetItemText(in_dialog, IDOK, DSDialogUtils::LoadRequiredString(IDS_OK));
    if (DSProductHelper::GetVendorName().IsEqual(tolva_wstring("Tolva"), true))
    {
        DSDialogUtils::SetDialogIcon(in_dialog, IDI_SETUP_ICON);
    }
    DSDialogUtils::SetWaitCursor();
    // Blocks until the attempt has ended, hence the wait cursor around it. The outcome control is
    // filled only afterwards.
    const tolva_wstring outcome = DescribeConnectionTest(*configuration);
    DSDialogUtils::SetArrowCursor();
    DSDialogUtils::SetItemText(in_dialog, IDC_TEST_OUTCOME, outcome);
}

} // namespace DriverSupport
} // namespace Tolva
