// The settings of one connect call as the data store sees them: the
// settings map it may change, the odbc.ini section "ODBC" kept apart, and
// the names the application (or the prompt dialog) gave.
#pragma once

#include "DSI/ConnectionSettingsRequest.h"

#include <set>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

typedef std::set<tolva_wstring, tolva_wstring::CaseInsensitiveComparator> ConnectionSettingNameSet;

class ODBCConnectionSettingsRequest : public DSI::ConnectionSettingsRequest
{
public:
    // Both maps stay the caller's and outlive the request.
    ODBCConnectionSettingsRequest(DSI::DSIConnSettingRequestMap& io_settings,
                                  const DSI::DSIConnSettingRequestMap& in_odbcSectionSettings,
                                  const ConnectionSettingNameSet& in_userInputSettingNames);
    ODBCConnectionSettingsRequest(const ODBCConnectionSettingsRequest&) = default;
    ~ODBCConnectionSettingsRequest() = default;

    void AddOrUpdateConnectionSetting(const tolva_wstring& in_key, const Variant& in_value) override;
    const DSI::DSIConnSettingRequestMap& GetSettings() const override { return m_settings; }
    const DSI::DSIConnSettingRequestMap& GetOdbcSectionSettings() const override { return m_odbcSectionSettings; }
    bool HasOdbcSettings() const override { return true; }
    bool IsUserInputSetting(const tolva_wstring& in_key) const override;
    void RemoveConnectionSetting(const tolva_wstring& in_key) override;
    bool AreSettingsModifiable() const override { return true; }

private:
    DSI::DSIConnSettingRequestMap& m_settings;
    const DSI::DSIConnSettingRequestMap& m_odbcSectionSettings;
    ConnectionSettingNameSet m_userInputSettingNames;
};

} // namespace ODBC
} // namespace Tolva
