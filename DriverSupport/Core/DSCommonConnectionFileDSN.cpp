// The keys a connection takes from a file DSN (ConfigsFromFileDSN, FILEDSN,
// FILEDSNPATH). A file DSN that cannot be used is never an error.
#include "DriverSupport/Core/DSCommonConnection.h"

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"

namespace Tolva {
namespace DriverSupport {

namespace {

// Overlays chosen keys from a file DSN on the connection's settings. The list of keys comes first,
// then the file's path, then the file's section; when one of them is unavailable, a debug line is
// logged and the caller's own map is returned. Only after the section has loaded is that map
// copied, and each listed key found in the section then replaces or adds its entry in the copy.
const char* const FILE_DSN_CLASS = "DSCommonConnection";
const char* const FILE_DSN_FUNCTION = "ReadSettingsValuesFromFileDSN";
const char* const DS_FILEDSN_SECTION_NAME = "ODBC";
const char* const FILE_DSN_WHITE_SPACE = " \t\n\v\f\r";

// Drops white space at both ends and keeps it inside: for "  a b " first is 2 and the last kept
// index is 4, so 3 characters, "a b", remain.
std::string TrimFileDsnText(const std::string& in_text)
{
    const size_t first = in_text.find_first_not_of(FILE_DSN_WHITE_SPACE);
    // Blank or empty text has no first character to keep; without this exit, substr would throw
    // for a start beyond the end.
    if (std::string::npos == first)
    {
        return std::string();
    }
    return in_text.substr(first, in_text.find_last_not_of(FILE_DSN_WHITE_SPACE) - first + 1);
}

// The trimmed value of a key, or false when it is absent.
bool ReadFileDsnKey(const char* in_key, const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_props,
                    ILogger& in_logger, std::string& out_value)
{
    tolva_wstring value;
    // An absent key leaves out_value untouched, while a present but blank one returns true with an
    // empty string. Callers therefore test for emptiness as well.
    if (!DSConnectionUtils::ReadSetting(tolva_wstring(in_key), in_settings, value, in_logger, false, in_props))
    {
        return false;
    }
    out_value = TrimFileDsnText(value.GetAsUTF8());
    return true;
}

} // namespace

// The result refers to one of the two maps passed in, so both must outlive its use.
const DSSettingsMap& DSCommonConnection::ReadSettingsValuesFromFileDSN(const DSSettingsMap& in_settings,
                                                                       const DSConnectionSettingProperties& in_props,
                                                                       DSSettingsMap& io_fileSettings)
{
    ILogger& log = ConnectionLog();
    DS_LOG_ENTRANCE(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION);
    std::string list;
    if (!ReadFileDsnKey("ConfigsFromFileDSN", in_settings, in_props, log, list) || list.empty())
    {
        DS_LOG_DEBUG(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION, "%s", "Unable to read a valid value for ConfigsFromFileDSN");
        return in_settings;
    }
    std::vector<std::string> keys;
    DSStringUtils::Split(list.c_str(), ',', keys, true);

    std::string path;
    // FILEDSNPATH is asked only when FILEDSN is absent; a FILEDSN that is present but blank leads
    // to the empty-path exit below.
    if (!ReadFileDsnKey("FILEDSN", in_settings, in_props, log, path))
    {
        ReadFileDsnKey("FILEDSNPATH", in_settings, in_props, log, path);
    }
    if (path.empty())
    {
        DS_LOG_DEBUG(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION, "%s", "Unable to read a valid value for FILEDSN");
        return in_settings;
    }
    // The reader takes directory and file name separately, so the path is cut at its last slash:
    // "/etc/dsn/my.dsn" gives "/etc/dsn" and "my.dsn".
    const size_t slash = path.rfind('/');
    const std::string directory = (std::string::npos == slash) ? std::string() : path.substr(0, slash);
    const std::string fileName = (std::string::npos == slash) ? path : path.substr(slash + 1);

    SectionConfigMap section;
    Support::IniFileConfigurationReader reader(false);
    const tolva_wstring sectionName(DS_FILEDSN_SECTION_NAME);
    if (!reader.LoadConfiguration(section, tolva_wstring::CreateFromUTF8(directory),
                                  tolva_wstring::CreateFromUTF8(fileName), &sectionName, true))
    {
        DS_LOG_DEBUG(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION, "Unable to open the file DSN %s.", path.c_str());
        return in_settings;
    }
    DS_LOG_DEBUG(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION, "Successfully read the section %s from the file DSN %s.",
                 DS_FILEDSN_SECTION_NAME, path.c_str());
    // Starting from a full copy keeps every setting the list does not name. Delaying it to this
    // point leaves io_fileSettings unchanged on all the early exits.
    io_fileSettings = in_settings;
    for (const std::string& element : keys)
    {
        // Elements are trimmed one by one, so a list may be written with spaces after its commas.
        const std::string keyText = TrimFileDsnText(element);
        const tolva_wstring key = tolva_wstring::CreateFromUTF8(keyText);
        DS_LOG_DEBUG(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION,
                     "Attempting to read the value of the configuration, %s, from the file DSN.", keyText.c_str());
        const SectionConfigMap::const_iterator found = section.find(key);
        if (section.end() == found)
        {
            DS_LOG_DEBUG(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION,
                         "The configuration, %s, cannot be found in the file DSN.", keyText.c_str());
            // A listed key that the file lacks keeps the connection's value, if it has one.
            continue;
        }
        DS_LOG_DEBUG(&log, FILE_DSN_CLASS, FILE_DSN_FUNCTION, "The configuration, %s, can be found in the file DSN.",
                     keyText.c_str());
        // The file wins over the connection for a listed key: with MaxTableNameLen at 30 in the
        // connection and 64 in the file, Connect goes on to read 64.
        io_fileSettings[key] = Variant(found->second.GetWStringValue());
    }
    return io_fileSettings;
}

} // namespace DriverSupport
} // namespace Tolva
