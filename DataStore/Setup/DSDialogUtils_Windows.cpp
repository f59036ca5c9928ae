// What the setup dialogs share: control texts and states, the attached
// configuration, centring, icons, cursors, pickers, string-table texts and
// the warning box of a failed action.
#include "DataStore/Setup/DSDialogUtils.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSIMessageSource.h"
#include "DSI/IDriver.h"
#include "DataStore/Setup/SetupResources.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/Setup/DSDSNConfiguration.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "DriverSupport/Setup/DSStringResource.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include <commdlg.h>

#include <vector>

namespace Tolva {
namespace DriverSupport {

using Support::ErrorException;
using Support::ILogger;
using Support::tolva_wstring;

namespace {

// Wraps the Win32 calls of modal setup dialogs in static helpers whose only per-dialog state is a
// configuration pointer kept as a window property. ShowDialog runs a template; its messages go
// through RunDialogProcedure, which calls the dialog's own handlers and catches what they throw.
// Caught exceptions go to ReportCurrentException, which logs them through the attached
// configuration's logger and shows a warning box. The property must therefore be attached early in
// initialisation, because logger and configuration lookups answer null until then. The result
// passed to EndDialog travels back to ShowDialog, where zero means not accepted.
const wchar_t INPUT_MAP_PROPERTY[] = L"InputMap";
// The driver-support library's message file.
const char SUPPORT_MESSAGE_FILE[] = "DSMessages";

} // namespace

// The icon, string and template lookups here go through this handle, so the dialogs' resources
// must be linked into the module it names.
HINSTANCE DSDialogUtils::GetResourceModule()
{
    // Null (before the entry point ran, in a program that links the dialogs
    // itself) names the program's own module, which then holds them.
    return DSProductHelper::GetModuleInstance();
}

// Stores the bare pointer without taking ownership, so the configuration has to outlive the
// dialog. Attaching again under the same property name replaces the earlier pointer.
void DSDialogUtils::AttachConfiguration(HWND in_dialog, DSDSNConfiguration* in_configuration)
{
    SetPropW(in_dialog, INPUT_MAP_PROPERTY, static_cast<HANDLE>(in_configuration));
}

// Answers null when nothing has been attached. The cast is unchecked, so this property name must
// hold nothing but a DSDSNConfiguration pointer.
DSDSNConfiguration* DSDialogUtils::GetConfiguration(HWND in_dialog)
{
    return static_cast<DSDSNConfiguration*>(GetPropW(in_dialog, INPUT_MAP_PROPERTY));
}

// Tolerates a dialog without a configuration, which lets the error path run even when
// initialisation failed before the attachment.
ILogger* DSDialogUtils::GetLogger(HWND in_dialog)
{
    DSDSNConfiguration* configuration = GetConfiguration(in_dialog);
    return (nullptr == configuration) ? nullptr : configuration->GetLogger();
}

// Works on plain numbers without touching a window. Each axis takes the midpoint of the reference,
// then moves the window back if it crosses a desktop edge.
POINT DSDialogUtils::ComputeCenteredOrigin(const RECT& in_reference, LONG in_width, LONG in_height,
                                           const RECT& in_desktop)
{
    POINT origin;
    // Half of left plus right is the reference's middle, and half the width is taken off it. For a
    // reference from 1700 to 1900 and a width of 400 this gives (3600 - 400) / 2 = 1600.
    origin.x = (in_reference.left + in_reference.right - in_width) / 2;
    origin.y = (in_reference.top + in_reference.bottom - in_height) / 2;
    if (origin.x < in_desktop.left)
    {
        origin.x = in_desktop.left;
    }
    else if (origin.x + in_width > in_desktop.right)
    {
        // With the desktop's right edge at 1920, an origin of 1600 and a width of 400 would end at
        // 2000, so the origin becomes 1520.
        origin.x = in_desktop.right - in_width;
    }
    // The vertical axis follows the same rule independently, so a window may be shifted on one
    // axis and stay centred on the other.
    if (origin.y < in_desktop.top)
    {
        origin.y = in_desktop.top;
    }
    else if (origin.y + in_height > in_desktop.bottom)
    {
        origin.y = in_desktop.bottom - in_height;
    }
    return origin;
}

// Moves the dialog without resizing it: the measured width and height are passed back unchanged to
// MoveWindow.
void DSDialogUtils::CenterWindow(HWND in_dialog)
{
    HWND reference = GetParent(in_dialog);
    if (nullptr == reference)
    {
        // A dialog without a parent is centred on the desktop, which then serves as both the
        // reference and the limit.
        reference = GetDesktopWindow();
    }
    RECT referenceRect = {};
    RECT dialogRect = {};
    RECT desktopRect = {};
    GetWindowRect(reference, &referenceRect);
    GetWindowRect(in_dialog, &dialogRect);
    GetWindowRect(GetDesktopWindow(), &desktopRect);
    const LONG width = dialogRect.right - dialogRect.left;
    const LONG height = dialogRect.bottom - dialogRect.top;
    const POINT origin = ComputeCenteredOrigin(referenceRect, width, height, desktopRect);
    MoveWindow(in_dialog, origin.x, origin.y, width, height, TRUE);
}

void DSDialogUtils::AddComboString(HWND in_dialog, int in_comboId, const tolva_wstring& in_text)
{
    // The converted text needs a named variable because the message carries only a raw pointer,
    // which must stay valid until the combo has handled it.
    const std::wstring text = in_text.GetAsPlatformWString();
    SendDlgItemMessageW(in_dialog, in_comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Asks for the length first, so the buffer fits the text and no fixed limit cuts it.
tolva_wstring DSDialogUtils::GetItemText(HWND in_dialog, int in_controlId)
{
    HWND control = GetDlgItem(in_dialog, in_controlId);
    const LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    if (length < 0)
    {
        return tolva_wstring(L"");
    }
    // The reported length excludes the closing NUL, hence the extra element: "abc" reports 3 and
    // needs a buffer of 4.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const UINT copied = GetDlgItemTextW(in_dialog, in_controlId, buffer.data(), static_cast<int>(buffer.size()));
    // Builds the text from the count actually copied, since the length reported beforehand may be
    // larger than the real text.
    tolva_wstring text(buffer.data(), static_cast<tolva_int32>(copied));
    text.LTrim();
    text.RTrim();
    return text;
}

void DSDialogUtils::SetItemText(HWND in_dialog, int in_controlId, const tolva_wstring& in_text)
{
    SetDlgItemTextW(in_dialog, in_controlId, in_text.GetAsPlatformWString().c_str());
}

// Maps CB_ERR to -1, so callers can test for a negative row without knowing the message's
// constants.
int DSDialogUtils::GetComboSelection(HWND in_dialog, int in_comboId)
{
    const LRESULT row = SendDlgItemMessageW(in_dialog, in_comboId, CB_GETCURSEL, 0, 0);
    return (CB_ERR == row) ? -1 : static_cast<int>(row);
}

// Rows count from 0, and -1 clears the selection. The combo sends no CBN_SELCHANGE for a selection
// made this way, so callers must refresh dependent controls themselves.
void DSDialogUtils::SetComboSelection(HWND in_dialog, int in_comboId, int in_row)
{
    SendDlgItemMessageW(in_dialog, in_comboId, CB_SETCURSEL, static_cast<WPARAM>(in_row), 0);
}

// Reads the text of the selected list row, not the edit part of the combo. Both the length and the
// text request can fail, and either failure gives an empty text.
tolva_wstring DSDialogUtils::GetComboSelectionText(HWND in_dialog, int in_comboId)
{
    const int row = GetComboSelection(in_dialog, in_comboId);
    if (row < 0)
    {
        return tolva_wstring(L"");
    }
    const LRESULT length = SendDlgItemMessageW(in_dialog, in_comboId, CB_GETLBTEXTLEN, row, 0);
    if (length < 0)
    {
        return tolva_wstring(L"");
    }
    // One element more than the reported length, because CB_GETLBTEXT also writes the closing NUL.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendDlgItemMessageW(in_dialog, in_comboId, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(buffer.data()));
    if (copied < 0)
    {
        return tolva_wstring(L"");
    }
    tolva_wstring text(buffer.data(), static_cast<tolva_int32>(copied));
    text.LTrim();
    text.RTrim();
    return text;
}

void DSDialogUtils::CheckItem(HWND in_dialog, int in_buttonId, bool in_checked)
{
    CheckDlgButton(in_dialog, in_buttonId, in_checked ? BST_CHECKED : BST_UNCHECKED);
}

// Only BST_CHECKED counts as checked, so the indeterminate state of a three-state button reads as
// false.
bool DSDialogUtils::IsItemChecked(HWND in_dialog, int in_buttonId)
{
    return BST_CHECKED == IsDlgButtonChecked(in_dialog, in_buttonId);
}

void DSDialogUtils::EnableItem(HWND in_dialog, int in_controlId, bool in_enabled)
{
    EnableWindow(GetDlgItem(in_dialog, in_controlId), in_enabled ? TRUE : FALSE);
}

// Visibility and the enabled state are separate: hiding a control does not disable it, so a caller
// that wants both also calls EnableItem.
void DSDialogUtils::HideItem(HWND in_dialog, int in_controlId, bool in_hidden)
{
    ShowWindow(GetDlgItem(in_dialog, in_controlId), in_hidden ? SW_HIDE : SW_SHOW);
}

void DSDialogUtils::SetDialogIcon(HWND in_dialog, int in_iconId)
{
    HINSTANCE module = GetResourceModule();
    // LR_SHARED leaves the icon handle to the system, so it must not be destroyed here. A size
    // that fails to load is skipped, and the other one is still tried.
    HANDLE small = LoadImageW(module, MAKEINTRESOURCEW(in_iconId), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                              GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    if (nullptr != small)
    {
        SendMessageW(in_dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    HANDLE big = LoadImageW(module, MAKEINTRESOURCEW(in_iconId), IMAGE_ICON, 128, 128, LR_SHARED);
    if (nullptr != big)
    {
        SendMessageW(in_dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
}

// Runs the steps common to the dialogs before their own controls are filled.
void DSDialogUtils::InitializeDialog(HWND in_dialog, DSDSNConfiguration* in_configuration,
                                     const char* in_namespace, const char* in_class)
{
    // Must come first, because the next statement finds the logger through the attached
    // configuration.
    AttachConfiguration(in_dialog, in_configuration);
    ILogger* logger = GetLogger(in_dialog);
    TOLVA_LOG_AND_TR4CE(logger, Support::Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, Support::LOG_TRACE, in_namespace,
                        in_class, "Initialize", "%s", "");
    CenterWindow(in_dialog);
    if (DSProductHelper::GetVendorName().IsEqual(tolva_wstring("Tolva"), true))
    {
        SetDialogIcon(in_dialog, IDI_SETUP_ICON);
    }
}

namespace {

// The null module makes LoadCursorW look among the system's predefined cursors, so in_cursor has
// to be one of the IDC_ values. On failure the system's error text becomes the parameter of the
// exception's message.
void SetCursorOrThrow(LPCWSTR in_cursor)
{
    HCURSOR cursor = LoadCursorW(nullptr, in_cursor);
    if (nullptr == cursor)
    {
        TOLVA_THROW(ErrorException(Support::DIAG_GENERAL_ERROR, DS_ERROR, tolva_wstring("DSCursorResourceError"),
                                   std::vector<tolva_wstring>{Support::GetLastErrorText()}));
    }
    SetCursor(cursor);
}

} // namespace

void DSDialogUtils::SetArrowCursor()
{
    SetCursorOrThrow(reinterpret_cast<LPCWSTR>(IDC_ARROW));
}

void DSDialogUtils::SetWaitCursor()
{
    SetCursorOrThrow(reinterpret_cast<LPCWSTR>(IDC_WAIT));
}

void DSDialogUtils::BrowseForFile(HWND in_dialog, int in_editId, const wchar_t* in_filter)
{
    // The zero-filled buffer serves as input and output: its leading NUL means no starting file
    // name, and the picker writes the chosen path over it.
    std::vector<wchar_t> path(32768, L'\0');
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = in_dialog;
    request.lpstrFilter = in_filter;
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    // Makes the picker itself insist on an existing path and file, so no check follows.
    request.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (1 == GetOpenFileNameW(&request))
    {
        SetDlgItemTextW(in_dialog, in_editId, path.data());
    }
}

tolva_wstring DSDialogUtils::LoadStringResource(unsigned int in_stringId)
{
    return DSStringResource::Load(in_stringId);
}

// Checks that the string exists before loading it, so a missing text raises an exception where
// LoadStringResource would return its fallback text.
tolva_wstring DSDialogUtils::LoadRequiredString(unsigned int in_stringId)
{
    // With no buffer size the call answers the length of the resource's own
    // text, 0 when the table has no such string.
    const wchar_t* text = nullptr;
    // With a size of 0 the API writes a pointer to the resource into the variable, which is why
    // the pointer's own address is passed as the buffer.
    if (LoadStringW(GetResourceModule(), in_stringId, reinterpret_cast<LPWSTR>(&text), 0) <= 0)
    {
        TOLVA_THROW(ErrorException(
            Support::DIAG_GENERAL_ERROR, DS_ERROR, tolva_wstring("DSStringResourceError"),
            std::vector<tolva_wstring>{
                Support::NumberConverter::ConvertUInt32ToWString(static_cast<tolva_uint32>(in_stringId))}));
    }
    // The pointer obtained above only proves existence. Resource strings need not end in a NUL, so
    // the text itself comes from the ordinary loader.
    return DSStringResource::Load(in_stringId);
}

// Resolves the exception through the driver's message source, after making the support library's
// messages available to it.
tolva_wstring DSDialogUtils::GetErrorMessage(ErrorException& in_exception)
{
    DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
    if (nullptr == driver)
    {
        // Without a driver there is no message source to resolve the text, so the exception
        // describes itself.
        return in_exception.ToString();
    }
    Support::SharedPtr<Support::IMessageSource> source = driver->GetMessageSource();
    DSI::DSIMessageSource* messages = dynamic_cast<DSI::DSIMessageSource*>(source.Get());
    if (nullptr != messages)
    {
        try
        {
            messages->RegisterMessages(SUPPORT_MESSAGE_FILE, DS_ERROR);
        }
        catch (ErrorException& error)
        {
            // This registration is attempted on each call, so a duplicate is expected and ignored.
            // Any other registration error is passed on.
            if (!error.GetMessageKeyOrText().IsEqual(tolva_wstring("DuplicateComponentErr"), true))
            {
                throw;
            }
        }
    }
    return in_exception.GetMessageText(source, Support::TolvaSettingReader::GetDriverLocale());
}

void DSDialogUtils::ShowErrorMessage(HWND in_dialog, const tolva_wstring& in_text)
{
    // The caption uses the tolerant loader, so a missing caption string cannot keep the actual
    // error from being shown.
    const std::wstring caption = LoadStringResource(IDS_CONFIGURATION_ERROR).GetAsPlatformWString();
    MessageBoxW(in_dialog, in_text.GetAsPlatformWString().c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
}

void DSDialogUtils::ShowErrorMessage(HWND in_dialog, ErrorException& in_exception)
{
    ShowErrorMessage(in_dialog, GetErrorMessage(in_exception));
}

// Handles errors for the catch-all blocks in one place by throwing the active exception again and
// sorting it by type.
void DSDialogUtils::ReportCurrentException(HWND in_dialog, ILogger* in_logger, const char* in_namespace,
                                           const char* in_class, const char* in_function)
{
    try
    {
        // Needs an exception in flight: called outside a catch block, this statement would
        // terminate the program.
        throw;
    }
    catch (DSSetupException& setupError)
    {
        const tolva_wstring text = setupError.GetErrorMessage();
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, in_namespace, in_class, in_function, "%s", text.GetAsUTF8().c_str());
        ShowErrorMessage(in_dialog, text);
    }
    catch (ErrorException& error)
    {
        // This is a direct call on the logger, so a dialog without one must skip it. The box is
        // shown either way.
        if (nullptr != in_logger)
        {
            in_logger->LogError(in_namespace, in_class, in_function, error);
        }
        ShowErrorMessage(in_dialog, error);
    }
    catch (...)
    {
        // Nothing may leave a window procedure into the system's frames.
        TOLVA_LOG_ERROR_AND_TR4CE(in_logger, in_namespace, in_class, in_function, "%s", "Unknown error.");
        ShowErrorMessage(in_dialog, DSSetupException(DS_SETUP_REQUEST_FAILED).GetErrorMessage());
    }
}

// Returns whether the message was handled, as the system expects of a dialog procedure. Messages
// that arrive before WM_INITDIALOG also pass through here and get FALSE.
INT_PTR DSDialogUtils::RunDialogProcedure(const DialogHandlers& in_handlers, HWND in_dialog, UINT in_message,
                                          WPARAM in_wParam, LPARAM in_lParam)
{
    switch (in_message)
    {
    case WM_INITDIALOG:
        try
        {
            in_handlers.m_initialize(in_dialog, in_lParam);
        }
        catch (...)
        {
            ReportCurrentException(in_dialog, GetLogger(in_dialog), in_handlers.m_namespace, in_handlers.m_class,
                                   "ActionProc");
            // The result 0 makes ShowDialog return false, so the caller sees a failed start like a
            // cancelled dialog.
            EndDialog(in_dialog, 0);
        }
        // TRUE lets the system put the focus on the first suitable control.
        return TRUE;
    case WM_COMMAND:
        try
        {
            // The low word is the control and the high word its notification: 0x030003E9 splits
            // into control 1001 and 0x0300, which is EN_CHANGE.
            return in_handlers.m_command(in_dialog, LOWORD(in_wParam), HIWORD(in_wParam));
        }
        catch (...)
        {
            ReportCurrentException(in_dialog, GetLogger(in_dialog), in_handlers.m_namespace, in_handlers.m_class,
                                   "ActionProc");
            return TRUE;
        }
    case WM_DESTROY:
    case WM_NCDESTROY:
        return TRUE;
    default:
        return FALSE;
    }
}

// Blocks until the dialog ends, so in_creation may point to a local variable of the caller. The
// value reaches the dialog as the lParam of WM_INITDIALOG.
bool DSDialogUtils::ShowDialog(HWND in_parent, int in_templateId, DLGPROC in_procedure, LPARAM in_creation,
                               ILogger* in_logger, const char* in_namespace, const char* in_class)
{
    TOLVA_LOG_AND_TR4CE(in_logger, Support::Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, Support::LOG_TRACE, in_namespace,
                        in_class, "Show", "%s", "");
    return 0 != DialogBoxParamW(GetResourceModule(), MAKEINTRESOURCEW(in_templateId), in_parent, in_procedure,
                                in_creation);
}

// Reports failures itself under "DoOkAction", so an exception from the save does not reach the
// handler in RunDialogProcedure.
void DSDialogUtils::RunOkAction(HWND in_dialog, const char* in_namespace, const char* in_class,
                                void (*in_save)(HWND in_dialog))
{
    TOLVA_LOG_AND_TR4CE(GetLogger(in_dialog), Support::Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, Support::LOG_TRACE,
                        in_namespace, in_class, "DoOkAction", "%s", "");
    try
    {
        in_save(in_dialog);
        // Reached only when the save returned normally; a throwing save skips it, and the user can
        // correct the value.
        EndDialog(in_dialog, IDOK);
    }
    catch (...)
    {
        ReportCurrentException(in_dialog, GetLogger(in_dialog), in_namespace, in_class, "DoOkAction");
    }
}

// Reads no control and stores nothing. The 0 becomes false in ShowDialog.
void DSDialogUtils::RunCancelAction(HWND in_dialog, const char* in_namespace, const char* in_class)
{
    TOLVA_LOG_AND_TR4CE(GetLogger(in_dialog), Support::Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, Support::LOG_TRACE,
                        in_namespace, in_class, "DoCancelAction", "%s", "");
    EndDialog(in_dialog, 0);
}

} // namespace DriverSupport
} // namespace Tolva
