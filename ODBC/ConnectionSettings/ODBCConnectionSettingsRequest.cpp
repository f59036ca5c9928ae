#include "ODBC/ConnectionSettings/ODBCConnectionSettingsRequest.h"

namespace Tolva {
namespace ODBC {

ODBCConnectionSettingsRequest::ODBCConnectionSettingsRequest(DSI::DSIConnSettingRequestMap& io_settings,
                                                             const DSI::DSIConnSettingRequestMap& in_userInput)
    : m_settings(io_settings), m_userInput(in_userInput)
{
}

void ODBCConnectionSettingsRequest::AddOrUpdateConnectionSetting(const tolva_wstring& in_key, const Variant& in_value)
{
    m_settings[in_key] = in_value;
}

bool ODBCConnectionSettingsRequest::IsUserInputSetting(const tolva_wstring& in_key) const
{
    return m_userInput.end() != m_userInput.find(in_key);
}

void ODBCConnectionSettingsRequest::RemoveConnectionSetting(const tolva_wstring& in_key)
{
    m_settings.erase(in_key);
}

} // namespace ODBC
} // namespace Tolva
