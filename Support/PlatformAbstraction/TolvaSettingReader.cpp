// The process-wide store of driver settings: named text values set in code or read, once and lazily.
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/INotifiable.h"
#include "Support/PlatformAbstraction/TolvaSettingReaderState.h"
#include "Support/TolvaAbort.h"
#include "tools/CRTFunctions.h"
#include "tools/tools.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>
#include <sys/stat.h>

using namespace Tolva;
using namespace Tolva::Support;

// Keeps one table of named text settings for the process, guarded by one lock. Values come from
// SetSetting or, at the first lookup once an ini file name is known, from the configuration source
// by way of ApplyConfiguration; both paths end in Internal_SetSetting, which tells a name's
// listeners about a change before storing it. Names set in code with the override flag keep their
// value when the source is applied. The public methods take the lock, and the Internal_ functions
// work on the state under it. Settings, protected names and listeners must share one key order.
const char* const Tolva::Support::DISABLE_OPTIMIZED_CONVERTER_KEY = "DisableOptimizedEncodingConverter";

namespace {

// Decodes both keys from UTF-8 for each comparison. A result below 0 means in_first sorts earlier,
// the strict order that the maps need; equal keys give false both ways.
bool CompareWide(const std::string& in_first, const std::string& in_second)
{
    return tolva_wstring::CreateFromUTF8(in_first).Compare(tolva_wstring::CreateFromUTF8(in_second),
                                                           tolva_wstring::CIB_DEFAULT) < 0;
}

// Differs from CompareWide only in the flag, so keys that are distinct there can be equal here.
// OverrideKeyComparator therefore checks whether entries have merged.
bool CompareWideDottedI(const std::string& in_first, const std::string& in_second)
{
    return tolva_wstring::CreateFromUTF8(in_first).Compare(tolva_wstring::CreateFromUTF8(in_second),
                                                           tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I) < 0;
}

KeyComparator::CompareFn ComparisonOf(KeyComparatorType in_type)
{
    switch (in_type)
    {
    case KC_STRICMP: return &KeyComparator::DefaultCompare;
    case KC_TOLVA_WSTRING: return &CompareWide;
    case KC_TOLVA_WSTRING_EQUATE_DOTTED_AND_DOTLESS_I: return &CompareWideDottedI;
    }
    // Reached only by a value outside the three enumerators, as each case returns.
    TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_type));
}

void Internal_RegisterListener(SettingReaderState& io_state, TolvaSettingReader::Listener& in_listener,
                               const std::string& in_key)
{
    // The first listener of a key creates its list. One listener may stand under several keys, but
    // only once under each.
    std::vector<TolvaSettingReader::Listener*>& listeners = io_state.m_listeners[in_key];
    if (listeners.end() != std::find(listeners.begin(), listeners.end(), &in_listener))
    {
        TOLVA_ABORT("Attempted to register same <Listener, Key> combination twice.");
    }
    listeners.push_back(&in_listener);
}

void Internal_UnregisterListener(SettingReaderState& io_state, TolvaSettingReader::Listener& in_listener,
                                 const std::string& in_key)
{
    ListenerMap::iterator entry = io_state.m_listeners.find(in_key);
    if (io_state.m_listeners.end() == entry)
    {
        TOLVA_ABORT("Attempted to unregister <Listener, Key> combination which wasn't registered. (No listeners on "
                    "that key)");
    }
    std::vector<TolvaSettingReader::Listener*>& listeners = entry->second;
    // The found slot is overwritten with the last entry and the list shortened, so order is not
    // kept: removing A from A, B, C leaves C, B. An emptied list stays in the map and simply has
    // nobody to tell.
    std::vector<TolvaSettingReader::Listener*>::iterator found =
        std::find(listeners.begin(), listeners.end(), &in_listener);
    if (listeners.end() == found)
    {
        TOLVA_ABORT("Attempted to unregister <Listener, Key> combination which wasn't registered.");
    }
    *found = listeners.back();
    listeners.pop_back();
}

} // namespace

