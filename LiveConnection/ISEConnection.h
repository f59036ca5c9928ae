// The schema editor's connection to a data source: connecting and querying,
// the tables it may sample, sampling them into a schema map, and reading,
// setting, publishing and upgrading schema maps. Texts are UTF-8.
#pragma once

#include "LiveConnection/SampleResult.h"
#include "LiveConnection/SamplingMethod.h"
#include "LiveConnection/TableInfo.h"
#include "SchemaMap/SMColumn.h"
#include "SchemaMap/SMSchemaMap.h"
#include "SchemaMap/SMTable.h"

#include <map>
#include <string>
#include <vector>

namespace Tolva {
namespace Support {
class ErrorException;
} // namespace Support

namespace LiveConnection {

class ISEQueryResult;

// Name/value settings the editor and the connection exchange.
typedef std::map<std::string, std::string> SEPropertyMap;

class ISEConnection
{
public:
    // Releases everything the connection holds.
    virtual ~ISEConnection() {}

    virtual void Connect(const std::string& in_connectionString) = 0;
    // The object may connect again afterwards.
    virtual void Disconnect() = 0;
    // The caller owns the result; it reads the connection's statement and
    // goes before the connection's next query.
    virtual ISEQueryResult* Query(const std::string& in_sql) = 0;

    // Owned by the connection, valid until the next call.
    virtual SchemaMap::SMSchemaMap* GetActiveSchemaMap() = 0;
    virtual void SetActiveSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap) = 0;
    // Stores the map where drivers will find it.
    virtual void PublishSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap) = 0;
    virtual bool IsCurrentlyConnected() = 0;
    // The schema-map version this driver writes.
    virtual std::string GetDriverSMVersion() = 0;
    // Asks a running sampling to stop; may come from another thread.
    virtual void Cancel() = 0;
    virtual std::string GetPreConnectionAdvancedProperties() = 0;
    virtual std::string GetPostConnectionAdvancedProperties() = 0;
    // Replaces the list with the tables the user may sample.
    virtual void GetTableInfo(std::vector<TableInfo>& out_tables) = 0;
    // Reads a schema in a format of the data source's own from a file.
    virtual void ParseSpecialSM(const std::string& in_path, SampleResult& io_result) = 0;
    virtual void SetPreConnectionAdvancedProperties(const SEPropertyMap& in_properties) = 0;
    virtual void SetPostConnectionAdvancedProperties(const SEPropertyMap& in_properties) = 0;
    virtual void SetTableSpecificProperties(const TableInfo& in_table, const SEPropertyMap& in_properties) = 0;
    // Every table.
    virtual void Sample(SampleResult& io_result, int in_method, int in_stepCount, int in_rowLimit) = 0;
    // The listed tables.
    virtual void Sample(SampleResult& io_result, const std::vector<TableInfo>& in_tables, int in_method,
                        int in_stepCount, int in_rowLimit) = 0;
    // Takes the map *io_schemaMap points to and replaces the pointer with a
    // new map in this driver's version.
    virtual void UpgradeSM(SchemaMap::SMSchemaMap** io_schemaMap) = 0;
    // The JSON of the columns that flatten an array table's columns into
    // its parent, one per array position.
    virtual std::string GetFlattenedColumns(const std::vector<SchemaMap::SMColumn>& in_columns, int in_numToFlatten,
                                            const SchemaMap::SMTable& in_parent,
                                            const SchemaMap::SMTable& in_table) = 0;
    virtual std::string GetTerminologyForTable() = 0;
    virtual std::string GetTerminologyForRow() = 0;
    virtual std::string GetTerminologyForCatalog() = 0;
    virtual std::string GetTerminologyForSchema() = 0;
    virtual std::string GetTerminologyForColumn() = 0;
    virtual void SwitchToCatalog(const std::string& in_catalog) = 0;
    virtual int GetDefaultSampleCount() = 0;
    // Kept by the connection.
    virtual const std::vector<SamplingMethod>& GetSupportedSamplingMethods() = 0;
    // Kept by the connection.
    virtual const SEPropertyMap& GetAdditionalDriverProperties() = 0;
    virtual std::string GetDriverName() = 0;
    virtual std::string GetDriverVersion() = 0;
    // The user-facing text of the error; valid until the next call.
    virtual const std::string& GetMessageForError(Support::ErrorException& in_error) = 0;
};

// A new connection of the data store; the caller owns it.
ISEConnection* CreateISEConnection();

} // namespace LiveConnection
} // namespace Tolva
