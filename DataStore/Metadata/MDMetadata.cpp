// The catalog's lookups and its exchange with schema maps.
#include "DataStore/Metadata/MDMetadata.h"

#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDSchemaMap.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "DataStore/Sampling/MDTableDescription.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

// Answers questions about databases and tables from the loaded catalogs and exchanges those
// catalogs with schema maps. The table lookups share FindAny, which also returns hidden tables,
// and each caller decides whether to report them. Column sets are built from a presented copy, so
// settings that add a column leave the stored table alone. DescribeTable keeps its results until
// LoadSchemaMap raises the generation or a relevant setting changes.
MDMetadata::MDMetadata(MDClient& in_client, const MDSettings& in_settings, Support::ILogger* in_logger)
    : m_client(in_client), m_settings(in_settings), m_log(in_logger)
{
}

void MDMetadata::GetCatalogs(std::vector<tolva_wstring>& out_names) const
{
    out_names.clear();
    for (const auto& entry : m_catalogs)
    {
        out_names.push_back(entry.first);
    }
}

// An unknown database gives an empty list and no error.
void MDMetadata::GetTables(const tolva_wstring& in_catalog, std::vector<tolva_wstring>& out_names) const
{
    out_names.clear();
    const auto catalog = m_catalogs.find(in_catalog);
    if (m_catalogs.end() == catalog)
    {
        return;
    }
    for (const auto& entry : catalog->second.m_tables)
    {
        if (!entry.second.m_hidden)
        {
            // The table's own name is reported and not the map key, so the caller sees the
            // spelling kept in the record.
            out_names.push_back(tolva_wstring::CreateFromUTF8(entry.second.m_dsiiName));
        }
    }
}

// The pointer refers into the catalog itself, so a caller that wants to keep the table or change
// it has to copy it.
const MDTableMetadata* MDMetadata::FindAny(const tolva_wstring& in_catalog, const tolva_wstring& in_table) const
{
    const auto catalog = m_catalogs.find(in_catalog);
    if (m_catalogs.end() == catalog)
    {
        return nullptr;
    }
    const auto table = catalog->second.m_tables.find(in_table);
    return (catalog->second.m_tables.end() == table) ? nullptr : &table->second;
}

// True for a hidden table as well, where FindTable would return false.
bool MDMetadata::TableExists(const tolva_wstring& in_catalog, const tolva_wstring& in_table) const
{
    return nullptr != FindAny(in_catalog, in_table);
}

bool MDMetadata::FindTable(const tolva_wstring& in_catalog, const tolva_wstring& in_table,
                           MDTableMetadata& out_metadata) const
{
    const MDTableMetadata* table = FindAny(in_catalog, in_table);
    if ((nullptr == table) || table->m_hidden)
    {
        return false;
    }
    // The stored table is copied as it is, without the JSON column that GetTableMetadata adds.
    // When the result is false, the output is left untouched.
    out_metadata = *table;
    return true;
}

// Finds the nearest visible ancestor. The starting table may itself be hidden, and hidden parents
// are stepped over.
bool MDMetadata::GetParentTable(const tolva_wstring& in_catalog, const tolva_wstring& in_table,
                                MDTableName& out_parent) const
{
    const MDTableMetadata* table = FindAny(in_catalog, in_table);
    if (nullptr == table)
    {
        return false;
    }
    // A chain longer than the catalog's tables has a cycle.
    const size_t limit = m_catalogs.find(in_catalog)->second.m_tables.size();
    // With A under a hidden B under a visible C, step 0 reaches B and goes on, and step 1 reports
    // C. If two hidden tables name each other, the limit of at least 2 is used up and the result
    // is false.
    for (size_t step = 0; step < limit; ++step)
    {
        if (table->m_parent.empty())
        {
            return false;
        }
        table = FindAny(in_catalog, tolva_wstring::CreateFromUTF8(table->m_parent));
        // A parent that is named but not in the catalog ends the search like an empty one.
        if (nullptr == table)
        {
            return false;
        }
        if (!table->m_hidden)
        {
            out_parent.m_catalog = in_catalog;
            out_parent.m_table = tolva_wstring::CreateFromUTF8(table->m_dsiiName);
            return true;
        }
    }
    return false;
}

