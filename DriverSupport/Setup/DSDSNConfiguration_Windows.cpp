// One data source's settings during setup: the installer's attribute list
// merged over the stored odbc.ini section and the driver's defaults, saved
// back through the ODBC installer with the secrets protected, and the
// driver-wide logging settings in the driver's registry key.
#include "DriverSupport/Setup/DSDSNConfiguration.h"

#include "DSI/DSILogger.h"
#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include <algorithm>
#include <odbcinst.h>
#include <vector>
#include <windows.h>

// Keeps one data source's keys in a single map that the loading, editing and saving steps share.
// For an installer request the attribute list is parsed first, the stored section then adds only
// absent keys, aliases are renamed, and defaults fill what is left. For connection settings the
// order is reversed: defaults go in first and the caller's values overwrite them. Saving registers
// the name, turns clear secrets into their protected keys, writes the section key by key and ends
// with the logging values in the registry. Derived classes join in through hooks at the start and
// end of these paths.
#define DS_SETUP_LOG_ERROR(logger, fn, ...) \
    TOLVA_LOG_ERROR_AND_TR4CE((logger), DS_LOG_NAMESPACE, "DSDSNConfiguration", (fn), __VA_ARGS__)

namespace Tolva {
namespace DriverSupport {

using Support::tolva_wstring;

namespace {

const char* const DSN_CONFIGURATION_CLASS = "DSDSNConfiguration";
// What the installer reads and writes at most per call, in characters.
const int PROFILE_BUFFER_CHARACTERS = 32767;
// Equal to 1 << 20, so the multiplication when saving and the shift by 20 when loading undo each
// other for whole megabytes: 20 is written as 20971520 and reads back as 20.
const tolva_uint32 BYTES_PER_MEGABYTE = 1048576;

// Save and UpdateConnectionSettings filter by this list, because these values belong to the driver
// as a whole and go to the registry through SaveLoggingProperties.
const char* const LOGGING_KEYS[] = {"LogLevel", "LogPath", "LogFileCount", "LogFileSize"};

const DSKeySet& NoExcludedKeys()
{
    // The static set lives until the program ends, so a configuration can hold a pointer to it and
    // look keys up without testing for null.
    static const DSKeySet s_none;
    return s_none;
}

// The copy is returned by value. Calls that pass Wide(x).c_str() rely on the temporary lasting
// until the end of that statement, so the pointer must not be kept in a variable.
std::wstring Wide(const tolva_wstring& in_text) { return in_text.GetAsPlatformWString(); }

bool IsOneOfKeys(const tolva_wstring& in_key, std::initializer_list<const char*> in_keys,
                 tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    for (const char* key : in_keys)
    {
        if (in_key.IsEqual(tolva_wstring(key), in_behaviour))
        {
            return true;
        }
    }
    return false;
}

bool IsLoggingKey(const tolva_wstring& in_key, tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    for (const char* key : LOGGING_KEYS)
    {
        if (in_key.IsEqual(tolva_wstring(key), in_behaviour))
        {
            return true;
        }
    }
    return false;
}

// "{" + the text with every "}" doubled + "}".
tolva_wstring Braced(const tolva_wstring& in_text)
{
    tolva_wstring text(in_text.IsNull() ? tolva_wstring::Empty() : in_text);
    // Doubling has to come before the outer braces are added, or the closing one would be doubled
    // too: a}b becomes {a}}b}.
    text.Replace(tolva_wstring("}"), tolva_wstring("}}"));
    return tolva_wstring("{") + text + tolva_wstring("}");
}

// The NUL-separated names of a multi-string buffer of in_count characters.
std::vector<tolva_wstring> SplitNames(const wchar_t* in_buffer, int in_count)
{
    std::vector<tolva_wstring> names;
    int start = 0;
    for (int i = 0; i < in_count; ++i)
    {
        if (L'\0' == in_buffer[i])
        {
            // An empty name marks the end of the list. For "A", NUL, "BC", NUL, NUL the names are
            // cut at positions 1 and 4, and at position 5 the index equals the start, which stops
            // the loop.
            if (i == start)
            {
                break;
            }
            names.push_back(tolva_wstring(in_buffer + start, i - start));
            start = i + 1;
        }
    }
    return names;
}

} // namespace

// The map and the set of given secrets are built from the parameter, not from m_behaviour: that
// member is declared after both and is not yet initialised when they are. Sharing one behaviour
// makes all key lookups agree on case.
DSDSNConfiguration::DSDSNConfiguration(const tolva_wstring& in_driverDescription, Support::ILogger* in_logger,
                                       DSNSetupMode in_mode, const DSKeySet* in_excludedKeys,
                                       const DSAliasTable* in_aliases,
                                       tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
    : m_settings(tolva_wstring::CaseInsensitiveComparator(in_behaviour)),
      m_secretsGiven(tolva_wstring::CaseInsensitiveComparator(in_behaviour)),
      m_behaviour(in_behaviour),
      m_excludedKeys((nullptr == in_excludedKeys) ? &NoExcludedKeys() : in_excludedKeys),
      m_aliases(in_aliases),
      m_driverDescription(in_driverDescription),
      m_logger(in_logger),
      m_mode(in_mode),
      m_isConnectionDialog(false)
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "DSDSNConfiguration");
    // Pairs have to be registered before Load, because parsing the attribute list uses them to
    // mask the logged entry and to note which secrets the request gave.
    AddSecretKey(tolva_wstring("PWD"), tolva_wstring("ENCRYPTED_PWD"));
}

DSDSNConfiguration::~DSDSNConfiguration() {}

// ---- loading ----

void DSDSNConfiguration::Load(const tolva_wstring& in_attributes)
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "Load");
    // Cleared before parsing, since SetDSN ignores the name while this flag is set.
    m_isConnectionDialog = false;
    // Must run before the stored section is read: it supplies the section's name, and the keys it
    // sets are the ones LoadStoredSection then leaves alone.
    ParseDSNAttribute(in_attributes);
    if (!GetDSN().IsEmpty())
    {
        // A name that reached "DSN" under a key of another case has not
        // been checked yet.
        if (FALSE == SQLValidDSNW(Wide(GetDSN()).c_str()))
        {
            throw DSSetupException(DS_SETUP_INVALID_KEYWORD_VALUE);
        }
        LoadStoredSection();
    }
    // Aliases are resolved before the defaults. A default placed under the canonical key first
    // would make that key present, and the value given under the alias would be passed over.
    NormalizeAliases();
    LoadDefaults();
    OnLoadedFromAttributes(in_attributes);
}

