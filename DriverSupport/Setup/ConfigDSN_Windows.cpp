// The setup entry points the ODBC installer calls to add, configure or
// remove a data source of the driver, and the library's entry point, which
// records the module its resources are loaded from.
#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "DSI/SharedSingletonManager.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "DriverSupport/Setup/DSSetupHooks.h"
#include "Support/AutoPtr.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <odbcinst.h>
#include <windows.h>

// Carries out one ODBC installer request to add, configure or remove a data source. ConfigDSN and
// ConfigDSNW turn their arguments into wide strings for ConfigDSNInternal, which brings the driver
// up for the length of the request and calls RunRequest to load the attributes, show the dialog if
// there is a parent window, and save or remove. Exceptions from RunRequest are posted to the
// installer's error list and become FALSE, while a failed removal simply returns its own result.
// DllMain stands apart and records the module handle at load time.
#define CONFIG_DSN_LOG_ERROR(logger, ...) \
    TOLVA_LOG_ERROR_AND_TR4CE((logger), DS_LOG_NAMESPACE, "ConfigDSN", "ConfigDSNInternal", __VA_ARGS__)

namespace Tolva {
namespace DriverSupport {

BOOL ConfigDSNInternal(HWND in_parent, WORD in_request, const Support::tolva_wstring& in_driverDescription,
                       const Support::tolva_wstring& in_attributes);

namespace {

using Support::tolva_wstring;

const char* const CONFIG_DSN_CLASS = "ConfigDSN";

// Brackets one request between the driver's bootstrap and its teardown.
class SetupBootstrap
{
public:
    SetupBootstrap() { DSI::SharedSingletonManager::Initialize(Support::Platform::ODBC); }
    // Runs on every way out of the scope, exceptions included, so each successful Initialize is
    // matched by one Uninitialize.
    ~SetupBootstrap() { DSI::SharedSingletonManager::Uninitialize(); }
    // A copy would call Uninitialize a second time for the same Initialize.
    SetupBootstrap(const SetupBootstrap&) = delete;
    SetupBootstrap& operator=(const SetupBootstrap&) = delete;
};

void PostSetupError(Support::ILogger* in_logger, const DSSetupException& in_error)
{
    const tolva_wstring text = in_error.GetErrorMessage();
    CONFIG_DSN_LOG_ERROR(in_logger, "%s", text.GetAsUTF8().c_str());
    // Codes above ODBC_ERROR_REQUEST_FAILED, which is 11, are not installer codes, so they are
    // posted as 11; a code of 5 stays 5.
    const DWORD code = static_cast<DWORD>(std::min<tolva_int32>(in_error.GetErrorCode(), ODBC_ERROR_REQUEST_FAILED));
    SQLPostInstallerErrorW(code, text.GetAsPlatformWString().c_str());
}

void PostErrorException(Support::ILogger* in_logger, Support::ErrorException& io_error)
{
    // A fallback that needs no driver: it is what gets posted when there is no driver to supply a
    // message source, or when the message is already formatted.
    tolva_wstring text = io_error.GetMessageKeyOrText();
    DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
    if (!io_error.HasPreformattedMessage() && (nullptr != driver))
    {
        text = io_error.GetMessageText(driver->GetMessageSource(), Support::TolvaSettingReader::GetDriverLocale());
    }
    CONFIG_DSN_LOG_ERROR(in_logger, "%s", text.GetAsUTF8().c_str());
    SQLPostInstallerErrorW(ODBC_ERROR_REQUEST_FAILED, text.GetAsPlatformWString().c_str());
}

BOOL RemoveDSN(Support::ILogger* in_logger, const tolva_wstring& in_dsn)
{
    DS_LOG_INFO(in_logger, CONFIG_DSN_CLASS, "ConfigDSNInternal", "Removing DSN: %s", in_dsn.GetAsUTF8().c_str());
    return SQLRemoveDSNFromIniW(in_dsn.GetAsPlatformWString().c_str());
}

BOOL RunRequest(HWND in_parent, WORD in_request, const tolva_wstring& in_driverDescription,
                const tolva_wstring& in_attributes, Support::ILogger* in_logger)
{
    DSNSetupMode mode = DSN_SETUP_ADD;
    switch (in_request)
    {
        case ODBC_ADD_DSN:
        case ODBC_ADD_SYS_DSN:
            mode = DSN_SETUP_ADD;
            break;
        case ODBC_CONFIG_DSN:
        case ODBC_CONFIG_SYS_DSN:
            mode = DSN_SETUP_CONFIGURE;
            break;
        case ODBC_REMOVE_DSN:
        case ODBC_REMOVE_SYS_DSN:
            mode = DSN_SETUP_REMOVE;
            break;
        default:
            // Thrown before a configuration is created, so an unknown request touches no data
            // source.
            throw DSSetupException(DS_SETUP_INVALID_REQUEST_TYPE);
    }
    // The user and system forms differ only in the installer's configuration
    // mode, which it has set before calling.
    const Support::AutoPtr<DSDSNConfiguration> configuration(
        CreateDSNConfiguration(in_driverDescription, in_logger, mode));
    switch (mode)
    {
        case DSN_SETUP_ADD:
            DS_LOG_INFO(in_logger, CONFIG_DSN_CLASS, "ConfigDSNInternal", "%s", "Adding new DSN.");
            // Loaded before the dialog opens, so the dialog is given a configuration that already
            // holds the installer's attributes.
            configuration->Load(in_attributes);
            // A null parent means a silent request, which saves straight away. A dialog that
            // returns false skips the save, and the request still returns TRUE.
            if ((nullptr == in_parent) || ShowDSNDialog(in_parent, configuration.Get()))
            {
                configuration->Save();
            }
            return TRUE;
        case DSN_SETUP_CONFIGURE:
        {
            configuration->Load(in_attributes);
            // The name is kept before the dialog runs, because the user may change it there and
            // the old entry must still be found.
            const tolva_wstring loadedName = configuration->GetDSN();
            DS_LOG_INFO(in_logger, CONFIG_DSN_CLASS, "ConfigDSNInternal", "Modifying existing DSN: %s",
                        loadedName.GetAsUTF8().c_str());
            if ((nullptr != in_parent) && !ShowDSNDialog(in_parent, configuration.Get()))
            {
                return TRUE;
            }
            DS_LOG_INFO(in_logger, CONFIG_DSN_CLASS, "ConfigDSNInternal", "Saving settings for DSN: %s",
                        configuration->GetDSN().GetAsUTF8().c_str());
            // Saved before the old entry is removed, so if saving throws, the original data source
            // is still there.
            configuration->Save();
            // A changed name means a rename: "Sales" saved as "Sales2" leaves the old "Sales" to
            // be removed. The comparison follows the configuration's own case rule; if case does
            // not count, "SALES" is the same entry, and removing "Sales" would delete what was
            // just saved.
            if (!loadedName.IsEqual(configuration->GetDSN(), configuration->GetCaseInsensitiveBehaviour()))
            {
                return RemoveDSN(in_logger, loadedName);
            }
            return TRUE;
        }
        // Only removal gets here, since unknown requests have already thrown. The attributes are
        // loaded just to learn the name, and no dialog is shown.
        default:
            configuration->Load(in_attributes);
            return RemoveDSN(in_logger, configuration->GetDSN());
    }
}

// The installer's list: entries each ended by a NUL, the list by an empty
// one. The text up to the last entry's NUL, which stays; a null or empty
// list gives the empty text.
template <typename CharT>
size_t AttributeListLength(const CharT* in_attributes)
{
    if (nullptr == in_attributes)
    {
        return 0;
    }
    size_t i = 0;
    // A single NUL only separates entries, so the scan stops at two in a row, and the list must
    // end that way. For "DSN=A" followed by two NULs it stops at index 5 and the result is 6,
    // which takes in the first NUL.
    while ((0 != in_attributes[i]) || (0 != in_attributes[i + 1]))
    {
        ++i;
    }
    return (0 == i) ? 0 : i + 1;
}

} // namespace

BOOL ConfigDSNInternal(HWND in_parent, WORD in_request, const tolva_wstring& in_driverDescription,
                       const tolva_wstring& in_attributes)
{
    Support::ILogger* logger = nullptr;
    try
    {
        // Must come before the driver is fetched, and lives until the inner handlers have
        // finished.
        SetupBootstrap bootstrap;
        DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
        logger = (nullptr == driver) ? nullptr : driver->GetDriverLog();
        DS_LOG_ENTRANCE(logger, CONFIG_DSN_CLASS, "ConfigDSNInternal");
        // The inner try lies within the bootstrap's lifetime, so its handlers can still use the
        // driver's log and message source. The outer one catches a failure to start the driver.
        try
        {
            return RunRequest(in_parent, in_request, in_driverDescription, in_attributes, logger);
        }
        catch (const DSSetupException& e)
        {
            PostSetupError(logger, e);
        }
        catch (Support::ErrorException& e)
        {
            PostErrorException(logger, e);
        }
        catch (...)
        {
            CONFIG_DSN_LOG_ERROR(logger, "%s", "Unknown error.");
            // The error was logged on the line above, so this call passes no logger and serves to
            // give the installer an error to show.
            PostSetupError(nullptr, DSSetupException(DS_SETUP_REQUEST_FAILED));
        }
        return FALSE;
    }
    catch (...)
    {
        // The driver could not be brought up (or torn down).
        CONFIG_DSN_LOG_ERROR(logger, "%s", "Unknown error.");
        PostSetupError(nullptr, DSSetupException(DS_SETUP_REQUEST_FAILED));
        return FALSE;
    }
}

} // namespace DriverSupport
} // namespace Tolva

