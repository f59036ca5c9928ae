// The logging configuration dialog, its definition-file export and import,
// and the folder picker of the setup dialogs.
#include "DataStore/Setup/DSLoggingDialog.h"

#include "DSI/DSILogger.h"
#include "DataStore/Setup/DSDataSourceDefinitionFile.h"
#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/SetupResources.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Setup/DSDSNConfiguration.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace Tolva {
namespace DriverSupport {

using Support::tolva_wstring;

namespace {

// Edits the log settings of a configuration in a modal dialog, with a Form as the step between the
// controls and the configuration. Show passes the configuration to Initialize, which turns it into
// a Form and fills the controls; on OK the controls are read into a new Form and stored. LoadForm,
// StoreForm and the two enabling rules work without a window, while the Update methods apply those
// rules to the live controls. Exceptions are not caught here but in the shared dialog procedure
// behind ActionProc. Import and export work directly on the attached configuration and bypass the
// Form.
const char LOGGING_DIALOG_CLASS[] = "DSLoggingDialog";

// The rows of the level combo: the row is the level.
const char* const LOG_LEVEL_ROWS[] = {"LOG_OFF",  "LOG_FATAL", "LOG_ERROR", "LOG_WARNING",
                                      "LOG_INFO", "LOG_DEBUG", "LOG_TRACE"};
// Seven names give the valid rows 0 to 6. A new level has to be inserted at its numeric position,
// because the row number itself is stored as the level.
const int LOG_LEVEL_ROW_COUNT = static_cast<int>(sizeof(LOG_LEVEL_ROWS) / sizeof(LOG_LEVEL_ROWS[0]));

// One pair of display text and pattern. The literal's own closing NUL follows the written one and
// forms the double NUL that ends the list.
const wchar_t DEFINITION_FILTER[] = L"DSN Definition\0*.sdc\0";
// Counts the closing NUL, so the longest name that fits has 259 characters.
const DWORD DEFINITION_NAME_CAPACITY = 260;

// What Show hands to the dialog for its lifetime.
struct LoggingDialogCreation
{
    // Borrowed from the caller of Show. Initialize attaches this pointer to the dialog, where the
    // later handlers find it.
    DSDSNConfiguration* m_configuration;
    bool m_offerImportExport;
};

void LogLoggingEntrance(HWND in_dialog, const char* in_function)
{
    DS_LOG_ENTRANCE(DSDialogUtils::GetLogger(in_dialog), LOGGING_DIALOG_CLASS, in_function);
}

// The picker's starting name: the default file when it fits.
void FillDefaultDefinitionName(std::vector<wchar_t>& out_buffer)
{
    // Also clears a reused buffer, so the remainder behind a copied path is NUL.
    out_buffer.assign(DEFINITION_NAME_CAPACITY, L'\0');
    const std::wstring path = DSDataSourceDefinitionFile::GetDefaultPath().GetAsPlatformWString();
    // Strictly smaller, to keep room for the closing NUL: 259 characters are copied, while a path
    // of 260 leaves the name empty.
    if (path.size() < out_buffer.size())
    {
        std::copy(path.begin(), path.end(), out_buffer.begin());
    }
}

// The definition-file picker, starting at the default file; false when
// the user cancels.
bool PickDefinitionFile(HWND in_dialog, unsigned int in_titleId, DWORD in_flags,
                        BOOL(WINAPI* in_picker)(LPOPENFILENAMEW), std::vector<wchar_t>& out_name)
{
    // The same buffer carries the suggested name in and the chosen one out, so it must be filled
    // before the request points to it.
    FillDefaultDefinitionName(out_name);
    // The request holds only a pointer to the title, so this string has to live until the picker
    // returns.
    const std::wstring title = DSDialogUtils::LoadStringResource(in_titleId).GetAsPlatformWString();
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = in_dialog;
    request.lpstrTitle = title.c_str();
    request.lpstrFilter = DEFINITION_FILTER;
    request.lpstrDefExt = L"sdc";
    request.lpstrFile = out_name.data();
    request.nMaxFile = static_cast<DWORD>(out_name.size());
    request.Flags = in_flags;
    // The open and save pickers share one signature, so the caller's function pointer decides
    // which one appears. Zero covers a failed picker as well as a cancelled one.
    return 0 != in_picker(&request);
}

} // namespace

// Needs a non-null configuration, since its logger is read before the dialog exists.
bool DSLoggingDialog::Show(HWND in_parent, DSDSNConfiguration* io_configuration, bool in_offerImportExport)
{
    // A local variable suffices, because ShowDialog does not return before the dialog has ended.
    LoggingDialogCreation creation = {io_configuration, in_offerImportExport};
    return DSDialogUtils::ShowDialog(in_parent, IDD_LOGGING_DIALOG, &DSLoggingDialog::ActionProc,
                                     reinterpret_cast<LPARAM>(&creation), io_configuration->GetLogger(),
                                     DS_LOG_NAMESPACE, LOGGING_DIALOG_CLASS);
}

DSLoggingDialog::Form DSLoggingDialog::LoadForm(const DSDSNConfiguration& in_configuration)
{
    Form form;
    // Converts the stored level text to a number, which is directly the row in the combo.
    form.m_levelRow = static_cast<int>(DSI::DSILogger::ConvertStringToLogLevel(in_configuration.GetLogLevel()));
    // A level outside 0 to 6 has no row, so it falls back to LOG_OFF.
    if ((form.m_levelRow < 0) || (form.m_levelRow >= LOG_LEVEL_ROW_COUNT))
    {
        form.m_levelRow = 0;
    }
    form.m_path = in_configuration.GetLogPath();
    form.m_fileCount = in_configuration.GetLogFileCount();
    form.m_fileSize = in_configuration.GetLogFileSize();
    return form;
}

bool DSLoggingDialog::AreLogFieldsEnabled(const Form& in_form)
{
    return 0 != in_form.m_levelRow;
}

// With row 0 OK is available even if the fields are empty. With row 3 and an empty file count it
// is not. Only emptiness is tested here; whether a value is acceptable is left to the
// configuration's setters.
bool DSLoggingDialog::IsOkEnabled(const Form& in_form)
{
    return !AreLogFieldsEnabled(in_form) ||
           (!in_form.m_path.IsEmpty() && !in_form.m_fileSize.IsEmpty() && !in_form.m_fileCount.IsEmpty());
}

// Writes all four values even for LOG_OFF, so folder and limits are kept while logging is off.
void DSLoggingDialog::StoreForm(const Form& in_form, DSDSNConfiguration& io_configuration)
{
    // Row 4 is stored as "4", not as "LOG_INFO".
    io_configuration.SetLogLevel(Support::NumberConverter::ConvertInt32ToWString(in_form.m_levelRow));
    io_configuration.SetLogPath(in_form.m_path);
    io_configuration.SetLogFileSize(in_form.m_fileSize);
    io_configuration.SetLogFileCount(in_form.m_fileCount);
}

// Public and independent of the Form: it needs only a dialog and the id of an edit control in it.
void DSLoggingDialog::BrowseForDir(HWND in_dialog, int in_editId)
{
    LogLoggingEntrance(in_dialog, "BrowseForDir");
    const std::wstring title = DSDialogUtils::LoadStringResource(IDS_CHOOSE_LOG_DIRECTORY).GetAsPlatformWString();
    BROWSEINFOW request = {};
    request.hwndOwner = in_dialog;
    request.lpszTitle = title.c_str();
    PIDLIST_ABSOLUTE items = SHBrowseForFolderW(&request);
    if (nullptr == items)
    {
        return;
    }
    wchar_t path[MAX_PATH] = {};
    // Fails for a selection without a file system path, such as a virtual folder; the edit then
    // keeps its text.
    if (SHGetPathFromIDListW(items, path))
    {
        SetDlgItemTextW(in_dialog, in_editId, path);
    }
    // The shell allocated the item list and leaves it to the caller, so it is released through the
    // shell's allocator whether or not a path was found.
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && (nullptr != allocator))
    {
        allocator->Free(items);
        allocator->Release();
    }
}

