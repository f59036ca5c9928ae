// A column of a schema-map table.
#include "SchemaMap/SMColumn.h"

#include "SchemaMap/SMElement.h"

namespace Tolva {
namespace SchemaMap {

SMColumn::SMColumn(const std::string& in_name, const SMDefinition& in_definition)
    : m_attributes(SMElement::MakeAttributes(in_definition.GetColumnDefinition(), in_name)),
      m_id(SMElement::MakeId(SMElement::COLUMN, in_name)),
      m_definition(in_definition)
{
}

} // namespace SchemaMap
} // namespace Tolva
