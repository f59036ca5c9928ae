// Reading schema-map texts. Every value is type-checked before it is read:
// a value of the wrong JSON type is refused with "InvalidJson", never taken
// for another type.
#include "SchemaMap/JSONTools.h"

#include "SchemaMap/SMElement.h"
#include "SchemaMap/SMErrors.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <rapidjson/document.h>

#include <utility>

namespace Tolva {
namespace SchemaMap {

namespace {

// Values are views into a parsed document, which owns their memory. Pointers to them, such as
// those from FindMemberOrNull, must not outlive the Document in the public method that parsed the
// text.
typedef rapidjson::Value JsonInValue;

// Fills a document owned by the caller, because the values read later point into it.
void ParseText(const std::string& in_json, rapidjson::Document& out_document)
{
    // Strict JSON, parsed without recursion so that deep nesting cannot
    // exhaust the stack.
    out_document.Parse<rapidjson::kParseIterativeFlag>(in_json.c_str());
    if (out_document.HasParseError())
    {
        // Every syntax error ends in this one key; the parser's own code and position are not
        // passed on. Text after the root value is an error as well.
        SMErrors::ThrowKey("SMParseError");
    }
}

std::string TextOf(const JsonInValue& in_value)
{
    if (!in_value.IsString())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    return std::string(in_value.GetString(), in_value.GetStringLength());
}

// Exact bytes, so that names holding a NUL still match only themselves.
const JsonInValue* FindMemberOrNull(const JsonInValue& in_object, const std::string& in_name)
{
    // The name is only referred to, not copied, which is enough because in_name outlives the
    // search.
    const JsonInValue name(rapidjson::StringRef(in_name.data(), in_name.size()));
    const auto found = in_object.FindMember(name);
    return (in_object.MemberEnd() == found) ? nullptr : &found->value;
}

// For the fixed names of the format, which are literals without a NUL. As above, in_object must
// already be known to be an object: RapidJSON asserts this instead of reporting it.
const JsonInValue* FindMemberOrNull(const JsonInValue& in_object, const char* in_name)
{
    const auto found = in_object.FindMember(in_name);
    return (in_object.MemberEnd() == found) ? nullptr : &found->value;
}

// True only for the literal true.
bool GetBoolMember(const JsonInValue& in_object, const char* in_name)
{
    const JsonInValue* const value = FindMemberOrNull(in_object, in_name);
    // An absent member, null, the number 1 and the string "true" all give false, and none of them
    // is an error.
    return (nullptr != value) && value->IsTrue();
}

// Type codes are written as JSON strings, both as member names and inside the arrays, so they
// arrive here as text.
tolva_int32 ReadTypeCode(const std::string& in_text)
{
    return Support::NumberConverter::ConvertStringToInt32(in_text.data(), in_text.size(), true);
}

// Builds one attribute definition from its member. "Type" is the only part that must be present;
// flags default to false, and the enum values, label and tool tip keep their initial state when
// absent.
SMAttributeDefinition ConvertJsonValueToSMAttributeDefinition(const std::string& in_name, const JsonInValue& in_value)
{
    if (!in_value.IsObject())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    SMAttributeDefinition definition;
    definition.m_name = in_name;
    const JsonInValue* const type = FindMemberOrNull(in_value, "Type");
    if (nullptr == type)
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    definition.m_type = TextOf(*type);
    definition.m_isDistinct = GetBoolMember(in_value, "Distinct");
    definition.m_isReadOnly = GetBoolMember(in_value, "Read-Only");
    definition.m_isRequired = GetBoolMember(in_value, "Required");
    definition.m_isHidden = GetBoolMember(in_value, "Hidden");
    if (const JsonInValue* const enumValues = FindMemberOrNull(in_value, "EnumValues"))
    {
        if (!enumValues->IsArray())
        {
            SMErrors::ThrowKey("InvalidJson");
        }
        definition.m_enumValues.reserve(enumValues->Size());
        // Each entry is an object with one pair, so that the order of the array is kept:
        // [{"Yes":"1"},{"No":"0"}] gives ("Yes","1") and then ("No","0"). A value that is not a
        // string is refused by TextOf.
        for (const JsonInValue& entry : enumValues->GetArray())
        {
            // The first member is the pair; further members are not part of the format.
            if (!entry.IsObject() || entry.ObjectEmpty())
            {
                SMErrors::ThrowKey("InvalidJson");
            }
            const auto pair = entry.MemberBegin();
            definition.m_enumValues.emplace_back(TextOf(pair->name), TextOf(pair->value));
        }
    }
    if (const JsonInValue* const label = FindMemberOrNull(in_value, "Label"))
    {
        definition.m_label = TextOf(*label);
    }
    if (const JsonInValue* const toolTip = FindMemberOrNull(in_value, "ToolTip"))
    {
        definition.m_toolTip = TextOf(*toolTip);
    }
    return definition;
}

// The text's "dsiiName" entries are skipped: every list starts with the built-in one.
void ReadAttributeDefinitions(const JsonInValue& in_block, SMDefinition& io_definition,
                              void (SMDefinition::*in_add)(const SMAttributeDefinition&))
{
    if (!in_block.IsObject())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    for (const auto& member : in_block.GetObject())
    {
        // The order of the members is the order in which the attributes are added. ReadElement
        // later matches attributes to their definitions by index.
        const std::string name = TextOf(member.name);
        if ("dsiiName" != name)
        {
            (io_definition.*in_add)(ConvertJsonValueToSMAttributeDefinition(name, member.value));
        }
    }
}

// Reads the four blocks of a definition. Catalogs and schemas are optional and their presence sets
// a flag; tables and columns are required, each with an error of its own.
SMDefinition ReadDefinition(const JsonInValue& in_block)
{
    if (!in_block.IsObject())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    SMDefinition definition;
    if (const JsonInValue* const catalogs = FindMemberOrNull(in_block, "CatalogDefinition"))
    {
        ReadAttributeDefinitions(*catalogs, definition, &SMDefinition::AddCatalogAttribute);
        // Presence alone sets the flag: an empty block {} still means that the map has catalogs.
        definition.m_hasCatalogs = true;
    }
    if (const JsonInValue* const schemas = FindMemberOrNull(in_block, "SchemaDefinition"))
    {
        ReadAttributeDefinitions(*schemas, definition, &SMDefinition::AddSchemaAttribute);
        definition.m_hasSchemas = true;
    }
    const JsonInValue* const tables = FindMemberOrNull(in_block, "TableDefinition");
    if (nullptr == tables)
    {
        SMErrors::ThrowKey("NoTableDefinition");
    }
    // The table block is read in full before the column block is looked for, so an error inside it
    // is reported ahead of a missing "ColumnDefinition".
    ReadAttributeDefinitions(*tables, definition, &SMDefinition::AddTableAttribute);
    const JsonInValue* const columns = FindMemberOrNull(in_block, "ColumnDefinition");
    if (nullptr == columns)
    {
        SMErrors::ThrowKey("NoColumnDefinition");
    }
    ReadAttributeDefinitions(*columns, definition, &SMDefinition::AddColumnAttribute);
    return definition;
}

[[noreturn]] void ThrowRequiredAttribute(SMElement::Kind in_kind, const std::string& in_element,
                                         const std::string& in_attribute)
{
    // The element's name goes first and the attribute's second. Both are UTF-8 from the JSON text,
    // so they are converted as such and not from the application's encoding.
    const std::vector<Support::tolva_wstring> params = {Support::tolva_wstring::CreateFromUTF8(in_element),
                                                        Support::tolva_wstring::CreateFromUTF8(in_attribute)};
    // ThrowWithParams does not return, so no case runs into the next. COLUMN leaves the switch for
    // the throw below it, which also keeps the [[noreturn]] promise for a value outside the enum.
    switch (in_kind)
    {
        case SMElement::CATALOG: SMErrors::ThrowWithParams("CatalogRequiredAttribute", params);
        case SMElement::SCHEMA: SMErrors::ThrowWithParams("SchemaRequiredAttribute", params);
        case SMElement::TABLE: SMErrors::ThrowWithParams("TableRequiredAttribute", params);
        case SMElement::COLUMN: break;
    }
    SMErrors::ThrowWithParams("ColumnRequiredAttribute", params);
}

// An element is {"<id>": {<attributes>, <children>}}. Builds the element from
// the name in its id and the definition, reads the attributes its kind
// defines and hands out the inner object for the children.
template <typename ElementT>
ElementT ReadElement(const JsonInValue& in_value, SMElement::Kind in_kind, const SMDefinition& in_definition,
                     const SMDefinition::AttributeList& (SMDefinition::*in_list)() const, const JsonInValue*& out_body)
{
    // Exactly one member is allowed, since its name is the element's id; {} and an object with two
    // ids are both refused. The tests run from left to right, so MemberBegin is read only when
    // there is a member.
    if (!in_value.IsObject() || (1 != in_value.MemberCount()) || !in_value.MemberBegin()->value.IsObject())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    const auto& member = *in_value.MemberBegin();
    const std::string name = SMElement::NameFromId(in_kind, TextOf(member.name));
    ElementT element(name, in_definition);
    // The list is taken from the element's own definition, because m_attributes is indexed in
    // parallel with it: m_attributes[i] is the value for definitions[i].
    const SMDefinition::AttributeList& definitions = (element.m_definition.*in_list)();
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        // Only defined attributes are looked up. Other members of the inner object are passed over
        // without an error.
        if (const JsonInValue* const value = FindMemberOrNull(member.value, definitions[i].m_name))
        {
            element.m_attributes[i].m_value = TextOf(*value);
        }
        // The test is on the value that the element holds after the read. A member set to "" is
        // therefore refused like a missing one, while a value that the constructor already filled
        // in is enough when the member is absent.
        if (definitions[i].m_isRequired && element.m_attributes[i].m_value.empty())
        {
            ThrowRequiredAttribute(in_kind, name, definitions[i].m_name);
        }
    }
    // Points into the caller's document and not into the element, so it stays valid when the
    // element is returned.
    out_body = &member.value;
    return element;
}

// A column has no children, so the inner object is not used further.
SMColumn ReadColumn(const JsonInValue& in_value, const SMDefinition& in_definition)
{
    const JsonInValue* body = nullptr;
    return ReadElement<SMColumn>(in_value, SMElement::COLUMN, in_definition, &SMDefinition::GetColumnDefinition,
                                 body);
}

SMTable ReadTable(const JsonInValue& in_value, const SMDefinition& in_definition)
{
    const JsonInValue* body = nullptr;
    SMTable table =
        ReadElement<SMTable>(in_value, SMElement::TABLE, in_definition, &SMDefinition::GetTableDefinition, body);
    const JsonInValue* const columns = FindMemberOrNull(*body, "Columns");
    // Unlike the children of schemas and catalogs, "Columns" must be present. An empty array is
    // accepted and gives a table without columns; an absent member and one of another type share
    // this key.
    if ((nullptr == columns) || !columns->IsArray())
    {
        SMErrors::ThrowKey("NoColumnDefinition");
    }
    table.m_columns.reserve(columns->Size());
    for (const JsonInValue& column : columns->GetArray())
    {
        table.AddColumn(ReadColumn(column, in_definition));
    }
    return table;
}

// Absent means none; present, it must be an array.
const JsonInValue* FindOptionalChildren(const JsonInValue& in_body, const char* in_member)
{
    const JsonInValue* const children = FindMemberOrNull(in_body, in_member);
    if ((nullptr != children) && !children->IsArray())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    return children;
}

// Reads the schema's own attributes first and then its tables. A schema without "Tables" is valid
// and stays empty.
SMSchema ReadSchema(const JsonInValue& in_value, const SMDefinition& in_definition)
{
    const JsonInValue* body = nullptr;
    SMSchema schema =
        ReadElement<SMSchema>(in_value, SMElement::SCHEMA, in_definition, &SMDefinition::GetSchemaDefinition, body);
    if (const JsonInValue* const tables = FindOptionalChildren(*body, "Tables"))
    {
        schema.m_tables.reserve(tables->Size());
        for (const JsonInValue& table : tables->GetArray())
        {
            schema.AddTable(ReadTable(table, in_definition));
        }
    }
    return schema;
}

SMCatalog ReadCatalog(const JsonInValue& in_value, const SMDefinition& in_definition)
{
    const JsonInValue* body = nullptr;
    SMCatalog catalog =
        ReadElement<SMCatalog>(in_value, SMElement::CATALOG, in_definition, &SMDefinition::GetCatalogDefinition, body);
    // The definition decides which children a catalog has. With schemas defined, a "Tables" member
    // directly in the catalog is not read; without them, "Schemas" is not read.
    if (in_definition.m_hasSchemas)
    {
        if (const JsonInValue* const schemas = FindOptionalChildren(*body, "Schemas"))
        {
            catalog.m_schemas.reserve(schemas->Size());
            for (const JsonInValue& schema : schemas->GetArray())
            {
                catalog.AddSchema(ReadSchema(schema, in_definition));
            }
        }
    }
    else if (const JsonInValue* const tables = FindOptionalChildren(*body, "Tables"))
    {
        catalog.m_tables.reserve(tables->Size());
        for (const JsonInValue& table : tables->GetArray())
        {
            catalog.AddTable(ReadTable(table, in_definition));
        }
    }
    return catalog;
}

// Members that are not arrays, and empty arrays, add nothing.
void ReadSourceTypeMapping(const JsonInValue& in_mapping, SMSchemaMap& io_schemaMap)
{
    for (const auto& member : in_mapping.GetObject())
    {
        if (!member.value.IsArray())
        {
            continue;
        }
        std::vector<int> sqlTypes;
        sqlTypes.reserve(member.value.Size());
        for (const JsonInValue& sqlType : member.value.GetArray())
        {
            // The types must be strings: {"4": ["12"]} maps 4 to the list {12}, while {"4": [12]}
            // is refused by TextOf with "InvalidJson".
            sqlTypes.push_back(ReadTypeCode(TextOf(sqlType)));
        }
        // The member's name is converted only when there is something to map, so a name that is
        // not a number does no harm beside an empty array.
        if (!sqlTypes.empty())
        {
            io_schemaMap.AddSourceTypeMapping(ReadTypeCode(TextOf(member.name)), sqlTypes);
        }
    }
}

// Which list is read depends on which member is present, not on the flags.
void ReadTopLevelElements(const JsonInValue& in_root, SMSchemaMap& io_schemaMap)
{
    // The elements are built from the map's own definition, which must therefore be complete
    // before this function is called.
    const SMDefinition& definition = io_schemaMap.m_definition;
    if (const JsonInValue* const catalogs = FindMemberOrNull(in_root, "Catalogs"))
    {
        // The first member found settles the choice even when it is not an array: {"Catalogs":
        // null, "Tables": [...]} gives an empty map, and the tables are not read.
        if (catalogs->IsArray())
        {
            io_schemaMap.m_catalogs.reserve(catalogs->Size());
            for (const JsonInValue& catalog : catalogs->GetArray())
            {
                io_schemaMap.AddCatalog(ReadCatalog(catalog, definition));
            }
        }
    }
    else if (const JsonInValue* const schemas = FindMemberOrNull(in_root, "Schemas"))
    {
        if (schemas->IsArray())
        {
            io_schemaMap.m_schemas.reserve(schemas->Size());
            for (const JsonInValue& schema : schemas->GetArray())
            {
                io_schemaMap.AddSchema(ReadSchema(schema, definition));
            }
        }
    }
    else if (const JsonInValue* const tables = FindMemberOrNull(in_root, "Tables"))
    {
        if (tables->IsArray())
        {
            io_schemaMap.m_tables.reserve(tables->Size());
            for (const JsonInValue& table : tables->GetArray())
            {
                io_schemaMap.AddTable(ReadTable(table, definition));
            }
        }
    }
    else
    {
        // At least one of the three lists must be present, if only as an empty array.
        SMErrors::ThrowKey("SMParseError");
    }
}

} // namespace

void JSONTools::ParseJSONToSM(const std::string& in_json, SMSchemaMap& out_schemaMap)
{
    rapidjson::Document document;
    ParseText(in_json, document);
    // This check comes before the first member lookup, which needs an object. A text such as [] is
    // valid JSON and gets this far.
    if (!document.IsObject())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    const JsonInValue* const schemaMapVersion = FindMemberOrNull(document, "SchemaMapVersion");
    const JsonInValue* const dataSourceVersion = FindMemberOrNull(document, "DataSourceSchemaMapVersion");
    const JsonInValue* const dataSource = FindMemberOrNull(document, "DataSource");
    // The three header members are checked together, before their types: a missing one gives this
    // key, and one that is not a string gives "InvalidJson" below.
    if ((nullptr == schemaMapVersion) || (nullptr == dataSourceVersion) || (nullptr == dataSource))
    {
        SMErrors::ThrowKey("InvalidSMDefinition");
    }
    // Read aside and moved in at the end: a text that fails half-way leaves
    // the caller's map whole.
    SMSchemaMap schemaMap;
    schemaMap.m_schemaMapVersion = TextOf(*schemaMapVersion);
    schemaMap.m_dataSourceSchemaMapVersion = TextOf(*dataSourceVersion);
    schemaMap.m_dataSource = TextOf(*dataSource);
    if (const JsonInValue* const definition = FindMemberOrNull(document, "SchemaMapDefinition"))
    {
        // The definition is read before the elements because ReadTopLevelElements takes it from
        // the map.
        schemaMap.m_definition = ReadDefinition(*definition);
    }
    else
    {
        // An absent definition is read as an empty object, which ends in "NoTableDefinition", the
        // same error as for a definition without tables.
        schemaMap.m_definition = ReadDefinition(JsonInValue(rapidjson::kObjectType));
    }
    const JsonInValue* const mapping = FindMemberOrNull(document, "SourceTypeMapping");
    // The mapping is optional, and one that is not an object is passed over without an error.
    if ((nullptr != mapping) && mapping->IsObject())
    {
        ReadSourceTypeMapping(*mapping, schemaMap);
    }
    ReadTopLevelElements(document, schemaMap);
    out_schemaMap = std::move(schemaMap);
}

// Needs only the definition block, so the header members and the element lists may be missing from
// the text.
SMDefinition JSONTools::ParseJSONToDefinition(const std::string& in_json)
{
    rapidjson::Document document;
    ParseText(in_json, document);
    if (!document.IsObject())
    {
        SMErrors::ThrowKey("InvalidJson");
    }
    const JsonInValue* const definition = FindMemberOrNull(document, "SchemaMapDefinition");
    if (nullptr == definition)
    {
        SMErrors::ThrowKey("SMParseError");
    }
    return ReadDefinition(*definition);
}

SMTable JSONTools::ParseJSONToTable(const std::string& in_json, const SMDefinition& in_definition)
{
    rapidjson::Document document;
    ParseText(in_json, document);
    // The root needs no check here because ReadElement tests it. The table is returned by value
    // and keeps nothing of the document, which ends with this call.
    return ReadTable(document, in_definition);
}

// The counterpart for a single column. The definition comes from the caller because the text holds
// only the element, and its required attributes are enforced just as in a whole map.
SMColumn JSONTools::ParseJSONToColumn(const std::string& in_json, const SMDefinition& in_definition)
{
    rapidjson::Document document;
    ParseText(in_json, document);
    return ReadColumn(document, in_definition);
}

} // namespace SchemaMap
} // namespace Tolva