INT_PTR CALLBACK DSLoggingDialog::ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam)
{
    // Holds only constants and function pointers and no dialog state, so one static table can
    // serve every call.
    static const DSDialogUtils::DialogHandlers handlers = {DS_LOG_NAMESPACE, LOGGING_DIALOG_CLASS,
                                                           &DSLoggingDialog::Initialize, &DSLoggingDialog::Command};
    return DSDialogUtils::RunDialogProcedure(handlers, in_dialog, in_message, in_wParam, in_lParam);
}

// Answers TRUE for the dialog's own controls even when the notification is of no interest, and
// FALSE for unknown ones.
INT_PTR DSLoggingDialog::Command(HWND in_dialog, int in_control, int in_notification)
{
    switch (in_control)
    {
    case IDOK:
        DoOkAction(in_dialog);
        return TRUE;
    case IDCANCEL:
        DSDialogUtils::RunCancelAction(in_dialog, DS_LOG_NAMESPACE, LOGGING_DIALOG_CLASS);
        return TRUE;
    case IDC_LOG_IMPORT:
        DoImportAction(in_dialog);
        return TRUE;
    case IDC_LOG_EXPORT:
        DoExportAction(in_dialog);
        return TRUE;
    case IDC_LOG_SIZE:
    case IDC_LOG_COUNT:
    case IDC_LOG_PATH:
        // Edit controls also send this when the program sets their text, so a folder written by
        // BrowseForDir updates the OK button without a further call.
        if (EN_CHANGE == in_notification)
        {
            UpdateOkButton(in_dialog);
        }
        return TRUE;
    case IDC_LOG_LEVEL:
        // The level decides whether the other fields count, so a change refreshes them as well as
        // the OK button.
        if (CBN_SELCHANGE == in_notification)
        {
            UpdateLogControls(in_dialog);
        }
        return TRUE;
    case IDC_LOG_BROWSE:
        BrowseForDir(in_dialog, IDC_LOG_PATH);
        return TRUE;
    default:
        return FALSE;
    }
}

