// The TLS options of a data source: TLS on or off, self-signed server
// certificates, and the key, authority and revocation files.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <windows.h>

namespace Tolva {
namespace DocODBC {

class MDDSNConfiguration;

class MDSSLDialog
{
public:
    struct Form
    {
        bool m_ssl = false;
        bool m_allowInvalidCertificates = false;
        Support::tolva_wstring m_pemKeyFile;
        Support::tolva_wstring m_pemKeyPassword;
        Support::tolva_wstring m_caFile;
        Support::tolva_wstring m_caDirectory;
        Support::tolva_wstring m_crlFile;
    };

    // Modal over in_parent; true when it ended with OK.
    static bool Show(HWND in_parent, MDDSNConfiguration* io_configuration);

    // The switches read strictly: a mistyped one fails instead of showing
    // certificate checks off.
    static Form LoadForm(const MDDSNConfiguration& in_configuration);
    // The fields other than the switch are available only with TLS on.
    static bool AreFieldsEnabled(const Form& in_form);
    static void StoreForm(const Form& in_form, MDDSNConfiguration& io_configuration);

private:
    MDSSLDialog() = delete;

    static INT_PTR CALLBACK ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam);
    static void Initialize(HWND in_dialog, LPARAM in_configuration);
    static INT_PTR Command(HWND in_dialog, int in_control, int in_notification);
    static Form ReadForm(HWND in_dialog);
    static void UpdateControls(HWND in_dialog);
    static void SaveSettings(HWND in_dialog);
};

} // namespace DocODBC
} // namespace Tolva
