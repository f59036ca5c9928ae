// The connection's locale and minimum TLS version, and the settings log
// with sensitive values hidden.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/TLS/DSCommonSSLUtils.h"

#include "DSI/DSIConnection.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <openssl/crypto.h>

namespace Tolva {
namespace DriverSupport {

namespace {

// The values of these keys are never logged or echoed.
const char* const DEFAULT_SETTINGS_BLUR_IN_LOG[] = {
    "PWD",           "PASSWORD",         "ProxyPWD",      "ProxyPassword", "ClientPrivateKeyPWD",
    "KerberosPassword", "ENCRYPTED_PWD", "EncryptedPWD",
};

// A fixed text, so the log does not show the length of the hidden value either.
const char* const BLURRED_VALUE = "*****";

// Compares whole keys under the caller's case rule; an empty list hides nothing by itself.
bool IsInBlurList(const tolva_wstring& in_key, const std::vector<tolva_wstring>& in_blurKeys,
                  tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    for (const tolva_wstring& blurKey : in_blurKeys)
    {
        if (in_key.IsEqual(blurKey, in_behaviour))
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns false without touching out_locale, the listener or the logger when LOCALE is not set.
bool DSConnectionUtils::UpdateConnectionLocale(const DSSettingsMap& in_settings, IWarningListener* in_listenerOrNull,
                                               ILogger& in_logger, std::string& out_locale)
{
    const Variant* value = nullptr;
    if (!DSI::DSIConnection::GetOptionalSetting(tolva_wstring("LOCALE"), in_settings, &value))
    {
        return false;
    }
    // This connection's diagnostics and log only: the process-wide driver
    // locale, and so every other connection's messages, stay as they are.
    out_locale = value->GetStringValue();
    // The listener is optional; the logger receives the locale either way.
    if (nullptr != in_listenerOrNull)
    {
        in_listenerOrNull->SetLocale(out_locale);
    }
    in_logger.SetLocale(out_locale);
    return true;
}

// Settles the version in three steps that write to the same variable, from weakest to strongest:
// TLS 1.2, then the default from DSCommonSSLUtils, then the connection's own Min_TLS. Changing the
// order would let a default override the connection's setting.
void DSConnectionUtils::ReadMinTlsConnectionSettings(const DSSettingsMap& in_settings, DSMinTLSVersion& out_version,
                                                     ILogger& in_logger)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadMinTlsConnectionSettings");
    out_version = DSMinTLSVersion(DSMinTLSVersion::TLS_1_2);
    DSCommonSSLUtils::GetDefaultMinTls(out_version);
    const Variant* value = nullptr;
    if (DSI::DSIConnection::GetOptionalSetting(tolva_wstring("Min_TLS"), in_settings, &value))
    {
        DSCommonSSLUtils::ParseMinTlsVersion(value->GetWStringValue(), out_version);
    }
}

void DSConnectionUtils::LogCallingApplicationInfo(ILogger& in_logger)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "LogCallingApplicationInfo");
    // Leaves before the platform lookup when the log level is below LOG_INFO, so the application
    // name is not fetched for a line that would not be written.
    if (Support::LOG_INFO > in_logger.GetLogLevel())
    {
        return;
    }
    const Support::Platform* platform = Support::Platform::GetPlatform();
    const std::string application =
        (nullptr == platform) ? std::string("Unknown") : platform->GetApplicationName().GetAsUTF8();
    // Pointer size tells the build: 8 bytes means 64-bit, and anything else is reported as 32-bit.
    DS_LOG_INFO(&in_logger, CLASS_NAME, "LogCallingApplicationInfo", "%s%s", application.c_str(),
                (8 == sizeof(void*)) ? " loaded the 64-bit driver." : " loaded the 32-bit driver.");
}

// The other logging overloads end here, so this is the one place where a setting's value is
// replaced before being written.
void DSConnectionUtils::LogSettings(ILogger& in_logger, const DSSettingsMap& in_settings,
                                    const std::vector<tolva_wstring>& in_blurKeys,
                                    tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    static const char* const FUNCTION = "LogSettings";
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, FUNCTION);
    for (const DSSettingsMap::value_type& setting : in_settings)
    {
        // The default keys are hidden whatever list the caller gives.
        const bool blur = IsSettingToBlur(setting.first) || IsInBlurList(setting.first, in_blurKeys, in_behaviour);
        // The key name is written even when its value is hidden, so the log still shows that the
        // setting was given.
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "%s: %s", setting.first.GetAsUTF8().c_str(),
                     blur ? BLURRED_VALUE : setting.second.GetWStringValue().GetAsUTF8().c_str());
    }
}

void DSConnectionUtils::LogConnectionSettings(ILogger& in_logger, const DSSettingsMap& in_settings,
                                              const std::vector<tolva_wstring>& in_blurKeys,
                                              tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
{
    LogSettings(in_logger, in_settings, in_blurKeys, in_behaviour);
}

// Joins the default keys with the caller's extra ones and hands the list to LogSettings. A null
// pointer means no extras, and the unnamed last argument has no effect.
void DSConnectionUtils::LogConnectionSettings(ILogger& in_logger, const DSSettingsMap& in_settings,
                                              const std::vector<std::string>* in_extraBlurKeysOrNull,
                                              tolva_wstring::CaseInsensitiveBehaviour in_behaviour, bool)
{
    static const char* const FUNCTION = "LogConnectionSettings";
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, FUNCTION);
    std::vector<tolva_wstring> blurKeys;
    // LogSettings checks the default keys on its own as well; listing them here also compares them
    // under in_behaviour.
    for (const std::string& key : GetSettingsToBlur())
    {
        blurKeys.push_back(tolva_wstring::CreateFromUTF8(key));
    }
    if (nullptr != in_extraBlurKeysOrNull)
    {
        for (const std::string& key : *in_extraBlurKeysOrNull)
        {
            blurKeys.push_back(tolva_wstring::CreateFromUTF8(key));
        }
    }
    LogSettings(in_logger, in_settings, blurKeys, in_behaviour);
    // Asks the library itself, so the text describes the OpenSSL in use at run time rather than
    // the headers the driver was built with.
    DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "OpenSSL Version: %s", OpenSSL_version(OPENSSL_VERSION));
}

// Returns a fresh copy, so a caller can extend the list without changing what IsSettingToBlur
// checks.
std::vector<std::string> DSConnectionUtils::GetSettingsToBlur()
{
    return std::vector<std::string>(std::begin(DEFAULT_SETTINGS_BLUR_IN_LOG), std::end(DEFAULT_SETTINGS_BLUR_IN_LOG));
}

// Matches the whole key and not a part of it, so a new setting that holds a secret needs its own
// entry in DEFAULT_SETTINGS_BLUR_IN_LOG. That one table feeds both this check and
// GetSettingsToBlur.
bool DSConnectionUtils::IsSettingToBlur(const tolva_wstring& in_key)
{
    for (const char* blurKey : DEFAULT_SETTINGS_BLUR_IN_LOG)
    {
        const tolva_wstring key(blurKey);
        // Under either rule, so that no spelling the settings map takes for
        // the key slips past.
        if (in_key.IsEqual(key, tolva_wstring::CIB_DEFAULT) ||
            in_key.IsEqual(key, tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I))
        {
            return true;
        }
    }
    return false;
}

} // namespace DriverSupport
} // namespace Tolva