// Attaches the configuration before anything else, since tracing, and the error report if a later
// step throws, look up the logger through it.
void DSLoggingDialog::Initialize(HWND in_dialog, LPARAM in_creation)
{
    const LoggingDialogCreation* creation = reinterpret_cast<const LoggingDialogCreation*>(in_creation);
    DSDSNConfiguration* configuration = creation->m_configuration;
    DSDialogUtils::AttachConfiguration(in_dialog, configuration);
    LogLoggingEntrance(in_dialog, "Initialize");
    DSDialogUtils::CenterWindow(in_dialog);
    InitializeTexts(in_dialog);
    if (DSProductHelper::GetVendorName().IsEqual(tolva_wstring("Tolva"), true))
    {
        DSDialogUtils::SetDialogIcon(in_dialog, IDI_SETUP_ICON);
    }
    const Form form = LoadForm(*configuration);
    // Empties the combo so that the first name added becomes row 0. The rows must also keep the
    // order in which they are added, because a sorted combo would break the match between row and
    // level.
    SendDlgItemMessageW(in_dialog, IDC_LOG_LEVEL, CB_RESETCONTENT, 0, 0);
    for (const char* row : LOG_LEVEL_ROWS)
    {
        DSDialogUtils::AddComboString(in_dialog, IDC_LOG_LEVEL, tolva_wstring(row));
    }
    DSDialogUtils::SetComboSelection(in_dialog, IDC_LOG_LEVEL, form.m_levelRow);
    DSDialogUtils::SetItemText(in_dialog, IDC_LOG_PATH, form.m_path);
    DSDialogUtils::SetItemText(in_dialog, IDC_LOG_COUNT, form.m_fileCount);
    DSDialogUtils::SetItemText(in_dialog, IDC_LOG_SIZE, form.m_fileSize);
    if (!creation->m_offerImportExport)
    {
        for (const int button : {IDC_LOG_EXPORT, IDC_LOG_IMPORT})
        {
            // A hidden button that stays enabled could still be triggered from the keyboard, so it
            // is disabled too.
            DSDialogUtils::EnableItem(in_dialog, button, false);
            DSDialogUtils::HideItem(in_dialog, button, true);
        }
    }
    if (configuration->CanSaveLoggingProperties())
    {
        // Needed explicitly, because selecting the row in code sends no CBN_SELCHANGE.
        UpdateLogControls(in_dialog);
    }
    else
    {
        // The values remain visible in disabled controls. UpdateLogControls is not called on this
        // path, as it would enable the fields again for a level above LOG_OFF.
        for (const int control : {IDC_LOG_LEVEL, IDC_LOG_PATH, IDC_LOG_COUNT, IDC_LOG_SIZE})
        {
            DSDialogUtils::EnableItem(in_dialog, control, false);
        }
    }
}

