// The registry counterpart of the ini-file reader (Windows only): the values
// of one key into a settings map, or the values of each subkey of a key
// into a section of its own.
#pragma once

#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/SectionConfigMap.h"

namespace Tolva {
namespace Support {

class RegistryConfigurationReader
{
public:
    // Value names are upper-cased unless in_caseSensitiveKeys.
    explicit RegistryConfigurationReader(bool in_caseSensitiveKeys);
    virtual ~RegistryConfigurationReader();

    // The values of in_key (or in_key\*in_subkey) below the hive in_root names
    // ("HKEY_LOCAL_MACHINE"; empty or "HKEY_CURRENT_USER": the current user,
    // else the local machine). Strings, 32- and 64-bit numbers are read; a
    // value named DRIVER only when in_includeDriverValue. A key that cannot
    // be opened adds nothing; any other root throws std::runtime_error.
    void LoadConfiguration(SectionConfigMap& io_map, const tolva_wstring& in_root, const tolva_wstring& in_key,
                           const tolva_wstring* in_subkey, bool in_includeDriverValue);

    // The subkey in_subkey of in_key into its section, or without one each
    // subkey into a section named after it (lower case).
    void LoadConfiguration(ConfigMap& io_sections, const tolva_wstring& in_root, const tolva_wstring& in_key,
                           const tolva_wstring* in_subkey);

private:
    bool m_caseSensitiveKeys;
};

} // namespace Support
} // namespace Tolva
