// The driver-wide configuration on Linux and macOS: the "Driver" section of
// the driver's ini file.
#include "DriverSupport/Product/DSDriverWideSettings.h"

#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

namespace Tolva {
namespace DriverSupport {

void LoadDriverWideSettings(DSSettingsMap& io_settings)
{
    Support::IniFileConfigurationReader reader(true);
    const Support::tolva_wstring section("Driver");
    reader.LoadConfiguration(io_settings, DSProductHelper::GetDriverConfigPath(),
                             Support::TolvaSettingReader::GetConfigurationIniFile(), &section, true);
}

} // namespace DriverSupport
} // namespace Tolva
