// The settings of one connect call as the data store sees them: the settings map it may change.
#include "ODBC/ConnectionSettings/ODBCConnectionSettingsRequest.h"

namespace Tolva {
namespace ODBC {

// Lets the data store edit the connection settings in place: m_settings is a reference, so
// additions and removals land in the caller's map at once. The names the user gave are copied into
// a set that ignores case, and they change along with the map.
ODBCConnectionSettingsRequest::ODBCConnectionSettingsRequest(
    DSI::DSIConnSettingRequestMap& io_settings, const DSI::DSIConnSettingRequestMap& in_odbcSectionSettings,
    const ConnectionSettingNameSet& in_userInputSettingNames)
    : m_settings(io_settings),
      m_odbcSectionSettings(in_odbcSectionSettings),
      m_userInputSettingNames(in_userInputSettingNames.begin(), in_userInputSettingNames.end(),
                              tolva_wstring::CaseInsensitiveComparator(tolva_wstring::CIB_DEFAULT))
{
}

void ODBCConnectionSettingsRequest::AddOrUpdateConnectionSetting(const tolva_wstring& in_key, const Variant& in_value)
{
    const auto found = m_settings.find(in_key);
    // An equal value returns early, so a setting written back unchanged does not turn its key into
    // a user input; a new or different value does.
    if ((m_settings.end() != found) && !(found->second != in_value))
    {
        return;
    }
    m_settings[in_key] = in_value;
    m_userInputSettingNames.insert(in_key);
}

bool ODBCConnectionSettingsRequest::IsUserInputSetting(const tolva_wstring& in_key) const
{
    return m_userInputSettingNames.end() != m_userInputSettingNames.find(in_key);
}

void ODBCConnectionSettingsRequest::RemoveConnectionSetting(const tolva_wstring& in_key)
{
    const auto found = m_settings.find(in_key);
    if (m_settings.end() == found)
    {
        return;
    }
    m_settings.erase(found);
    m_userInputSettingNames.erase(in_key);
}

} // namespace ODBC
} // namespace Tolva
