// The data-source definition file (".sdc"): writing a configuration's
// settings as key=value lines and reading them back.
#include "DataStore/Setup/DSDataSourceDefinitionFile.h"

#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Setup/DSDSNConfiguration.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/TextFile.h"

#include <shlobj.h>

namespace Tolva {
namespace DriverSupport {

using Support::tolva_wstring;

namespace {

// Neither the name and driver (the target names its own) nor the
// driver-wide logging keys nor any clear password travel in the file.
const char* const DEFINITION_LEFT_OUT_KEYS[] = {"DSN",          "Driver",       "LogLevel",
                                                "LogPath",      "LogNamespace", "LogFileCount",
                                                "LogFileSize",  "PWD",          "sslPEMKeyPwd"};

// Counts the terminating null, so the longest path that fits has 259 characters.
const size_t DEFINITION_PATH_CAPACITY = 260;

bool HoldsLineBreak(const std::string& in_text)
{
    return std::string::npos != in_text.find_first_of("\r\n");
}

} // namespace

DSSettingsMap DSDataSourceDefinitionFile::GetExportedSettings(DSDSNConfiguration& in_configuration)
{
    DSSettingsMap settings;
    in_configuration.UpdateConnectionSettings(settings);
    for (const char* key : DEFINITION_LEFT_OUT_KEYS)
    {
        // Erasing a key that the configuration did not supply does nothing, so the list may name
        // keys that are absent.
        settings.erase(tolva_wstring(key));
    }
    return settings;
}

void DSDataSourceDefinitionFile::Write(const tolva_wstring& in_path, const DSSettingsMap& in_settings)
{
    // The whole text is built before the file is opened, so a setting that is refused leaves an
    // existing file as it was.
    std::string content;
    for (const auto& setting : in_settings)
    {
        const std::string key = setting.first.GetAsPlatformString();
        const std::string value = setting.second.GetWStringValue().GetAsPlatformString();
        // A value may hold "=", because Read splits at the first one: key "a" with value "b=c"
        // comes back intact. A key "a=b" with value "c" would come back as key "a" with value
        // "b=c".
        if (HoldsLineBreak(key) || (std::string::npos != key.find('=')) || HoldsLineBreak(value))
        {
            TOLVA_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, DS_ERROR,
                                                tolva_wstring("DSDefinitionSettingNotExportable"),
                                                std::vector<tolva_wstring>{setting.first}));
        }
        content += key;
        content += '=';
        content += value;
        content += "\r\n";
    }
    // Owner-only: the file holds the user name and the protected password.
    Support::TextFile file(in_path, Support::OPENMODE_WRITE_NEW, nullptr, true, true);
    file.WriteString(content);
    file.Close();
}

void DSDataSourceDefinitionFile::Export(DSDSNConfiguration& in_configuration, const tolva_wstring& in_path)
{
    Write(in_path, GetExportedSettings(in_configuration));
}

DSSettingsMap DSDataSourceDefinitionFile::Read(const tolva_wstring& in_path)
{
    DSSettingsMap settings;
    Support::TextFile file(in_path, Support::OPENMODE_READONLY, nullptr, true, false);
    std::string line;
    while (file.ReadLine(line))
    {
        // Write ends lines with CR LF; a CR still on the line would otherwise become the last
        // character of the value.
        if (!line.empty() && ('\r' == line.back()))
        {
            line.pop_back();
        }
        const std::string::size_type equals = line.find('=');
        if (std::string::npos == equals)
        {
            continue;
        }
        const tolva_wstring key(line.substr(0, equals));
        // A later line with the same key is dropped here. The text after "=" may be empty, so
        // "key=" stores an empty value and does not count as missing.
        if (settings.end() == settings.find(key))
        {
            settings.emplace(key, Support::Variant(line.substr(equals + 1)));
        }
    }
    return settings;
}

void DSDataSourceDefinitionFile::Import(DSDSNConfiguration& in_configuration, const tolva_wstring& in_path)
{
    // Reading is complete before Load starts, so an exception from Read leaves the configuration
    // untouched.
    const DSSettingsMap settings = Read(in_path);
    in_configuration.Load(settings, false);
}

tolva_wstring DSDataSourceDefinitionFile::GetDefaultPath(const tolva_wstring& in_folder)
{
    tolva_wstring path = in_folder + tolva_wstring("\\backup.sdc");
    // The added 1 is the terminating null. An empty folder is refused, since the path would
    // otherwise be "\backup.sdc" at the root of the current drive.
    if (in_folder.IsEmpty() || (static_cast<size_t>(path.GetLength()) + 1 > DEFINITION_PATH_CAPACITY))
    {
        return tolva_wstring("");
    }
    return path;
}

tolva_wstring DSDataSourceDefinitionFile::GetDefaultPath()
{
    // SHGetFolderPathW takes no buffer size and expects room for MAX_PATH characters.
    wchar_t folder[MAX_PATH] = {};
    // Comparing with S_OK, and not using SUCCEEDED, also turns away S_FALSE, which reports a valid
    // folder identifier whose folder does not exist. The caller then gets an empty path, as it
    // does for a folder that is too long.
    if (S_OK != SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))
    {
        return tolva_wstring("");
    }
    return GetDefaultPath(tolva_wstring(folder));
}

} // namespace DriverSupport
} // namespace Tolva