bool KeyComparator::DefaultCompare(const std::string& in_first, const std::string& in_second)
{
    // Letter case is ignored, so "Host" and "HOST" name the same setting.
    return strcasecmp(in_first.c_str(), in_second.c_str()) < 0;
}

void TolvaOptimizedEncoderListener::OnSettingChanged(const std::string&, const std::string& in_oldValue,
                                                     const std::string& in_newValue)
{
    // Internal_SetSetting calls listeners only when the value differs, so equal values mean a
    // broken caller.
    TOLVA_ASSERT(in_oldValue != in_newValue);
    Platform* platform = Platform::GetPlatform();
    if (nullptr != platform)
    {
        // The setting disables while the call enables, hence the negation: a true value passes
        // false. Without a platform the setting is still stored and only this switch is skipped.
        platform->SetUseOptimizedStreamConverters(!TolvaSettingReader::IsTrue(in_newValue));
    }
}

SettingReaderState::SettingReaderState()
{
    // A new state and a finalized one go through the same reset, which also registers the encoder
    // listener.
    Internal_Clear(*this);
}

SettingReaderState::~SettingReaderState()
{
    // Aborts if the encoder listener is not registered, so whatever replaces m_listeners must keep
    // or restore that entry.
    Internal_UnregisterListener(*this, m_encoderListener, DISABLE_OPTIMIZED_CONVERTER_KEY);
}

CriticalSection& Tolva::Support::SettingReaderLock()
{
    static CriticalSection s_criticalSection;
    return s_criticalSection;
}

SettingReaderState& Tolva::Support::SettingReaderInstance()
{
    static SettingReaderState s_instance;
    return s_instance;
}

namespace {

// Both statics exist before any thread can ask for them.
struct EarlyConstruction
{
    EarlyConstruction()
    {
        // The lock is built before the state and is therefore destroyed after it, as function
        // statics go in reverse order.
        SettingReaderLock();
        SettingReaderInstance();
    }
} s_earlyConstruction;

} // namespace

// Stores what a configuration source held, except the names set in code
// not to be overridden; in_source names the source in the trace.
void Tolva::Support::ApplyConfiguration(SettingReaderState& io_state, const SectionConfigMap& in_configMap,
                                        const char* in_source)
{
    if (in_configMap.empty())
    {
        TR4CE(2, "configMap was empty.");
    }
    for (const SectionConfigMap::value_type& entry : in_configMap)
    {
        const std::string key = entry.first.GetAsUTF8();
        const std::string value = entry.second.GetWStringValue().GetAsUTF8();
        TR4CE(2, "%s=%s", key.c_str(), value.c_str());
        // Internal_SetSetting asserts a name that is not empty, so such an entry is traced and
        // skipped here.
        if (key.empty())
        {
            TR4CE(1, "Config setting with empty name returned from %s, with value \"%s\"", in_source, value.c_str());
        }
        else if (0 != io_state.m_keysToNotOverride.count(key))
        {
            // Internal_SetSetting creates the setting before it protects the name, so a protected
            // name has a value.
            TOLVA_ASSERT(io_state.m_customSettings.count(key));
            TR4CE(2, "Already set (not to be overriden): k=\"%s\"", key.c_str());
        }
        else
        {
            // Passing false leaves the name unprotected: a later SetSetting, or another pass over
            // a source, can still replace the value.
            Internal_SetSetting(io_state, key, value, false);
        }
    }
}

void Tolva::Support::Internal_Clear(SettingReaderState& io_state)
{
    io_state.m_keyComparatorType = KC_STRICMP;
    io_state.m_configurationListener = nullptr;
    io_state.m_configurationFileIsRead = false;
    io_state.m_defaultDriverLocale = "en-US";
    // New containers are assigned instead of calling clear(), which would keep the comparator
    // installed by OverrideKeyComparator and leave it out of step with the type reset above.
    io_state.m_customSettings = TolvaSettingMap();
    io_state.m_keysToNotOverride = TolvaSettingKeySet();
    io_state.m_listeners = ListenerMap();
    io_state.m_iniFileName = tolva_wstring("");
    io_state.m_configEnvVariable = tolva_wstring("");
    io_state.m_subkey = tolva_wstring("");
    // Must follow the replacement of m_listeners, which forgets every registration. Listeners
    // added by others are not restored, and unregistering one of them afterwards aborts.
    Internal_RegisterListener(io_state, io_state.m_encoderListener, DISABLE_OPTIMIZED_CONVERTER_KEY);
}

