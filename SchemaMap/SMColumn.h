// A column of a schema-map table; its name lives in its id and, when its
// definition lists one, in its "dsiiName" attribute.
#pragma once

#include "SchemaMap/SMAttribute.h"
#include "SchemaMap/SMDefinition.h"

#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMColumn
{
public:
    SMColumn() = default;
    // One attribute per column attribute definition, the definition copied whole.
    SMColumn(const std::string& in_name, const SMDefinition& in_definition);

    SMDefinition& GetDefinition() { return m_definition; }
    const SMDefinition& GetDefinition() const { return m_definition; }

    std::vector<SMAttribute> m_attributes;
    std::string m_id;
    SMDefinition m_definition;
};

} // namespace SchemaMap
} // namespace Tolva
