// From the BSON types seen at one field path to one relational column: the
// source type, its precision, scale and length, and its SQL type.
#pragma once

#include "DataStore/Metadata/MDColumnMetadata.h"
#include "DataStore/Sampling/MDSourceType.h"

#include <string>

namespace Tolva {
namespace DocODBC {

class MDSchemaNode;
struct MDSettings;

struct ColumnProperties
{
    tolva_int16 m_precision = 0;
    tolva_int16 m_scale = 0;
    tolva_uint32 m_length = 0;
};

class MDTypeMerge
{
public:
    // Nothing or only null seen: STRING. Mixed numbers take the widest;
    // decimal128 mixed with anything, and mixed non-numbers, become STRING
    // (BINARY when all are binary); anything mixed with a document or an
    // array becomes ARRAY.
    static MDSourceType CalculateSourceType(tolva_uint32 in_types);

    static ColumnProperties CalculateColumnProperties(MDSourceType in_sourceType, const MDSchemaNode& in_node,
                                                      const MDSettings& in_settings);

    // The SQL type a new column of the source type gets; VARCHAR for
    // documents, arrays and anything unknown.
    static tolva_int16 GetSqlType(tolva_uint32 in_sourceType);

    // A nullable data column; Hidden exactly for documents and arrays.
    static MDColumnMetadata CreateScalarColumn(const std::string& in_name, const std::string& in_sourceName,
                                               MDSourceType in_sourceType, const ColumnProperties& in_properties);
};

} // namespace DocODBC
} // namespace Tolva
