// A whole schema map: its versions, its definition, its catalogs, schemas or
// tables (the definition's flags say which are in use), and the SQL types
// that each source type may be given.
#pragma once

#include "SchemaMap/SMCatalog.h"

#include <map>
#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMSchemaMap
{
public:
    // Source type code -> SQL type codes, all decimal text; keys in byte order, so "12" before "2".
    typedef std::map<std::string, std::vector<std::string>> SourceTypeMapping;

    // Schema-map version "3.0.0", the base definition, nothing else.
    SMSchemaMap();
    // The definition comes third and the schema-map version last.
    SMSchemaMap(const std::string& in_dataSourceSchemaMapVersion, const std::string& in_dataSource,
                const SMDefinition& in_definition, const std::string& in_schemaMapVersion);

    void AddCatalog(const SMCatalog& in_catalog);
    void AddCatalog(SMCatalog&& in_catalog);
    void AddSchema(const SMSchema& in_schema);
    void AddSchema(SMSchema&& in_schema);
    void AddTable(const SMTable& in_table);
    void AddTable(SMTable&& in_table);
    const std::vector<SMCatalog>& GetCatalogs() const { return m_catalogs; }
    const std::vector<SMSchema>& GetSchemas() const { return m_schemas; }
    const std::vector<SMTable>& GetTables() const { return m_tables; }

    // Merges in_sqlTypes into the source type's list: a code already listed
    // is not listed again, so the mapping can be added to a map that has it.
    // Nothing is created for an empty list.
    void AddSourceTypeMapping(int in_sourceType, const std::vector<int>& in_sqlTypes);

    std::string m_dataSourceSchemaMapVersion;
    std::string m_dataSource;
    std::string m_schemaMapVersion;
    SMDefinition m_definition;
    std::vector<SMCatalog> m_catalogs;
    std::vector<SMSchema> m_schemas;
    std::vector<SMTable> m_tables;
    SourceTypeMapping m_sourceTypeMapping;
};

} // namespace SchemaMap
} // namespace Tolva
