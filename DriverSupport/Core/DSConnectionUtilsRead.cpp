// The text readers: connection settings, driver-wide configuration and
// their order.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/Product/DSProductHelper.h"

#include "DSI/Exceptions/DSIExceptionUtilities.h"

namespace Tolva {
namespace DriverSupport {

bool ConnectionUtilsInternal::IsTrueText(const tolva_wstring& in_text)
{
    return in_text.IsEqual(tolva_wstring("1")) || in_text.IsEqual(tolva_wstring("true"), false);
}

bool ConnectionUtilsInternal::IsDriverWideInUse(const DSConnectionSettingProperties& in_props)
{
    return in_props.m_useDriverWideConfigurations ||
           ("1" == DSProductHelper::GetProductSettings().m_useDriverWideConfigurations);
}

namespace {

// The value of a key in the driver-wide configuration; null when absent.
tolva_wstring DriverWideValueOf(const tolva_wstring& in_key)
{
    return DSProductHelper::GetDriverConfiguration(in_key, DSProductHelper::GetSettingNameCaseBehaviour());
}

} // namespace

bool DSConnectionUtils::ReadSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                    tolva_wstring& out_value, ILogger& in_logger, bool in_required,
                                    const DSConnectionSettingProperties& in_props, const tolva_wstring& in_alias)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadSetting");
    if (ReadSettingInternal(in_key, in_settings, out_value, in_logger, in_required && in_alias.IsNull(), in_props))
    {
        return true;
    }
    if (in_alias.IsNull())
    {
        return false;
    }
    if (ReadSettingInternal(in_alias, in_settings, out_value, in_logger, false, in_props))
    {
        return true;
    }
    return in_required && ReadSettingInternal(in_key, in_settings, out_value, in_logger, true, in_props);
}

bool DSConnectionUtils::ReadSettingInternal(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                            tolva_wstring& out_value, ILogger& in_logger, bool in_required,
                                            const DSConnectionSettingProperties& in_props)
{
    static const char* const FUNCTION = "ReadSettingInternal";
    const std::string key = in_key.GetAsUTF8();
    const bool driverWide = IsDriverWideInUse(in_props);
    const bool driverFirst = driverWide && in_props.m_driverConfigTakePrecedence;
    bool found = false;
    if (driverFirst)
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Reading %s from driver-wide configurations.", key.c_str());
        found = ReadDriverWideSetting(in_key, out_value, in_props.m_aliasKeys, in_logger);
    }
    else
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Reading %s from connection string/DSN.", key.c_str());
        found = ReadConnectionSetting(in_key, in_settings, out_value, in_props.m_aliasKeys, in_logger);
    }
    if (!found && driverWide)
    {
        if (driverFirst)
        {
            DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION,
                         "%s not available from driver-wide configurations. Reading it from connection string/DSN.",
                         key.c_str());
            found = ReadConnectionSetting(in_key, in_settings, out_value, in_props.m_aliasKeys, in_logger);
        }
        else
        {
            DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION,
                         "%s not available from connection string/DSN. Reading it from driver wide configurations.",
                         key.c_str());
            found = ReadDriverWideSetting(in_key, out_value, in_props.m_aliasKeys, in_logger);
        }
    }
    if (!found && in_required)
    {
        DSI::DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(in_key);
    }
    return found;
}

bool DSConnectionUtils::ReadConnectionSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                              tolva_wstring& out_value, ILogger&)
{
    const DSSettingsMap::const_iterator found = in_settings.find(in_key);
    if (in_settings.end() == found)
    {
        return false;
    }
    out_value = found->second.GetWStringValue();
    return true;
}

bool DSConnectionUtils::ReadConnectionSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                              tolva_wstring& out_value, const DSAliasMap& in_aliases,
                                              ILogger& in_logger)
{
    static const char* const FUNCTION = "ReadConnectionSetting";
    const std::string key = in_key.GetAsUTF8();
    if (ReadConnectionSetting(in_key, in_settings, out_value, in_logger))
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Successfully read %s from connection string/DSN.", key.c_str());
        return true;
    }
    DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "%s not available from connection string/DSN. Trying the aliases if any.",
                 key.c_str());
    const DSAliasMap::const_iterator aliases = in_aliases.find(in_key);
    if (in_aliases.end() == aliases)
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "No alias available for %s.", key.c_str());
        return false;
    }
    for (const tolva_wstring& alias : aliases->second)
    {
        const std::string aliasText = alias.GetAsUTF8();
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Attempting to read alias %s of %s from connection string/DSN.",
                     aliasText.c_str(), key.c_str());
        if (ReadConnectionSetting(alias, in_settings, out_value, in_logger))
        {
            DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Successfully read alias %s of %s from connection string/DSN.",
                         aliasText.c_str(), key.c_str());
            return true;
        }
    }
    return false;
}

bool DSConnectionUtils::ReadDriverWideSetting(const tolva_wstring& in_key, tolva_wstring& out_value,
                                              const DSAliasMap& in_aliases, ILogger& in_logger)
{
    static const char* const FUNCTION = "ReadDriverWideSetting";
    const std::string key = in_key.GetAsUTF8();
    tolva_wstring value = DriverWideValueOf(in_key);
    if (!value.IsNull())
    {
        out_value = value;
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "Successfully read %s from driver-wide configurations.",
                     key.c_str());
        return true;
    }
    DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION,
                 "%s not available from driver-wide configurations. Trying the aliases if any.", key.c_str());
    const DSAliasMap::const_iterator aliases = in_aliases.find(in_key);
    if (in_aliases.end() == aliases)
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION, "No alias available for %s.", key.c_str());
        return false;
    }
    for (const tolva_wstring& alias : aliases->second)
    {
        const std::string aliasText = alias.GetAsUTF8();
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION,
                     "Attempting to read alias %s of %s from driver-wide configurations.", aliasText.c_str(),
                     key.c_str());
        value = DriverWideValueOf(alias);
        if (!value.IsNull())
        {
            out_value = value;
            DS_LOG_DEBUG(&in_logger, CLASS_NAME, FUNCTION,
                         "Successfully read alias %s of %s from driver-wide configurations.", aliasText.c_str(),
                         key.c_str());
            return true;
        }
    }
    return false;
}

bool DSConnectionUtils::IsDriverConfigTakePrecedence(const DSSettingsMap& in_settings, ILogger& in_logger,
                                                     const DSAliasMap& in_aliases)
{
    DSConnectionSettingProperties props;
    props.m_aliasKeys = in_aliases;
    props.m_useDriverWideConfigurations = true;
    tolva_wstring value;
    ReadSetting(tolva_wstring("DriverConfigTakePrecedence"), in_settings, value, in_logger, false, props);
    return value.IsEqual(tolva_wstring("1"));
}

bool DSConnectionUtils::IsDriverConfigTakePrecedence(ILogger& in_logger, const DSAliasMap& in_aliases,
                                                     const DSSettingsMap* in_settingsOrNull)
{
    if (nullptr != in_settingsOrNull)
    {
        return IsDriverConfigTakePrecedence(*in_settingsOrNull, in_logger, in_aliases);
    }
    tolva_wstring value;
    return ReadDriverWideSetting(tolva_wstring("DriverConfigTakePrecedence"), value, in_aliases, in_logger) &&
           value.IsEqual(tolva_wstring("1"));
}

} // namespace DriverSupport
} // namespace Tolva
