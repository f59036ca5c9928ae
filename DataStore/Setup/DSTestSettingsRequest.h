// The connection settings of the setup's connection test: every setting is
// the user's input, and the connection can neither add nor remove any.
#pragma once

#include "DSI/ConnectionSettingsRequest.h"

namespace Tolva {
namespace DriverSupport {

class DSTestSettingsRequest : public DSI::ConnectionSettingsRequest
{
public:
    // The map must outlive the request.
    explicit DSTestSettingsRequest(const DSI::DSIConnSettingRequestMap& in_settings) : m_settings(in_settings) {}
    virtual ~DSTestSettingsRequest() {}

    void AddOrUpdateConnectionSetting(const Support::tolva_wstring&, const Support::Variant&) override {}
    const DSI::DSIConnSettingRequestMap& GetSettings() const override { return m_settings; }
    bool HasOdbcSettings() const override { return false; }
    bool IsUserInputSetting(const Support::tolva_wstring& in_key) const override
    {
        return m_settings.end() != m_settings.find(in_key);
    }
    void RemoveConnectionSetting(const Support::tolva_wstring&) override {}
    bool AreSettingsModifiable() const override { return false; }

private:
    const DSI::DSIConnSettingRequestMap& m_settings;
};

} // namespace DriverSupport
} // namespace Tolva
