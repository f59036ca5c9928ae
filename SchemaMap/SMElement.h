// What the four kinds of schema-map element share: the id made of the
// delimiter, the kind word and the name, and the attributes an element
// starts with.
#pragma once

#include "SchemaMap/SMAttribute.h"
#include "SchemaMap/SMAttributeDefinition.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

// Begins every element id and is written into the JSON text. Constant
// initialised, so that an element built by a static initialiser of another
// file still sees it.
constexpr char DELIMITER[] = "~~~SchemaMap";
constexpr size_t DELIMITER_LENGTH = sizeof(DELIMITER) - 1;

class SMElement
{
public:
    enum Kind
    {
        CATALOG,
        SCHEMA,
        TABLE,
        COLUMN
    };

    // "Catalog-", "Schema-", "Table-" or "Column-".
    static const char* KindWord(Kind in_kind);

    // DELIMITER, the kind word, then the name.
    static std::string MakeId(Kind in_kind, const std::string& in_name);

    // The id less as many leading characters as DELIMITER and the kind word
    // have, whatever they are; empty when the id is no longer than that.
    static std::string NameFromId(Kind in_kind, const std::string& in_id);

    // One empty attribute per definition, in order; only an entry named
    // exactly "dsiiName" (case and all) gets the name.
    static std::vector<SMAttribute> MakeAttributes(const std::vector<SMAttributeDefinition>& in_definitions,
                                                   const std::string& in_name);
};

} // namespace SchemaMap
} // namespace Tolva
