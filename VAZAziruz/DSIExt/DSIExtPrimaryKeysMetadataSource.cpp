// SQLPrimaryKeys: one row per column of the named table's primary-key index, in key order.
#include "VAZAziruz/DSIExt/DSIExtPrimaryKeysMetadataSource.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/IIndexMetadata.h"
#include "VAZAziruz/DSIExt/IIndexMetadataList.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Opens the one table named by the restrictions, picks its primary-key index and returns that
// index's columns one row at a time. The constructor does all the lookup and leaves the source
// without rows if the table name is missing, the table is not found or it has no primary key. Move
// then steps through the key columns, and GetMetadata describes the column Move last stopped at,
// so it needs a successful Move first. CloseCursor releases the table, after which Move finds
// nothing more.
DSIExtSqlDataEngine* CheckedPrimaryKeyEngine(DSIExtSqlDataEngine* in_dataEngine)
{
    if (nullptr == in_dataEngine)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtPrimaryKeysMetadataSource");
    }
    return in_dataEngine;
}

} // namespace

DSIExtPrimaryKeysMetadataSource::DSIExtPrimaryKeysMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                                 DSIExtSqlDataEngine* in_dataEngine)
    : DSIMetadataSource(in_restrictions), m_currentSegment(-1), m_primaryKey(nullptr)
{
    DSIExtSqlDataEngine* engine = CheckedPrimaryKeyEngine(in_dataEngine);
    const tolva_wstring table = DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG);
    if (table.IsNull())
    {
        return;
    }
    // The table is kept open in m_table for the whole walk, because m_primaryKey points into its
    // index list and GetMetadata asks it for its names.
    m_table = engine->OpenTable(DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG),
                                DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI_PRIMARY_KEY_SCHEMA_NAME_COLUMN_TAG), table,
                                TABLE_OPEN_READ_ONLY);
    if (m_table.IsNull())
    {
        return;
    }
    const IIndexMetadataList& indexes = m_table->GetIndexes();
    for (size_t i = 0; i < indexes.GetIndexCount(); ++i)
    {
        const IIndexMetadata* currIndex = indexes.GetIndexMetadata(i);
        TOLVA_ASSERT(currIndex);
        if (currIndex->IsPrimaryKey())
        {
            // The pointer is borrowed from the table, and the search stops at the first index
            // marked as primary key.
            m_primaryKey = currIndex;
            break;
        }
    }
}

DSIExtPrimaryKeysMetadataSource::~DSIExtPrimaryKeysMetadataSource()
{
}

void DSIExtPrimaryKeysMetadataSource::CloseCursor()
{
    // Cleared along with the table, since the index must not be used once the table that supplied
    // it may be gone.
    m_primaryKey = nullptr;
    m_table.Reset();
}

bool DSIExtPrimaryKeysMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    if (m_table.IsNull() || (nullptr == m_primaryKey))
    {
        return false;
    }
    // The position starts at -1, so the first call lands on column 0. For a two-column key the
    // calls reach 0 and 1 and return true; the third reaches 2, equal to the size, and returns
    // false.
    ++m_currentSegment;
    const AutoVector<DSIExtIndexColumn>& columns = m_primaryKey->GetIndexColumns();
    if (static_cast<size_t>(m_currentSegment) >= columns.size())
    {
        return false;
    }
    // Stored once per row, so that GetMetadata can be asked for the name repeatedly, for instance
    // in pieces by offset.
    columns[m_currentSegment]->GetName(m_columnName);
    return true;
}

bool DSIExtPrimaryKeysMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                  tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(m_currentSegment >= 0);
    tolva_wstring name;
    switch (in_columnTag)
    {
        case DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG: m_table->GetCatalogName(name); break;
        case DSI_PRIMARY_KEY_SCHEMA_NAME_COLUMN_TAG: m_table->GetSchemaName(name); break;
        case DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG: m_table->GetTableName(name); break;
        case DSI_PRIMARY_KEY_COLUMN_NAME_COLUMN_TAG: name = m_columnName; break;
        case DSI_PRIMARY_KEY_NAME_COLUMN_TAG: name = m_primaryKey->GetName(); break;
        // Key positions are counted from 1 in the result: segment 0 is reported as 1.
        case DSI_KEY_SEQ_COLUMN_TAG: return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(m_currentSegment + 1), io_data);
        case DSI_GUID_COLUMN_TAG:
        case DSI_PROPID_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
    // Reached only by the cases that filled name; the number and NULL columns have already
    // returned.
    return DSIExtMetadataOutput::Text(name, io_data, in_offset, in_maxSize);
}
