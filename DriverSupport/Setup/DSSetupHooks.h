// What the driver-neutral setup entry asks of the data store: a data-source
// configuration of its own kind and the setup dialog over it (Windows).
#pragma once

#include "DriverSupport/Setup/DSDSNConfiguration.h"

#include <windows.h>

namespace Tolva {
namespace DriverSupport {

// A new configuration, owned by the caller.
DSDSNConfiguration* CreateDSNConfiguration(const Support::tolva_wstring& in_driverDescription,
                                           Support::ILogger* in_logger, DSNSetupMode in_mode);

// Shows the setup dialog over the configuration; true when it ended with OK.
bool ShowDSNDialog(HWND in_parent, DSDSNConfiguration* io_configuration);

} // namespace DriverSupport
} // namespace Tolva
