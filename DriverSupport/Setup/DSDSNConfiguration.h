// One ODBC data source's settings while it is added, configured, removed or
// used as the connection prompt (Windows): read from the installer's
// attribute list and odbc.ini, filled with the driver's defaults, saved back
// through the ODBC installer, with the driver-wide logging settings in the
// driver's registry key. Passwords are stored only protected.
#pragma once

#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/Variant.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tolva {
namespace DriverSupport {

enum DSNSetupMode
{
    // Prompting for a connection: nothing is stored.
    DSN_SETUP_CONNECTION_DIALOG = 0,
    DSN_SETUP_ADD = 1,
    DSN_SETUP_CONFIGURE = 2,
    DSN_SETUP_REMOVE = 3
};

typedef std::set<Support::tolva_wstring, Support::tolva_wstring::CaseInsensitiveComparator> DSKeySet;
// A canonical key to the alias keys that may stand for it.
typedef std::map<Support::tolva_wstring, std::vector<Support::tolva_wstring>,
                 Support::tolva_wstring::CaseInsensitiveComparator>
    DSAliasTable;
typedef std::map<Support::tolva_wstring, Support::tolva_wstring, Support::tolva_wstring::CaseInsensitiveComparator>
    DSDSNSettings;
typedef std::vector<std::pair<Support::tolva_wstring, Support::tolva_wstring>> DSDefaultProperties;

class DSDSNConfiguration
{
public:
    // A null in_excludedKeys means none; the alias table may be null. Both
    // must outlive the configuration.
    DSDSNConfiguration(const Support::tolva_wstring& in_driverDescription, Support::ILogger* in_logger,
                       DSNSetupMode in_mode, const DSKeySet* in_excludedKeys, const DSAliasTable* in_aliases,
                       Support::tolva_wstring::CaseInsensitiveBehaviour in_behaviour);
    virtual ~DSDSNConfiguration();

    DSDSNConfiguration(const DSDSNConfiguration&) = delete;
    DSDSNConfiguration& operator=(const DSDSNConfiguration&) = delete;

    // The installer's attribute list: entries "key=value", each ended by a
    // NUL. The entries win over the stored section of the named DSN.
    void Load(const Support::tolva_wstring& in_attributes);
    // Connection settings (the prompt, or an imported definition).
    void Load(const DSSettingsMap& in_settings, bool in_isConnectionDialog);

    // Writes the DSN through the installer and the logging settings to the
    // registry; nothing is written before.
    void Save();

    const Support::tolva_wstring& GetDSN() const;
    // Checked with the installer (DS_SETUP_INVALID_DSN_CHARACTERS); ignored
    // while the configuration is a connection prompt.
    virtual void SetDSN(const Support::tolva_wstring& in_dsn);
    const Support::tolva_wstring& GetDescription() const;
    void SetDescription(const Support::tolva_wstring& in_description);

    DSNSetupMode GetMode() const { return m_mode; }
    Support::tolva_wstring::CaseInsensitiveBehaviour GetCaseInsensitiveBehaviour() const { return m_behaviour; }
    const Support::tolva_wstring& GetDriverDescription() const { return m_driverDescription; }
    Support::ILogger* GetLogger() const { return m_logger; }
    bool CanSaveLoggingProperties() const { return !m_isConnectionDialog; }

    // The driver-wide logging settings; the file size in megabytes.
    const Support::tolva_wstring& GetLogLevel() const;
    const Support::tolva_wstring& GetLogPath() const;
    const Support::tolva_wstring& GetLogFileCount() const;
    const Support::tolva_wstring& GetLogFileSize() const;
    void SetLogLevel(const Support::tolva_wstring& in_level);
    void SetLogPath(const Support::tolva_wstring& in_path);
    // Empty, or an unsigned 32-bit number (DS_SETUP_INVALID_LOG_FILE_COUNT).
    void SetLogFileCount(const Support::tolva_wstring& in_count);
    // Empty, or 0 to 4096 (DS_SETUP_INVALID_LOG_FILE_SIZE).
    void SetLogFileSize(const Support::tolva_wstring& in_megabytes);

    // "Driver={description}" and every key but the logging ones and DSN,
    // each value in braces.
    Support::tolva_wstring GetConnectionString() const;
    // Copies every key but the logging ones into the map.
    void UpdateConnectionSettings(DSSettingsMap& io_settings);

    // The stored text of a key; null when absent.
    Support::tolva_wstring GetSetting(const Support::tolva_wstring& in_key) const;
    const DSDSNSettings& GetSettings() const { return m_settings; }

protected:
    virtual DSDefaultProperties GetDefaultDriverProperties() = 0;

    // Called first in Save and UpdateConnectionSettings (with its map, else null).
    virtual void OnSaving(DSSettingsMap* io_settings);
    virtual void OnLoadedFromSettings(const DSSettingsMap& in_settings);
    virtual void OnLoadedFromAttributes(const Support::tolva_wstring& in_attributes);
    virtual void OnSettingsUpdated(DSSettingsMap& io_settings);
    virtual void OnSaved();

    // The key's text, or a shared empty text.
    const Support::tolva_wstring& GetText(const char* in_key) const;
    void SetText(const Support::tolva_wstring& in_key, const Support::tolva_wstring& in_value);
    void RemoveSetting(const Support::tolva_wstring& in_key);
    bool HasSetting(const Support::tolva_wstring& in_key) const;

    void LoadConnSettingDefaults();
    void LoadDefaults();
    void LoadLoggingProperties();
    void LoadSettings(const DSSettingsMap& in_settings);
    void ParseDSNAttribute(const Support::tolva_wstring& in_attributes);
    void SaveLoggingProperties();
    void SetDriverRegistryValue(const Support::tolva_wstring& in_name, const Support::tolva_wstring& in_value);
    void NormalizeAliases();

    // A key that is never written in clear: Save protects a non-empty clear
    // value into in_protectedKey (unless that holds a value already) with the
    // scope "saltSource" names, and removes the clear key from the section.
    // "PWD" into "ENCRYPTED_PWD" is registered by this class.
    void AddSecretKey(const Support::tolva_wstring& in_clearKey, const Support::tolva_wstring& in_protectedKey);
    bool IsSecretKey(const Support::tolva_wstring& in_key) const;
    // After the protected form was set directly: a clear value held is
    // emptied (and still removed from the section when saved).
    void DropClearSecret(const Support::tolva_wstring& in_clearKey);
    // Whether "saltSource" asks for the machine scope ("1").
    bool IsMachineScope() const;

    DSDSNSettings m_settings;

private:
    // Reads the stored section of the current DSN under the present keys.
    void LoadStoredSection();
    // Protects the clear secrets into their stored forms before the section
    // is written.
    void ProtectClearSecrets();

    std::vector<std::pair<Support::tolva_wstring, Support::tolva_wstring>> m_secretKeys;
    // The secrets the attribute list of this request gave: they replace
    // what is stored.
    DSKeySet m_secretsGiven;

    const Support::tolva_wstring::CaseInsensitiveBehaviour m_behaviour;
    const DSKeySet* m_excludedKeys;
    const DSAliasTable* m_aliases;
    Support::tolva_wstring m_driverDescription;
    Support::ILogger* m_logger;
    const DSNSetupMode m_mode;
    bool m_isConnectionDialog;
};

} // namespace DriverSupport
} // namespace Tolva
