// The writeback options of a data source: the write batch size and the
// write concern.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <windows.h>

namespace Tolva {
namespace DocODBC {

class MDDSNConfiguration;

class MDWritebackDialog
{
public:
    struct Form
    {
        Support::tolva_wstring m_dmlBatchSize;
        Support::tolva_wstring m_writeConcern;
        bool m_journaled = false;
        Support::tolva_wstring m_timeout;
    };

    // Modal over in_parent; true when it ended with OK.
    static bool Show(HWND in_parent, MDDSNConfiguration* io_configuration);

    // The texts as they are, no defaults.
    static Form LoadForm(const MDDSNConfiguration& in_configuration);
    // OK needs all three edits.
    static bool IsOkEnabled(const Form& in_form);
    static void StoreForm(const Form& in_form, MDDSNConfiguration& io_configuration);

private:
    MDWritebackDialog() = delete;

    static INT_PTR CALLBACK ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam);
    static void Initialize(HWND in_dialog, LPARAM in_configuration);
    static INT_PTR Command(HWND in_dialog, int in_control, int in_notification);
    static Form ReadForm(HWND in_dialog);
    static void SaveSettings(HWND in_dialog);
};

} // namespace DocODBC
} // namespace Tolva