std::string Tolva::Support::Internal_ReadSetting(SettingReaderState& io_state, const std::string& in_valueName)
{
    TOLVA_ASSERT(!in_valueName.empty());
    // Without a file name there is nothing to read yet; the first lookup
    // after the name is set reads it.
    if (!io_state.m_configurationFileIsRead && !io_state.m_iniFileName.IsEmpty())
    {
        ReadConfigurationSource(io_state);
    }
    TolvaSettingMap::const_iterator found = io_state.m_customSettings.find(in_valueName);
    if (io_state.m_customSettings.end() != found)
    {
        return found->second;
    }
    // An unknown name is remembered as empty. The new entry already equals "", so no listener is
    // told, and the name stays unprotected, so a source applied later can still fill it.
    Internal_SetSetting(io_state, in_valueName, "", false);
    return std::string();
}

void Tolva::Support::Internal_SetSetting(SettingReaderState& io_state, const std::string& in_name,
                                         const std::string& in_value, bool in_shouldOverrideIniAndReg)
{
    TOLVA_ASSERT(!in_name.empty());
    // Creates an empty entry for a new name. Setting a new name to "" is thus no change and tells
    // nobody, while setting it to "1" reports a change from "" to "1".
    std::string& stored = io_state.m_customSettings[in_name];
    if (stored != in_value)
    {
        ListenerMap::const_iterator listeners = io_state.m_listeners.find(in_name);
        if (io_state.m_listeners.end() != listeners)
        {
            // A copy: a listener may register or unregister others.
            const std::vector<TolvaSettingReader::Listener*> toTell = listeners->second;
            for (TolvaSettingReader::Listener* listener : toTell)
            {
                TOLVA_ASSERT_AS(listener, "*vecIt");
                listener->OnSettingChanged(in_name, stored, in_value);
            }
        }
        // Stored after the listeners were told: when "0" becomes "1", a listener that looks the
        // name up during its call still finds "0".
        io_state.m_customSettings[in_name] = in_value;
    }
    // Outside the change test, so setting a name to the value it already has still protects it.
    // Passing false later does not lift the protection.
    if (in_shouldOverrideIniAndReg)
    {
        io_state.m_keysToNotOverride.insert(in_name);
    }
}

void TolvaSettingReader::InitializeInstance(const tolva_wstring& in_defaultBranding,
                                            const tolva_wstring& in_defaultEnvVariable, const tolva_wstring& in_subkey)
{
    // The two setters take this lock again on the same thread, so it has to be re-entrant. Holding
    // it across all three steps keeps other threads from seeing a half-set configuration.
    CriticalSectionLock lock(SettingReaderLock());
    SetConfigurationBranding(in_defaultBranding);
    SetUnixConfigEnvVariable(in_defaultEnvVariable);
    SettingReaderInstance().m_subkey = in_subkey;
}

void TolvaSettingReader::SetConfigurationBranding(const tolva_wstring& in_name)
{
    CriticalSectionLock lock(SettingReaderLock());
    SettingReaderState& state = SettingReaderInstance();
    // Does not clear m_configurationFileIsRead: once that flag is set, a new name alone brings no
    // second read in Internal_ReadSetting.
    state.m_iniFileName = in_name;
    if (nullptr != state.m_configurationListener)
    {
        // Called with the lock held, and also when the name is the same as before.
        state.m_configurationListener->Notify();
    }
}

void TolvaSettingReader::SetConfigurationIniFile(const tolva_wstring& in_name)
{
    SetConfigurationBranding(in_name);
}

const tolva_wstring& TolvaSettingReader::GetConfigurationBranding()
{
    CriticalSectionLock lock(SettingReaderLock());
    return SettingReaderInstance().m_iniFileName;
}

const tolva_wstring& TolvaSettingReader::GetConfigurationIniFile()
{
    return GetConfigurationBranding();
}

