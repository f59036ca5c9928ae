// The exchange of whole catalogs with schema maps: the driver's schema-map definition and versions.
#include "DataStore/Metadata/MDSchemaMap.h"

#include "DataStore/API/Version.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Metadata/MDElementAttributes.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "SchemaMap/SMDefinition.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <sqlext.h>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Turns catalogs into schema-map elements and back, and supplies the driver's definition, version
// and source-type mapping. On the way out, CreateSMCatalog nests columns in tables and tables in a
// catalog, while each record writes its own attributes. On the way in, LoadCatalogsFromSM lets the
// records read theirs and has CheckColumn test each column as it is loaded. A column that fails
// ends the load with an error, and the caller's catalogs stay as they were.
struct SourceTypeMappingRow
{
    int m_sourceType;
    std::vector<int> m_sqlTypes;
};

// In the order they are added.
const std::vector<SourceTypeMappingRow>& DriverSourceTypeMapping()
{
    static const std::vector<SourceTypeMappingRow> rows = {
        {1, {8, 3, 4, -5, 12}},          {2, {12}},  {3, {12}},          {4, {12, -5}},
        {5, {-3}},                       {12, {-11, -3, 12}},            {6, {12, -3}},
        {8, {16, 8, 3, 4, -5, 12}},      {9, {93}},  {16, {4, -5, 8, 3, 12}},
        {18, {-5, 4, 8, 3, 12}},         {29, {3, 12}},
        {24, {12}}, {26, {12}}, {20, {12}}, {19, {12}}, {28, {12}}, {23, {12}}, {27, {12}}, {25, {12}}, {22, {12}},
    };
    return rows;
}

// The numbers a stored column may hold: a map written by hand or damaged on
// its way is refused, naming the column, rather than read with a size or a
// kind that means nothing (a length of -1 read as four billion).
struct SchemaMapNumberRule
{
    const char* m_attribute;
    // Both ends are themselves allowed: a scale of 38 passes and 39 is refused.
    long long m_lowest;
    long long m_highest;
};

// The keyType range follows the enumeration, so 0 to 2 pass and 3 is refused. A new kind after
// KEY_INDEX needs this upper end moved, or maps that use it will not load.
const SchemaMapNumberRule SCHEMA_MAP_NUMBER_RULES[] = {
    {"columnLength", 0, 2147483647}, {"precision", 0, 32767}, {"scale", 0, 38},
    // Above every source type the driver has had; the gaps below read as NONE.
    {"sourceType", 0, MD_SOURCE_DECIMAL128},
    {"keyType", KeyType::KEY_NONE, KeyType::KEY_INDEX},
};

// A whole decimal number (a value beyond 64 bits as the nearest end);
// false for any other text, which the attribute's reader has dealt with.
bool SchemaMapWholeNumber(const std::string& in_text, long long& out_value)
{
    // Has to come first, since back() below may not be called on an empty string.
    if (in_text.empty())
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    // strtoll stops at the ends of its range instead of wrapping: "99999999999999999999" becomes
    // the largest value and so fails a rule's upper limit.
    out_value = std::strtoll(in_text.c_str(), &end, 10);
    const bool digits = std::isdigit(static_cast<unsigned char>(in_text.back())) != 0;
    // The end pointer reaches the terminator only if the whole text was a number: "12" passes,
    // "12a" and "1.5" do not.
    return digits && (nullptr != end) && ('\0' == *end);
}

SchemaMap::SMDefinition BuildDriverDefinition()
{
    SchemaMap::SMDefinition definition;
    definition.m_hasCatalogs = true;
    // Tables hang directly below their catalog, just as MDCatalogMetadata holds them.
    definition.m_hasSchemas = false;
    MDCatalogMetadata::CreateAttributes(definition);
    MDTableMetadata::CreateAttributes(definition);
    MDColumnMetadata::CreateAttributes(definition);
    return definition;
}

} // namespace

const std::string& MDSchemaMap::GetDriverSMVersion()
{
    // AddSourceTypeMap compares stored maps with this version, so raising it makes the driver's
    // mapping be added to maps that carry the former one.
    static const std::string version("1.1.0");
    return version;
}