void DSDSNConfiguration::LoadStoredSection()
{
    const std::wstring section = Wide(GetDSN());
    std::vector<wchar_t> names(PROFILE_BUFFER_CHARACTERS, L'\0');
    // A null key name asks for the names of all keys in the section instead of one value.
    const int count = SQLGetPrivateProfileStringW(section.c_str(), nullptr, L"", names.data(),
                                                  PROFILE_BUFFER_CHARACTERS, L"odbc.ini");
    // A section that is missing or has no keys is not an error; the defaults then fill the
    // settings.
    if (count <= 0)
    {
        return;
    }
    std::vector<wchar_t> value(PROFILE_BUFFER_CHARACTERS, L'\0');
    for (const tolva_wstring& name : SplitNames(names.data(), std::min(count, PROFILE_BUFFER_CHARACTERS)))
    {
        std::fill(value.begin(), value.end(), L'\0');
        const int length = SQLGetPrivateProfileStringW(section.c_str(), Wide(name).c_str(), L"", value.data(),
                                                       PROFILE_BUFFER_CHARACTERS, L"odbc.ini");
        // A key already present came from the attribute list, or earlier in this loop, and keeps
        // its value even when that value is empty.
        if ((m_excludedKeys->end() != m_excludedKeys->find(name)) || HasSetting(name))
        {
            continue;
        }
        // The length is held between 0 and 32766, which leaves room for the terminating NUL and
        // keeps the copy inside the buffer whatever the installer returns.
        const int kept = std::max(0, std::min(length, PROFILE_BUFFER_CHARACTERS - 1));
        m_settings[name] = tolva_wstring(value.data(), kept);
    }
}

