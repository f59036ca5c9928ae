// The process-wide identity of the driver product and what is derived from
// it: the configuration file and its environment variable, the log file
// names, the user-agent text and the product lines of every log; and the
// driver-wide configuration (the "Driver" section of the configuration
// file), read once per process.
#pragma once

#include "DriverSupport/Product/DSProductSettings.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/Variant.h"

#include <map>
#include <string>

namespace Tolva {
namespace DriverSupport {

typedef std::map<Support::tolva_wstring, Support::Variant, Support::tolva_wstring::CaseInsensitiveComparator>
    DSSettingsMap;

class DSProductHelper
{
public:
    // Records the product. With both the postfix and the file name given,
    // the settings reader is pointed at vendor + file name (lower case) and
    // at the variable vendor + postfix (upper case), and the variable is set
    // to the file beside the driver when the user has not set it.
    static void SetProductInfo(const Support::tolva_wstring& in_driverName, const Support::tolva_wstring& in_version,
                               const std::string& in_productName, const wchar_t* in_configEnvVarPostfix,
                               const wchar_t* in_configFileName, const Support::tolva_wstring& in_vendorName);
    static void SetTolvaProductName(const std::string& in_name);
    // Sets the variable GetUnixEnvBranding(postfix) to the configuration
    // file in the driver's directory when that file exists and the variable
    // is unset or empty.
    static void OverrideIniFileLocation(const Support::tolva_wstring& in_envVarPostfix,
                                        const Support::tolva_wstring& in_configFileName);
    // The same with the directory given (it ends in "/").
    static void OverrideIniFileLocation(const Support::tolva_wstring& in_envVarPostfix,
                                        const Support::tolva_wstring& in_configFileName,
                                        const Support::tolva_wstring& in_directory);

    static void SetProductSettings(const DSProductSettings& in_settings);
    static DSProductSettings GetProductSettings();

    // The overrides first, else the recorded values.
    static Support::tolva_wstring GetVendorName();
    static Support::tolva_wstring GetDriverName();
    static Support::tolva_wstring GetVersionNumber();
    static std::string GetProductName();
    // The text before the first "." and between the first two, as numbers;
    // the conversion error otherwise.
    static tolva_uint32 GetMajorVersion(const Support::tolva_wstring& in_version);
    static tolva_uint32 GetMinorVersion(const Support::tolva_wstring& in_version);
    // Of the recorded version; the override does not apply.
    static tolva_uint32 GetTolvaMajorVersion();
    static tolva_uint32 GetTolvaMinorVersion();
    static Support::tolva_wstring GetDirectoryPath();

    static bool IsDriverReadOnly();
    static bool GetUseFileNameForSqlDriverName();
    static bool IsMaxPreparedStmtDisable();
    static bool IsAllowUndeterminedRevocationDisabled();
    static bool IsCallingAppNameDisable();
    static bool GetCheckCertRevocationDefaultSetting() { return false; }
    static bool GetUseSystemTrustStoreDefaultSetting() { return false; }

    static Support::tolva_wstring GetConfigBranding(const Support::tolva_wstring& in_suffix);
    static Support::tolva_wstring GetUnixEnvBranding(const Support::tolva_wstring& in_suffix);
    // The directory of the file the configuration variable names, without
    // its "/"; null when the variable is unset or holds no "/".
    static Support::tolva_wstring GetDriverConfigPath();
    static Support::tolva_wstring GetStandardizedDriverLogFileName();
    static Support::tolva_wstring GetStandardizedConnectionLogFileName(tolva_uint64 in_number);
    // The driver name without the characters a file name cannot hold.
    static Support::tolva_wstring GetDriverLogFilename();
    // "TolvaDocODBCDriver/2.5 (GPN:Tolva;<comment>)<suffix>".
    static Support::tolva_wstring GetUserAgentString(const Support::tolva_wstring& in_comment,
                                                     const Support::tolva_wstring& in_suffix);

    // Vendor, driver name, version, read-only or read-write, and the
    // application that loaded the driver, at DEBUG.
    static void LogProductInfo(Support::ILogger* io_logger);

    // The "Driver" section of the configuration file, loaded at the first
    // call of the process; the map compares names by the given rule.
    static const DSSettingsMap& GetDriverConfigurations(Support::tolva_wstring::CaseInsensitiveBehaviour in_behaviour);
    // Null when the key is absent.
    static Support::tolva_wstring
    GetDriverConfiguration(const Support::tolva_wstring& in_key,
                           Support::tolva_wstring::CaseInsensitiveBehaviour in_behaviour);
    static Support::tolva_wstring
    GetDriverConfiguration(const Support::tolva_wstring& in_key, const Support::tolva_wstring& in_default,
                           Support::tolva_wstring::CaseInsensitiveBehaviour in_behaviour);

    // How setting names compare: dotted and dotless i equated when the
    // process locale's language is "tr" or "az".
    static Support::tolva_wstring::CaseInsensitiveBehaviour GetSettingNameCaseBehaviour();

#if defined(_WIN32)
    // The driver library's module handle, from which its resources (dialogs,
    // texts) are loaded; null until the library's entry point records it.
    static void SetModuleInstance(HINSTANCE in_instance);
    static HINSTANCE GetModuleInstance();
#endif

private:
    DSProductHelper() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
