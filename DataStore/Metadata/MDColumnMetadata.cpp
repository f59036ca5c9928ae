// One column of the data store's catalog: its name, where it is found in the documents.
#include "DataStore/Metadata/MDColumnMetadata.h"

#include "DataStore/Metadata/MDElementAttributes.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "SchemaMap/SMDefinition.h"

#include <cstring>

namespace Tolva {
namespace DocODBC {

using ColumnAttrs = MDElementAttributes;

namespace {

// Defines the column attributes the driver adds to a schema map and moves a column's values
// between that map and the record. CreateAttributes describes the attributes and their permitted
// values from the tables below, while LoadAttributes and WriteAttributes exchange the values under
// the same names, so a renamed attribute has to change in all the places that mention it. Loading
// goes over an object that already has its defaults, and what the element lacks keeps them.
struct ColumnAttributeRow
{
    const char* m_name;
    const char* m_type;
    const char* m_label;
    bool m_isReadOnly;
};

const ColumnAttributeRow DRIVER_COLUMN_ATTRIBUTES[] = {
    {"keyType", "int32", "Key Type", true},      {"nullable", "boolean", "Nullable", false},
    {"columnLength", "int32", "Column Size", false}, {"precision", "int32", "Precision", false},
    {"scale", "int32", "Scale", false},          {"columnType", "string", "Column Type", true},
};

struct ColumnEnumRow
{
    int m_value;
    const char* m_name;
};

// The types offered in the map. Each of them is also in READABLE_SQL_TYPES, which accepts further
// codes such as 1 and -9; a type added here needs its code there too, or IsReadableSqlType refuses
// it.
const ColumnEnumRow DRIVER_DSII_TYPES[] = {
    {12, "VARCHAR"}, {-3, "VARBINARY"}, {16, "BOOLEAN"},   {4, "INTEGER"}, {-5, "BIGINT"},
    {8, "DOUBLE"},   {3, "DECIMAL"},    {93, "TIMESTAMP"}, {-11, "GUID"},
};

const ColumnEnumRow DRIVER_SOURCE_TYPES[] = {
    {4, "ARRAY"},       {5, "BINARY"},     {8, "BOOLEAN"},
    {9, "DATE_TIME"},   {3, "DOCUMENT"},   {1, "DOUBLE"},
    {16, "INT32"},      {18, "INT64"},     {6, "OBJECT_ID"},
    {2, "STRING"},      {12, "UUID"},      {24, "JAVASCRIPT"},
    {26, "JAVASCRIPTWITHSCOPE"}, {19, "MINKEY"}, {28, "MAXKEY"},
    {22, "REGULAR_EXPRESSION"},  {25, "SYMBOL"}, {27, "TIMESTAMP"},
    {20, "UNDEFINED"},  {23, "DBPOINTER"}, {29, "DECIMAL128"},
};

// CHAR, VARCHAR, LONGVARCHAR, WCHAR, WVARCHAR, WLONGVARCHAR, BIT, BOOLEAN,
// BINARY, VARBINARY, LONGVARBINARY, NUMERIC, DECIMAL, INTEGER, BIGINT,
// DOUBLE, TIMESTAMP, GUID.
const tolva_int16 READABLE_SQL_TYPES[] = {1, 12, -1, -8, -9, -10, -7, 16, -2, -3, -4, 2, 3, 4, -5, 8, 93, -11};

const ColumnEnumRow DRIVER_KEY_TYPES[] = {{1, "ID_COLUMN"}, {2, "INDEX_COLUMN"}, {0, "DATA_COLUMN"}};

// The row count is deduced from the array, so a table can grow without a separate length. A
// missing definition is passed over.
template <size_t CountT>
void ReplaceColumnEnum(SchemaMap::SMAttributeDefinition* io_definition, const ColumnEnumRow (&in_rows)[CountT])
{
    if (nullptr == io_definition)
    {
        return;
    }
    // The existing values are removed first, so the driver's list replaces them and is not
    // appended to them.
    io_definition->m_enumValues.clear();
    for (const ColumnEnumRow& row : in_rows)
    {
        io_definition->AddToEnum(row.m_value, row.m_name);
    }
}

} // namespace

// The standard attributes go in first; two of the definitions then get the driver's own values,
// and the driver's extra attributes follow.
void MDColumnMetadata::CreateAttributes(SchemaMap::SMDefinition& io_definition)
{
    io_definition.AddStandardColumnAttributes();
    ReplaceColumnEnum(io_definition.GetDsiiTypesDefinition(), DRIVER_DSII_TYPES);
    ReplaceColumnEnum(io_definition.GetSourceTypesDefinition(), DRIVER_SOURCE_TYPES);
    for (const ColumnAttributeRow& row : DRIVER_COLUMN_ATTRIBUTES)
    {
        SchemaMap::SMAttributeDefinition definition(row.m_name, row.m_type, row.m_label);
        definition.m_isReadOnly = row.m_isReadOnly;
        // The names are plain character pointers, so the text has to be compared and not the
        // address. This attribute alone gets a list of permitted values here.
        if (0 == strcmp(row.m_name, "keyType"))
        {
            for (const ColumnEnumRow& key : DRIVER_KEY_TYPES)
            {
                definition.AddToEnum(key.m_value, key.m_name);
            }
        }
        io_definition.AddColumnAttribute(definition);
    }
}

void MDColumnMetadata::LoadAttributes(const SchemaMap::SMColumn& in_element)
{
    const ColumnAttrs::List& list = in_element.m_attributes;
    ColumnAttrs::ReadText(list, "dsiiName", m_dsiiName);
    ColumnAttrs::ReadText(list, "sourceName", m_sourceName);
    // A type that is not a number stops the load, whereas a bad precision or scale further down
    // leaves the field as it was.
    ColumnAttrs::ReadInt16(list, "dsiiType", m_dsiiType, false);
    ColumnAttrs::ReadUInt32(list, "sourceType", m_sourceType);
    // A number outside the known source types does not fail the load. It is replaced here, so a
    // later write puts out the replacement and not the number that was read.
    if (!IsKnownSourceType(m_sourceType))
    {
        m_sourceType = MD_SOURCE_NONE;
    }
    ColumnAttrs::ReadFlag(list, "Hidden", m_hidden);
    ColumnAttrs::ReadFlag(list, "primaryKey", m_primaryKey);
    ColumnAttrs::ReadFlag(list, "foreignKey", m_foreignKey);
    ColumnAttrs::ReadFlag(list, "isUserGenerated", m_isUserGenerated);
    ColumnAttrs::ReadUInt32(list, "keyType", m_keyType);
    ColumnAttrs::ReadFlag(list, "nullable", m_nullable);
    // Read as signed, so "-1" is accepted and kept as 4294967295; WriteAttributes casts it back
    // and writes "-1" again.
    ColumnAttrs::ReadInt32AsUInt32(list, "columnLength", m_columnLength);
    ColumnAttrs::ReadInt16(list, "precision", m_precision, true);
    ColumnAttrs::ReadInt16(list, "scale", m_scale, true);
    ColumnAttrs::ReadText(list, "columnType", m_columnType);
}

// Every attribute is written, defaults included. An empty text is stored as an empty value, which
// counts as absent when read: an empty column type comes back as "NONE" in a fresh record.
void MDColumnMetadata::WriteAttributes(SchemaMap::SMColumn& io_element) const
{
    ColumnAttrs::List& list = io_element.m_attributes;
    ColumnAttrs::Set(list, "dsiiName", m_dsiiName);
    ColumnAttrs::Set(list, "sourceName", m_sourceName);
    ColumnAttrs::SetNumber(list, "dsiiType", m_dsiiType);
    ColumnAttrs::SetNumber(list, "sourceType", m_sourceType);
    ColumnAttrs::SetFlag(list, "Hidden", m_hidden);
    ColumnAttrs::SetFlag(list, "primaryKey", m_primaryKey);
    ColumnAttrs::SetFlag(list, "foreignKey", m_foreignKey);
    ColumnAttrs::SetFlag(list, "isUserGenerated", m_isUserGenerated);
    ColumnAttrs::SetNumber(list, "keyType", m_keyType);
    ColumnAttrs::SetFlag(list, "nullable", m_nullable);
    ColumnAttrs::SetNumber(list, "columnLength", static_cast<tolva_int32>(m_columnLength));
    ColumnAttrs::SetNumber(list, "precision", m_precision);
    ColumnAttrs::SetNumber(list, "scale", m_scale);
    ColumnAttrs::Set(list, "columnType", m_columnType);
}

// Tests membership in the list, so a code that is not in it, such as 6, is refused.
bool MDColumnMetadata::IsReadableSqlType(tolva_int16 in_dsiiType)
{
    for (const tolva_int16 type : READABLE_SQL_TYPES)
    {
        if (type == in_dsiiType)
        {
            return true;
        }
    }
    return false;
}

} // namespace DocODBC
} // namespace Tolva