void DSDSNConfiguration::ParseDSNAttribute(const tolva_wstring& in_attributes)
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "ParseDSNAttribute");
    const std::wstring text = Wide(in_attributes);
    if (text.empty())
    {
        return;
    }
    // The first entry only, its value masked when it is a secret.
    const std::wstring first(text.c_str());
    const size_t firstEquals = first.find(L'=');
    std::wstring shown = first;
    // An entry PWD=abc is logged as PWD=*****. The key is compared under the configured case
    // behaviour, so the mask follows the same rule as the settings map.
    if ((std::wstring::npos != firstEquals) && IsSecretKey(tolva_wstring(first.substr(0, firstEquals))))
    {
        shown = first.substr(0, firstEquals + 1) + L"*****";
    }
    DS_LOG_INFO(m_logger, DSN_CONFIGURATION_CLASS, "ParseDSNAttribute", "%s",
                tolva_wstring(shown).GetAsUTF8().c_str());

    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(L'\0', start);
        // The last entry may lack its NUL; it then runs to the end of the text, and the next start
        // lies past the end and stops the loop.
        if (std::wstring::npos == end)
        {
            end = text.size();
        }
        const std::wstring entry = text.substr(start, end - start);
        start = end + 1;
        // Only the first equals sign separates, so a value may contain more of them: Server=a=b
        // gives the key Server and the value a=b.
        const size_t equals = entry.find(L'=');
        // Entries without an equals sign are skipped, and so is the empty entry between two NULs;
        // parsing goes on after them.
        if (std::wstring::npos == equals)
        {
            continue;
        }
        const tolva_wstring key(entry.substr(0, equals));
        const tolva_wstring value(entry.substr(equals + 1));
        if (key == tolva_wstring("DSN"))
        {
            SetDSN(value);
        }
        else
        {
            if (IsSecretKey(key))
            {
                // Noted even when the value is empty, because ProtectClearSecrets takes an empty
                // given secret as the wish to clear the stored one.
                m_secretsGiven.insert(key);
            }
            // When a key is repeated in the list, the last value wins.
            m_settings[key] = value;
        }
    }
}

void DSDSNConfiguration::Load(const DSSettingsMap& in_settings, bool in_isConnectionDialog)
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "Load");
    m_isConnectionDialog = in_isConnectionDialog;
    // Defaults are assigned without looking at what is present, so they must come before
    // LoadSettings, whose values then replace them.
    LoadConnSettingDefaults();
    LoadSettings(in_settings);
    NormalizeAliases();
    OnLoadedFromSettings(in_settings);
}

void DSDSNConfiguration::LoadConnSettingDefaults()
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "LoadConnSettingDefaults");
    LoadLoggingProperties();
    for (const auto& property : GetDefaultDriverProperties())
    {
        m_settings[property.first] = property.second;
    }
}

void DSDSNConfiguration::LoadDefaults()
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "LoadDefaults");
    // Set unconditionally, so a Driver value from the attribute list or the stored section is
    // replaced by this configuration's description.
    m_settings[tolva_wstring("Driver")] = m_driverDescription;
    LoadLoggingProperties();
    for (const auto& property : GetDefaultDriverProperties())
    {
        // Presence decides, not content: a key given or stored with an empty value keeps it and
        // gets no default.
        if (!HasSetting(property.first))
        {
            m_settings[property.first] =
                DSProductHelper::GetDriverConfiguration(property.first, property.second, m_behaviour);
        }
    }
}

void DSDSNConfiguration::LoadLoggingProperties()
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "LoadLoggingProperties");
    // The four logging values are assigned over whatever is there. After an installer request the
    // driver-wide values therefore win over the attribute list and the section, while connection
    // settings are loaded later and can still replace them.
    const tolva_wstring level =
        DSProductHelper::GetDriverConfiguration(tolva_wstring("LogLevel"), tolva_wstring("0"), m_behaviour);
    // Going through the level type and back means the map holds the level as a decimal number,
    // whatever text the lookup returned.
    const tolva_int32 levelNumber = static_cast<tolva_int32>(DSI::DSILogger::ConvertStringToLogLevel(level));
    m_settings[tolva_wstring("LogLevel")] = Support::NumberConverter::ConvertInt32ToWString(levelNumber);
    m_settings[tolva_wstring("LogPath")] =
        DSProductHelper::GetDriverConfiguration(tolva_wstring("LogPath"), tolva_wstring(""), m_behaviour);
    m_settings[tolva_wstring("LogFileCount")] =
        DSProductHelper::GetDriverConfiguration(tolva_wstring("LogFileCount"), tolva_wstring("50"), m_behaviour);
    const tolva_wstring bytes =
        DSProductHelper::GetDriverConfiguration(tolva_wstring("LogFileSize"), tolva_wstring("20971520"), m_behaviour);
    tolva_uint32 megabytes = 20;
    try
    {
        // The shift drops any part of a megabyte: 20971520 gives 20, 1572864 gives 1, and anything
        // below 1048576 gives 0. Text that does not convert falls back to 20.
        megabytes = Support::NumberConverter::ConvertWStringToUInt32(bytes, true) >> 20;
    }
    catch (const Support::ErrorException&)
    {
        megabytes = 20;
    }
    // The map holds megabytes under this key while the registry holds bytes; SaveLoggingProperties
    // converts back.
    m_settings[tolva_wstring("LogFileSize")] = Support::NumberConverter::ConvertUInt32ToWString(megabytes);
}

