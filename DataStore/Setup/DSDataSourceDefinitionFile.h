// The data-source definition file (".sdc") that the logging dialog exports
// and imports: one line per setting, the key, "=" and the value, ended by
// CR LF; without the name, the driver, the logging keys and clear passwords.
#pragma once

#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DriverSupport {

class DSDSNConfiguration;

class DSDataSourceDefinitionFile
{
public:
    // The configuration's settings as the file holds them: every key but
    // "DSN", "Driver", the logging keys and the clear passwords.
    static DSSettingsMap GetExportedSettings(DSDSNConfiguration& in_configuration);

    // Creates the file anew with one line per setting, in the map's order.
    // A key holding "=" or a line break, or a value holding a line break,
    // would not read back as written: "DSDefinitionSettingNotExportable",
    // before the file is touched.
    static void Write(const Support::tolva_wstring& in_path, const DSSettingsMap& in_settings);
    static void Export(DSDSNConfiguration& in_configuration, const Support::tolva_wstring& in_path);

    // Every line with an "=": the key before the first "=", the value after
    // it; the first line of a key wins, lines without "=" are skipped.
    static DSSettingsMap Read(const Support::tolva_wstring& in_path);
    // Reads the file whole, then loads it into the configuration (a file
    // that cannot be read changes nothing).
    static void Import(DSDSNConfiguration& in_configuration, const Support::tolva_wstring& in_path);

    // The documents folder's "backup.sdc"; empty when the folder is unknown
    // or the path would not fit a file name of 260 characters.
    static Support::tolva_wstring GetDefaultPath();
    // The same for a given folder.
    static Support::tolva_wstring GetDefaultPath(const Support::tolva_wstring& in_folder);

private:
    DSDataSourceDefinitionFile() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
