// A catalog of a schema map.
#include "SchemaMap/SMCatalog.h"

#include "SchemaMap/SMElement.h"

#include <utility>

namespace Tolva {
namespace SchemaMap {

// Builds a catalog whose id and attributes are derived from its name once, at construction, so a
// later change to m_name does not reach them. The definition is kept as the catalog's own copy.
// Children are appended in call order without a duplicate check.
SMCatalog::SMCatalog(const std::string& in_name, const SMDefinition& in_definition)
    : m_name(in_name),
      m_id(SMElement::MakeId(SMElement::CATALOG, in_name)),
      m_attributes(SMElement::MakeAttributes(in_definition.GetCatalogDefinition(), in_name)),
      m_definition(in_definition)
{
}

void SMCatalog::AddSchema(const SMSchema& in_schema)
{
    m_schemas.push_back(in_schema);
}

void SMCatalog::AddSchema(SMSchema&& in_schema)
{
    m_schemas.push_back(std::move(in_schema));
}

void SMCatalog::AddTable(const SMTable& in_table)
{
    m_tables.push_back(in_table);
}

void SMCatalog::AddTable(SMTable&& in_table)
{
    m_tables.push_back(std::move(in_table));
}

} // namespace SchemaMap
} // namespace Tolva