void DSDSNConfiguration::LoadSettings(const DSSettingsMap& in_settings)
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "LoadSettings");
    for (const auto& entry : in_settings)
    {
        m_settings[entry.first] = entry.second.GetWStringValue();
        // The description has to follow the map's Driver entry, because Save and
        // GetConnectionString take the driver's name from the member.
        if (entry.first == tolva_wstring("Driver"))
        {
            m_driverDescription = entry.second.GetWStringValue();
        }
    }
}

void DSDSNConfiguration::NormalizeAliases()
{
    if (nullptr == m_aliases)
    {
        return;
    }
    for (const auto& canonical : *m_aliases)
    {
        // A canonical key that is present wins, and its aliases stay in the map under their own
        // names.
        if (HasSetting(canonical.first))
        {
            continue;
        }
        for (const tolva_wstring& alias : canonical.second)
        {
            // The loop goes on after a match, so every alias present is removed and the last one
            // in the table's order supplies the value: with A=1 and B=2 listed as A, B the
            // canonical key becomes 2.
            const DSDSNSettings::iterator found = m_settings.find(alias);
            if (m_settings.end() != found)
            {
                // Copied before the erase, which destroys the text the iterator refers to.
                const tolva_wstring value = found->second;
                m_settings.erase(found);
                m_settings[canonical.first] = value;
            }
        }
    }
}

// ---- saving ----

void DSDSNConfiguration::Save()
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "Save");
    OnSaving(nullptr);
    // A reference into the map. It stays good while ProtectClearSecrets adds entries, as map
    // insertions do not move existing ones, but the DSN entry must not be erased before this
    // method ends.
    const tolva_wstring& dsn = GetDSN();
    if (dsn.IsEmpty())
    {
        // No section may be written without a name.
        throw DSSetupException(DS_SETUP_INVALID_KEYWORD_VALUE);
    }
    const std::wstring section = Wide(dsn);
    // Has to precede the key writes: the installer replaces an existing section of this name, so
    // keys written earlier would be lost.
    if (FALSE == SQLWriteDSNToIniW(section.c_str(), Wide(m_driverDescription).c_str()))
    {
        // The installer refused the data source: nothing was stored, which
        // the caller must hear of.
        DS_SETUP_LOG_ERROR(m_logger, "Save", "The installer did not create the data source \"%s\".",
                           dsn.GetAsUTF8().c_str());
        throw DSSetupException(DS_SETUP_REQUEST_FAILED);
    }
    // Runs before the write loop because it puts the protected values, and possibly saltSource,
    // into the map that the loop writes. If it throws, no key has been written yet.
    ProtectClearSecrets();
    for (const auto& secret : m_secretKeys)
    {
        // A clear value (given, or left by another tool) goes from the section.
        if (HasSetting(secret.first))
        {
            // A null value makes the installer delete the key.
            SQLWritePrivateProfileStringW(section.c_str(), Wide(secret.first).c_str(), nullptr, L"ODBC.INI");
        }
    }
    for (const auto& entry : m_settings)
    {
        const tolva_wstring& key = entry.first;
        // DSN is left out because it names the section itself. IsSecretKey matches only the clear
        // names, so ENCRYPTED_PWD passes and is written like an ordinary key.
        if (key.IsEmpty() || (m_excludedKeys->end() != m_excludedKeys->find(key)) || IsLoggingKey(key, m_behaviour) ||
            IsOneOfKeys(key, {"DSN"}, m_behaviour) || IsSecretKey(key))
        {
            continue;
        }
        if (FALSE == SQLWritePrivateProfileStringW(section.c_str(), Wide(key).c_str(), Wide(entry.second).c_str(),
                                                   L"ODBC.INI"))
        {
            DS_SETUP_LOG_ERROR(m_logger, "Save", "The key \"%s\" of the data source \"%s\" could not be written.",
                               key.GetAsUTF8().c_str(), dsn.GetAsUTF8().c_str());
            throw DSSetupException(DS_SETUP_REQUEST_FAILED);
        }
    }
    SaveLoggingProperties();
    // Reached only when every key was written and the logging step returned, which includes a
    // registry failure tolerated for a user data source.
    OnSaved();
}

