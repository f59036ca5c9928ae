// Writing schema-map texts. The document refers to the model's strings
// instead of copying them, so the model must stay unchanged until the text
// is produced.
#include "SchemaMap/JSONTools.h"

#include "SchemaMap/SMElement.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Tolva {
namespace SchemaMap {

namespace {

typedef rapidjson::Value JsonValue;
typedef rapidjson::Document::AllocatorType JsonAllocator;

JsonValue::StringRefType RefTo(const std::string& in_text)
{
    return rapidjson::StringRef(in_text.data(), in_text.size());
}

std::string Serialise(const JsonValue& in_root)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    in_root.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

JsonValue WriteSMAttributeDefinitions(const SMDefinition::AttributeList& in_list, JsonAllocator& io_allocator)
{
    JsonValue block(rapidjson::kObjectType);
    for (const SMAttributeDefinition& definition : in_list)
    {
        JsonValue entry(rapidjson::kObjectType);
        entry.AddMember("Type", RefTo(definition.m_type), io_allocator);
        entry.AddMember("Required", definition.m_isRequired, io_allocator);
        entry.AddMember("Read-Only", definition.m_isReadOnly, io_allocator);
        entry.AddMember("Distinct", definition.m_isDistinct, io_allocator);
        entry.AddMember("Hidden", definition.m_isHidden, io_allocator);
        if (!definition.m_enumValues.empty())
        {
            JsonValue values(rapidjson::kArrayType);
            values.Reserve(static_cast<rapidjson::SizeType>(definition.m_enumValues.size()), io_allocator);
            for (const SMAttributeDefinition::EnumValue& value : definition.m_enumValues)
            {
                JsonValue pair(rapidjson::kObjectType);
                pair.AddMember(RefTo(value.first), RefTo(value.second), io_allocator);
                values.PushBack(pair, io_allocator);
            }
            entry.AddMember("EnumValues", values, io_allocator);
        }
        entry.AddMember("Label", RefTo(definition.m_label), io_allocator);
        entry.AddMember("ToolTip", RefTo(definition.m_toolTip), io_allocator);
        block.AddMember(RefTo(definition.m_name), entry, io_allocator);
    }
    return block;
}

JsonValue WriteDefinition(const SMDefinition& in_definition, JsonAllocator& io_allocator)
{
    JsonValue block(rapidjson::kObjectType);
    if (in_definition.m_hasCatalogs)
    {
        block.AddMember("CatalogDefinition",
                        WriteSMAttributeDefinitions(in_definition.m_catalogDefinition, io_allocator), io_allocator);
    }
    if (in_definition.m_hasSchemas)
    {
        block.AddMember("SchemaDefinition",
                        WriteSMAttributeDefinitions(in_definition.m_schemaDefinition, io_allocator), io_allocator);
    }
    block.AddMember("TableDefinition", WriteSMAttributeDefinitions(in_definition.m_tableDefinition, io_allocator),
                    io_allocator);
    block.AddMember("ColumnDefinition", WriteSMAttributeDefinitions(in_definition.m_columnDefinition, io_allocator),
                    io_allocator);
    return block;
}

// The inner object of an element: its attributes; the caller adds the children.
JsonValue WriteAttributes(const std::vector<SMAttribute>& in_attributes, JsonAllocator& io_allocator)
{
    JsonValue body(rapidjson::kObjectType);
    for (const SMAttribute& attribute : in_attributes)
    {
        body.AddMember(RefTo(attribute.m_name), RefTo(attribute.m_value), io_allocator);
    }
    return body;
}

JsonValue WrapElement(const std::string& in_id, JsonValue& io_body, JsonAllocator& io_allocator)
{
    JsonValue element(rapidjson::kObjectType);
    element.AddMember(RefTo(in_id), io_body, io_allocator);
    return element;
}

JsonValue WriteColumnsToArray(const std::vector<SMColumn>& in_columns, JsonAllocator& io_allocator)
{
    JsonValue columns(rapidjson::kArrayType);
    columns.Reserve(static_cast<rapidjson::SizeType>(in_columns.size()), io_allocator);
    for (const SMColumn& column : in_columns)
    {
        JsonValue body = WriteAttributes(column.m_attributes, io_allocator);
        columns.PushBack(WrapElement(column.m_id, body, io_allocator), io_allocator);
    }
    return columns;
}

JsonValue WriteTables(const std::vector<SMTable>& in_tables, JsonAllocator& io_allocator)
{
    JsonValue tables(rapidjson::kArrayType);
    tables.Reserve(static_cast<rapidjson::SizeType>(in_tables.size()), io_allocator);
    for (const SMTable& table : in_tables)
    {
        JsonValue body = WriteAttributes(table.m_attributes, io_allocator);
        body.AddMember("Columns", WriteColumnsToArray(table.m_columns, io_allocator), io_allocator);
        tables.PushBack(WrapElement(table.m_id, body, io_allocator), io_allocator);
    }
    return tables;
}

JsonValue WriteSchemas(const std::vector<SMSchema>& in_schemas, JsonAllocator& io_allocator)
{
    JsonValue schemas(rapidjson::kArrayType);
    schemas.Reserve(static_cast<rapidjson::SizeType>(in_schemas.size()), io_allocator);
    for (const SMSchema& schema : in_schemas)
    {
        JsonValue body = WriteAttributes(schema.m_attributes, io_allocator);
        body.AddMember("Tables", WriteTables(schema.m_tables, io_allocator), io_allocator);
        schemas.PushBack(WrapElement(schema.m_id, body, io_allocator), io_allocator);
    }
    return schemas;
}

JsonValue WriteCatalogs(const std::vector<SMCatalog>& in_catalogs, bool in_hasSchemas, JsonAllocator& io_allocator)
{
    JsonValue catalogs(rapidjson::kArrayType);
    catalogs.Reserve(static_cast<rapidjson::SizeType>(in_catalogs.size()), io_allocator);
    for (const SMCatalog& catalog : in_catalogs)
    {
        JsonValue body = WriteAttributes(catalog.m_attributes, io_allocator);
        if (in_hasSchemas)
        {
            body.AddMember("Schemas", WriteSchemas(catalog.m_schemas, io_allocator), io_allocator);
        }
        else
        {
            body.AddMember("Tables", WriteTables(catalog.m_tables, io_allocator), io_allocator);
        }
        catalogs.PushBack(WrapElement(catalog.m_id, body, io_allocator), io_allocator);
    }
    return catalogs;
}

// Keys in the map's order; a key without SQL types is left out.
JsonValue WriteSourceTypeMapping(const SMSchemaMap::SourceTypeMapping& in_mapping, JsonAllocator& io_allocator)
{
    JsonValue mapping(rapidjson::kObjectType);
    for (const auto& entry : in_mapping)
    {
        if (entry.second.empty())
        {
            continue;
        }
        JsonValue sqlTypes(rapidjson::kArrayType);
        sqlTypes.Reserve(static_cast<rapidjson::SizeType>(entry.second.size()), io_allocator);
        for (const std::string& sqlType : entry.second)
        {
            sqlTypes.PushBack(RefTo(sqlType), io_allocator);
        }
        mapping.AddMember(RefTo(entry.first), sqlTypes, io_allocator);
    }
    return mapping;
}

} // namespace

std::string JSONTools::WriteSMToJSON(const SMSchemaMap& in_schemaMap)
{
    rapidjson::Document document(rapidjson::kObjectType);
    JsonAllocator& allocator = document.GetAllocator();
    const SMDefinition& definition = in_schemaMap.m_definition;
    document.AddMember("SchemaMapVersion", RefTo(in_schemaMap.m_schemaMapVersion), allocator);
    document.AddMember("DataSourceSchemaMapVersion", RefTo(in_schemaMap.m_dataSourceSchemaMapVersion), allocator);
    document.AddMember("DataSource", RefTo(in_schemaMap.m_dataSource), allocator);
    document.AddMember("Delimiter", rapidjson::StringRef(DELIMITER, DELIMITER_LENGTH), allocator);
    document.AddMember("SchemaMapDefinition", WriteDefinition(definition, allocator), allocator);
    if (!in_schemaMap.m_sourceTypeMapping.empty())
    {
        document.AddMember("SourceTypeMapping", WriteSourceTypeMapping(in_schemaMap.m_sourceTypeMapping, allocator),
                           allocator);
    }
    if (definition.m_hasCatalogs)
    {
        document.AddMember("Catalogs", WriteCatalogs(in_schemaMap.m_catalogs, definition.m_hasSchemas, allocator),
                           allocator);
    }
    else if (definition.m_hasSchemas)
    {
        document.AddMember("Schemas", WriteSchemas(in_schemaMap.m_schemas, allocator), allocator);
    }
    else
    {
        document.AddMember("Tables", WriteTables(in_schemaMap.m_tables, allocator), allocator);
    }
    return Serialise(document);
}

std::string JSONTools::WriteColumnsAsJSON(const std::vector<SMColumn>& in_columns)
{
    rapidjson::Document document(rapidjson::kObjectType);
    JsonAllocator& allocator = document.GetAllocator();
    document.AddMember("Columns", WriteColumnsToArray(in_columns, allocator), allocator);
    return Serialise(document);
}

} // namespace SchemaMap
} // namespace Tolva
