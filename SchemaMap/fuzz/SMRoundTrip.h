// The round-trip check of the schema-map JSON tools, shared by their tests
// and their fuzz target: what reads writes as a text that reads back to an
// equal map. Maps are compared by a plain-text description that names every
// field, so a difference shows as a readable diff.
#pragma once

#include "SchemaMap/SMSchemaMap.h"

#include <string>

namespace Tolva {
namespace SchemaMap {

class SMRoundTrip
{
public:
    enum Outcome
    {
        NOT_READ,      // the text is refused with an error of its own
        SAME_MAP,      // written and read back equal
        NOT_REREAD,    // the written text is refused: a fault
        DIFFERENT_MAP, // the written text reads as another map: a fault
        NOT_STABLE,    // writing the map read back gives another text: a fault
        INTERNAL_FAULT // the text is refused with an internal fault's error: a fault
    };

    // Every field of the map, one line each; elements whose definition is the
    // map's own say so instead of repeating it.
    static std::string Describe(const SMSchemaMap& in_map);
    static std::string Describe(const SMDefinition& in_definition);
    static std::string Describe(const SMTable& in_table, const SMDefinition& in_expectedDefinition);
    static std::string Describe(const SMColumn& in_column, const SMDefinition& in_expectedDefinition);

    // The map less the lists that its definition's flags leave out of use,
    // which the writer does not write.
    static SMSchemaMap WritablePart(const SMSchemaMap& in_map);

    // Reads in_json; what reads is written, read again and compared.
    // out_detail names what differed, for the fault outcomes.
    static Outcome CheckText(const std::string& in_json, std::string& out_detail);
};

} // namespace SchemaMap
} // namespace Tolva
