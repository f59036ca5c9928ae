// A catalog of a schema map. Whether its schemas or its tables are in use is
// the map definition's choice; the catalog holds whatever it is given.
#pragma once

#include "SchemaMap/SMSchema.h"

#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMCatalog
{
public:
    SMCatalog() = default;
    SMCatalog(const std::string& in_name, const SMDefinition& in_definition);

    void AddSchema(const SMSchema& in_schema);
    void AddSchema(SMSchema&& in_schema);
    void AddTable(const SMTable& in_table);
    void AddTable(SMTable&& in_table);
    const std::vector<SMSchema>& GetSchemas() const { return m_schemas; }
    const std::vector<SMTable>& GetTables() const { return m_tables; }

    SMDefinition& GetDefinition() { return m_definition; }
    const SMDefinition& GetDefinition() const { return m_definition; }

    std::string m_name;
    std::string m_id;
    std::vector<SMAttribute> m_attributes;
    SMDefinition m_definition;
    std::vector<SMSchema> m_schemas;
    std::vector<SMTable> m_tables;
};

} // namespace SchemaMap
} // namespace Tolva
