// SQLStatistics: a row of table statistics (its row count, when known and below 2^31).
#include "VAZAziruz/DSIExt/DSIExtStatisticsMetadataSource.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/IIndexMetadata.h"
#include "VAZAziruz/DSIExt/IIndexMetadataList.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Serves the statistics of one table as a cursor that runs once through its rows. The constructor
// opens the table and reads the unique restriction; Move then steps to the row count, if there is
// a usable one, and on through the indexes, one row for each index column. GetMetadata reads the
// current row and tells the two kinds apart by m_currentIndex, which is null on the row count row.
// It may be called only after Move has returned true, and CloseCursor makes later moves return
// false.
DSIExtStatisticsMetadataSource::DSIExtStatisticsMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                               DSIExtSqlDataEngine* in_dataEngine)
    : DSIMetadataSource(in_restrictions), m_currentSegment(-1), m_nextIndex(0), m_currentIndex(nullptr),
      m_uniqueOnly(false), m_tableStatisticsDone(false)
{
    // Must come before OpenTable, which calls through the pointer.
    if (nullptr == in_dataEngine)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtStatisticsMetadataSource");
    }
    OpenTable(in_restrictions, in_dataEngine);
    const tolva_wstring unique = DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_UNIQUE_TAG);
    if (!unique.IsNull())
    {
        // SQL_INDEX_UNIQUE is 0 in the ODBC headers, so a restriction of "0" keeps only unique
        // indexes, while "1" (SQL_INDEX_ALL) keeps them all, as does a missing restriction.
        m_uniqueOnly = (SQL_INDEX_UNIQUE == NumberConverter::ConvertWStringToInt32(unique, true));
    }
}

DSIExtStatisticsMetadataSource::~DSIExtStatisticsMetadataSource()
{
}

void DSIExtStatisticsMetadataSource::OpenTable(const DSIMetadataRestrictions& in_restrictions,
                                               DSIExtSqlDataEngine* in_dataEngine)
{
    const tolva_wstring table = DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_TABLE_NAME_COLUMN_TAG);
    TOLVA_ASSERT(!table.IsNull());
    // The result is null when the data store has no such table. That is no error here: Move then
    // returns false at once and the client gets an empty result.
    m_currentTable = in_dataEngine->OpenTable(DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_CATALOG_NAME_COLUMN_TAG),
                                              DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_SCHEMA_NAME_COLUMN_TAG), table,
                                              TABLE_OPEN_READ_ONLY);
}

void DSIExtStatisticsMetadataSource::CloseCursor()
{
    // The index is a plain pointer obtained from the table's index list, so it is cleared before
    // the table is let go.
    m_currentIndex = nullptr;
    m_currentTable.Reset();
}

bool DSIExtStatisticsMetadataSource::GetTableCardinality(tolva_int32& out_count)
{
    tolva_uint64 count = 0;
    // The count goes into a signed 32-bit column, so 2147483647 is the largest that passes. An
    // unknown count and one too large are treated alike: false, with out_count untouched. The 1 is
    // widened first because the shift would not fit a 32-bit int.
    if (!m_currentTable->GetRowCount(count) || (count >= (tolva_uint64(1) << 31)))
    {
        return false;
    }
    out_count = static_cast<tolva_int32>(count);
    return true;
}

bool DSIExtStatisticsMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    if (m_currentTable.IsNull())
    {
        return false;
    }
    if (!m_tableStatisticsDone)
    {
        // Set before the count is asked for, so this row is tried only once. Without a usable
        // count the same call goes on to the first index.
        m_tableStatisticsDone = true;
        tolva_int32 count = 0;
        if (GetTableCardinality(count))
        {
            return true;
        }
    }
    // For an index of two columns the segment goes 0, 1, then 2, which is no longer below the
    // size, so the search for the next index starts. After the row count row the segment steps
    // from -1 to 0, but with no current index the test below fails and the search starts as well.
    ++m_currentSegment;
    if ((nullptr != m_currentIndex) &&
        (static_cast<size_t>(m_currentSegment) < m_currentIndex->GetIndexColumns().size()))
    {
        return true;
    }
    const IIndexMetadataList& indexes = m_currentTable->GetIndexes();
    while (m_nextIndex < indexes.GetIndexCount())
    {
        // The position moves on as the index is read, so a skipped index is not looked at again.
        const IIndexMetadata* index = indexes.GetIndexMetadata(m_nextIndex++);
        TOLVA_ASSERT(index);
        // An index without columns must be skipped, because GetIndexData reads the column at
        // segment 0 as soon as the index is current.
        if ((m_uniqueOnly && !index->IsUnique()) || index->GetIndexColumns().empty())
        {
            continue;
        }
        m_currentIndex = index;
        m_currentSegment = 0;
        return true;
    }
    // With no current index and m_nextIndex at the end, a further call comes back here and returns
    // false again.
    m_currentIndex = nullptr;
    return false;
}

