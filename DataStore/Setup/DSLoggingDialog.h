// The logging configuration dialog: the driver-wide log level, folder and
// rotation limits of a data source's configuration, and the export and
// import of its definition file; also the folder picker of the dialogs.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <windows.h>

namespace Tolva {
namespace DriverSupport {

class DSDSNConfiguration;

class DSLoggingDialog
{
public:
    // What the dialog's controls hold.
    struct Form
    {
        // The level row: the log level 0 (LOG_OFF) to 6 (LOG_TRACE).
        int m_levelRow = 0;
        Support::tolva_wstring m_path;
        Support::tolva_wstring m_fileCount;
        // Megabytes.
        Support::tolva_wstring m_fileSize;
    };

    // Modal over in_parent; true when it ended with OK. With
    // in_offerImportExport false the export and import buttons are hidden.
    static bool Show(HWND in_parent, DSDSNConfiguration* io_configuration, bool in_offerImportExport);

    // Lets the user pick a folder and writes its path into the edit; a
    // cancelled picker changes nothing.
    static void BrowseForDir(HWND in_dialog, int in_editId);

    // The controls' values for a configuration; a level given by name or
    // number selects its row.
    static Form LoadForm(const DSDSNConfiguration& in_configuration);
    // The folder and rotation fields count only with a level above LOG_OFF.
    static bool AreLogFieldsEnabled(const Form& in_form);
    static bool IsOkEnabled(const Form& in_form);
    // Level (as its number), folder, size, count, in that order: a refused
    // value leaves the ones before it set.
    static void StoreForm(const Form& in_form, DSDSNConfiguration& io_configuration);

private:
    DSLoggingDialog() = delete;

    static INT_PTR CALLBACK ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam);
    static void Initialize(HWND in_dialog, LPARAM in_creation);
    static INT_PTR Command(HWND in_dialog, int in_control, int in_notification);
    static void InitializeTexts(HWND in_dialog);
    static Form ReadForm(HWND in_dialog);
    static void UpdateLogControls(HWND in_dialog);
    static void UpdateOkButton(HWND in_dialog);
    static void DoOkAction(HWND in_dialog);
    static void DoExportAction(HWND in_dialog);
    static void DoImportAction(HWND in_dialog);
};

} // namespace DriverSupport
} // namespace Tolva
