// Which attributes each kind of schema-map element carries, in order.
#include "SchemaMap/SMDefinition.h"

#include <algorithm>

namespace Tolva {
namespace SchemaMap {

namespace {

// Sets up the per-kind attribute lists, extends them and searches them. A new definition starts
// each list with a required, distinct dsiiName entry, and the Add methods append behind it.
// Searches go through SMAttributeDefinition's comparison with a string, which is why they ignore
// case and stop at the first match.
SMAttributeDefinition MakeDsiiNameDefinition(const char* in_toolTip)
{
    SMAttributeDefinition definition("dsiiName", "string", "SQL Name");
    definition.m_toolTip = in_toolTip;
    definition.m_isRequired = true;
    definition.m_isDistinct = true;
    return definition;
}

SMAttributeDefinition* FindColumnDefinition(SMDefinition::AttributeList& io_list, const char* in_name)
{
    // The string is built once here because the comparison takes a std::string; passing in_name
    // itself would convert it again for each entry compared.
    const auto found = std::find(io_list.begin(), io_list.end(), std::string(in_name));
    return (io_list.end() == found) ? nullptr : &*found;
}

} // namespace

SMDefinition::SMDefinition() : m_hasCatalogs(false), m_hasSchemas(false)
{
    // Catalogs, schemas and tables share this entry with its empty tooltip; columns get a separate
    // one that explains the name to the user.
    const SMAttributeDefinition name = MakeDsiiNameDefinition("");
    m_catalogDefinition.push_back(name);
    m_schemaDefinition.push_back(name);
    m_tableDefinition.push_back(name);
    m_columnDefinition.push_back(
        MakeDsiiNameDefinition("The name of the column as shown in the ODBC or JDBC application"));
}

void SMDefinition::AddCatalogAttribute(const SMAttributeDefinition& in_definition)
{
    m_catalogDefinition.push_back(in_definition);
}

void SMDefinition::AddSchemaAttribute(const SMAttributeDefinition& in_definition)
{
    m_schemaDefinition.push_back(in_definition);
}

void SMDefinition::AddTableAttribute(const SMAttributeDefinition& in_definition)
{
    m_tableDefinition.push_back(in_definition);
}

void SMDefinition::AddColumnAttribute(const SMAttributeDefinition& in_definition)
{
    m_columnDefinition.push_back(in_definition);
}

bool SMDefinition::KeyExists(const AttributeList& in_list, const std::string& in_name)
{
    return in_list.end() != std::find(in_list.begin(), in_list.end(), in_name);
}

SMAttributeDefinition* SMDefinition::GetDsiiTypesDefinition()
{
    return FindColumnDefinition(m_columnDefinition, "dsiiType");
}

SMAttributeDefinition* SMDefinition::GetSourceTypesDefinition()
{
    return FindColumnDefinition(m_columnDefinition, "sourceType");
}

} // namespace SchemaMap
} // namespace Tolva