// Works on a copy, so the extra column does not pile up in the catalog. It is appended last, which
// keeps the positions of the table's own columns.
MDTableMetadata MDMetadata::PresentedTable(const MDTableMetadata& in_table) const
{
    MDTableMetadata presented = in_table;
    if (m_settings.m_useJsonColumn && !presented.IsVirtual())
    {
        MDColumnMetadata json;
        json.m_dsiiName = "DocumentAsJson";
        json.m_sourceName = MD_JSON_COLUMN_SOURCE;
        json.m_sourceType = MD_SOURCE_DOCUMENT;
        json.m_dsiiType = 12;
        json.m_precision = 0;
        json.m_scale = 0;
        json.m_keyType = KeyType::KEY_NONE;
        json.m_nullable = false;
        json.m_hidden = false;
        presented.m_columns.push_back(json);
    }
    return presented;
}

Support::AutoPtr<DSI::DSIResultSetColumns> MDMetadata::GetTableMetadata(const tolva_wstring& in_catalog,
                                                                       const tolva_wstring& in_table,
                                                                       MDTableMetadata& out_metadata) const
{
    const MDTableMetadata* table = FindAny(in_catalog, in_table);
    if ((nullptr == table) || table->m_hidden)
    {
        return Support::AutoPtr<DSI::DSIResultSetColumns>();
    }
    // The caller's record gets the presented table before the columns are created from it, so both
    // list the same columns in the same order.
    out_metadata = PresentedTable(*table);
    return MDResultSetMetadata::Create(out_metadata.m_catalogName, out_metadata, m_settings);
}

// Decides whether the kept descriptions still fit. A setting that affects a description has to be
// added to the struct, to this comparison and to CurrentDescriptionSettings; if it is left out
// here, changing it would go on returning old descriptions.
bool MDMetadata::DescriptionSettings::operator==(const DescriptionSettings& in_other) const
{
    return (m_defaultBinaryColumnLength == in_other.m_defaultBinaryColumnLength) &&
           (m_jsonColumnSize == in_other.m_jsonColumnSize) &&
           (m_defaultContainerColumnLength == in_other.m_defaultContainerColumnLength) &&
           (m_defaultTimestampPrecision == in_other.m_defaultTimestampPrecision) &&
           (m_isOdbc3Application == in_other.m_isOdbc3Application) && (m_useSqlWVarchar == in_other.m_useSqlWVarchar) &&
           (m_useJsonColumn == in_other.m_useJsonColumn) && (m_useSqlLongVarbinary == in_other.m_useSqlLongVarbinary) &&
           (m_promoteVarcharToLongVarchar == in_other.m_promoteVarcharToLongVarchar) &&
           (m_ignoreTimestampPrecisionFromSchemaMap == in_other.m_ignoreTimestampPrecisionFromSchemaMap) &&
           (m_collation.Get() == in_other.m_collation.Get());
}

MDMetadata::DescriptionSettings MDMetadata::CurrentDescriptionSettings() const
{
    DescriptionSettings current;
    current.m_defaultBinaryColumnLength = m_settings.m_defaultBinaryColumnLength;
    current.m_jsonColumnSize = m_settings.m_jsonColumnSize;
    current.m_defaultContainerColumnLength = m_settings.m_defaultContainerColumnLength;
    current.m_defaultTimestampPrecision = m_settings.m_defaultTimestampPrecision;
    current.m_isOdbc3Application = m_settings.m_isOdbc3Application;
    current.m_useSqlWVarchar = m_settings.m_useSqlWVarchar;
    current.m_useJsonColumn = m_settings.m_useJsonColumn;
    current.m_useSqlLongVarbinary = m_settings.m_useSqlLongVarbinary;
    current.m_promoteVarcharToLongVarchar = m_settings.m_promoteVarcharToLongVarchar;
    current.m_ignoreTimestampPrecisionFromSchemaMap = m_settings.m_ignoreTimestampPrecisionFromSchemaMap;
    // The default collation is not part of m_settings, so it is fetched anew and compared along
    // with the rest.
    current.m_collation = DSI::DSIColumnMetadata::GetDefaultCollation();
    return current;
}

