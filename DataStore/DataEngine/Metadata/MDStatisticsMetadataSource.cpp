// SQLStatistics for one collection's table.
#include "DataStore/DataEngine/Metadata/MDStatisticsMetadataSource.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

#include <sqlext.h>

#include <limits>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;
using VAZAziruz::DSIExtMetadataOutput;

namespace {

const tolva_int16 STATISTICS_TABLE_STAT = SQL_TABLE_STAT;
const tolva_int16 STATISTICS_HASHED = SQL_INDEX_HASHED;
const tolva_int16 STATISTICS_OTHER = SQL_INDEX_OTHER;

// The comparison ignores case, for key fields and index names alike.
bool StatisticsIsNamed(const char* in_key, const char* in_name)
{
    return 0 == bson_strcasecmp(in_key, in_name);
}

// MongoDB sorts a key field in descending order for any negative number,
// whichever numeric type the specification stores it in.
bool StatisticsIsDescending(const bson_iter_t& in_value)
{
    if (BSON_ITER_HOLDS_DOUBLE(&in_value))
    {
        return bson_iter_double(&in_value) < 0.0;
    }
    // Both integer widths are read through one 64-bit value, so an int32 -1 and an int64 -1 are
    // treated alike.
    if (BSON_ITER_HOLDS_INT32(&in_value) || BSON_ITER_HOLDS_INT64(&in_value))
    {
        return bson_iter_as_int64(&in_value) < 0;
    }
    // Values that are not numbers, such as "hashed" or "2dsphere", have no direction and end up as
    // ascending.
    return false;
}

bool StatisticsIsHashed(const bson_iter_t& in_value)
{
    // The type is tested first because bson_iter_utf8 returns NULL for other types, which must not
    // reach the comparison.
    return BSON_ITER_HOLDS_UTF8(&in_value) && StatisticsIsNamed(bson_iter_utf8(&in_value, nullptr), "hashed");
}

bool StatisticsText(const std::string& in_utf8, Support::SqlData* io_data, tolva_signed_native in_offset,
                    tolva_signed_native in_maxSize)
{
    return DSIExtMetadataOutput::Text(tolva_wstring::CreateFromUTF8(in_utf8), io_data, in_offset, in_maxSize);
}

} // namespace

// All rows are built here, so server errors surface from the constructor, and Move and GetMetadata
// work on m_rows alone. The client, catalog and settings are not kept. Row -1 stands before the
// first row.
MDStatisticsMetadataSource::MDStatisticsMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                                       MDClient& in_client, const MDMetadata& in_catalog,
                                                       const MDSettings& in_settings)
    : DSI::DSIMetadataSource(in_restrictions), m_currentRow(-1)
{
    InitMetadata(in_client, in_catalog, in_settings);
}

MDStatisticsMetadataSource::~MDStatisticsMetadataSource()
{
}