void TolvaSettingReader::SetUnixConfigEnvVariable(const tolva_wstring& in_name)
{
    CriticalSectionLock lock(SettingReaderLock());
    SettingReaderInstance().m_configEnvVariable = in_name;
}

tolva_wstring TolvaSettingReader::GetUnixConfigEnvVariable()
{
    CriticalSectionLock lock(SettingReaderLock());
    // The copy is made before the lock is released, so the caller's string is independent of later
    // changes.
    return SettingReaderInstance().m_configEnvVariable;
}

void TolvaSettingReader::SetConfigurationListener(INotifiable* in_listener)
{
    CriticalSectionLock lock(SettingReaderLock());
    // Only the pointer is kept: the listener must outlive its registration. Null ends the notices,
    // and so does Finalize.
    SettingReaderInstance().m_configurationListener = in_listener;
}

void TolvaSettingReader::OverrideKeyComparator(KeyComparatorType in_comparatorType)
{
    CriticalSectionLock lock(SettingReaderLock());
    SettingReaderState& state = SettingReaderInstance();
    if (state.m_keyComparatorType == in_comparatorType)
    {
        return;
    }
    const KeyComparator comparator(ComparisonOf(in_comparatorType));
    // The three copies are built in the new order first and swapped in only after the checks, so
    // the throw below leaves the state as it was.
    TolvaSettingMap settings(state.m_customSettings.begin(), state.m_customSettings.end(), comparator);
    TolvaSettingKeySet keys(state.m_keysToNotOverride.begin(), state.m_keysToNotOverride.end(), comparator);
    ListenerMap listeners(state.m_listeners.begin(), state.m_listeners.end(), comparator);
    // Two names that are equal in the new order collapse into one entry, for example 2 settings
    // into 1, and one value would be lost without notice.
    if (settings.size() < state.m_customSettings.size())
    {
        TOLVA_THROW(std::runtime_error("Overriding key comparator merged existing settings!"));
    }
    // A merge here would drop the whole listener list of one key.
    if (listeners.size() < state.m_listeners.size())
    {
        TOLVA_ABORT("Should never happen.");
    }
    // Swapping exchanges the comparators together with the entries, so later lookups use the new
    // order in all three containers.
    state.m_customSettings.swap(settings);
    state.m_keysToNotOverride.swap(keys);
    state.m_listeners.swap(listeners);
    state.m_keyComparatorType = in_comparatorType;
}

void TolvaSettingReader::Finalize()
{
    CriticalSectionLock lock(SettingReaderLock());
    // Protected names and the read flag go too, so after a new file name is set the next lookup
    // reads the source again.
    Internal_Clear(SettingReaderInstance());
}

std::string TolvaSettingReader::ReadSetting(const std::string& in_valueName)
{
    CriticalSectionLock lock(SettingReaderLock());
    // A lookup can change the state: it may read the source, which can call listeners, and it
    // records unknown names. It therefore needs the lock as much as a write does.
    return Internal_ReadSetting(SettingReaderInstance(), in_valueName);
}

void TolvaSettingReader::SetSetting(const std::string& in_name, const std::string& in_value,
                                    bool in_shouldOverrideIniAndReg)
{
    CriticalSectionLock lock(SettingReaderLock());
    Internal_SetSetting(SettingReaderInstance(), in_name, in_value, in_shouldOverrideIniAndReg);
}

void TolvaSettingReader::RegisterListener(Listener& in_listener, const std::string& in_key)
{
    CriticalSectionLock lock(SettingReaderLock());
    // The listener is held by pointer and called under the lock, on the thread that changes the
    // setting, so it must stay alive until it is unregistered.
    Internal_RegisterListener(SettingReaderInstance(), in_listener, in_key);
}

void TolvaSettingReader::UnregisterListener(Listener& in_listener, const std::string& in_key)
{
    CriticalSectionLock lock(SettingReaderLock());
    // Taking the lock means that no other thread is in the middle of telling this listener when it
    // is removed, and none will call it for this key after the return.
    Internal_UnregisterListener(SettingReaderInstance(), in_listener, in_key);
}