extern "C" {

BOOL WINAPI ConfigDSN(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes)
{
    using Tolva::Support::tolva_wstring;
    const tolva_wstring description(lpszDriver);
    const size_t length = Tolva::DriverSupport::AttributeListLength(lpszAttributes);
    // The length is passed explicitly because the list has NULs inside it; read as an ordinary C
    // string it would end after the first entry.
    const tolva_wstring attributes =
        (0 == length) ? tolva_wstring::Empty() : tolva_wstring(lpszAttributes, static_cast<Tolva::tolva_int32>(length));
    return Tolva::DriverSupport::ConfigDSNInternal(hwndParent, fRequest, description, attributes);
}

BOOL WINAPI ConfigDSNW(HWND hwndParent, WORD fRequest, LPCWSTR lpszDriver, LPCWSTR lpszAttributes)
{
    using Tolva::Support::tolva_wstring;
    // A null description becomes the empty text, so the string is never built from a null pointer.
    const tolva_wstring description((nullptr == lpszDriver) ? L"" : lpszDriver);
    const size_t length = Tolva::DriverSupport::AttributeListLength(lpszAttributes);
    const tolva_wstring attributes =
        (0 == length) ? tolva_wstring::Empty() : tolva_wstring(lpszAttributes, static_cast<Tolva::tolva_int32>(length));
    return Tolva::DriverSupport::ConfigDSNInternal(hwndParent, fRequest, description, attributes);
}

BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID)
{
    // Only the process attach records the handle; thread and detach notifications leave it as it
    // is. This runs under the Windows loader lock, so the work here should stay small.
    if (DLL_PROCESS_ATTACH == fdwReason)
    {
        Tolva::DriverSupport::DSProductHelper::SetModuleInstance(hinstDLL);
    }
    return TRUE;
}

} // extern "C"
