// The document store's answers to the setup entry: its configuration and
// its main dialog.
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DataStore/Setup/MDMainDialog.h"
#include "DriverSupport/Setup/DSSetupHooks.h"

namespace Tolva {
namespace DriverSupport {

DSDSNConfiguration* CreateDSNConfiguration(const Support::tolva_wstring& in_driverDescription,
                                           Support::ILogger* in_logger, DSNSetupMode in_mode)
{
    return new DocODBC::MDDSNConfiguration(in_driverDescription, in_logger, in_mode);
}

bool ShowDSNDialog(HWND in_parent, DSDSNConfiguration* io_configuration)
{
    return DocODBC::MDMainDialog::Show(in_parent, static_cast<DocODBC::MDDSNConfiguration*>(io_configuration));
}

} // namespace DriverSupport
} // namespace Tolva
