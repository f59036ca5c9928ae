// The exchange of whole catalogs with schema maps: the driver's schema-map
// definition and versions, catalog records to schema-map catalogs and back,
// and the source-to-SQL type mapping that the driver records in its maps.
#pragma once

#include "DataStore/Metadata/MDCatalogMetadata.h"
#include "SchemaMap/SMSchemaMap.h"
#include "Support/ILogger.h"

#include <set>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDSchemaMap
{
public:
    // "1.1.0": the data-source schema-map version of the maps the driver writes.
    static const std::string& GetDriverSMVersion();
    // "3.0.0".
    static const char* GetSchemaMapVersion() { return "3.0.0"; }
    // "MongoDB".
    static const char* GetDataSource() { return "MongoDB"; }

    // Built once, never changed afterwards.
    static const SchemaMap::SMDefinition& GetSchemaMapDefinition();

    // A new, empty map with the driver's versions and definition.
    static SchemaMap::SMSchemaMap CreateEmptySchemaMap();

    // Hidden tables and columns included.
    static SchemaMap::SMCatalog CreateSMCatalog(const MDCatalogMetadata& in_catalog);

    // Only the map's catalogs are read. A table named twice (also in another
    // letter case) is the later entry, with a warning. A column of a type
    // documents cannot be read as ("MDSchemaMapUnreadableType") or named
    // twice in its table ("MDSchemaMapDuplicateColumn") refuses the map:
    // the error names the catalog, the table and the column.
    static void LoadCatalogsFromSM(const SchemaMap::SMSchemaMap& in_schemaMap,
                                   std::vector<MDCatalogMetadata>& out_catalogs,
                                   Support::ILogger* in_logOrNull = nullptr);

    // Adds the driver's mapping when the map has none or its data-source
    // version is older than the driver's; entries already there are merged.
    static void AddSourceTypeMap(SchemaMap::SMSchemaMap& io_schemaMap);
    // Adds it unconditionally (merged into what is there).
    static void AddDriverSourceTypeMapping(SchemaMap::SMSchemaMap& io_schemaMap);

private:
    // Throws when the column cannot be loaded; io_names are the names of
    // the table's columns before it.
    static void CheckColumn(const MDCatalogMetadata& in_catalog, const MDTableMetadata& in_table,
                            const SchemaMap::SMColumn& in_element, const MDColumnMetadata& in_column,
                            std::set<std::string>& io_names);
};

} // namespace DocODBC
} // namespace Tolva
