// How the engine reads one column from the documents, as far as a filter must know it.
#include "DataStore/DataEngine/Passdown/MDColumnModel.h"

#include "DataStore/Sampling/MDSourceType.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sql.h>
#include <sqlext.h>

namespace Tolva {
namespace DocODBC {

namespace {

// Sorts a column into a family by its SQL type and, for text, its source type, then attaches the
// BSON types that family can be read from. MDColumnModel::Of drives this: FamilyOf picks the
// family and the matching row of the table supplies the two type sets. A family without a row,
// such as NONE, gets nothing from the table. BSON null is listed in no row.
struct FamilyTypes
{
    MDColumnModel::Family m_family;
    // No type stands in both sets of a row. Integers count as own for DOUBLE and DECIMAL, while a
    // double is only converted for DECIMAL.
    std::set<int> m_own;
    // What the value converter turns into a cell of the family besides.
    std::set<int> m_converted;
};

// The value converter's matrix, family by family.
const FamilyTypes FAMILY_TYPES[] = {
    {MDColumnModel::TEXT,
     {MD_BSON_STRING, MD_BSON_SYMBOL},
     {MD_BSON_DOUBLE, MD_BSON_DOCUMENT, MD_BSON_ARRAY, MD_BSON_BINARY, MD_BSON_UNDEFINED, MD_BSON_OBJECT_ID,
      MD_BSON_BOOLEAN, MD_BSON_DATE, MD_BSON_REGEX, MD_BSON_JAVASCRIPT, MD_BSON_JAVASCRIPT_SCOPE, MD_BSON_INT32,
      MD_BSON_TIMESTAMP, MD_BSON_INT64, MD_BSON_DECIMAL128, MD_BSON_MINKEY, MD_BSON_MAXKEY}},
    {MDColumnModel::OBJECT_ID_TEXT,
     {MD_BSON_OBJECT_ID},
     {MD_BSON_STRING, MD_BSON_SYMBOL, MD_BSON_DOUBLE, MD_BSON_DOCUMENT, MD_BSON_ARRAY, MD_BSON_BINARY,
      MD_BSON_UNDEFINED, MD_BSON_BOOLEAN, MD_BSON_DATE, MD_BSON_REGEX, MD_BSON_JAVASCRIPT, MD_BSON_JAVASCRIPT_SCOPE,
      MD_BSON_INT32, MD_BSON_TIMESTAMP, MD_BSON_INT64, MD_BSON_DECIMAL128, MD_BSON_MINKEY, MD_BSON_MAXKEY}},
    {MDColumnModel::INTEGER, {MD_BSON_INT32, MD_BSON_INT64}, {MD_BSON_DOUBLE, MD_BSON_BOOLEAN, MD_BSON_STRING}},
    {MDColumnModel::BIGINT,
     {MD_BSON_INT32, MD_BSON_INT64},
     {MD_BSON_DOUBLE, MD_BSON_BOOLEAN, MD_BSON_STRING, MD_BSON_ARRAY}},
    {MDColumnModel::UNSIGNED_BIGINT, {MD_BSON_INT32, MD_BSON_INT64}, {MD_BSON_BOOLEAN}},
    {MDColumnModel::DOUBLE, {MD_BSON_DOUBLE, MD_BSON_INT32, MD_BSON_INT64}, {MD_BSON_BOOLEAN, MD_BSON_STRING}},
    {MDColumnModel::DECIMAL, {MD_BSON_DECIMAL128, MD_BSON_INT32, MD_BSON_INT64}, {MD_BSON_DOUBLE, MD_BSON_BOOLEAN}},
    {MDColumnModel::BIT, {MD_BSON_BOOLEAN}, {MD_BSON_INT32, MD_BSON_INT64, MD_BSON_STRING}},
    {MDColumnModel::TIMESTAMP, {MD_BSON_DATE}, {MD_BSON_TIMESTAMP, MD_BSON_STRING}},
};

// The source type matters only for character columns, which are therefore settled before the
// switch on the SQL type.
MDColumnModel::Family FamilyOf(const Support::SqlTypeMetadata& in_type, tolva_uint32 in_sourceType)
{
    if (in_type.IsAnyCharacterType())
    {
        // This choice swaps the roles of two types: with an ObjectId source a stored string is a
        // converted value, and otherwise a stored ObjectId is.
        return (MD_SOURCE_OBJECT_ID == in_sourceType) ? MDColumnModel::OBJECT_ID_TEXT : MDColumnModel::TEXT;
    }
    switch (in_type.GetSqlType())
    {
    case SQL_INTEGER:
        // An unsigned INTEGER has no family, so it ends up without types from the table, unlike an
        // unsigned BIGINT.
        return in_type.IsUnsigned() ? MDColumnModel::NONE : MDColumnModel::INTEGER;
    case SQL_BIGINT:
        // The signs differ in what is converted: signed also takes doubles, strings and arrays,
        // unsigned only booleans.
        return in_type.IsUnsigned() ? MDColumnModel::UNSIGNED_BIGINT : MDColumnModel::BIGINT;
    case SQL_DOUBLE:
    case SQL_FLOAT:
        return MDColumnModel::DOUBLE;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return MDColumnModel::DECIMAL;
    case SQL_BIT:
        return MDColumnModel::BIT;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return MDColumnModel::TIMESTAMP;
    default:
        // The value converter reads no other numeric type from documents.
        return MDColumnModel::NONE;
    }
}

} // namespace

// BIT is left out although integers convert to it.
bool MDColumnModel::IsNumber() const
{
    return (INTEGER == m_family) || (BIGINT == m_family) || (UNSIGNED_BIGINT == m_family) || (DOUBLE == m_family) ||
           (DECIMAL == m_family);
}

MDColumnModel MDColumnModel::Of(const Support::SqlTypeMetadata& in_type, tolva_uint32 in_sourceType,
                                tolva_uint32 in_columnSize)
{
    MDColumnModel model;
    model.m_family = FamilyOf(in_type, in_sourceType);
    // A size of 255 is kept for a text column but becomes 0 for a DOUBLE one.
    model.m_columnSize = model.IsText() ? in_columnSize : 0;
    for (const FamilyTypes& entry : FAMILY_TYPES)
    {
        // Each family has at most one row, so the loop needs no early exit; a second row would
        // replace the first one's sets.
        if (entry.m_family == model.m_family)
        {
            model.m_ownTypes = entry.m_own;
            model.m_convertedTypes = entry.m_converted;
        }
    }
    return model;
}

} // namespace DocODBC
} // namespace Tolva
