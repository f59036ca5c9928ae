// The text readers: connection settings, driver-wide configuration and
// their order.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/Product/DSProductHelper.h"

#include "DSI/Exceptions/DSIExceptionUtilities.h"

namespace Tolva {
namespace DriverSupport {

// Finds a setting by its key and then by the key's aliases in two sources: the connection's own
// settings and the driver-wide configuration, which takes part only when the properties or the
// product settings turn it on. ReadSetting hands the key, then an optional extra alias, to
// ReadSettingInternal, which decides the order of the sources. Both source readers run the same
// alias walk, ReadWithAliases, each with a lookup of its own. Outputs are written only on a hit,
// so a default that the caller put there survives a miss.
bool ConnectionUtilsInternal::IsTrueText(const tolva_wstring& in_text)
{
    return in_text.IsEqual(tolva_wstring("1")) || in_text.IsEqual(tolva_wstring("true"), false);
}

// Either switch is enough: the flag in the properties or the product setting, which must be
// exactly "1".
bool ConnectionUtilsInternal::IsDriverWideInUse(const DSConnectionSettingProperties& in_props)
{
    return in_props.m_useDriverWideConfigurations ||
           ("1" == DSProductHelper::GetProductSettings().m_useDriverWideConfigurations);
}

namespace {

// The value of a key in the driver-wide configuration; null when absent.
tolva_wstring DriverWideValueOf(const tolva_wstring& in_key)
{
    // Passes the same case rule that DSODBCSemantics returns for connection setting names.
    return DSProductHelper::GetDriverConfiguration(in_key, DSProductHelper::GetSettingNameCaseBehaviour());
}

// One source of settings as the alias walk names it in its log lines.
struct AliasWalkSource
{
    // The name of the calling reader, so that log lines show which source was being read and not
    // the shared template.
    const char* m_function;
    const char* m_source;
};

// The key, then its aliases in order, each looked up by in_lookup.
template <typename Lookup>
bool ReadWithAliases(const AliasWalkSource& in_source, const tolva_wstring& in_key, const DSAliasMap& in_aliases,
                     ILogger& in_logger, Lookup in_lookup, tolva_wstring& out_value)
{
    const char* const function = in_source.m_function;
    const std::string key = in_key.GetAsUTF8();
    // The key itself wins over its aliases. A lookup that misses must leave out_value alone,
    // because the same variable is passed to each attempt.
    if (in_lookup(in_key, out_value))
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, function, "Successfully read %s from %s.", key.c_str(),
                     in_source.m_source);
        return true;
    }
    DS_LOG_DEBUG(&in_logger, CLASS_NAME, function, "%s not available from %s. Trying the aliases if any.", key.c_str(),
                 in_source.m_source);
    // This map compares keys exactly, while the settings map ignores case: a key in another
    // spelling can be found directly above and still get no aliases here.
    const DSAliasMap::const_iterator aliases = in_aliases.find(in_key);
    if (in_aliases.end() == aliases)
    {
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, function, "No alias available for %s.", key.c_str());
        return false;
    }
    // The first alias that hits ends the walk. With A mapped to B and C and only C set, the
    // lookups are A, B, C and C's value is returned. Aliases are not followed further: an entry
    // for B in the map plays no part.
    for (const tolva_wstring& alias : aliases->second)
    {
        const std::string aliasText = alias.GetAsUTF8();
        DS_LOG_DEBUG(&in_logger, CLASS_NAME, function, "Attempting to read alias %s of %s from %s.", aliasText.c_str(),
                     key.c_str(), in_source.m_source);
        if (in_lookup(alias, out_value))
        {
            DS_LOG_DEBUG(&in_logger, CLASS_NAME, function, "Successfully read alias %s of %s from %s.",
                         aliasText.c_str(), key.c_str(), in_source.m_source);
            return true;
        }
    }
    return false;
}

} // namespace

