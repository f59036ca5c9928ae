// Representative schema maps for the tests: one shaped like the data store's
// (catalogs of tables, nested-document columns, a virtual table of an array,
// every attribute type, texts that need escaping) and one of each other shape.
#pragma once

#include "SchemaMap/SMSchemaMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SMTestMaps {

using namespace Tolva::SchemaMap;

// Builds complete SMSchemaMap objects in memory for the tests to work on. Each builder settles the
// definition first and then creates catalogs, schemas, tables and columns from it, because a node
// gets its attributes from the definition at construction. SetAttribute can therefore overwrite a
// value but not add an attribute. Nodes are filled from the inside out: columns go into a table,
// the table into its parent, and the parent into the map.
inline SMAttributeDefinition MakeAttributeDefinition(const char* in_name, const char* in_type, const char* in_label,
                                                     bool in_isReadOnly, bool in_isHidden)
{
    SMAttributeDefinition definition(in_name, in_type, in_label);
    definition.m_isReadOnly = in_isReadOnly;
    definition.m_isHidden = in_isHidden;
    return definition;
}

// Catalogs of tables with the standard attributes and a few more of each type.
inline SMDefinition StoreLikeDefinition()
{
    SMDefinition definition;
    // With m_hasSchemas left alone, tables hang directly under a catalog, which is how
    // StoreLikeMap adds them.
    definition.m_hasCatalogs = true;
    definition.AddStandardTableAttributes();
    definition.AddTableAttribute(MakeAttributeDefinition("sourceField", "string", "Source Field", true, false));
    definition.AddTableAttribute(MakeAttributeDefinition("isBasaltTable", "boolean", "Basalt Table", false, true));
    definition.AddStandardColumnAttributes();
    SMAttributeDefinition* const sqlTypes = definition.GetDsiiTypesDefinition();
    // Clearing first leaves exactly the three SQL types added below. The source types further down
    // are added without a clear, so values already there remain.
    sqlTypes->m_enumValues.clear();
    sqlTypes->AddToEnum(12, "VARCHAR");
    sqlTypes->AddToEnum(-5, "BIGINT");
    sqlTypes->AddToEnum(8, "DOUBLE");
    definition.GetSourceTypesDefinition()->AddToEnum(2, "STRING");
    definition.GetSourceTypesDefinition()->AddToEnum(4, "ARRAY");
    SMAttributeDefinition keyType = MakeAttributeDefinition("keyType", "int32", "Key Type", true, false);
    // The values are added as 1 then 0, not in numeric order. StoreLikeMap later gives "_id" the
    // value 1, ID_COLUMN.
    keyType.AddToEnum(1, "ID_COLUMN");
    keyType.AddToEnum(0, "DATA_COLUMN");
    keyType.m_toolTip = "Whether the column is a key, and which";
    definition.AddColumnAttribute(keyType);
    definition.AddColumnAttribute(MakeAttributeDefinition("nullable", "boolean", "Nullable", false, false));
    definition.AddColumnAttribute(MakeAttributeDefinition("columnLength", "int32", "Column Size", false, false));
    return definition;
}

// Overwrites the first attribute with the given name. A name the definition did not supply records
// a non-fatal test failure, so the map is still built but the test fails instead of quietly using
// incomplete data.
inline void SetAttribute(std::vector<SMAttribute>& io_attributes, const char* in_name, const std::string& in_value)
{
    for (SMAttribute& attribute : io_attributes)
    {
        if (attribute == in_name)
        {
            attribute.m_value = in_value;
            return;
        }
    }
    ADD_FAILURE() << "no attribute " << in_name;
}

// The two type arguments are numeric codes written as text, such as "12" for VARCHAR in
// StoreLikeDefinition. in_source is a std::string so that it can carry an embedded NUL, as the
// three-byte "a\0b" in StoreLikeMap does.
inline SMColumn MakeStoreColumn(const SMDefinition& in_definition, const std::string& in_name,
                                const std::string& in_source, const char* in_sqlType, const char* in_sourceType)
{
    SMColumn column(in_name, in_definition);
    SetAttribute(column.m_attributes, "sourceName", in_source);
    SetAttribute(column.m_attributes, "dsiiType", in_sqlType);
    SetAttribute(column.m_attributes, "sourceType", in_sourceType);
    SetAttribute(column.m_attributes, "Hidden", "false");
    // One lookup decides for both attributes, so a definition that has "nullable" must have
    // "columnLength" too, or SetAttribute records a failure.
    if (SMDefinition::KeyExists(in_definition.GetColumnDefinition(), "nullable"))
    {
        SetAttribute(column.m_attributes, "nullable", "true");
        SetAttribute(column.m_attributes, "columnLength", "255");
    }
    return column;
}

