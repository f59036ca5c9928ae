// Where the driver-wide configuration comes from on each platform.
#pragma once

#include "DriverSupport/Product/DSProductHelper.h"

namespace Tolva {
namespace DriverSupport {

// Fills the map (compared with CIB_DEFAULT) with the driver-wide settings:
// the "Driver" section of the driver's ini file; on Windows the driver's
// registry key first, which that section then overrides.
void LoadDriverWideSettings(DSSettingsMap& io_settings);

} // namespace DriverSupport
} // namespace Tolva
