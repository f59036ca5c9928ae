// From the BSON types seen at one field path to one relational column: the source type, its precision.
#include "DataStore/Sampling/MDTypeMerge.h"

#include "DataStore/Core/MDSettings.h"
#include "DataStore/Sampling/MDSampleType.h"
#include "DataStore/Sampling/MDSchemaNode.h"

namespace Tolva {
namespace DocODBC {

namespace {

// Turns the set of type bits gathered at a field path into the description of one column.
// CalculateSourceType picks a single source type from the bits, looking up a lone bit in a table
// and ranking mixtures by a chain of tests. CalculateColumnProperties then sizes that type from
// fixed numbers, the settings or the node's decimal digits, and CreateScalarColumn joins the
// result with the SQL type from GetSqlType. The functions share no changing state, so the caller
// carries the source type from one step to the next.
struct SingleTypeRow
{
    tolva_uint32 m_bit;
    MDSourceType m_sourceType;
};

const SingleTypeRow SINGLE_TYPE_ROWS[] = {
    {MDSampleType::DOUBLE, MD_SOURCE_DOUBLE},
    {MDSampleType::STRING, MD_SOURCE_STRING},
    {MDSampleType::DOCUMENT, MD_SOURCE_DOCUMENT},
    {MDSampleType::ARRAY, MD_SOURCE_ARRAY},
    {MDSampleType::BINARY, MD_SOURCE_BINARY},
    {MDSampleType::UUID, MD_SOURCE_UUID},
    {MDSampleType::UNDEFINED, MD_SOURCE_UNDEFINED},
    {MDSampleType::OBJECT_ID, MD_SOURCE_OBJECT_ID},
    {MDSampleType::BOOLEAN, MD_SOURCE_BOOLEAN},
    {MDSampleType::DATE_TIME, MD_SOURCE_DATE_TIME},
    {MDSampleType::REGULAR_EXPRESSION, MD_SOURCE_REGULAR_EXPRESSION},
    {MDSampleType::DBPOINTER, MD_SOURCE_DBPOINTER},
    {MDSampleType::JAVASCRIPT, MD_SOURCE_JAVASCRIPT},
    {MDSampleType::SYMBOL, MD_SOURCE_SYMBOL},
    {MDSampleType::JAVASCRIPTWITHSCOPE, MD_SOURCE_JAVASCRIPTWITHSCOPE},
    {MDSampleType::INT32, MD_SOURCE_INT32},
    {MDSampleType::TIMESTAMP, MD_SOURCE_TIMESTAMP},
    {MDSampleType::INT64, MD_SOURCE_INT64},
    {MDSampleType::MAXKEY, MD_SOURCE_MAXKEY},
    {MDSampleType::MINKEY, MD_SOURCE_MINKEY},
    {MDSampleType::DECIMAL128, MD_SOURCE_DECIMAL128},
};

// Booleans count as numbers here, so a boolean mixed with int32 becomes INT32 and not STRING.
const tolva_uint32 MERGE_NUMERIC_BITS = MDSampleType::DOUBLE | MDSampleType::BOOLEAN | MDSampleType::INT32 |
                                        MDSampleType::INT64 | MDSampleType::DECIMAL128;

} // namespace

MDSourceType MDTypeMerge::CalculateSourceType(tolva_uint32 in_types)
{
    // Null says nothing about the type and is taken out first: null with int32 is then the single
    // type INT32.
    const tolva_uint32 seen = in_types & ~static_cast<tolva_uint32>(MDSampleType::NULL_VALUE);
    if (0 == seen)
    {
        return MD_SOURCE_STRING;
    }
    // Clearing the lowest set bit leaves zero only when one bit was set: 4 & 3 is 0, but 6 & 5 is
    // 4.
    if (0 == (seen & (seen - 1)))
    {
        for (const SingleTypeRow& row : SINGLE_TYPE_ROWS)
        {
            if (row.m_bit == seen)
            {
                return row.m_sourceType;
            }
        }
        return MD_SOURCE_STRING;
    }
    // This test must precede the scalar ones, or a document mixed with a string would become
    // STRING.
    if (0 != (seen & (MDSampleType::DOCUMENT | MDSampleType::ARRAY)))
    {
        return MD_SOURCE_ARRAY;
    }
    if (0 != (seen & ~MERGE_NUMERIC_BITS))
    {
        const tolva_uint32 binaries = MDSampleType::BINARY | MDSampleType::UUID;
        // Binary with UUID stays BINARY, while one other type among them, or a date mixed with a
        // number, makes it STRING.
        return (0 == (seen & ~binaries)) ? MD_SOURCE_BINARY : MD_SOURCE_STRING;
    }
    // A decimal128 seen alone was answered by the table, so here it is mixed with another number.
    if (0 != (seen & MDSampleType::DECIMAL128))
    {
        return MD_SOURCE_STRING;
    }
    // From here the widest type present wins, so the order of the tests is the ranking: double,
    // int64, int32.
    if (0 != (seen & MDSampleType::DOUBLE))
    {
        return MD_SOURCE_DOUBLE;
    }
    if (0 != (seen & MDSampleType::INT64))
    {
        return MD_SOURCE_INT64;
    }
    if (0 != (seen & MDSampleType::INT32))
    {
        return MD_SOURCE_INT32;
    }
    return MD_SOURCE_BOOLEAN;
}

ColumnProperties MDTypeMerge::CalculateColumnProperties(MDSourceType in_sourceType, const MDSchemaNode& in_node,
                                                        const MDSettings& in_settings)
{
    // The braced values below are precision, scale and length in that order; types that set only a
    // length keep precision and scale at zero.
    ColumnProperties properties;
    switch (in_sourceType)
    {
    case MD_SOURCE_DOUBLE: properties = {53, 0, 15}; break;
    case MD_SOURCE_DOCUMENT:
    case MD_SOURCE_ARRAY:
        properties.m_length = static_cast<tolva_uint32>(in_settings.m_defaultContainerColumnLength);
        break;
    case MD_SOURCE_BINARY: properties.m_length = in_settings.m_defaultBinaryColumnLength; break;
    case MD_SOURCE_BOOLEAN: properties = {1, 0, 1}; break;
    case MD_SOURCE_DATE_TIME:
    {
        const tolva_int16 precision = static_cast<tolva_int16>(in_settings.m_defaultTimestampPrecision);
        properties.m_precision = precision;
        properties.m_scale = precision;
        // Precision 3 gives length 23. Precision 0 gives 19 and not 20, because without fraction
        // digits there is no decimal point to count.
        properties.m_length = (0 != precision) ? static_cast<tolva_uint32>(precision) + 20 : 19;
        break;
    }
    case MD_SOURCE_UUID: properties = {16, 0, 36}; break;
    case MD_SOURCE_INT32: properties = {10, 0, 10}; break;
    case MD_SOURCE_INT64: properties = {19, 0, 19}; break;
    case MD_SOURCE_DECIMAL128:
        // Decimal is the one type sized from the sampled values, so the node must have all its
        // documents merged before this call.
        properties.m_precision = in_node.GetPrecision();
        properties.m_scale = in_node.GetScale();
        properties.m_length = static_cast<tolva_uint32>(in_node.GetPrecision());
        break;
    default: properties.m_length = in_settings.m_defaultStringColumnLength; break;
    }
    return properties;
}

tolva_int16 MDTypeMerge::GetSqlType(tolva_uint32 in_sourceType)
{
    switch (in_sourceType)
    {
    case MD_SOURCE_DOUBLE: return 8;
    case MD_SOURCE_BINARY: return -3;
    case MD_SOURCE_BOOLEAN: return 16;
    case MD_SOURCE_DATE_TIME: return 93;
    case MD_SOURCE_UUID: return -11;
    case MD_SOURCE_INT32: return 4;
    case MD_SOURCE_INT64: return -5;
    case MD_SOURCE_DECIMAL128: return 3;
    default: return 12;
    }
}

// The SQL type is derived here from the source type, but the properties are taken as given, so
// they must have been calculated for the same source type.
MDColumnMetadata MDTypeMerge::CreateScalarColumn(const std::string& in_name, const std::string& in_sourceName,
                                                 MDSourceType in_sourceType, const ColumnProperties& in_properties)
{
    MDColumnMetadata column;
    column.m_dsiiName = in_name;
    column.m_sourceName = in_sourceName;
    column.m_sourceType = in_sourceType;
    column.m_dsiiType = GetSqlType(in_sourceType);
    column.m_precision = in_properties.m_precision;
    column.m_scale = in_properties.m_scale;
    column.m_columnLength = in_properties.m_length;
    column.m_hidden = (MD_SOURCE_DOCUMENT == in_sourceType) || (MD_SOURCE_ARRAY == in_sourceType);
    column.m_nullable = true;
    column.m_keyType = KeyType::KEY_NONE;
    return column;
}

} // namespace DocODBC
} // namespace Tolva
