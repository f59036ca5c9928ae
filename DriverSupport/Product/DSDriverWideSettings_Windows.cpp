// The driver-wide configuration on Windows: the values of the driver's key
// "SOFTWARE\<vendor>\<driver>\Driver" of the local machine (which the
// data-source setup writes), overridden by the "Driver" section of the
// driver's ini file.
#include "DriverSupport/Product/DSDriverWideSettings.h"

#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/RegistryConfigurationReader_Windows.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

namespace Tolva {
namespace DriverSupport {

void LoadDriverWideSettings(DSSettingsMap& io_settings)
{
    using Support::tolva_wstring;
    // Value names keep their case; the current user's hive is not read.
    Support::RegistryConfigurationReader registry(true);
    registry.LoadConfiguration(io_settings, tolva_wstring("HKEY_LOCAL_MACHINE"),
                               tolva_wstring("SOFTWARE\\") + DSProductHelper::GetVendorName() + tolva_wstring("\\") +
                                   DSProductHelper::GetDriverName() + tolva_wstring("\\Driver"),
                               nullptr, false);

    // A relative file name lies in the driver's folder; the ini reader
    // takes the folder without its final separator.
    const tolva_wstring iniFile = Support::TolvaSettingReader::GetConfigurationIniFile();
    tolva_wstring directory;
    tolva_wstring name;
    if (Support::DirectoryUtil::IsPathRelative(iniFile))
    {
        directory = Support::DirectoryUtil::GetDirectoryPath();
        name = iniFile;
    }
    else
    {
        Support::FileSystemUtils::SplitPath(iniFile, directory, name);
    }
    if (!directory.IsEmpty())
    {
        directory = directory.Substr(0, directory.GetLength() - 1);
    }
    if (directory.IsEmpty() || name.IsEmpty())
    {
        return;
    }
    DSSettingsMap fromFile{tolva_wstring::CaseInsensitiveComparator(tolva_wstring::CIB_DEFAULT)};
    Support::IniFileConfigurationReader reader(false);
    const tolva_wstring section("Driver");
    reader.LoadConfiguration(fromFile, directory, name, &section, true);
    for (const auto& entry : fromFile)
    {
        io_settings[entry.first] = entry.second;
    }
}

} // namespace DriverSupport
} // namespace Tolva
