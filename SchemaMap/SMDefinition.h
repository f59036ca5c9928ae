// Which attributes each kind of schema-map element carries, in order, and
// whether the map has catalogs and schemas, which decides its shape.
#pragma once

#include "SchemaMap/SMAttributeDefinition.h"

#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMDefinition
{
public:
    typedef std::vector<SMAttributeDefinition> AttributeList;

    // Neither catalogs nor schemas; every list holds only the "dsiiName" entry.
    SMDefinition();

    // Append a copy; a name already listed stays listed, searches find the first.
    void AddCatalogAttribute(const SMAttributeDefinition& in_definition);
    void AddSchemaAttribute(const SMAttributeDefinition& in_definition);
    void AddTableAttribute(const SMAttributeDefinition& in_definition);
    void AddColumnAttribute(const SMAttributeDefinition& in_definition);

    const AttributeList& GetCatalogDefinition() const { return m_catalogDefinition; }
    const AttributeList& GetSchemaDefinition() const { return m_schemaDefinition; }
    const AttributeList& GetTableDefinition() const { return m_tableDefinition; }
    const AttributeList& GetColumnDefinition() const { return m_columnDefinition; }

    // Some entry has the name, ASCII case ignored.
    static bool KeyExists(const AttributeList& in_list, const std::string& in_name);

    // The first column entry of that name (ASCII case ignored), or null. The
    // pointer lasts until the column list is next appended to.
    SMAttributeDefinition* GetDsiiTypesDefinition();
    SMAttributeDefinition* GetSourceTypesDefinition();

    // Append after what the lists already hold: a second call appends again.
    void AddStandardTableAttributes();
    void AddStandardColumnAttributes();
    // The 39 SQL data types as (type code, name), after the entry's own values.
    static void AddStandardDsiiTypes(SMAttributeDefinition& io_definition);

    bool m_hasCatalogs;
    // Inside catalogs, or at the top level when there are none.
    bool m_hasSchemas;
    AttributeList m_catalogDefinition;
    AttributeList m_schemaDefinition;
    AttributeList m_tableDefinition;
    AttributeList m_columnDefinition;
};

} // namespace SchemaMap
} // namespace Tolva