// Uses the strict loader, so one missing text throws, and the shared procedure then shows the
// error and ends the dialog.
void DSLoggingDialog::InitializeTexts(HWND in_dialog)
{
    SetWindowTextW(in_dialog, DSDialogUtils::LoadRequiredString(IDS_LOGGING_OPTIONS).GetAsPlatformWString().c_str());
    // Pairs each control with its string. A new labelled control needs an entry here and an
    // existing string, or the dialog will not open.
    static const struct
    {
        int m_control;
        unsigned int m_string;
    } LOGGING_TEXTS[] = {
        {IDC_LOG_LEVEL_LABEL, IDS_LOG_LEVEL},       {IDC_LOG_PATH_LABEL, IDS_LOG_PATH},
        {IDC_LOG_BROWSE, IDS_BROWSE},               {IDC_LOG_ROTATION_GROUP, IDS_LOG_ROTATION},
        {IDC_LOG_COUNT_LABEL, IDS_MAX_NUMBER_FILES}, {IDC_LOG_SIZE_LABEL, IDS_MAX_FILE_SIZE},
        {IDC_LOG_IMPORT, IDS_IMPORT_CONFIGURATION}, {IDC_LOG_EXPORT, IDS_EXPORT_CONFIGURATION},
        {IDOK, IDS_OK},                             {IDCANCEL, IDS_CANCEL},
    };
    for (const auto& text : LOGGING_TEXTS)
    {
        DSDialogUtils::SetItemText(in_dialog, text.m_control, DSDialogUtils::LoadRequiredString(text.m_string));
    }
}

// Takes a fresh snapshot of the controls on each call, so no copy of the user's input has to be
// kept in step.
DSLoggingDialog::Form DSLoggingDialog::ReadForm(HWND in_dialog)
{
    Form form;
    form.m_levelRow = DSDialogUtils::GetComboSelection(in_dialog, IDC_LOG_LEVEL);
    // No selected row counts as LOG_OFF, which keeps StoreForm from writing -1 as the level.
    if (form.m_levelRow < 0)
    {
        form.m_levelRow = 0;
    }
    form.m_path = DSDialogUtils::GetItemText(in_dialog, IDC_LOG_PATH);
    form.m_fileCount = DSDialogUtils::GetItemText(in_dialog, IDC_LOG_COUNT);
    form.m_fileSize = DSDialogUtils::GetItemText(in_dialog, IDC_LOG_SIZE);
    return form;
}

// Applies the level to the dependent controls, then to the OK button, whose rule depends on the
// level too.
void DSLoggingDialog::UpdateLogControls(HWND in_dialog)
{
    const bool on = AreLogFieldsEnabled(ReadForm(in_dialog));
    for (const int control : {IDC_LOG_PATH, IDC_LOG_BROWSE, IDC_LOG_COUNT, IDC_LOG_SIZE})
    {
        DSDialogUtils::EnableItem(in_dialog, control, on);
    }
    UpdateOkButton(in_dialog);
}

void DSLoggingDialog::UpdateOkButton(HWND in_dialog)
{
    DSDialogUtils::EnableItem(in_dialog, IDOK, IsOkEnabled(ReadForm(in_dialog)));
}

// Catches nothing itself: if a setter refuses a value, the exception skips EndDialog and the
// shared procedure shows it with the dialog still open.
void DSLoggingDialog::DoOkAction(HWND in_dialog)
{
    LogLoggingEntrance(in_dialog, "DoOkAction");
    StoreForm(ReadForm(in_dialog), *DSDialogUtils::GetConfiguration(in_dialog));
    EndDialog(in_dialog, IDOK);
}

void DSLoggingDialog::DoExportAction(HWND in_dialog)
{
    LogLoggingEntrance(in_dialog, "DoExportAction");
    std::vector<wchar_t> name;
    // The user confirms before an existing file is replaced.
    if (PickDefinitionFile(in_dialog, IDS_CHOOSE_EXPORT_FILE,
                           OFN_CREATEPROMPT | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, &GetSaveFileNameW, name))
    {
        // Exports the attached configuration as it stands. Edits that are still only in the
        // controls have not been stored and are not part of the file.
        DSDataSourceDefinitionFile::Export(*DSDialogUtils::GetConfiguration(in_dialog), tolva_wstring(name.data()));
    }
}

void DSLoggingDialog::DoImportAction(HWND in_dialog)
{
    LogLoggingEntrance(in_dialog, "DoImportAction");
    std::vector<wchar_t> name;
    if (PickDefinitionFile(in_dialog, IDS_CHOOSE_IMPORT_FILE, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY,
                           &GetOpenFileNameW, name))
    {
        // Changes the attached configuration directly. If it throws, the dialog stays open and the
        // error is shown.
        DSDataSourceDefinitionFile::Import(*DSDialogUtils::GetConfiguration(in_dialog), tolva_wstring(name.data()));
        // Closes without reading the controls, which still show the values from before the import
        // and would overwrite it if stored. Show returns false in this case, as after a cancel,
        // although the configuration may have changed.
        EndDialog(in_dialog, 0);
    }
}

} // namespace DriverSupport
} // namespace Tolva
