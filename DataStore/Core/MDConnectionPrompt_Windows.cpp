// The connection prompt of SQLDriverConnect on Windows: the main setup
// dialog over the connection's settings; confirmed settings replace them.
#include "DataStore/Core/MDConnection.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DataStore/Setup/MDMainDialog.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace DocODBC {

bool MDConnection::PromptDialog(DSI::DSIConnSettingResponseMap&, DSI::DSIConnSettingRequestMap& io_connectionSettings,
                                SQLHWND in_parentWindow, DSI::PromptType)
{
    MD_LOG_ENTRANCE(GetLog(), "MDConnection", "PromptDialog");
    MDDSNConfiguration configuration(Support::tolva_wstring::Empty(), GetLog(),
                                     DriverSupport::DSN_SETUP_CONNECTION_DIALOG);
    try
    {
        configuration.Load(io_connectionSettings, true);
        if (!MDMainDialog::Show(in_parentWindow, &configuration))
        {
            return false;
        }
    }
    catch (const DriverSupport::DSSetupException& e)
    {
        // The ODBC layer reports errors it knows: the dialog's failure as
        // IM008 with the setup text.
        TOLVA_THROW(Support::ErrorException(true, Support::DIAG_DIALOG_FAILED, 0, e.GetErrorMessage()));
    }
    configuration.UpdateConnectionSettings(io_connectionSettings);
    return true;
}

} // namespace DocODBC
} // namespace Tolva
