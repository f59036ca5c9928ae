// The legacy Basalt schema definitions.
#include "DataStore/Metadata/BasaltSchemaMap.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDErrors.h"
#include "SchemaMap/JSONTools.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cstring>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Turns legacy definition text into table records and then into the current catalog records. The
// text comes from a file or from the documents of one collection; both paths strip line breaks,
// cut out the record behind the table header, let BasaltTableMetadata parse it and file the result
// by database and table name through AddTable. Upgrading is a separate pass over the finished
// legacy catalogs, because finding a table's parent means searching the other tables of its
// database.
const char* const BASALT_TABLE_SEPARATOR = "::table_sep::";
const char* const BASALT_TABLE_HEADER = "SMSchemaMap v 1.1#s-e-p#::col_sep::#s-e-p#";

// Runs before any search for a separator or header, since a line break inside one of those markers
// would hide it from find.
void BasaltRemoveLineBreaks(std::string& io_text)
{
    Support::RemoveAll(io_text, '\n');
    Support::RemoveAll(io_text, '\r');
}

[[noreturn]] void BasaltInvalidFormat()
{
    ThrowKey("MDSDDParseError", {tolva_wstring("Invalid SDD format.")});
}

// Releases the handles of one read of the legacy collection.
class BasaltReadHandles
{
public:
    BasaltReadHandles() = default;
    // The cursor goes first, ahead of the filter and the collection it was opened with. Being a
    // destructor, this also covers the throws in the middle of a read.
    ~BasaltReadHandles()
    {
        mongoc_cursor_destroy(m_cursor);
        bson_destroy(&m_filter);
        mongoc_collection_destroy(m_collection);
    }
    // A copy would destroy the same handles a second time.
    BasaltReadHandles(const BasaltReadHandles&) = delete;
    BasaltReadHandles& operator=(const BasaltReadHandles&) = delete;

    mongoc_collection_t* m_collection = nullptr;
    mongoc_cursor_t* m_cursor = nullptr;
    bson_t m_filter = BSON_INITIALIZER;
};

} // namespace

void BasaltSchemaMap::AddTable(BasaltTableMetadata in_table, BasaltCatalogMap& io_catalogs)
{
    BasaltCatalogMetadata& catalog = io_catalogs[tolva_wstring::CreateFromUTF8(in_table.GetField(0))];
    if (catalog.m_name.empty())
    {
        catalog.m_name = in_table.GetField(0);
    }
    // The key is built before the table is moved into the map. With emplace a second table of the
    // same name is dropped, not merged.
    const tolva_wstring key = tolva_wstring::CreateFromUTF8(in_table.GetField(1));
    catalog.m_tables.emplace(key, std::move(in_table));
}

void BasaltSchemaMap::ReadSDDFromFile(const std::string& in_path, BasaltCatalogMap& io_catalogs)
{
    ReadSDDFromText(SchemaMap::JSONTools::ReadFileToString(in_path), io_catalogs);
}

void BasaltSchemaMap::ReadSDDFromText(std::string in_text, BasaltCatalogMap& io_catalogs)
{
    BasaltRemoveLineBreaks(in_text);
    const std::string marker = std::string(BASALT_TABLE_SEPARATOR) + BASALT_TABLE_HEADER;
    std::string::size_type found = in_text.find(marker);
    // Text without a single complete marker, an empty file included, is an error and not an empty
    // definition.
    if (std::string::npos == found)
    {
        BasaltInvalidFormat();
    }
    while (std::string::npos != found)
    {
        in_text.erase(0, found + marker.size());
        // For the last table no separator is found, and substr with npos takes the rest of the
        // text. Otherwise the record ends at the next separator, which stays in the text so that
        // the following search can find it as the start of the next marker.
        const std::string::size_type end = in_text.find(BASALT_TABLE_SEPARATOR);
        AddTable(BasaltTableMetadata(in_text.substr(0, end)), io_catalogs);
        found = in_text.find(marker);
    }
}

