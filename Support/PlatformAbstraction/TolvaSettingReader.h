// The process-wide store of driver settings: named text values set in code
// or read, once and lazily, from the driver's settings file; typed getters
// for the well-known keys, and listeners per key.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {

class INotifiable;

enum KeyComparatorType
{
    KC_STRICMP = 0,
    KC_TOLVA_WSTRING = 1,
    KC_TOLVA_WSTRING_EQUATE_DOTTED_AND_DOTLESS_I = 2
};

class TolvaSettingReader
{
public:
    // Told of a key's change while the old value is still stored; called
    // with the reader's lock held.
    class Listener
    {
    public:
        virtual ~Listener() {}
        virtual void OnSettingChanged(const std::string& in_key, const std::string& in_oldValue,
                                      const std::string& in_newValue) = 0;
    };

    // File name, the variable that may hold its path, and the section.
    static void InitializeInstance(const tolva_wstring& in_defaultBranding, const tolva_wstring& in_defaultEnvVariable,
                                   const tolva_wstring& in_subkey);
    static void SetConfigurationBranding(const tolva_wstring& in_name);
    static void SetConfigurationIniFile(const tolva_wstring& in_name);
    static const tolva_wstring& GetConfigurationBranding();
    static const tolva_wstring& GetConfigurationIniFile();
    static void SetUnixConfigEnvVariable(const tolva_wstring& in_name);
    static tolva_wstring GetUnixConfigEnvVariable();
    static void SetConfigurationListener(INotifiable* in_listener);
    // Refused with std::runtime_error, nothing changed, when two stored keys
    // would become one.
    static void OverrideKeyComparator(KeyComparatorType in_comparatorType);
    static void Finalize();

    // Empty when the key is not set.
    static std::string ReadSetting(const std::string& in_valueName);
    // in_shouldOverrideIniAndReg: the settings file does not replace it.
    static void SetSetting(const std::string& in_name, const std::string& in_value,
                           bool in_shouldOverrideIniAndReg);
    static void RegisterListener(Listener& in_listener, const std::string& in_key);
    static void UnregisterListener(Listener& in_listener, const std::string& in_key);

    static std::string GetDriverLocale();
    static void SetDriverLocale(const std::string& in_locale);
    static void SetDriverDefaultLocale(const std::string& in_locale);
    static tolva_wstring GetErrorMessagesPath(const tolva_wstring& in_default);
    static void SetErrorMessagesPath(const std::string& in_path);
    static tolva_wstring GetConfigErrorMessagesPath();
    static std::string GetLogFileCount();
    static void SetLogFileCount(const std::string& in_value);
    static std::string GetLogFileSize();
    static void SetLogFileSize(const std::string& in_value);
    static std::string GetLogLevel();
    static void SetLogLevel(const std::string& in_value);
    static std::string GetLogNamespace();
    static void SetLogNamespace(const std::string& in_value);
    static tolva_wstring GetLogPath();
    static void SetLogPath(const std::string& in_value);
    static bool GetUseLogPrefix();
    static void SetUseLogPrefix(bool in_value);
    static std::string GetLogType();
    static void SetLogType(const std::string& in_value);
    static std::vector<std::string> GetODBCInstLibs();
    static std::string GetODBCInstLib();
    static void SetODBCInstLib(const std::string& in_value);
    static tolva_wstring GetSwapFilePath();
    static void SetSwapFilePath(const std::string& in_value);
    static std::string GetEncryptSwapFile();
    static bool GetTraceToStdErr();
    static std::string GetMemoryStrategy();
    static std::string GetMemoryLimit();
    static std::string GetMemoryThresholdPercent();
    static std::string GetSwapDiskLimit();
    // 0 when unset; text that is no unsigned number throws.
    static tolva_unsigned_native GetRegexStackLimit();
    static bool GetUseTolvaOptimizedConverter();
    static void SetUseTolvaOptimizedConverter(bool in_value);
    static bool GetEnableFIPS();
    static bool GetEnableODBCHandleValidation();
    // Fails start-up (StartupInitException) for a name that is not legal.
    static EncodingType GetDriverManagerEncoding();
    // ENC_INVALID when nothing is set.
    static EncodingType GetAppCharEncoding();

    // A setting's text read as a boolean.
    static bool IsTrue(const std::string& in_value);
};

} // namespace Support
} // namespace Tolva
