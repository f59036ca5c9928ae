// Reads a settings file in ini form (sections in brackets, key=value lines,
// comments after # or ;) from a directory, else from the home directory as
// a hidden file, else from /etc/.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SectionConfigMap.h"

#include <map>

namespace Tolva {
namespace Support {

class TextFile;

// Upper-cased section name to its keys.
typedef std::map<tolva_wstring, SectionConfigMap, tolva_wstring::CaseInsensitiveComparator> ConfigMap;

class IniFileConfigurationReader
{
public:
    // false upper-cases every key as it is stored.
    explicit IniFileConfigurationReader(bool in_caseSensitiveKeys);
    virtual ~IniFileConfigurationReader();

    // Adds every key of every section that passes the filter (all sections
    // when null). False, with the map untouched, when no candidate opens.
    // in_path may also be "$HOME" or "$ETC".
    bool LoadConfiguration(ConfigMap& io_configMap, const tolva_wstring& in_path, const tolva_wstring& in_name,
                           const tolva_wstring* in_sectionFilter);

    // Replaces the map by the one section (without a filter: the keys above
    // the first section header).
    bool LoadConfiguration(SectionConfigMap& io_configMap, const tolva_wstring& in_path, const tolva_wstring& in_name,
                           const tolva_wstring* in_sectionFilter, bool in_unused);

    // The first candidate file that opens, or null; owned by the caller.
    static TextFile* OpenIniFile(const tolva_wstring& in_path, const tolva_wstring& in_name);

private:
    void ReadLines(TextFile& in_file, ConfigMap& io_configMap, const tolva_wstring& in_name,
                   const tolva_wstring* in_sectionFilter) const;

    const bool m_caseSensitiveKeys;
};

} // namespace Support
} // namespace Tolva
