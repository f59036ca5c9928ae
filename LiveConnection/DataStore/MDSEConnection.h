// The MongoDB data store's schema-editor connection. It connects and queries
// through the driver's own ODBC functions (its base) and reaches the data
// store's connection behind its ODBC handle to list collections, sample
// them into a schema map, and read, set, publish and upgrade schema maps.
// It offers one per-collection setting, the JSON filter used while sampling.
#pragma once

#include "LiveConnection/AbstractODBCSEConnection.h"
#include "Support/AutoPtr.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDConnection;

class MDSEConnection : public LiveConnection::AbstractODBCSEConnection
{
public:
    // Takes the driver's name and version from the data store's driver.
    MDSEConnection();
    ~MDSEConnection() override;

    // The catalog's export once a map was set or a sampling ran; before
    // that the map stored in the current database, else (none stored) the
    // legacy definition loaded into the catalog.
    SchemaMap::SMSchemaMap* GetActiveSchemaMap() override;
    void SetActiveSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap) override;
    void PublishSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap) override;
    std::string GetDriverSMVersion() override;
    void Cancel() override { m_cancelRequested = true; }
    std::string GetPreConnectionAdvancedProperties() override;
    std::string GetPostConnectionAdvancedProperties() override;
    void GetTableInfo(std::vector<LiveConnection::TableInfo>& out_tables) override;
    void ParseSpecialSM(const std::string& in_path, LiveConnection::SampleResult& io_result) override;
    void SetPreConnectionAdvancedProperties(const LiveConnection::SEPropertyMap& in_properties) override {}
    void SetPostConnectionAdvancedProperties(const LiveConnection::SEPropertyMap& in_properties) override;
    void SetTableSpecificProperties(const LiveConnection::TableInfo& in_table,
                                    const LiveConnection::SEPropertyMap& in_properties) override;
    // Nothing to do: the editor always names the tables.
    void Sample(LiveConnection::SampleResult& io_result, int in_method, int in_stepCount, int in_rowLimit) override {}
    void Sample(LiveConnection::SampleResult& io_result, const std::vector<LiveConnection::TableInfo>& in_tables,
                int in_method, int in_stepCount, int in_rowLimit) override;
    void UpgradeSM(SchemaMap::SMSchemaMap** io_schemaMap) override;
    // Needs no connection and changes nothing (MDSEConnectionFlatten.cpp).
    std::string GetFlattenedColumns(const std::vector<SchemaMap::SMColumn>& in_columns, int in_numToFlatten,
                                    const SchemaMap::SMTable& in_parent, const SchemaMap::SMTable& in_table) override;
    std::string GetTerminologyForTable() override;
    std::string GetTerminologyForRow() override;
    std::string GetTerminologyForCatalog() override;
    std::string GetTerminologyForSchema() override;
    std::string GetTerminologyForColumn() override;
    int GetDefaultSampleCount() override { return 100; }
    const std::vector<LiveConnection::SamplingMethod>& GetSupportedSamplingMethods() override;
    const LiveConnection::SEPropertyMap& GetAdditionalDriverProperties() override;
    std::string GetDriverName() override { return m_driverName; }
    std::string GetDriverVersion() override { return m_driverVersion; }

    // Connecting neither loads nor samples a schema map: the editor decides
    // what goes into the catalog.
    void OnCreateODBCConnection() override;

    // The table's "jsonFilter" property, else empty.
    virtual void GetFilterString(const LiveConnection::TableInfo& in_table, std::string& out_filter);

private:
    // The data store's connection behind the ODBC handle, connected or not.
    MDConnection& GetBehindHandle();
    // The same, failing unless connected.
    MDConnection& GetMDConnection();

    Support::AutoPtr<SchemaMap::SMSchemaMap> m_activeSchemaMap;
    LiveConnection::SEPropertyMap m_postConnectionProperties;
    std::map<LiveConnection::TableInfo, LiveConnection::SEPropertyMap> m_tableProperties;
    std::string m_driverName;
    std::string m_driverVersion;
    // The filter of the table being sampled.
    std::string m_filter;
    std::atomic<bool> m_cancelRequested;
    // A map was set, or the legacy definition loaded, into the catalog.
    bool m_schemaMapLoaded;
    // A sampling ran on this connection.
    bool m_sampled;
};

} // namespace DocODBC
} // namespace Tolva