void DSDSNConfiguration::ProtectClearSecrets()
{
    for (const auto& secret : m_secretKeys)
    {
        const tolva_wstring clear = GetSetting(secret.first);
        const tolva_wstring stored = GetSetting(secret.second);
        // A secret this request gave replaces the stored one (an empty one
        // clears it); one found in clear in the section is kept only when
        // nothing is stored yet.
        const bool given = m_secretsGiven.end() != m_secretsGiven.find(secret.first);
        if (given && clear.IsEmpty())
        {
            // The key stays in the map with an empty text, so the write loop in Save stores it as
            // empty.
            m_settings[secret.second] = tolva_wstring::Empty();
            continue;
        }
        // With ENCRYPTED_PWD already filled, a PWD from the attribute list goes on to replace it,
        // while a PWD read from the section stops here.
        if (clear.IsEmpty() || (!stored.IsEmpty() && !given))
        {
            continue;
        }
        const bool machineScope = IsMachineScope();
        const std::string text =
            DSEncryptionUtils::ProtectPassword(clear.GetAsAnsiString(Support::ENC_UTF8), machineScope);
        // The clear text is not empty at this point, so an empty result can only mean failure.
        // Throwing here keeps Save from storing a data source without its secret.
        if (text.empty())
        {
            DS_SETUP_LOG_ERROR(m_logger, "Save", "The value of \"%s\" could not be protected.",
                               secret.first.GetAsUTF8().c_str());
            throw DSSetupException(DS_SETUP_REQUEST_FAILED);
        }
        if (!machineScope)
        {
            // Records the scope that was used: an absent or unknown saltSource counts as not
            // machine-wide and is written as 0 next to the protected value.
            m_settings[tolva_wstring("saltSource")] = tolva_wstring("0");
        }
        m_settings[secret.second] = tolva_wstring(text);
    }
}

void DSDSNConfiguration::SaveLoggingProperties()
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "SaveLoggingProperties");
    try
    {
        SetDriverRegistryValue(tolva_wstring("LogLevel"), GetLogLevel());
        SetDriverRegistryValue(tolva_wstring("LogPath"), GetLogPath());
        SetDriverRegistryValue(tolva_wstring("LogFileCount"), GetLogFileCount());
        const tolva_wstring& megabytesText = GetLogFileSize();
        // An empty size is written as 0. The product is formed in 64 bits because 4096 * 1048576
        // is 4294967296, one more than 32 bits hold, and would wrap to 0 before the cap could
        // apply.
        const tolva_uint64 megabytes =
            megabytesText.IsEmpty() ? 0 : Support::NumberConverter::ConvertWStringToUInt32(megabytesText, true);
        // 4096 MB does not fit the 32-bit byte count: it is kept as the
        // largest count, which reads back as 4095 MB.
        const tolva_uint64 bytes = std::min<tolva_uint64>(megabytes * BYTES_PER_MEGABYTE, 0xFFFFFFFFu);
        SetDriverRegistryValue(tolva_wstring("LogFileSize"),
                               Support::NumberConverter::ConvertUInt32ToWString(static_cast<tolva_uint32>(bytes)));
    }
    catch (const DSSetupException& e)
    {
        DS_SETUP_LOG_ERROR(m_logger, "SaveLoggingProperties", "%s", e.GetErrorMessage().GetAsUTF8().c_str());
        UWORD mode = 0;
        // The failure is swallowed only when the mode is known to be user. For a system data
        // source, for both, or when the mode cannot be read, the exception goes on to the caller
        // of Save.
        if ((FALSE != SQLGetConfigMode(&mode)) && (ODBC_USER_DSN == mode))
        {
            // A user's data source stays usable without the machine-wide key.
            return;
        }
        throw;
    }
}

