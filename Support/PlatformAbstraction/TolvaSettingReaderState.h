// The settings reader's state, shared by its sources; not for other users.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/SectionConfigMap.h"

#include <map>
#include <set>

namespace Tolva {
namespace Support {

// Orders keys through one comparison function.
struct KeyComparator
{
    typedef bool (*CompareFn)(const std::string&, const std::string&);

    static bool DefaultCompare(const std::string& in_first, const std::string& in_second);

    KeyComparator() : m_cmpFn(&DefaultCompare) {}
    explicit KeyComparator(CompareFn in_cmpFn) : m_cmpFn(in_cmpFn) {}
    bool operator()(const std::string& in_first, const std::string& in_second) const
    {
        return m_cmpFn(in_first, in_second);
    }

    CompareFn m_cmpFn;
};

typedef std::map<std::string, std::string, KeyComparator> TolvaSettingMap;
typedef std::set<std::string, KeyComparator> TolvaSettingKeySet;
typedef std::map<std::string, std::vector<TolvaSettingReader::Listener*>, KeyComparator> ListenerMap;

// Switches the fast text-stream converters when its key changes.
class TolvaOptimizedEncoderListener : public TolvaSettingReader::Listener
{
public:
    void OnSettingChanged(const std::string& in_key, const std::string& in_oldValue,
                          const std::string& in_newValue) override;
};

struct SettingReaderState
{
    SettingReaderState();
    ~SettingReaderState();

    KeyComparatorType m_keyComparatorType;
    TolvaSettingMap m_customSettings;
    TolvaSettingKeySet m_keysToNotOverride;
    tolva_wstring m_iniFileName;
    tolva_wstring m_configEnvVariable;
    tolva_wstring m_subkey;
    INotifiable* m_configurationListener;
    ListenerMap m_listeners;
    bool m_configurationFileIsRead;
    std::string m_defaultDriverLocale;
    TolvaOptimizedEncoderListener m_encoderListener;
};

// The one state and its lock, made on first use.
CriticalSection& SettingReaderLock();
SettingReaderState& SettingReaderInstance();

void Internal_Clear(SettingReaderState& io_state);
// Loads the configuration source once (TolvaSettingReaderSource, per platform).
void ReadConfigurationSource(SettingReaderState& io_state);
// Stores the loaded entries; in_source names the source in the trace.
void ApplyConfiguration(SettingReaderState& io_state, const SectionConfigMap& in_configMap, const char* in_source);
std::string Internal_ReadSetting(SettingReaderState& io_state, const std::string& in_valueName);
void Internal_SetSetting(SettingReaderState& io_state, const std::string& in_name, const std::string& in_value,
                         bool in_shouldOverrideIniAndReg);

extern const char* const DISABLE_OPTIMIZED_CONVERTER_KEY;

} // namespace Support
} // namespace Tolva