bool DSConnectionUtils::ReadSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                    tolva_wstring& out_value, ILogger& in_logger, bool in_required,
                                    const DSConnectionSettingProperties& in_props, const tolva_wstring& in_alias)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadSetting");
    // The key is treated as required here only when there is no extra alias. Otherwise a miss
    // would throw before the alias had its turn.
    if (ReadSettingInternal(in_key, in_settings, out_value, in_logger, in_required && in_alias.IsNull(), in_props))
    {
        return true;
    }
    if (in_alias.IsNull())
    {
        return false;
    }
    // Not required, so a miss comes back as false and the exception can name the main key instead
    // of the alias.
    if (ReadSettingInternal(in_alias, in_settings, out_value, in_logger, false, in_props))
    {
        return true;
    }
    // Both names have missed. The lookup is repeated with the required flag set for the sake of
    // its exception, which then carries in_key.
    return in_required && ReadSettingInternal(in_key, in_settings, out_value, in_logger, true, in_props);
}

// Searches the preferred source completely, aliases included, before turning to the other. With
// key Host, its alias Server and the connection first, Server=a in the connection string beats
// Host=b in the driver-wide configuration.
bool DSConnectionUtils::ReadSettingInternal(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                            tolva_wstring& out_value, ILogger& in_logger, bool in_required,
                                            const DSConnectionSettingProperties& in_props)
{
    static const char* const FUNCTION = "ReadSettingInternal";
    const std::string key = in_key.GetAsUTF8();
    const bool driverWide = IsDriverWideInUse(in_props);
    // The precedence flag has no effect by itself; while the driver-wide configuration is not in
    // use, only the connection settings are read.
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
    // Reached after each source in use has missed, so a required setting may come from either one.
    if (!found && in_required)
    {
        DSI::DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(in_key);
    }
    return found;
}

bool DSConnectionUtils::ReadConnectionSetting(const tolva_wstring& in_key, const DSSettingsMap& in_settings,
                                              tolva_wstring& out_value, ILogger&)
{
    // A name that is present counts as found whatever its value; only an absent name is a miss.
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
    static const AliasWalkSource s_connection = {"ReadConnectionSetting", "connection string/DSN"};
    return ReadWithAliases(
        s_connection, in_key, in_aliases, in_logger, [&](const tolva_wstring& in_name, tolva_wstring& out_found) {
            // Picks the overload without aliases, so each name is looked up once and the walk does
            // not nest.
            return DSConnectionUtils::ReadConnectionSetting(in_name, in_settings, out_found, in_logger);
        },
        out_value);
}

bool DSConnectionUtils::ReadDriverWideSetting(const tolva_wstring& in_key, tolva_wstring& out_value,
                                              const DSAliasMap& in_aliases, ILogger& in_logger)
{
    static const AliasWalkSource s_driverWide = {"ReadDriverWideSetting", "driver-wide configurations"};
    return ReadWithAliases(
        s_driverWide, in_key, in_aliases, in_logger, [](const tolva_wstring& in_name, tolva_wstring& out_found) {
            const tolva_wstring value = DriverWideValueOf(in_name);
            // Tested before the assignment, so that a miss does not overwrite the output with
            // null.
            if (value.IsNull())
            {
                return false;
            }
            out_found = value;
            return true;
        },
        out_value);
}

bool DSConnectionUtils::IsDriverConfigTakePrecedence(const DSSettingsMap& in_settings, ILogger& in_logger,
                                                     const DSAliasMap& in_aliases)
{
    DSConnectionSettingProperties props;
    props.m_aliasKeys = in_aliases;
    // Forces the driver-wide configuration to be searched for this one setting even where neither
    // switch has turned it on.
    props.m_useDriverWideConfigurations = true;
    tolva_wstring value;
    ReadSetting(tolva_wstring("DriverConfigTakePrecedence"), in_settings, value, in_logger, false, props);
    // Only "1" counts; "true", which IsTrueText accepts, does not.
    return value.IsEqual(tolva_wstring("1"));
}

bool DSConnectionUtils::IsDriverConfigTakePrecedence(ILogger& in_logger, const DSAliasMap& in_aliases,
                                                     const DSSettingsMap* in_settingsOrNull)
{
    if (nullptr != in_settingsOrNull)
    {
        return IsDriverConfigTakePrecedence(*in_settingsOrNull, in_logger, in_aliases);
    }
    // Without connection settings the driver-wide configuration is the only source, and the value
    // is compared only after a hit.
    tolva_wstring value;
    return ReadDriverWideSetting(tolva_wstring("DriverConfigTakePrecedence"), value, in_aliases, in_logger) &&
           value.IsEqual(tolva_wstring("1"));
}

} // namespace DriverSupport
} // namespace Tolva
