// The base of a data store's DSI connection built on this library. Its
// Connect applies the connection's logging keys, overlays keys from a file
// DSN, runs the ConfigValToTest aid, reads the identifier lengths and
// IgnoreTransactions, and then lets the data store connect. It also lists
// its optional keys for browse-connect, puts the identifier lengths back
// after a reset, ignores transactions on request, and names the keys whose
// values are sensitive.
#pragma once

#include "DSI/ConnectionSettingsRequest.h"
#include "DSI/DSIConnection.h"
#include "DriverSupport/Core/DSConnectionSettingProperties.h"
#include "DriverSupport/Core/DSTypes.h"

namespace Tolva {
namespace DriverSupport {

class DSLogger;

class DSCommonConnection : public DSI::DSIConnection
{
public:
    explicit DSCommonConnection(DSI::IEnvironment* in_environment);
    ~DSCommonConnection() override;

    using DSI::DSIConnection::Connect;
    using DSI::DSIConnection::UpdateConnectionSettings;

    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;
    void Connect(const DSI::ConnectionSettingsRequest& in_request) override;
    // Its own list of sensitive keys, then the DSI default ("UID", "PWD").
    bool IsSensitiveAttribute(const tolva_wstring& in_key) override;
    void UpdateConnectionSettings(const DSI::ConnectionSettingsRequest& in_request,
                                  DSResponseMap& io_response) override;
    void DoReset() override;

    virtual bool IsTransactionIgnored();
    // A new record owned by the caller: no aliases, every flag off.
    virtual DSConnectionSettingProperties* GetConnectionSettingProperties(const DSSettingsMap& in_settings);
    // The connection's own log; null in the base.
    virtual DSLogger* GetDSLogger();
    virtual void HandleConnect(const DSSettingsMap& in_settings) = 0;
    virtual void HandleDoReset() = 0;
    virtual void HandleUpdateConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response) = 0;
    virtual void ReadIgnoreTransactions(const DSSettingsMap& in_settings,
                                        const DSConnectionSettingProperties& in_props);
    virtual void ReadMaxCatalogNameLen(const DSSettingsMap& in_settings,
                                       const DSConnectionSettingProperties& in_props);
    virtual void ReadMaxColumnNameLen(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_props);
    virtual void ReadMaxSchemaNameLen(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_props);
    virtual void ReadMaxTableNameLen(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_props);
    // io_fileSettings, filled with in_settings and the keys that
    // ConfigsFromFileDSN lists taken from the file DSN; in_settings when no
    // file DSN is read.
    virtual const DSSettingsMap& ReadSettingsValuesFromFileDSN(const DSSettingsMap& in_settings,
                                                               const DSConnectionSettingProperties& in_props,
                                                               DSSettingsMap& io_fileSettings);
    // The name is part of the interface.
    virtual void SetIdentiferMaxNameLenProperies();
    virtual void VerifyIgnoreTransactions(const DSSettingsMap& in_settings, DSResponseMap& io_response);
    virtual void VerifyMaxCatalogNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_response);
    virtual void VerifyMaxColumnNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_response);
    virtual void VerifyMaxSchemaNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_response);
    virtual void VerifyMaxTableNameLen(const DSSettingsMap& in_settings, DSResponseMap& io_response);

    // Fails the connect with the value of the setting ConfigValToTest names.
    void TestConfigValue(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_props);

protected:
    // The connection's log (GetLog), never null.
    ILogger& ConnectionLog();

private:
    void ReadNameLength(const char* in_key, const char* in_warning, const DSSettingsMap& in_settings,
                        const DSConnectionSettingProperties& in_props, tolva_wstring& io_field);

    tolva_wstring m_maxCatalogNameLen;
    tolva_wstring m_maxSchemaNameLen;
    tolva_wstring m_maxTableNameLen;
    tolva_wstring m_maxColumnNameLen;
    bool m_isTransactionIgnored;
};

} // namespace DriverSupport
} // namespace Tolva