bool BasaltSchemaMap::ReadSDDFromDatabase(const std::string& in_database, MDClient& in_client,
                                          BasaltCatalogMap& io_catalogs)
{
    BasaltReadHandles handles;
    handles.m_collection = in_client.GetCollection(in_database, "Basalt_Collection_Metadata1_3");
    handles.m_cursor = in_client.Query(handles.m_collection, &handles.m_filter, nullptr);
    bool read = false;
    const bson_t* document = nullptr;
    while (mongoc_cursor_next(handles.m_cursor, &document))
    {
        // Set before the document is examined, so a collection whose one document is the skipped
        // bookkeeping table below still counts as read.
        read = true;
        bson_iter_t iter;
        if (!bson_iter_init_find(&iter, document, "SchemaDef") || !BSON_ITER_HOLDS_UTF8(&iter))
        {
            BasaltInvalidFormat();
        }
        uint32_t length = 0;
        const char* text = bson_iter_utf8(&iter, &length);
        // The text points into the document, which the cursor owns and replaces on the next step,
        // so it is copied before it is changed.
        std::string definition(text, length);
        BasaltRemoveLineBreaks(definition);
        // A document holds one table: the header is searched for without a leading table
        // separator, and everything after it is the record.
        const std::string::size_type header = definition.find(BASALT_TABLE_HEADER);
        if (std::string::npos == header)
        {
            BasaltInvalidFormat();
        }
        BasaltTableMetadata table(definition.substr(header + strlen(BASALT_TABLE_HEADER)));
        // This entry is parsed like the others, so a malformed one still throws, but it is not
        // added as a table.
        if ("DatabaseMetadata_SchemaMap" != table.GetField(1))
        {
            AddTable(std::move(table), io_catalogs);
        }
    }
    // A refused read is not an empty collection.
    bson_error_t error;
    // mongoc_cursor_next returns false at the end and on failure alike; the error has to be asked
    // for separately.
    if (mongoc_cursor_error(handles.m_cursor, &error))
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    return read;
}

void BasaltSchemaMap::AssignParentTable(BasaltTableMap& in_tables, BasaltTableMetadata& io_table)
{
    // Tables of these two kinds have no parent, the same two that Upgrade marks as real tables.
    const std::string& kind = io_table.GetField(4);
    if (("0" == kind) || ("1" == kind))
    {
        io_table.SetParent(std::string());
        return;
    }
    const tolva_int16 level = io_table.CalculateParentTableNestingLevel();
    std::string parent;
    for (const auto& entry : in_tables)
    {
        const BasaltTableMetadata& candidate = entry.second;
        if (candidate.GetField(3) != io_table.GetField(3))
        {
            continue;
        }
        // A first index column at "a.*.b.*" gives level 1, so the parent has one index column and
        // a source field contained in this table's. One at "a.*" gives level 0, and the parent is
        // the table of kind "1" over the same source name.
        const bool matches =
            (0 != level) ? ((candidate.GetIndexColumnCount() == level) &&
                            (std::string::npos != io_table.GetSourceField().find(candidate.GetSourceField())))
                         : (("1" == candidate.GetField(4)) && (std::string::npos == candidate.GetField(1).find("vt_any")));
        if (matches)
        {
            // The loop goes on after a match, so with several candidates the last in map order is
            // taken. With none the parent stays empty.
            parent = candidate.GetField(1);
        }
    }
    io_table.SetParent(parent);
}

void BasaltSchemaMap::TranslateColumns(const BasaltTableMetadata& in_legacy, MDTableMetadata& io_table)
{
    for (const BasaltColumnMetadata& legacy : in_legacy.GetColumns())
    {
        io_table.m_columns.emplace_back();
        legacy.Upgrade(io_table.m_columns.back());
    }
}

void BasaltSchemaMap::TranslateTables(BasaltCatalogMetadata& io_legacy, MDCatalogMetadata& io_catalog)
{
    for (auto& entry : io_legacy.m_tables)
    {
        // The parent has to be set before Upgrade, which copies it into the new record.
        AssignParentTable(io_legacy.m_tables, entry.second);
        MDTableMetadata& table = io_catalog.m_tables[entry.first];
        entry.second.Upgrade(table);
        TranslateColumns(entry.second, table);
    }
}

void BasaltSchemaMap::UpgradeBasaltMetadataToNewMetadata(BasaltCatalogMap& io_legacy, MDCatalogMap& io_catalogs)
{
    for (auto& entry : io_legacy)
    {
        MDCatalogMetadata& catalog = io_catalogs[entry.first];
        TranslateTables(entry.second, catalog);
        catalog.m_name = entry.second.m_name;
    }
}

} // namespace DocODBC
} // namespace Tolva
