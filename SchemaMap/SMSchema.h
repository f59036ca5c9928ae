// A schema of a schema map: inside a catalog, or at the top level of a map
// without catalogs.
#pragma once

#include "SchemaMap/SMTable.h"

#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMSchema
{
public:
    SMSchema() = default;
    SMSchema(const std::string& in_name, const SMDefinition& in_definition);

    void AddTable(const SMTable& in_table);
    void AddTable(SMTable&& in_table);
    const std::vector<SMTable>& GetTables() const { return m_tables; }

    SMDefinition& GetDefinition() { return m_definition; }
    const SMDefinition& GetDefinition() const { return m_definition; }

    std::string m_name;
    std::string m_id;
    std::vector<SMAttribute> m_attributes;
    SMDefinition m_definition;
    std::vector<SMTable> m_tables;
};

} // namespace SchemaMap
} // namespace Tolva
