// A schema of a schema map: inside a catalog, or at the top level of a map without catalogs.
#include "SchemaMap/SMSchema.h"

#include "SchemaMap/SMElement.h"

#include <utility>

namespace Tolva {
namespace SchemaMap {

SMSchema::SMSchema(const std::string& in_name, const SMDefinition& in_definition)
    : m_name(in_name),
      m_id(SMElement::MakeId(SMElement::SCHEMA, in_name)),
      m_attributes(SMElement::MakeAttributes(in_definition.GetSchemaDefinition(), in_name)),
      m_definition(in_definition)
{
}

void SMSchema::AddTable(const SMTable& in_table)
{
    m_tables.push_back(in_table);
}

void SMSchema::AddTable(SMTable&& in_table)
{
    m_tables.push_back(std::move(in_table));
}

} // namespace SchemaMap
} // namespace Tolva