const SchemaMap::SMDefinition& MDSchemaMap::GetSchemaMapDefinition()
{
    // Built at the first call and kept until the program ends, so the reference may be held.
    static const SchemaMap::SMDefinition definition = BuildDriverDefinition();
    return definition;
}

SchemaMap::SMSchemaMap MDSchemaMap::CreateEmptySchemaMap()
{
    return SchemaMap::SMSchemaMap(GetDriverSMVersion(), GetDataSource(), GetSchemaMapDefinition(),
                                  GetSchemaMapVersion());
}

SchemaMap::SMCatalog MDSchemaMap::CreateSMCatalog(const MDCatalogMetadata& in_catalog)
{
    const SchemaMap::SMDefinition& definition = GetSchemaMapDefinition();
    SchemaMap::SMCatalog catalog(in_catalog.m_name, definition);
    in_catalog.WriteAttributes(catalog);
    for (const auto& entry : in_catalog.m_tables)
    {
        const MDTableMetadata& table = entry.second;
        SchemaMap::SMTable element(table.m_dsiiName, definition);
        table.WriteAttributes(element);
        for (const MDColumnMetadata& column : table.m_columns)
        {
            SchemaMap::SMColumn columnElement(column.m_dsiiName, definition);
            column.WriteAttributes(columnElement);
            element.AddColumn(std::move(columnElement));
        }
        // A table is handed over only when its attributes and columns are complete, because the
        // move leaves nothing usable in the local element.
        catalog.AddTable(std::move(element));
    }
    return catalog;
}

void MDSchemaMap::LoadCatalogsFromSM(const SchemaMap::SMSchemaMap& in_schemaMap,
                                     std::vector<MDCatalogMetadata>& out_catalogs, Support::ILogger* in_log)
{
    std::vector<MDCatalogMetadata> catalogs;
    catalogs.reserve(in_schemaMap.GetCatalogs().size());
    for (const SchemaMap::SMCatalog& element : in_schemaMap.GetCatalogs())
    {
        MDCatalogMetadata catalog;
        catalog.LoadAttributes(element);
        for (const SchemaMap::SMTable& tableElement : element.GetTables())
        {
            MDTableMetadata table;
            table.LoadAttributes(tableElement);
            // Taken from the enclosing catalog, whose attributes must therefore be loaded before
            // its tables.
            table.m_catalogName = catalog.m_name;
            // A fresh set for each table: a column name may return in another table but not in the
            // same one.
            std::set<std::string> names;
            for (const SchemaMap::SMColumn& columnElement : tableElement.GetColumns())
            {
                MDColumnMetadata column;
                column.LoadAttributes(columnElement);
                // Runs between loading and storing, because it compares the loaded values as well
                // as the raw texts and the column is moved away right after.
                CheckColumn(catalog, table, columnElement, column, names);
                table.m_columns.push_back(std::move(column));
            }
            const tolva_wstring key = tolva_wstring::CreateFromUTF8(table.m_dsiiName);
            const auto earlier = catalog.m_tables.find(key);
            if (catalog.m_tables.end() == earlier)
            {
                catalog.m_tables.emplace(key, std::move(table));
                continue;
            }
            // Two collections whose names differ only in case: one table
            // of both would mix their columns.
            MD_LOG_WARNING(in_log, "MDSchemaMap", "LoadCatalogsFromSM",
                           "The schema map names the table '%s' of catalog '%s' again as '%s': the later entry "
                           "replaces the earlier.",
                           earlier->second.m_dsiiName.c_str(), catalog.m_name.c_str(), table.m_dsiiName.c_str());
            // Only the value is replaced. After "Orders" and then "orders" the map key keeps the
            // first spelling, while m_dsiiName holds the second.
            earlier->second = std::move(table);
        }
        catalogs.push_back(std::move(catalog));
    }
    // The swap replaces whatever out_catalogs held instead of adding to it.
    out_catalogs.swap(catalogs);
}