inline SMSchemaMap StoreLikeMap()
{
    const SMDefinition definition = StoreLikeDefinition();
    SMSchemaMap map("1.1.0", "MongoDB", definition, "3.0.0");
    SMCatalog catalog("sales", definition);

    SMTable orders("orders", definition);
    SetAttribute(orders.m_attributes, "sourceName", "orders");
    SetAttribute(orders.m_attributes, "Hidden", "false");
    SMColumn id = MakeStoreColumn(definition, "_id", "_id", "12", "6");
    SetAttribute(id.m_attributes, "primaryKey", "true");
    SetAttribute(id.m_attributes, "keyType", "1");
    orders.AddColumn(id);
    // The dotted source name addresses a field inside a nested document, while the column name is
    // flat.
    orders.AddColumn(MakeStoreColumn(definition, "customer_name", "customer.name", "12", "2"));
    orders.AddColumn(MakeStoreColumn(definition, "total", "total", "8", "1"));
    // Texts the writer must escape, and bytes it must pass through.
    orders.AddColumn(MakeStoreColumn(definition, "note \"q\" \\ \t\x01", std::string("a\0b", 3), "12", "2"));
    // The accented letter and the euro sign are spelled as their two- and three-byte UTF-8
    // sequences, so the text does not depend on the encoding of the source file. The "n" after
    // \xa9 is no hex digit and so ends the escape.
    orders.AddColumn(MakeStoreColumn(definition, "pr\xc3\xa9nom \xe2\x82\xac", "pr\xc3\xa9nom", "12", "2"));
    catalog.AddTable(std::move(orders));

    SMTable tags("orders_tags", definition);
    // The virtual table shares the source name of its parent; "parent" and "sourceField" tell the
    // two apart. "Hidden" is not set here, so it keeps the value from construction.
    SetAttribute(tags.m_attributes, "sourceName", "orders");
    SetAttribute(tags.m_attributes, "parent", "orders");
    SetAttribute(tags.m_attributes, "sourceField", "tags");
    tags.AddColumn(MakeStoreColumn(definition, "_id", "_id", "12", "6"));
    // The index column and the value column below have the same source, "tags.*", and differ in
    // their types: -5 is BIGINT, 12 is VARCHAR.
    tags.AddColumn(MakeStoreColumn(definition, "orders_tags_dim1_idx", "tags.*", "-5", "18"));
    tags.AddColumn(MakeStoreColumn(definition, "orders_tags", "tags.*", "12", "2"));
    catalog.AddTable(std::move(tags));

    // A table without columns still writes its "Columns".
    SMTable empty("empty", definition);
    SetAttribute(empty.m_attributes, "Hidden", "true");
    catalog.AddTable(std::move(empty));

    map.AddCatalog(std::move(catalog));
    // A catalog without tables, next to the filled one.
    map.AddCatalog(SMCatalog("inventory", definition));
    // The list is not in numeric order, and 3 and 4 are not among the SQL types
    // StoreLikeDefinition names. The next mapping covers a list of one.
    map.AddSourceTypeMapping(1, {8, 3, 4, -5, 12});
    map.AddSourceTypeMapping(2, {12});
    map.AddSourceTypeMapping(16, {4, -5});
    return map;
}

// Catalogs of schemas of tables, with attributes of their own at every level.
inline SMSchemaMap CatalogsOfSchemasMap()
{
    SMDefinition definition;
    definition.m_hasCatalogs = true;
    definition.m_hasSchemas = true;
    definition.AddCatalogAttribute(MakeAttributeDefinition("owner", "string", "Owner", false, false));
    // This attribute has an empty label and is hidden, unlike "owner" above.
    definition.AddSchemaAttribute(MakeAttributeDefinition("archived", "boolean", "", false, true));
    definition.AddStandardTableAttributes();
    definition.AddStandardColumnAttributes();
    SMSchemaMap map("2.0", "Other", definition, "3.0.0");
    SMCatalog catalog("north", definition);
    SetAttribute(catalog.m_attributes, "owner", "ops");
    SMSchema schema("dbo", definition);
    SetAttribute(schema.m_attributes, "archived", "false");
    SMTable table("t", definition);
    table.AddColumn(MakeStoreColumn(definition, "c", "c", "4", "16"));
    schema.AddTable(table);
    catalog.AddSchema(schema);
    // A schema without tables, whose "archived" is left as constructed.
    catalog.AddSchema(SMSchema("empty", definition));
    map.AddCatalog(catalog);
    return map;
}

// Schemas at the top level.
inline SMSchemaMap SchemasMap()
{
    SMDefinition definition;
    definition.m_hasSchemas = true;
    // No standard table attributes are added here, so the table below has just what the definition
    // supplies by itself.
    definition.AddStandardColumnAttributes();
    SMSchemaMap map("", "", definition, "3.0.0");
    SMSchema schema("s", definition);
    SMTable table("t", definition);
    table.AddColumn(MakeStoreColumn(definition, "c", "c", "12", "2"));
    schema.AddTable(table);
    map.AddSchema(schema);
    return map;
}

// Tables at the top level, with the base definition only.
inline SMSchemaMap TablesMap()
{
    SMSchemaMap map;
    SMTable table("t", map.m_definition);
    // The column is built directly because MakeStoreColumn needs attributes such as "sourceName"
    // and "dsiiType" to be present.
    table.AddColumn(SMColumn("c", map.m_definition));
    map.AddTable(table);
    map.AddTable(SMTable("u", map.m_definition));
    return map;
}

} // namespace SMTestMaps
