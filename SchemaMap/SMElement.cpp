// What the four kinds of schema-map element share: the id made of the delimiter, the kind word and the name.
#include "SchemaMap/SMElement.h"

#include <cstring>

namespace Tolva {
namespace SchemaMap {

// COLUMN leaves the switch for the final return, so a value outside the enum also gets "Column-"
// and the result is never null.
const char* SMElement::KindWord(Kind in_kind)
{
    switch (in_kind)
    {
        case CATALOG: return "Catalog-";
        case SCHEMA: return "Schema-";
        case TABLE: return "Table-";
        case COLUMN: break;
    }
    return "Column-";
}

// For TABLE and "t" the id is "~~~SchemaMapTable-t"; the name goes in as it is, with no escaping.
std::string SMElement::MakeId(Kind in_kind, const std::string& in_name)
{
    const char* const word = KindWord(in_kind);
    std::string id;
    id.reserve(DELIMITER_LENGTH + strlen(word) + in_name.size());
    id.append(DELIMITER, DELIMITER_LENGTH).append(word).append(in_name);
    return id;
}

std::string SMElement::NameFromId(Kind in_kind, const std::string& in_id)
{
    // Must add up the same parts as MakeId. For a table that is 12 + 6 = 18, so an id of 18
    // characters or fewer gives an empty name and one of 19 gives its last character.
    const size_t prefixLength = DELIMITER_LENGTH + strlen(KindWord(in_kind));
    return (in_id.size() > prefixLength) ? in_id.substr(prefixLength) : std::string();
}

std::vector<SMAttribute> SMElement::MakeAttributes(const std::vector<SMAttributeDefinition>& in_definitions,
                                                   const std::string& in_name)
{
    std::vector<SMAttribute> attributes;
    attributes.reserve(in_definitions.size());
    for (const SMAttributeDefinition& definition : in_definitions)
    {
        attributes.emplace_back(definition.m_name, ("dsiiName" == definition.m_name) ? in_name : std::string());
    }
    return attributes;
}

} // namespace SchemaMap
} // namespace Tolva