std::shared_ptr<const MDTableDescription> MDMetadata::DescribeTable(const tolva_wstring& in_catalog,
                                                                   const tolva_wstring& in_table) const
{
    const MDTableMetadata* table = FindAny(in_catalog, in_table);
    if ((nullptr == table) || table->m_hidden)
    {
        return std::shared_ptr<const MDTableDescription>();
    }
    const DescriptionSettings settings = CurrentDescriptionSettings();
    // The kept descriptions and the generation and settings they were made for are checked and
    // replaced under one lock, so they stay in step between threads.
    std::lock_guard<std::mutex> lock(m_descriptionsLock);
    if ((m_descriptionsGeneration != m_generation) || !(m_descriptionsSettings == settings))
    {
        // Dropping the map does not end descriptions already handed out: callers share ownership
        // of theirs.
        m_descriptions.clear();
        m_descriptionsGeneration = m_generation;
        m_descriptionsSettings = settings;
    }
    // The table's address is the key, and a first request creates an empty slot. If describing the
    // table throws, the slot stays empty and the next call tries again.
    std::shared_ptr<const MDTableDescription>& description = m_descriptions[table];
    if (nullptr == description)
    {
        // The description gets its own copy of the table, so it does not depend on the catalog
        // entry, which a later load may overwrite.
        description = MDResultSetMetadata::Describe(std::make_shared<const MDTableMetadata>(PresentedTable(*table)),
                                                    m_settings);
    }
    return description;
}

// Takes the table as given: no hidden check and no added JSON column, both of which
// GetTableMetadata does.
Support::AutoPtr<DSI::DSIResultSetColumns> MDMetadata::CreateResultSetMetadata(const MDTableMetadata& in_table) const
{
    return MDResultSetMetadata::Create(in_table.m_catalogName, in_table, m_settings);
}

void MDMetadata::LoadSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap, bool in_overwrite)
{
    // The map is first loaded into a local list, so an error while reading it leaves the catalogs
    // as they were.
    std::vector<MDCatalogMetadata> loaded;
    MDSchemaMap::LoadCatalogsFromSM(in_schemaMap, loaded, m_log);
    // Overwriting assigns to the existing entry, which keeps its address, so the key in
    // m_descriptions cannot show the change; the generation does. Raising it before the merge also
    // covers a merge that ends early.
    ++m_generation;
    for (MDCatalogMetadata& catalog : loaded)
    {
        // Has to come before the tables are moved out of the loaded catalog.
        LimitColumns(catalog);
        MDCatalogMetadata& target = m_catalogs[tolva_wstring::CreateFromUTF8(catalog.m_name)];
        if (target.m_name.empty())
        {
            target.m_name = catalog.m_name;
        }
        for (auto& entry : catalog.m_tables)
        {
            const auto existing = target.m_tables.find(entry.first);
            // A new table is added; a name already present is replaced as a whole when overwriting
            // and otherwise stays as it was. Columns of the two are not merged.
            if (target.m_tables.end() == existing)
            {
                target.m_tables.emplace(entry.first, std::move(entry.second));
            }
            else if (in_overwrite)
            {
                existing->second = std::move(entry.second);
            }
        }
    }
}

void MDMetadata::LimitColumns(MDCatalogMetadata& io_catalog) const
{
    for (auto& entry : io_catalog.m_tables)
    {
        // The JSON column is not in the table yet, as PresentedTable adds it later, so the setting
        // is passed along.
        entry.second.LimitColumns(m_settings.m_useJsonColumn, m_log);
    }
}

SchemaMap::SMSchemaMap MDMetadata::ExportSchemaMap() const
{
    SchemaMap::SMSchemaMap schemaMap = MDSchemaMap::CreateEmptySchemaMap();
    MDSchemaMap::AddDriverSourceTypeMapping(schemaMap);
    // The catalogs are handed over as stored: hidden tables are included, and the JSON column is
    // not, since it exists in presented copies alone.
    for (const auto& entry : m_catalogs)
    {
        schemaMap.AddCatalog(MDSchemaMap::CreateSMCatalog(entry.second));
    }
    return schemaMap;
}

void MDMetadata::AddSourceTypeMap(SchemaMap::SMSchemaMap& io_schemaMap)
{
    MDSchemaMap::AddSourceTypeMap(io_schemaMap);
}

} // namespace DocODBC
} // namespace Tolva
