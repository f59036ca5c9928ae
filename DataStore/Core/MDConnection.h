// The data store's connection: reads every connection key into its
// settings, connects and authenticates through its MongoDB client, checks
// the server version and publishes what describes the session. It owns its
// log (one numbered file per connection) and names the keys whose values
// are never shown.
#pragma once

#include "DataStore/Core/MDSettings.h"
#include "DriverSupport/Core/DSCommonConnection.h"
#include "SchemaMap/SMSchemaMap.h"
#include "Support/AutoPtr.h"

#include <mongoc/mongoc.h>

namespace Tolva {
namespace Support {
class AttributeData;
class ICredentials;
} // namespace Support

namespace DriverSupport {
class DSLogger;
} // namespace DriverSupport

namespace DocODBC {

class MDClient;
class MDMetadata;

// The custom property whose value is the connection's own address.
const tolva_int32 MD_CONN_SELF_PROPERTY = 20480;

class MDConnection : public DriverSupport::DSCommonConnection
{
public:
    MDConnection(DSI::IEnvironment* in_environment, Support::ICredentials* in_credentials);
    ~MDConnection() override;

    DSI::IStatement* CreateStatement() override;
    void Disconnect() override;
    Support::AttributeData* GetCustomProperty(tolva_int32 in_key) override;
    Support::AttributeType GetCustomPropertyType(tolva_int32 in_key) override;
    Support::ILogger* GetLog() override;
    bool IsCustomProperty(tolva_int32 in_key) override;
    // Also sslPEMKeyPwd.
    bool IsSensitiveAttribute(const Support::tolva_wstring& in_key) override;
    // No dialog on this platform.
    bool PromptDialog(DSI::DSIConnSettingResponseMap& io_connResponseMap,
                      DSI::DSIConnSettingRequestMap& io_connectionSettings, SQLHWND in_parentWindow,
                      DSI::PromptType in_promptType) override;
    using DriverSupport::DSCommonConnection::PromptDialog;
    DriverSupport::DSLogger* GetDSLogger() override;
    DriverSupport::DSConnectionSettingProperties*
    GetConnectionSettingProperties(const DriverSupport::DSSettingsMap& in_settings) override;
    void HandleConnect(const DriverSupport::DSSettingsMap& in_settings) override;
    void HandleDoReset() override;
    void HandleUpdateConnectionSettings(const DriverSupport::DSSettingsMap& in_settings,
                                        DriverSupport::DSResponseMap& io_response) override;

    // The next connect neither loads nor samples a schema map.
    void SkipLoadingMetadata() { m_loadMetadata = false; }

    const MDSettings& GetSettings() const { return m_settings; }
    // Null while unconnected.
    MDClient* GetClient() { return m_client.Get(); }
    // The relational catalog; null while unconnected.
    MDMetadata* GetMetadata() { return m_metadata.Get(); }

    // ---- for the schema editor (MDConnectionSchemaMap.cpp) ----
    // The sampling settings of the next samplings, until the next connect.
    void SetSamplingSettings(tolva_int32 in_strategy, tolva_uint32 in_stepSize, tolva_uint32 in_limit);
    // The current catalog, else the Database setting.
    std::string GetCurrentDatabase();
    // The schema map stored in the current database: "MDMetadataCollectionNotExist"
    // when none is, "MDMetadataReadError" when its document holds no text.
    SchemaMap::SMSchemaMap GetSchemaMapFromDatabase();
    // Replaces the schema map stored in the current database.
    void PublishSchemaMap(const std::string& in_json);

    // One attempt with the configured mechanism and source: true when a
    // client is in place; otherwise out_error says why.
    bool Authenticate(bson_error_t& out_error);
    bool TryToAuthenticate(const Support::tolva_wstring& in_mechanism, const Support::tolva_wstring& in_source,
                           bson_error_t& io_error);

private:
    // Authenticates, checks the server's version and loads the schema map.
    // With in_reachMs (not 0) authenticating, the server's version read,
    // must be done within that many milliseconds; when it is not,
    // out_reachTimedOut is set and the call throws.
    void ConnectToServer(tolva_uint32 in_reachMs, bool& out_reachTimedOut);
    void SetConnectionPropertyValues();
    // The server's version, in the form ODBC gives DBMS versions.
    void SetServerVersionProperty();

    MDSettings m_settings;
    Support::AutoPtr<MDClient> m_client;
    // Borrows the client, so it goes first.
    Support::AutoPtr<MDMetadata> m_metadata;
    Support::AutoPtr<Support::AttributeData> m_selfAttribute;
    Support::AutoPtr<DriverSupport::DSLogger> m_log;
    Support::ICredentials* m_credentials;
    bool m_loadMetadata;
};

} // namespace DocODBC
} // namespace Tolva