// Puts the table-statistics row first, then the rows of each index in the order the server lists
// them.
void MDStatisticsMetadataSource::InitMetadata(MDClient& in_client, const MDMetadata& in_catalog,
                                              const MDSettings& in_settings)
{
    const auto catalogRestriction = m_restrictions.find(DSI::DSI_CATALOG_NAME_COLUMN_TAG);
    const auto tableRestriction = m_restrictions.find(DSI::DSI_TABLE_NAME_COLUMN_TAG);
    MDStatisticsMeta table;
    // Without a catalog restriction the database of the settings is used; a missing table
    // restriction becomes an empty name.
    table.m_catalog =
        (m_restrictions.end() == catalogRestriction) ? in_settings.m_database : catalogRestriction->second;
    table.m_table = (m_restrictions.end() == tableRestriction) ? tolva_wstring::Empty() : tableRestriction->second;
    MDTableMetadata metadata;
    // Only a collection's own table has statistics. For an unknown or virtual table m_rows stays
    // empty, which gives an empty result and no error.
    if (!in_catalog.FindTable(table.m_catalog, table.m_table, metadata) || metadata.IsVirtual() ||
        !metadata.m_parent.empty())
    {
        return;
    }
    // The table's collection, which a schema map may name apart from the table.
    const std::string database = table.m_catalog.GetAsUTF8();
    // Server calls use the collection's name while the rows keep the table's: a table "Orders"
    // with the source name "orders_v1" is queried as "orders_v1" and reported as "Orders".
    const std::string collection = metadata.m_sourceName.empty() ? table.m_table.GetAsUTF8() : metadata.m_sourceName;

    tolva_int64 count = 0;
    // When the count can't be had, only this row is left out; the indexes are still listed.
    if (in_client.GetCollectionStats(database, collection, count))
    {
        // A copy is filled so that the type and count don't carry over into the index rows, which
        // start from the same table value.
        MDStatisticsMeta row = table;
        row.m_type = STATISTICS_TABLE_STAT;
        row.m_cardinality = count;
        m_rows.push_back(row);
    }

    bson_error_t error;
    bool failed = false;
    {
        // The cursor shares the client with the connection's other statements.
        Support::CriticalSectionLock lock(in_client.GetCriticalSection());
        mongoc_cursor_t* cursor = in_client.FindIndexes(database, collection);
        const bson_t* index = nullptr;
        // The document belongs to the cursor and lasts only until the next step, so AddIndexRows
        // copies what it needs into the rows.
        while (mongoc_cursor_next(cursor, &index))
        {
            AddIndexRows(*index, table);
        }
        // mongoc_cursor_next returns false both at the end and on failure, so the error is asked
        // for after the loop, and before the cursor that holds it is destroyed.
        failed = mongoc_cursor_error(cursor, &error) && ((0 != error.domain) || (0 != error.code));
        mongoc_cursor_destroy(cursor);
    }
    // Thrown only after the cursor is destroyed and the lock released. The error is filled in only
    // when the call above reported one, so it is read only on this path.
    if (failed)
    {
        m_rows.clear();
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
}

// One row object serves the whole index: name and uniqueness are set once, the field values are
// overwritten for each key field, and every push_back stores a copy.
void MDStatisticsMetadataSource::AddIndexRows(const bson_t& in_index, const MDStatisticsMeta& in_table)
{
    MDStatisticsMeta row = in_table;
    bson_iter_t iter;
    if (bson_iter_init_find(&iter, &in_index, "name") && BSON_ITER_HOLDS_UTF8(&iter))
    {
        row.m_indexName = bson_iter_utf8(&iter, nullptr);
    }
    if (bson_iter_init_find(&iter, &in_index, "unique") && BSON_ITER_HOLDS_BOOL(&iter))
    {
        row.m_nonUnique = !bson_iter_bool(&iter);
    }
    else
    {
        // MongoDB lists its "_id_" index without a "unique" field, although it is unique. Any
        // other index without the field, or without a name, counts as non-unique.
        row.m_nonUnique = !StatisticsIsNamed(row.m_indexName.c_str(), "_id_");
    }
    bson_iter_t key;
    bson_iter_t field;
    // An index without a key document adds no rows.
    if (!bson_iter_init_find(&key, &in_index, "key") || !BSON_ITER_HOLDS_DOCUMENT(&key) ||
        !bson_iter_recurse(&key, &field))
    {
        return;
    }
    // Counts rows, not key fields. The key {a: 1, _fts: "text", _ftsx: 1, b: -1} with weights on x
    // and y gives a = 1, x = 2, y = 3 and b = 4, where b is "D".
    tolva_int16 ordinal = 0;
    while (bson_iter_next(&field))
    {
        const char* name = bson_iter_key(&field);
        if (StatisticsIsNamed(name, "_fts"))
        {
            // A text index keeps its fields in its weights.
            bson_iter_t weights;
            bson_iter_t weight;
            if (bson_iter_init_find(&weights, &in_index, "weights") && BSON_ITER_HOLDS_DOCUMENT(&weights) &&
                bson_iter_recurse(&weights, &weight))
            {
                while (bson_iter_next(&weight))
                {
                    row.m_ordinal = ++ordinal;
                    row.m_column = bson_iter_key(&weight);
                    row.m_type = STATISTICS_OTHER;
                    row.m_sortOrder = "A";
                    m_rows.push_back(row);
                }
            }
            // "_fts" itself never becomes a row, even when there are no weights to list.
            continue;
        }
        // The second internal field of a text index; it names no document field and takes no
        // ordinal.
        if (StatisticsIsNamed(name, "_ftsx"))
        {
            continue;
        }
        row.m_ordinal = ++ordinal;
        row.m_column = name;
        const bool descending = StatisticsIsDescending(field);
        row.m_sortOrder = descending ? "D" : "A";
        // A field {a: "hashed"} gives the hashed type with order "A", while {loc: "2dsphere"}
        // gives the other type, also with "A".
        row.m_type = (!descending && StatisticsIsHashed(field)) ? STATISTICS_HASHED : STATISTICS_OTHER;
        m_rows.push_back(row);
    }
}

// No server cursor is open after construction, so nothing has to be closed; the rows live as long
// as this object.
void MDStatisticsMetadataSource::CloseCursor()
{
}

bool MDStatisticsMetadataSource::Move(DSI::DSIDirection, tolva_signed_native)
{
    // The size is cast to a signed type because -1 compared with an unsigned size would turn into
    // a huge number and the first step would never be taken. The index stops at the size: with 3
    // rows it goes 0, 1, 2, 3, and calls from then on return false.
    if (m_currentRow < static_cast<tolva_int64>(m_rows.size()))
    {
        ++m_currentRow;
    }
    return m_currentRow < static_cast<tolva_int64>(m_rows.size());
}

// Widens the cardinality column to SQL_BIGINT when the document count doesn't fit 32 bits:
// 2147483647 keeps the default type, 2147483648 does not. This relies on the rows having been
// built in the constructor.
void MDStatisticsMetadataSource::GetOverriddenColumnMetadata(
    Support::AutoValueMap<DSI::DSIOutputMetadataColumnTag, Support::SqlTypeMetadata>& out_typeMetadata,
    Support::AutoValueMap<DSI::DSIOutputMetadataColumnTag, DSI::DSIColumnMetadata>&) const
{
    for (const MDStatisticsMeta& row : m_rows)
    {
        if ((STATISTICS_TABLE_STAT == row.m_type) && (row.m_cardinality > std::numeric_limits<tolva_int32>::max()))
        {
            out_typeMetadata.Insert(DSI::DSI_INDEX_CARDINALITY_COLUMN_TAG,
                                    Support::SingletonWrapperT<Support::SqlTypeMetadataFactory>::GetInstance()
                                        ->CreateNewSqlTypeMetadata(SQL_BIGINT, false, Support::TDW_BUFFER_OWNED));
            // There is at most one table-statistics row, so the search can end here.
            return;
        }
    }
}

bool MDStatisticsMetadataSource::GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                                             tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT((m_currentRow >= 0) && (m_currentRow < static_cast<tolva_int64>(m_rows.size())));
    const MDStatisticsMeta& row = m_rows[static_cast<size_t>(m_currentRow)];
    const bool tableStat = STATISTICS_TABLE_STAT == row.m_type;
    // Columns treated alike for both kinds of row, and the cardinality, are answered first. The
    // rest depend on the kind: null in the table-statistics row, the index's values in the others.
    switch (in_columnTag)
    {
        case DSI::DSI_CATALOG_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(row.m_catalog, io_data, in_offset, in_maxSize);
        case DSI::DSI_TABLE_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(row.m_table, io_data, in_offset, in_maxSize);
        case DSI::DSI_INDEX_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Whole(row.m_type, io_data);
        case DSI::DSI_INDEX_CARDINALITY_COLUMN_TAG:
            // Index rows carry no count of their own, so they give null and not the 0 their field
            // holds.
            return tableStat ? DSIExtMetadataOutput::Whole(row.m_cardinality, io_data) : DSIExtMetadataOutput::Null(io_data);
        case DSI::DSI_SCHEMA_NAME_COLUMN_TAG:
        case DSI::DSI_INDEX_PAGES_COLUMN_TAG:
        case DSI::DSI_INDEX_FILTER_CONDITION_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: break;
    }
    if (tableStat)
    {
        switch (in_columnTag)
        {
            case DSI::DSI_NON_UNIQUE_INDEX_COLUMN_TAG:
            case DSI::DSI_INDEX_QUALIFIER_COLUMN_TAG:
            case DSI::DSI_INDEX_NAME_COLUMN_TAG:
            case DSI::DSI_ORDINAL_POSITION_COLUMN_TAG:
            case DSI::DSI_COLUMN_NAME_COLUMN_TAG:
            case DSI::DSI_INDEX_SORT_SEQUENCE_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
            default: return false;
        }
    }
    switch (in_columnTag)
    {
        case DSI::DSI_NON_UNIQUE_INDEX_COLUMN_TAG: return DSIExtMetadataOutput::Whole(row.m_nonUnique ? 1 : 0, io_data);
        // The qualifier repeats the index name.
        case DSI::DSI_INDEX_QUALIFIER_COLUMN_TAG:
        case DSI::DSI_INDEX_NAME_COLUMN_TAG: return StatisticsText(row.m_indexName, io_data, in_offset, in_maxSize);
        case DSI::DSI_ORDINAL_POSITION_COLUMN_TAG: return DSIExtMetadataOutput::Whole(row.m_ordinal, io_data);
        case DSI::DSI_COLUMN_NAME_COLUMN_TAG: return StatisticsText(row.m_column, io_data, in_offset, in_maxSize);
        case DSI::DSI_INDEX_SORT_SEQUENCE_COLUMN_TAG:
            return StatisticsText(row.m_sortOrder, io_data, in_offset, in_maxSize);
        default: return false;
    }
}

} // namespace DocODBC
} // namespace Tolva
