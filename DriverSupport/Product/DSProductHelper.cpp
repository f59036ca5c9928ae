// The process-wide identity of the driver product and what is derived from it.
#include "DriverSupport/Product/DSProductHelper.h"

#include "DriverSupport/Core/DSLog.h"
#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/Directory/DSDirectoryUtils.h"
#include "DriverSupport/Product/DSDriverWideSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "tools/CRTFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tolva {
namespace DriverSupport {

namespace {

// Keeps one record per process of the product's names, version and settings, and derives file
// names, environment variable names and the user-agent text from it. SetProductInfo fills the
// record and points the settings reader at the ini file; the getters then put the overrides from
// SetProductSettings over the recorded values. The driver-wide settings and the driver log name
// are computed at first use and kept, so the product has to be recorded before either is asked
// for. Three locks guard the state: the ones for the settings and the log name are held while the
// product lock is taken, so code under the product lock must not call back into those two.
const char* const PRODUCT_HELPER_CLASS = "DSProductHelper";

// Removed from names that become file names.
const char* const DS_ILLEGAL_FILE_NAME_CHARACTERS = "#%&{}\\<>*?/$!'\":@+`|=";
const char* const DS_WHITE_SPACE_CHARACTERS = " \v\n\t\r\f";

// The vendor name and the postfix have defaults because GetVendorName and GetDriverConfigPath can
// run before SetProductInfo, or after a call of it that gave no configuration file.
struct ProductInfo
{
    tolva_wstring m_driverName;
    tolva_wstring m_driverVersion;
    std::string m_productName;
    tolva_wstring m_vendorName = tolva_wstring("Tolva");
    tolva_wstring m_configEnvVarPostfix = tolva_wstring("TOLVAINI");
    DSProductSettings m_settings;
};

// Guards the product information and GetDriverConfigPath.
CriticalSection& ProductInfoLock()
{
    // The same thread takes this lock again while holding it, for example SetProductInfo through
    // GetVendorName, so it has to stay a recursive lock.
    static CriticalSection s_lock;
    return s_lock;
}

ProductInfo& Product()
{
    // A function-local static is built at the first call, so static objects elsewhere can use it
    // whatever their order of construction.
    static ProductInfo s_product;
    return s_product;
}

// The same settings held twice, because a map's comparison rule is fixed when it is built and
// callers ask for either rule.
struct DriverWideSettings
{
    DSSettingsMap m_settings{Support::tolva_wstring::CaseInsensitiveComparator(tolva_wstring::CIB_DEFAULT)};
    DSSettingsMap m_settingsTurkishI{
        Support::tolva_wstring::CaseInsensitiveComparator(tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I)};
    // Guarded, like both maps, by DriverWideSettingsLock; once true, the maps no longer change.
    bool m_isLoaded = false;
};

CriticalSection& DriverWideSettingsLock()
{
    static CriticalSection s_lock;
    return s_lock;
}

DriverWideSettings& DriverWide()
{
    static DriverWideSettings s_driverWide;
    return s_driverWide;
}

CriticalSection& LogFilenameLock()
{
    static CriticalSection s_lock;
    return s_lock;
}

// Works byte by byte on UTF-8. The removed characters are all ASCII, so the bytes of a multi-byte
// character never match and it passes whole.
std::string WithoutFileNameCharacters(const std::string& in_name)
{
    std::string result;
    result.reserve(in_name.size());
    for (const char c : in_name)
    {
        // strchr also finds the terminating zero of its list, so a zero byte inside the name is
        // dropped too.
        if ((nullptr == strchr(DS_ILLEGAL_FILE_NAME_CHARACTERS, c)) && (nullptr == strchr(DS_WHITE_SPACE_CHARACTERS, c)))
        {
            result += c;
        }
    }
    return result;
}

// "tolvadocodbcdriver" for "Tolva DocODBC Driver".
std::string GetLogFileNamePrefix()
{
    tolva_wstring name = DSProductHelper::GetDriverName();
    // The US rule keeps the file name the same in every locale; under Turkish rules "I" would
    // become a dotless i.
    name.ToLower(tolva_wstring::LOCALE_US);
    return WithoutFileNameCharacters(name.GetAsUTF8());
}

// Takes out the space character only; tabs and line breaks stay, unlike in
// WithoutFileNameCharacters.
tolva_wstring WithoutBlanks(const tolva_wstring& in_text)
{
    tolva_wstring text(in_text);
    text.Replace(tolva_wstring(" "), tolva_wstring::Empty());
    return text;
}

// An empty override counts as not set, so an override cannot be used to blank a recorded value.
tolva_wstring OverrideOr(const tolva_wstring& in_override, const tolva_wstring& in_value)
{
    return in_override.IsEmpty() ? in_value : in_override;
}

} // namespace

void DSProductHelper::SetProductInfo(const tolva_wstring& in_driverName, const tolva_wstring& in_version,
                                     const std::string& in_productName, const wchar_t* in_configEnvVarPostfix,
                                     const wchar_t* in_configFileName, const tolva_wstring& in_vendorName)
{
    CriticalSectionLock lock(ProductInfoLock());
    // The answer depends on the platform object: while that is null the default rule is reported
    // and the reader's comparator stays as it is. The platform therefore has to exist before this
    // call on a Turkish or Azerbaijani system.
    if (tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I == GetSettingNameCaseBehaviour())
    {
        Support::TolvaSettingReader::OverrideKeyComparator(Support::KC_TOLVA_WSTRING_EQUATE_DOTTED_AND_DOTLESS_I);
    }
    ProductInfo& product = Product();
    product.m_driverName = in_driverName;
    product.m_driverVersion = in_version;
    SetTolvaProductName(in_productName);
    product.m_vendorName = in_vendorName;
    // With either one missing, the names recorded above still hold, but the reader's file and
    // variable and the stored postfix keep their earlier values.
    if ((nullptr == in_configEnvVarPostfix) || (nullptr == in_configFileName))
    {
        return;
    }
    const tolva_wstring postfix(in_configEnvVarPostfix);
    const tolva_wstring fileName(in_configFileName);
    // Read through the getter, so a vendor override counts here. It has to be set before this
    // call: GetDriverConfigPath builds the variable name anew from the vendor of that moment, and
    // a later override would make it look for a different variable.
    const tolva_wstring vendor = GetVendorName();
    OverrideIniFileLocation(postfix, fileName);
    // The file name keeps the vendor's blanks while the variable loses them: vendor "My Vendor"
    // with ".ini" and "INI" gives "my vendor.ini" and "MYVENDORINI". The file name must agree with
    // GetConfigBranding, by which OverrideIniFileLocation looks for the file.
    tolva_wstring iniFile = vendor + fileName;
    Support::TolvaSettingReader::SetConfigurationIniFile(iniFile.ToLower(tolva_wstring::LOCALE_US));
    tolva_wstring variable = WithoutBlanks(vendor) + postfix;
    Support::TolvaSettingReader::SetUnixConfigEnvVariable(variable.ToUpper(tolva_wstring::LOCALE_US));
    product.m_configEnvVarPostfix = postfix;
}

void DSProductHelper::SetTolvaProductName(const std::string& in_name)
{
    CriticalSectionLock lock(ProductInfoLock());
    Product().m_productName = in_name;
}

void DSProductHelper::OverrideIniFileLocation(const tolva_wstring& in_envVarPostfix,
                                              const tolva_wstring& in_configFileName)
{
    OverrideIniFileLocation(in_envVarPostfix, in_configFileName, DSDirectoryUtils::GetDirectoryPath());
}

void DSProductHelper::OverrideIniFileLocation(const tolva_wstring& in_envVarPostfix,
                                              const tolva_wstring& in_configFileName,
                                              const tolva_wstring& in_directory)
{
    const std::string name = GetUnixEnvBranding(in_envVarPostfix).GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
    const char* current = getenv(name.c_str());
    // A value the user has set wins; an empty one counts as unset.
    if ((nullptr != current) && ('\0' != current[0]))
    {
        return;
    }
    const std::string path =
        (in_directory + tolva_wstring("/") + GetConfigBranding(in_configFileName)).GetAsPlatformString();
    // Opening the file tests that it can be read, not just that it exists. If it cannot, the
    // variable is left alone rather than pointed at an unusable file.
    FILE* file = fopen(path.c_str(), "r");
    if (nullptr == file)
    {
        return;
    }
    fclose(file);
    tolva_setenv(name.c_str(), path.c_str());
}

// Replaces the settings as a whole: an override or flag left at its default in the argument loses
// its earlier value.
void DSProductHelper::SetProductSettings(const DSProductSettings& in_settings)
{
    CriticalSectionLock lock(ProductInfoLock());
    Product().m_settings = in_settings;
}

// Gives a copy made under the lock, so callers can read it without holding the lock, and a later
// SetProductSettings does not change it.
DSProductSettings DSProductHelper::GetProductSettings()
{
    CriticalSectionLock lock(ProductInfoLock());
    return Product().m_settings;
}

tolva_wstring DSProductHelper::GetVendorName()
{
    CriticalSectionLock lock(ProductInfoLock());
    return OverrideOr(Product().m_settings.m_vendorNameOverride, Product().m_vendorName);
}

tolva_wstring DSProductHelper::GetDriverName()
{
    CriticalSectionLock lock(ProductInfoLock());
    return OverrideOr(Product().m_settings.m_driverNameOverride, Product().m_driverName);
}

tolva_wstring DSProductHelper::GetVersionNumber()
{
    CriticalSectionLock lock(ProductInfoLock());
    return OverrideOr(Product().m_settings.m_versionOverride, Product().m_driverVersion);
}

std::string DSProductHelper::GetProductName()
{
    CriticalSectionLock lock(ProductInfoLock());
    // The reference is into the shared record and holds only under the lock; the return copies the
    // text before the lock is released.
    const std::string& override = Product().m_settings.m_productNameOverride;
    return override.empty() ? Product().m_productName : override;
}

tolva_uint32 DSProductHelper::GetMajorVersion(const tolva_wstring& in_version)
{
    return Support::NumberConverter::ConvertWStringToUInt32(in_version.Substr(0, in_version.Find(tolva_wstring("."))),
                                                            true);
}

// For "2.5.1" the dots are at 1 and 3, so the text from 2 of length 1, "5", is converted. For
// "2.5" there is no second dot and the rest of the text is taken.
tolva_uint32 DSProductHelper::GetMinorVersion(const tolva_wstring& in_version)
{
    const tolva_int32 first = in_version.Find(tolva_wstring("."));
    // Without a first ".", the conversion of the empty text fails.
    const tolva_int32 start = (-1 == first) ? in_version.GetLength() : first + 1;
    const tolva_int32 second = in_version.Find(tolva_wstring("."), start);
    const tolva_wstring minor = (-1 == second) ? in_version.Substr(start) : in_version.Substr(start, second - start);
    return Support::NumberConverter::ConvertWStringToUInt32(minor, true);
}

tolva_uint32 DSProductHelper::GetTolvaMajorVersion()
{
    CriticalSectionLock lock(ProductInfoLock());
    // Passed by reference from the shared record, which is why the lock is held until the
    // conversion is done.
    return GetMajorVersion(Product().m_driverVersion);
}

tolva_uint32 DSProductHelper::GetTolvaMinorVersion()
{
    CriticalSectionLock lock(ProductInfoLock());
    return GetMinorVersion(Product().m_driverVersion);
}

tolva_wstring DSProductHelper::GetDirectoryPath()
{
    return DSDirectoryUtils::GetDirectoryPath();
}

bool DSProductHelper::IsDriverReadOnly()
{
    return GetProductSettings().m_isDriverReadOnly;
}

bool DSProductHelper::GetUseFileNameForSqlDriverName()
{
    return GetProductSettings().m_useFileNameForSqlDriverName;
}

bool DSProductHelper::IsMaxPreparedStmtDisable()
{
    return GetProductSettings().m_isMaxPreparedStmtDisabled;
}

bool DSProductHelper::IsAllowUndeterminedRevocationDisabled()
{
    return GetProductSettings().m_isAllowUndeterminedRevocationDisabled;
}

bool DSProductHelper::IsCallingAppNameDisable()
{
    return GetProductSettings().m_isCallingAppNameDisabled;
}

// Blanks in the vendor name are kept, so the result suits a file name: "Tolva" with ".ini" gives
// "tolva.ini".
tolva_wstring DSProductHelper::GetConfigBranding(const tolva_wstring& in_suffix)
{
    tolva_wstring branding = GetVendorName() + in_suffix;
    return branding.ToLower(tolva_wstring::LOCALE_US);
}

// Only the vendor name loses its blanks; the suffix is used as given.
tolva_wstring DSProductHelper::GetUnixEnvBranding(const tolva_wstring& in_suffix)
{
    tolva_wstring branding = WithoutBlanks(GetVendorName()) + in_suffix;
    return branding.ToUpper(tolva_wstring::LOCALE_DEFAULT);
}

tolva_wstring DSProductHelper::GetDriverConfigPath()
{
    // Held over the whole lookup, so the postfix and the vendor name belong to the same recorded
    // product.
    CriticalSectionLock lock(ProductInfoLock());
    const std::string name = GetUnixEnvBranding(Product().m_configEnvVarPostfix).GetAsUTF8();
    char* value = tolva_getenv(name.c_str());
    if (nullptr == value)
    {
        return tolva_wstring();
    }
    // Copied first, because the buffer from tolva_getenv belongs to this method and is freed on
    // the next line.
    const std::string path(value);
    free(value);
    // "/opt/tolva/tolva.ini" gives "/opt/tolva"; a bare "tolva.ini" names no directory and gives
    // null.
    const size_t slash = path.rfind('/');
    return (std::string::npos == slash) ? tolva_wstring() : tolva_wstring(path.substr(0, slash));
}

tolva_wstring DSProductHelper::GetStandardizedDriverLogFileName()
{
    // The override is used as it stands, without removing characters or changing case; only ".log"
    // is added.
    const tolva_wstring override = GetProductSettings().m_driverLogPrefixOverride;
    return (override.IsEmpty() ? tolva_wstring(GetLogFileNamePrefix()) : override) + tolva_wstring(".log");
}

tolva_wstring DSProductHelper::GetStandardizedConnectionLogFileName(tolva_uint64 in_number)
{
    const tolva_wstring override = GetProductSettings().m_connectionLogPrefixOverride;
    // The override also replaces "_connection_", so the number follows it directly: for number 7,
    // "conn" gives "conn7.log", while the default gives "tolvadocodbcdriver_connection_7.log".
    const tolva_wstring base = override.IsEmpty() ? tolva_wstring(GetLogFileNamePrefix() + "_connection_") : override;
    return base + Support::NumberConverter::ConvertUInt64ToWString(in_number) + tolva_wstring(".log");
}

tolva_wstring DSProductHelper::GetDriverLogFilename()
{
    static tolva_wstring s_logFilename;
    CriticalSectionLock lock(LogFilenameLock());
    // Null means not yet computed. The first result is kept for the process, so a driver name or
    // override set later no longer changes it. Unlike the standardized log names, this one keeps
    // its case and has no extension.
    if (s_logFilename.IsNull())
    {
        s_logFilename = tolva_wstring(WithoutFileNameCharacters(GetDriverName().GetAsUTF8()));
    }
    return s_logFilename;
}

tolva_wstring DSProductHelper::GetUserAgentString(const tolva_wstring& in_comment, const tolva_wstring& in_suffix)
{
    // The version override applies here. "2.5.1.1002" has its second dot at 3 and is cut to "2.5".
    const tolva_wstring version = GetVersionNumber();
    const tolva_int32 first = version.Find(tolva_wstring("."));
    const tolva_int32 second = (-1 == first) ? -1 : version.Find(tolva_wstring("."), first + 1);
    // A version of fewer than three components is taken whole.
    const tolva_wstring shortVersion = (-1 == second) ? version : version.Substr(0, second);
    // The text in the brackets is fixed and does not follow the vendor name or its override.
    tolva_wstring agent = WithoutBlanks(GetDriverName()) + tolva_wstring("/") + shortVersion +
                          tolva_wstring(" (GPN:Tolva;");
    if (!in_comment.IsEmpty())
    {
        agent += in_comment;
    }
    agent += tolva_wstring(")");
    if (!in_suffix.IsEmpty())
    {
        // No separator is put in, so a suffix that needs a leading space must bring its own.
        agent += in_suffix;
    }
    return agent;
}

void DSProductHelper::LogProductInfo(Support::ILogger* io_logger)
{
    static const char* const FUNCTION = "LogProductInfo";
    DS_LOG_DEBUG(io_logger, PRODUCT_HELPER_CLASS, FUNCTION, "Vendor name: %s", GetVendorName().GetAsUTF8().c_str());
    DS_LOG_DEBUG(io_logger, PRODUCT_HELPER_CLASS, FUNCTION, "Driver name: %s", GetDriverName().GetAsUTF8().c_str());
    DS_LOG_DEBUG(io_logger, PRODUCT_HELPER_CLASS, FUNCTION, "Driver version: %s",
                 GetVersionNumber().GetAsUTF8().c_str());
    DS_LOG_DEBUG(io_logger, PRODUCT_HELPER_CLASS, FUNCTION, "Driver is %s",
                 IsDriverReadOnly() ? "read-only" : "read-write");
    Support::Platform* platform = Support::Platform::GetPlatform();
    const std::string application =
        (nullptr == platform) ? std::string("Unknown") : platform->GetApplicationName().GetAsUTF8();
    // The pointer size is that of this build of the driver, which is also that of the process that
    // loaded it.
    DS_LOG_DEBUG(io_logger, PRODUCT_HELPER_CLASS, FUNCTION, "%s%s", application.c_str(),
                 (8 == sizeof(void*)) ? " loaded this 64-bit driver" : " loaded this 32-bit driver");
}

const DSSettingsMap& DSProductHelper::GetDriverConfigurations(tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    // Held during the load, so that threads arriving together read the configuration once and none
    // sees a half-filled map.
    CriticalSectionLock lock(DriverWideSettingsLock());
    DriverWideSettings& driverWide = DriverWide();
    if (!driverWide.m_isLoaded)
    {
        LoadDriverWideSettings(driverWide.m_settings);
        // Names that differ only in a dotted or dotless i are one key in this map; insert keeps
        // the first and ignores the others.
        driverWide.m_settingsTurkishI.insert(driverWide.m_settings.begin(), driverWide.m_settings.end());
        // Set last, so that a load that throws is tried again at the next call.
        driverWide.m_isLoaded = true;
    }
    // The caller uses the reference after the lock is released, which relies on the maps staying
    // unchanged once loaded.
    return (tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I == in_behaviour) ? driverWide.m_settingsTurkishI
                                                                              : driverWide.m_settings;
}

tolva_wstring DSProductHelper::GetDriverConfiguration(const tolva_wstring& in_key,
                                                      tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    const DSSettingsMap& settings = GetDriverConfigurations(in_behaviour);
    const DSSettingsMap::const_iterator found = settings.find(in_key);
    return (settings.end() == found) ? tolva_wstring() : found->second.GetWStringValue();
}

tolva_wstring DSProductHelper::GetDriverConfiguration(const tolva_wstring& in_key, const tolva_wstring& in_default,
                                                      tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    const tolva_wstring value = GetDriverConfiguration(in_key, in_behaviour);
    // Only null gives the default; a value that is empty but not null is returned as it stands.
    return value.IsNull() ? in_default : value;
}

tolva_wstring::CaseInsensitiveBehaviour DSProductHelper::GetSettingNameCaseBehaviour()
{
    Support::Platform* platform = Support::Platform::GetPlatform();
    if (nullptr == platform)
    {
        return tolva_wstring::CIB_DEFAULT;
    }
    const std::string language = platform->GetLocaleLanguage();
    // In Turkish and Azerbaijani the capital of "i" is a dotted I, so "driver" and "DRIVER" would
    // not match under those case rules unless the two letters are equated.
    return (("tr" == language) || ("az" == language)) ? tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I
                                                      : tolva_wstring::CIB_DEFAULT;
}

} // namespace DriverSupport
} // namespace Tolva
