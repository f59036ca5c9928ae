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

// Turns a schema map, or a bare list of columns, into compact JSON text. Each Write helper returns
// a rapidjson value for one level of the model; the two JSONTools functions hang those values on a
// local document, which Serialise then walks to produce the string. The values take their memory
// from that document's allocator and are moved, not copied, into their parent, so a value must be
// complete before it is added. Definitions become objects keyed by name, while catalogs, schemas,
// tables and columns become arrays that share one element format.
typedef rapidjson::Value JsonOutValue;
typedef rapidjson::Document::AllocatorType JsonOutAllocator;

// Keeps pointer and length only: in_text must outlive the Serialise call, so passing a temporary
// string would leave a dangling reference in the tree. The explicit size keeps a zero byte inside
// the text from cutting it short.
JsonOutValue::StringRefType RefTo(const std::string& in_text)
{
    return rapidjson::StringRef(in_text.data(), in_text.size());
}

std::string Serialise(const JsonOutValue& in_root)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    in_root.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// AddMember does not look for an existing key, so a name listed twice in in_list yields two
// members with that key, in list order.
JsonOutValue WriteSMAttributeDefinitions(const SMDefinition::AttributeList& in_list, JsonOutAllocator& io_allocator)
{
    JsonOutValue block(rapidjson::kObjectType);
    for (const SMAttributeDefinition& definition : in_list)
    {
        JsonOutValue entry(rapidjson::kObjectType);
        entry.AddMember("Type", RefTo(definition.m_type), io_allocator);
        entry.AddMember("Required", definition.m_isRequired, io_allocator);
        entry.AddMember("Read-Only", definition.m_isReadOnly, io_allocator);
        entry.AddMember("Distinct", definition.m_isDistinct, io_allocator);
        entry.AddMember("Hidden", definition.m_isHidden, io_allocator);
        if (!definition.m_enumValues.empty())
        {
            JsonOutValue values(rapidjson::kArrayType);
            values.Reserve(static_cast<rapidjson::SizeType>(definition.m_enumValues.size()), io_allocator);
            for (const SMAttributeDefinition::EnumValue& value : definition.m_enumValues)
            {
                // One single-member object per value, so order and repeated values survive: the
                // pair ("4", "SQL_INTEGER") becomes {"4":"SQL_INTEGER"}.
                JsonOutValue pair(rapidjson::kObjectType);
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

JsonOutValue WriteDefinition(const SMDefinition& in_definition, JsonOutAllocator& io_allocator)
{
    JsonOutValue block(rapidjson::kObjectType);
    // SMDefinition's constructor puts a dsiiName entry in the catalog and schema lists even when
    // the map has neither, so the flags, not the lists, decide whether these blocks are written.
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
JsonOutValue WriteAttributes(const std::vector<SMAttribute>& in_attributes, JsonOutAllocator& io_allocator)
{
    JsonOutValue body(rapidjson::kObjectType);
    for (const SMAttribute& attribute : in_attributes)
    {
        // Values go out as JSON strings whatever type the definition names: a boolean attribute is
        // written as "true" in quotes, unlike the flags in the definition blocks, which are real
        // JSON booleans. An empty value is still written, as "".
        body.AddMember(RefTo(attribute.m_name), RefTo(attribute.m_value), io_allocator);
    }
    return body;
}

// An array of elements, each {"<id>": {<attributes>, <what in_addChildren adds>}}.
template <typename ElementT, typename AddChildrenT>
JsonOutValue WriteElements(const std::vector<ElementT>& in_elements, AddChildrenT in_addChildren,
                           JsonOutAllocator& io_allocator)
{
    // With no elements this stays [], so a table without columns still gets its "Columns" key.
    JsonOutValue elements(rapidjson::kArrayType);
    elements.Reserve(static_cast<rapidjson::SizeType>(in_elements.size()), io_allocator);
    for (const ElementT& element : in_elements)
    {
        JsonOutValue body = WriteAttributes(element.m_attributes, io_allocator);
        // Runs after the attributes, so children follow them in the text, and before body is moved
        // into wrapped, which leaves body null and unable to take members.
        in_addChildren(element, body);
        JsonOutValue wrapped(rapidjson::kObjectType);
        wrapped.AddMember(RefTo(element.m_id), body, io_allocator);
        elements.PushBack(wrapped, io_allocator);
    }
    return elements;
}

JsonOutValue WriteColumnsToArray(const std::vector<SMColumn>& in_columns, JsonOutAllocator& io_allocator)
{
    return WriteElements(in_columns, [](const SMColumn&, JsonOutValue&) {}, io_allocator);
}

JsonOutValue WriteTables(const std::vector<SMTable>& in_tables, JsonOutAllocator& io_allocator)
{
    return WriteElements(
        in_tables,
        [&](const SMTable& in_table, JsonOutValue& io_body) {
            io_body.AddMember("Columns", WriteColumnsToArray(in_table.m_columns, io_allocator), io_allocator);
        },
        io_allocator);
}

JsonOutValue WriteSchemas(const std::vector<SMSchema>& in_schemas, JsonOutAllocator& io_allocator)
{
    return WriteElements(
        in_schemas,
        [&](const SMSchema& in_schema, JsonOutValue& io_body) {
            io_body.AddMember("Tables", WriteTables(in_schema.m_tables, io_allocator), io_allocator);
        },
        io_allocator);
}

// A catalog holds schemas or tables as the map's definition says.
JsonOutValue WriteCatalogs(const std::vector<SMCatalog>& in_catalogs, bool in_hasSchemas,
                           JsonOutAllocator& io_allocator)
{
    return WriteElements(
        in_catalogs,
        [&](const SMCatalog& in_catalog, JsonOutValue& io_body) {
            // The flag comes from the map's definition, not from the catalog's own m_definition;
            // the list that is not chosen is left out even if it holds elements.
            if (in_hasSchemas)
            {
                io_body.AddMember("Schemas", WriteSchemas(in_catalog.m_schemas, io_allocator), io_allocator);
            }
            else
            {
                io_body.AddMember("Tables", WriteTables(in_catalog.m_tables, io_allocator), io_allocator);
            }
        },
        io_allocator);
}

// Keys in the map's order; a key without SQL types is left out.
JsonOutValue WriteSourceTypeMapping(const SMSchemaMap::SourceTypeMapping& in_mapping, JsonOutAllocator& io_allocator)
{
    JsonOutValue mapping(rapidjson::kObjectType);
    for (const auto& entry : in_mapping)
    {
        // Skipping happens per key, so a mapping whose keys all have empty lists still produces an
        // empty object.
        if (entry.second.empty())
        {
            continue;
        }
        JsonOutValue sqlTypes(rapidjson::kArrayType);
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
    // The document owns this memory and frees it on return, so the text has to be produced before
    // leaving the function.
    JsonOutAllocator& allocator = document.GetAllocator();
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
    // Exactly one of the three keys is written. Both flags give Catalogs, Schemas, Tables,
    // Columns; catalogs alone give Catalogs, Tables, Columns; schemas alone give Schemas, Tables,
    // Columns; neither gives Tables, Columns. Top-level lists that do not match the flags are
    // ignored.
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

// Uses the same column format as a full map, under the single key Columns; an empty list gives
// {"Columns":[]}.
std::string JSONTools::WriteColumnsAsJSON(const std::vector<SMColumn>& in_columns)
{
    rapidjson::Document document(rapidjson::kObjectType);
    JsonOutAllocator& allocator = document.GetAllocator();
    document.AddMember("Columns", WriteColumnsToArray(in_columns, allocator), allocator);
    return Serialise(document);
}

} // namespace SchemaMap
} // namespace Tolva
