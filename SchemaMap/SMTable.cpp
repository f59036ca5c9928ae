// A table of a schema map with its columns.
#include "SchemaMap/SMTable.h"

#include "SchemaMap/SMElement.h"

#include <utility>

namespace Tolva {
namespace SchemaMap {

SMTable::SMTable(const std::string& in_name, const SMDefinition& in_definition)
    : m_id(SMElement::MakeId(SMElement::TABLE, in_name)),
      m_attributes(SMElement::MakeAttributes(in_definition.GetTableDefinition(), in_name)),
      m_definition(in_definition)
{
}

void SMTable::AddColumn(const SMColumn& in_column)
{
    m_columns.push_back(in_column);
}

void SMTable::AddColumn(SMColumn&& in_column)
{
    m_columns.push_back(std::move(in_column));
}

} // namespace SchemaMap
} // namespace Tolva
