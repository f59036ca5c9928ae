// One column of the data store's catalog: its name, where it is found in
// the documents, its source and SQL types and its key role.
#pragma once

#include "DataStore/Metadata/MDMetadataEnums.h"
#include "SchemaMap/SMColumn.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace SchemaMap {
class SMDefinition;
} // namespace SchemaMap

namespace DocODBC {

class MDColumnMetadata
{
public:
    MDColumnMetadata() = default;

    // The driver's column attribute definitions, after what the definition has.
    static void CreateAttributes(SchemaMap::SMDefinition& io_definition);
    void LoadAttributes(const SchemaMap::SMColumn& in_element);
    void WriteAttributes(SchemaMap::SMColumn& io_element) const;

    // Whether documents can be read as the SQL type code a column is given:
    // the character, binary, bit, exact, integer, double, timestamp and
    // GUID types the row readers convert values to.
    static bool IsReadableSqlType(tolva_int16 in_dsiiType);

    std::string m_dsiiName;
    // The path in the document: field names joined by ".", ".*" into arrays.
    std::string m_sourceName;
    tolva_uint32 m_columnLength = 255;
    std::string m_columnType = "NONE";
    tolva_int16 m_dsiiType = 12;
    tolva_int16 m_precision = 0;
    tolva_int16 m_scale = 0;
    tolva_uint32 m_sourceType = 0;
    tolva_uint32 m_keyType = KeyType::KEY_NONE;
    bool m_isUserGenerated = false;
    bool m_primaryKey = false;
    bool m_foreignKey = false;
    bool m_hidden = false;
    bool m_nullable = true;
};

} // namespace DocODBC
} // namespace Tolva
