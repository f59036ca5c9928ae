// The settings of one connect call as the data store sees them: the
// settings map, the keys the application typed, and no odbc.ini section.
#pragma once

#include "DSI/ConnectionSettingsRequest.h"

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class ODBCConnectionSettingsRequest : public DSI::ConnectionSettingsRequest
{
public:
    // Both maps stay the caller's and outlive the request.
    ODBCConnectionSettingsRequest(DSI::DSIConnSettingRequestMap& io_settings,
                                  const DSI::DSIConnSettingRequestMap& in_userInput);
    ~ODBCConnectionSettingsRequest() = default;

    void AddOrUpdateConnectionSetting(const tolva_wstring& in_key, const Variant& in_value) override;
    const DSI::DSIConnSettingRequestMap& GetSettings() const override { return m_settings; }
    bool IsUserInputSetting(const tolva_wstring& in_key) const override;
    void RemoveConnectionSetting(const tolva_wstring& in_key) override;
    bool AreSettingsModifiable() const override { return true; }

private:
    DSI::DSIConnSettingRequestMap& m_settings;
    const DSI::DSIConnSettingRequestMap& m_userInput;
};

} // namespace ODBC
} // namespace Tolva