void MDSchemaMap::CheckColumn(const MDCatalogMetadata& in_catalog, const MDTableMetadata& in_table,
                              const SchemaMap::SMColumn& in_element, const MDColumnMetadata& in_column,
                              std::set<std::string>& io_names)
{
    // Catalog, table and column lead the parameters of every error below, so the message can point
    // to the exact place in the map.
    const std::vector<tolva_wstring> where = {tolva_wstring::CreateFromUTF8(in_catalog.m_name),
                                              tolva_wstring::CreateFromUTF8(in_table.m_dsiiName),
                                              tolva_wstring::CreateFromUTF8(in_column.m_dsiiName)};
    if (!MDColumnMetadata::IsReadableSqlType(in_column.m_dsiiType))
    {
        std::vector<tolva_wstring> params = where;
        params.push_back(tolva_wstring(std::to_string(in_column.m_dsiiType)));
        ThrowKey("MDSchemaMapUnreadableType", params);
    }
    for (const SchemaMapNumberRule& rule : SCHEMA_MAP_NUMBER_RULES)
    {
        // The rule looks at the stored text, not at the loaded field, where a narrower or unsigned
        // type may already have changed the number. An absent attribute or one that is no whole
        // number passes here.
        const std::string* text = MDElementAttributes::Find(in_element.m_attributes, rule.m_attribute);
        long long value = 0;
        if ((nullptr != text) && SchemaMapWholeNumber(*text, value) &&
            ((value < rule.m_lowest) || (value > rule.m_highest)))
        {
            std::vector<tolva_wstring> params = where;
            params.push_back(tolva_wstring(rule.m_attribute));
            params.push_back(tolva_wstring::CreateFromUTF8(*text));
            params.push_back(tolva_wstring(std::to_string(rule.m_lowest)));
            params.push_back(tolva_wstring(std::to_string(rule.m_highest)));
            ThrowKey("MDSchemaMapNumberOutOfRange", params);
        }
    }
    // Digits after the point of an exact number fit in its precision.
    const bool exact = (SQL_NUMERIC == in_column.m_dsiiType) || (SQL_DECIMAL == in_column.m_dsiiType);
    // With precision 10 a scale of 10 passes and 12 is refused. A precision of 0 is not compared
    // at all.
    if (exact && (in_column.m_precision > 0) && (in_column.m_scale > in_column.m_precision))
    {
        std::vector<tolva_wstring> params = where;
        params.push_back(tolva_wstring(std::to_string(in_column.m_scale)));
        params.push_back(tolva_wstring(std::to_string(in_column.m_precision)));
        ThrowKey("MDSchemaMapScaleBeyondPrecision", params);
    }
    // Exact, as the column names of a table are looked up.
    if (!io_names.insert(in_column.m_dsiiName).second)
    {
        // Names that differ only in case are separate entries in the set, so "Id" and "id" may
        // stand in one table.
        ThrowKey("MDSchemaMapDuplicateColumn", where);
    }
}

void MDSchemaMap::AddSourceTypeMap(SchemaMap::SMSchemaMap& io_schemaMap)
{
    // A map without any mapping gets the driver's whatever its version. One that has a mapping
    // gets it only if its version is older: "1.0.0" does, "1.1.0" is left alone.
    if (io_schemaMap.m_sourceTypeMapping.empty() ||
        (Version(io_schemaMap.m_dataSourceSchemaMapVersion).compareTo(Version(GetDriverSMVersion())) < 0))
    {
        AddDriverSourceTypeMapping(io_schemaMap);
    }
}

void MDSchemaMap::AddDriverSourceTypeMapping(SchemaMap::SMSchemaMap& io_schemaMap)
{
    // Adds the rows without looking at the version or at what the map already holds; that decision
    // belongs to AddSourceTypeMap.
    for (const SourceTypeMappingRow& row : DriverSourceTypeMapping())
    {
        io_schemaMap.AddSourceTypeMapping(row.m_sourceType, row.m_sqlTypes);
    }
}

} // namespace DocODBC
} // namespace Tolva