bool DSIExtStatisticsMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                 tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(!m_currentTable.IsNull());
    tolva_wstring name;
    // The three names come from the opened table, not from the restrictions, and are the same on
    // both kinds of row.
    switch (in_columnTag)
    {
        case DSI_CATALOG_NAME_COLUMN_TAG: m_currentTable->GetCatalogName(name); break;
        case DSI_SCHEMA_NAME_COLUMN_TAG: m_currentTable->GetSchemaName(name); break;
        case DSI_TABLE_NAME_COLUMN_TAG: m_currentTable->GetTableName(name); break;
        default:
            // The row count row holds only numbers and nulls, so it has no use for the offset and
            // size that long text needs.
            return (nullptr != m_currentIndex) ? GetIndexData(in_columnTag, io_data, in_offset, in_maxSize)
                                               : GetCardinalityData(in_columnTag, io_data);
    }
    return DSIExtMetadataOutput::Text(name, io_data, in_offset, in_maxSize);
}

bool DSIExtStatisticsMetadataSource::GetCardinalityData(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data)
{
    TOLVA_ASSERT(nullptr == m_currentIndex);
    switch (in_columnTag)
    {
        case DSI_INDEX_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(SQL_TABLE_STAT, io_data);
        case DSI_INDEX_CARDINALITY_COLUMN_TAG:
        {
            // The count is asked for again, as Move does not keep it; Move stopped on this row
            // only because the same call had succeeded.
            tolva_int32 count = 0;
            TOLVA_ASSERT_AS(GetTableCardinality(count), "The row count should be available if this code has been reached");
            return DSIExtMetadataOutput::Int32(count, io_data);
        }
        // ODBC has these columns null on a SQL_TABLE_STAT row, since they describe an index.
        case DSI_NON_UNIQUE_INDEX_COLUMN_TAG:
        case DSI_INDEX_QUALIFIER_COLUMN_TAG:
        case DSI_INDEX_NAME_COLUMN_TAG:
        case DSI_ORDINAL_POSITION_COLUMN_TAG:
        case DSI_COLUMN_NAME_COLUMN_TAG:
        case DSI_INDEX_SORT_SEQUENCE_COLUMN_TAG:
        case DSI_INDEX_PAGES_COLUMN_TAG:
        case DSI_INDEX_FILTER_CONDITION_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}

bool DSIExtStatisticsMetadataSource::GetIndexData(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                  tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(nullptr != m_currentIndex);
    TOLVA_ASSERT(0 <= m_currentSegment);
    // Move keeps the segment below the number of columns while an index is current, so this access
    // relies on a preceding successful Move.
    DSIExtIndexColumn& column = *m_currentIndex->GetIndexColumns()[m_currentSegment];
    switch (in_columnTag)
    {
        // The column asks for "non-unique", so the answer is turned round: a unique index gives 0.
        case DSI_NON_UNIQUE_INDEX_COLUMN_TAG: return DSIExtMetadataOutput::Int16(m_currentIndex->IsUnique() ? 0 : 1, io_data);
        case DSI_INDEX_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(m_currentIndex->GetName(), io_data, in_offset, in_maxSize);
        case DSI_INDEX_TYPE_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(m_currentIndex->GetType()), io_data);
        case DSI_ORDINAL_POSITION_COLUMN_TAG:
            // Segments count from 0 and ordinal positions from 1, so the first column of an index
            // reports 1.
            return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(m_currentSegment + 1), io_data);
        case DSI_COLUMN_NAME_COLUMN_TAG:
        {
            tolva_wstring name;
            column.GetName(name);
            return DSIExtMetadataOutput::Text(name, io_data, in_offset, in_maxSize);
        }
        case DSI_INDEX_SORT_SEQUENCE_COLUMN_TAG:
        {
            const ColumnSortOrder sortOrder = column.GetSortOrder();
            // An index column without a known order reports null rather than a guessed direction.
            if (DSIEXT_SORT_UNSET == sortOrder)
            {
                return DSIExtMetadataOutput::Null(io_data);
            }
            TOLVA_ASSERT((DSIEXT_SORT_ASCENDING == sortOrder) || (DSIEXT_SORT_DESCENDING == sortOrder));
            // Written in the holder's own encoding, whatever its code unit.
            return DSIExtMetadataOutput::Text(tolva_wstring(DSIEXT_SORT_ASCENDING == sortOrder ? L"A" : L"D"),
                                              io_data, in_offset, in_maxSize);
        }
        // Index rows leave these null; the cardinality is filled only on the row count row.
        case DSI_INDEX_QUALIFIER_COLUMN_TAG:
        case DSI_INDEX_CARDINALITY_COLUMN_TAG:
        case DSI_INDEX_PAGES_COLUMN_TAG:
        case DSI_INDEX_FILTER_CONDITION_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
