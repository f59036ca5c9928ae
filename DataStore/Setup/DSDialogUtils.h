// What the setup dialogs share: control texts and states, the configuration
// attached to a dialog, centring, icons, cursors, the file picker, texts of
// the string table and the warning box of a failed action.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <windows.h>

namespace Tolva {
namespace Support {
class ErrorException;
class ILogger;
} // namespace Support
namespace DriverSupport {

class DSDSNConfiguration;

class DSDialogUtils
{
public:
    // The library whose resources the dialogs use: the module instance the
    // entry point recorded, else the module holding this code.
    static HINSTANCE GetResourceModule();

    // The configuration of a dialog: the window property "InputMap".
    static void AttachConfiguration(HWND in_dialog, DSDSNConfiguration* in_configuration);
    static DSDSNConfiguration* GetConfiguration(HWND in_dialog);

    static void CenterWindow(HWND in_dialog);
    // The top-left corner that centres a w x h window over the reference
    // rectangle and keeps it on the desktop (left and top edges first).
    static POINT ComputeCenteredOrigin(const RECT& in_reference, LONG in_width, LONG in_height,
                                       const RECT& in_desktop);

    static void AddComboString(HWND in_dialog, int in_comboId, const Support::tolva_wstring& in_text);
    // Trimmed; empty when the length cannot be read.
    static Support::tolva_wstring GetItemText(HWND in_dialog, int in_controlId);
    static void SetItemText(HWND in_dialog, int in_controlId, const Support::tolva_wstring& in_text);
    // -1 when no row is selected.
    static int GetComboSelection(HWND in_dialog, int in_comboId);
    static void SetComboSelection(HWND in_dialog, int in_comboId, int in_row);
    // Trimmed; empty when no row is selected.
    static Support::tolva_wstring GetComboSelectionText(HWND in_dialog, int in_comboId);
    static void CheckItem(HWND in_dialog, int in_buttonId, bool in_checked);
    static bool IsItemChecked(HWND in_dialog, int in_buttonId);
    static void EnableItem(HWND in_dialog, int in_controlId, bool in_enabled);
    static void HideItem(HWND in_dialog, int in_controlId, bool in_hidden);
    static void SetDialogIcon(HWND in_dialog, int in_iconId);
    // The common start of every dialog's initialisation: attach, trace,
    // centre and, for this vendor's product, the icon.
    static void InitializeDialog(HWND in_dialog, DSDSNConfiguration* in_configuration, const char* in_namespace,
                                 const char* in_class);

    // Throw "DSCursorResourceError" when the cursor does not load.
    static void SetArrowCursor();
    static void SetWaitCursor();

    // Lets the user pick an existing file (the filter: pairs of NUL-ended
    // display text and pattern, ended by an empty text) and writes its path
    // into the edit; a cancelled picker changes nothing.
    static void BrowseForFile(HWND in_dialog, int in_editId, const wchar_t* in_filter);

    // "Error loading the string." when the string does not exist.
    static Support::tolva_wstring LoadStringResource(unsigned int in_stringId);
    // Throws "DSStringResourceError" when the string does not exist.
    static Support::tolva_wstring LoadRequiredString(unsigned int in_stringId);

    // The exception's text in the driver's locale.
    static Support::tolva_wstring GetErrorMessage(Support::ErrorException& in_exception);
    // A warning box captioned with string 9101.
    static void ShowErrorMessage(HWND in_dialog, const Support::tolva_wstring& in_text);
    static void ShowErrorMessage(HWND in_dialog, Support::ErrorException& in_exception);

    // Inside a catch block: a setup or driver error is logged through the
    // logger (namespace, class, function) and shown; anything else as the
    // setup's "Request failed.", since nothing may leave a dialog procedure.
    static void ReportCurrentException(HWND in_dialog, Support::ILogger* in_logger, const char* in_namespace,
                                       const char* in_class, const char* in_function);

    // The logger of the dialog's configuration, or null.
    static Support::ILogger* GetLogger(HWND in_dialog);

    // What one dialog gives the shared dialog procedure.
    struct DialogHandlers
    {
        // For the trace and error lines.
        const char* m_namespace;
        const char* m_class;
        // WM_INITDIALOG with the creation parameter.
        void (*m_initialize)(HWND in_dialog, LPARAM in_creation);
        // WM_COMMAND: TRUE for a control the dialog handles, else FALSE.
        INT_PTR (*m_command)(HWND in_dialog, int in_control, int in_notification);
    };
    // The frame of every dialog procedure: a failure of the initialisation
    // is shown and ends the dialog (controls left unfilled must not be
    // stored), a failure of a command is shown and the dialog stays open;
    // WM_DESTROY and WM_NCDESTROY answer TRUE, other messages FALSE.
    static INT_PTR RunDialogProcedure(const DialogHandlers& in_handlers, HWND in_dialog, UINT in_message,
                                      WPARAM in_wParam, LPARAM in_lParam);
    // Modal over the parent with the driver library's template; writes the
    // trace line "Show"; true when the dialog ended with a non-zero result.
    static bool ShowDialog(HWND in_parent, int in_templateId, DLGPROC in_procedure, LPARAM in_creation,
                           Support::ILogger* in_logger, const char* in_namespace, const char* in_class);
    // OK: the trace line "DoOkAction", the save and, when it returns, the
    // end with IDOK; a refused value is shown and the dialog stays open.
    static void RunOkAction(HWND in_dialog, const char* in_namespace, const char* in_class,
                            void (*in_save)(HWND in_dialog));
    // Cancel: the trace line "DoCancelAction" and the end with 0.
    static void RunCancelAction(HWND in_dialog, const char* in_namespace, const char* in_class);

private:
    DSDialogUtils() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