void DSDSNConfiguration::SetDriverRegistryValue(const tolva_wstring& in_name, const tolva_wstring& in_value)
{
    const tolva_wstring path = tolva_wstring("SOFTWARE\\") + DSProductHelper::GetVendorName() + tolva_wstring("\\") +
                               DSProductHelper::GetDriverName() + tolva_wstring("\\Driver");
    HKEY key = nullptr;
    // Opens the key or creates it when absent. Writing under the local machine root usually needs
    // elevated rights, which is the failure SaveLoggingProperties tolerates for user data sources.
    LSTATUS status = RegCreateKeyW(HKEY_LOCAL_MACHINE, Wide(path).c_str(), &key);
    if (ERROR_SUCCESS == status)
    {
        const std::wstring value = Wide(in_value);
        // The size is in bytes and includes the terminating NUL: the text 20 takes (2 + 1) * 2 = 6
        // bytes.
        status = RegSetValueExW(key, Wide(in_name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        // Closed whether or not the write succeeded; the write's status is kept and reported
        // afterwards.
        RegCloseKey(key);
    }
    if (ERROR_SUCCESS != status)
    {
        DS_SETUP_LOG_ERROR(m_logger, "SetDriverRegistryValue",
                           "Error occurred while saving configuration %s=%s. Error message: %s",
                           in_name.GetAsUTF8().c_str(), in_value.GetAsUTF8().c_str(),
                           Support::GetLastErrorText(static_cast<unsigned long>(status)).GetAsUTF8().c_str());
        throw DSSetupException(DS_SETUP_REGISTRY_WRITE_FAILED);
    }
}

// ---- the name, the description and the logging settings ----

const tolva_wstring& DSDSNConfiguration::GetDSN() const { return GetText("DSN"); }

void DSDSNConfiguration::SetDSN(const tolva_wstring& in_dsn)
{
    if (m_isConnectionDialog)
    {
        return;
    }
    // Checked before the assignment, so a rejected name leaves the previous one in place.
    if (FALSE == SQLValidDSNW(Wide(in_dsn).c_str()))
    {
        throw DSSetupException(DS_SETUP_INVALID_DSN_CHARACTERS);
    }
    m_settings[tolva_wstring("DSN")] = in_dsn;
}

const tolva_wstring& DSDSNConfiguration::GetDescription() const { return GetText("DESCRIPTION"); }

void DSDSNConfiguration::SetDescription(const tolva_wstring& in_description)
{
    m_settings[tolva_wstring("DESCRIPTION")] = in_description;
}

const tolva_wstring& DSDSNConfiguration::GetLogLevel() const { return GetText("LogLevel"); }
const tolva_wstring& DSDSNConfiguration::GetLogPath() const { return GetText("LogPath"); }
const tolva_wstring& DSDSNConfiguration::GetLogFileCount() const { return GetText("LogFileCount"); }
const tolva_wstring& DSDSNConfiguration::GetLogFileSize() const { return GetText("LogFileSize"); }

void DSDSNConfiguration::SetLogLevel(const tolva_wstring& in_level)
{
    m_settings[tolva_wstring("LogLevel")] = in_level;
}

void DSDSNConfiguration::SetLogPath(const tolva_wstring& in_path) { m_settings[tolva_wstring("LogPath")] = in_path; }

void DSDSNConfiguration::SetLogFileCount(const tolva_wstring& in_count)
{
    if (!in_count.IsEmpty())
    {
        try
        {
            // Called only for the exception it throws on bad text; the number is dropped and the
            // text is stored as typed.
            Support::NumberConverter::ConvertWStringToUInt32(in_count, true);
        }
        catch (const Support::ErrorException&)
        {
            throw DSSetupException(DS_SETUP_INVALID_LOG_FILE_COUNT);
        }
    }
    m_settings[tolva_wstring("LogFileCount")] = in_count;
}

void DSDSNConfiguration::SetLogFileSize(const tolva_wstring& in_megabytes)
{
    if (!in_megabytes.IsEmpty())
    {
        tolva_uint16 megabytes = 0;
        try
        {
            megabytes = Support::NumberConverter::ConvertWStringToUInt16(in_megabytes, true);
        }
        catch (const Support::ErrorException&)
        {
            throw DSSetupException(DS_SETUP_INVALID_LOG_FILE_SIZE);
        }
        // Two limits lead to the same error: 65536 and above fail the 16-bit conversion, and 4097
        // to 65535 are caught here. 4096 itself is accepted and capped when saved.
        if (megabytes > 4096)
        {
            throw DSSetupException(DS_SETUP_INVALID_LOG_FILE_SIZE);
        }
    }
    m_settings[tolva_wstring("LogFileSize")] = in_megabytes;
}

// ---- the configuration as connection settings ----

tolva_wstring DSDSNConfiguration::GetConnectionString() const
{
    tolva_wstring text = tolva_wstring("Driver=") + Braced(m_driverDescription);
    for (const auto& entry : m_settings)
    {
        if (entry.first.IsEmpty() ||
            IsOneOfKeys(entry.first, {"LogLevel", "LogNamespace", "LogPath", "DSN"}, m_behaviour))
        {
            continue;
        }
        // Each value is braced, so a semicolon inside it does not end the pair: the key Server
        // with a;b gives ;Server={a;b}. Clear secrets pass the filter above, so the returned text
        // can hold a password.
        text += tolva_wstring(";") + entry.first + tolva_wstring("=") + Braced(entry.second);
    }
    return text;
}

void DSDSNConfiguration::UpdateConnectionSettings(DSSettingsMap& io_settings)
{
    DS_LOG_ENTRANCE(m_logger, DSN_CONFIGURATION_CLASS, "UpdateConnectionSettings");
    // The hook sees the map before the copy, so what it writes there is overwritten by a setting
    // with the same key; changes meant to last belong in m_settings or in OnSettingsUpdated.
    OnSaving(&io_settings);
    for (const auto& entry : m_settings)
    {
        if (!IsLoggingKey(entry.first, m_behaviour))
        {
            // Replaces the caller's value for the same key; entries that have no counterpart here
            // stay as they were.
            io_settings[entry.first] = Support::Variant(entry.second);
        }
    }
    OnSettingsUpdated(io_settings);
}

// ---- helpers and hooks ----

tolva_wstring DSDSNConfiguration::GetSetting(const tolva_wstring& in_key) const
{
    const DSDSNSettings::const_iterator found = m_settings.find(in_key);
    return (m_settings.end() == found) ? tolva_wstring() : found->second;
}

const tolva_wstring& DSDSNConfiguration::GetText(const char* in_key) const
{
    const DSDSNSettings::const_iterator found = m_settings.find(tolva_wstring(in_key));
    // Absent and empty look the same to the caller; HasSetting or GetSetting tells them apart. The
    // reference points into the map, so it shows later changes to the entry and ends when the
    // entry is erased.
    return (m_settings.end() == found) ? tolva_wstring::Empty() : found->second;
}

void DSDSNConfiguration::SetText(const tolva_wstring& in_key, const tolva_wstring& in_value)
{
    m_settings[in_key] = in_value;
}

void DSDSNConfiguration::RemoveSetting(const tolva_wstring& in_key) { m_settings.erase(in_key); }

bool DSDSNConfiguration::HasSetting(const tolva_wstring& in_key) const
{
    return m_settings.end() != m_settings.find(in_key);
}

void DSDSNConfiguration::AddSecretKey(const tolva_wstring& in_clearKey, const tolva_wstring& in_protectedKey)
{
    m_secretKeys.push_back(std::make_pair(in_clearKey, in_protectedKey));
}

bool DSDSNConfiguration::IsSecretKey(const tolva_wstring& in_key) const
{
    for (const auto& secret : m_secretKeys)
    {
        if (in_key.IsEqual(secret.first, m_behaviour))
        {
            return true;
        }
    }
    return false;
}

void DSDSNConfiguration::DropClearSecret(const tolva_wstring& in_clearKey)
{
    // Without this, ProtectClearSecrets would see a given secret with an empty value and wipe the
    // protected form that was just set.
    m_secretsGiven.erase(in_clearKey);
    const DSDSNSettings::iterator found = m_settings.find(in_clearKey);
    if (m_settings.end() != found)
    {
        // Emptied rather than erased, because Save deletes the clear key from the section only
        // while the map still has an entry for it.
        found->second = tolva_wstring::Empty();
    }
}

// Only the exact text 1 selects the machine scope; an absent key reads as empty and gives false.
bool DSDSNConfiguration::IsMachineScope() const { return GetText("saltSource") == tolva_wstring("1"); }

// These hooks do nothing by default, so a derived class overrides just the steps it needs.
void DSDSNConfiguration::OnSaving(DSSettingsMap*) {}
void DSDSNConfiguration::OnLoadedFromSettings(const DSSettingsMap&) {}
void DSDSNConfiguration::OnLoadedFromAttributes(const tolva_wstring&) {}
void DSDSNConfiguration::OnSettingsUpdated(DSSettingsMap&) {}
void DSDSNConfiguration::OnSaved() {}

} // namespace DriverSupport
} // namespace Tolva
