// The test results dialog: connects once with a configuration's settings,
// in this process, through the data store's own objects, and shows the
// outcome (the versions on success, the error's message on failure).
#pragma once

#include "DSI/DSITypes.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <windows.h>

namespace Tolva {
namespace DriverSupport {

class DSDSNConfiguration;

class DSTestResultDialog
{
public:
    // Modal over in_parent; true when it ended with OK.
    static bool Show(HWND in_parent, DSDSNConfiguration* in_configuration);

    // Connects and disconnects once; the ODBC and driver versions, the
    // bitness and the locale, or the connection's error.
    static Support::tolva_wstring RunConnectionTest(const DSI::DSIConnSettingRequestMap& in_settings);

    // The dialog's outcome text for the configuration's settings: the
    // success text and versions, or the failure text and the error's
    // message (a failure other than a driver error is thrown on).
    static Support::tolva_wstring DescribeConnectionTest(DSDSNConfiguration& in_configuration);

private:
    DSTestResultDialog() = delete;

    static INT_PTR CALLBACK ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam);
    static void Initialize(HWND in_dialog, LPARAM in_configuration);
    static INT_PTR Command(HWND in_dialog, int in_control, int in_notification);
};

} // namespace DriverSupport
} // namespace Tolva
