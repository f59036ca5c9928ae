/*
 * Pairs two stores: a cache that keeps the long values and a temporary table whose rows keep the
 * references to them. A write puts the value into the cache first and then stores the returned
 * reference in the current row; a read goes from row to reference to the wanted piece of the
 * value. Both translate the source column number through the index map that Prepare builds before
 * the table is constructed. A bookmark carries only a row number, so going to one is an absolute
 * move.
 */
#include "DSI/TemporaryTable/LongDataCacheTable.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/IColumn.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cstring>
#include <limits>

namespace Tolva {
namespace DSI {

LongDataCacheTable::LongDataCacheTable(IMemoryContext& in_memoryContext, LongDataCacheInfo* in_cacheInfo,
                                       TemporaryTableInfo* in_tableInfo, size_t in_hintBlockSize,
                                       ISwapAssistant* in_swapAssistant, bool in_useCompression) try
    : TemporaryTable(in_memoryContext, in_tableInfo, GetMaxCachedLOBSize(), in_hintBlockSize, 1, in_swapAssistant,
                     in_useCompression),
      LongDataCache(),
      m_cacheInfo(in_cacheInfo)
{
}
catch (...)
{
    // The bases are initialised before m_cacheInfo, so when one of them throws, no member owns the
    // info yet and it is freed here. The exception then goes on by itself, as in any constructor's
    // handler. Throwing code in the body would break this, because m_cacheInfo would already have
    // freed the same object.
    delete in_cacheInfo;
}

LongDataCacheTable::LongDataCacheTable(IMemoryContext& in_memoryContext, IConnection& in_connection,
                                       LongDataCacheInfo* in_cacheInfo, TemporaryTableInfo* in_tableInfo,
                                       size_t in_hintBlockSize, ISwapAssistant* in_swapAssistant,
                                       bool in_useCompression) try
    : TemporaryTable(in_memoryContext, in_tableInfo, GetMaxCachedLOBSize(), in_hintBlockSize, 1, in_swapAssistant,
                     in_useCompression),
      LongDataCache(in_connection),
      m_cacheInfo(in_cacheInfo)
{
}
catch (...)
{
    delete in_cacheInfo;
}

LongDataCacheTable::~LongDataCacheTable()
{
}

LongDataCacheInfo* LongDataCacheTable::Prepare(IColumns* in_sourceColumns)
{
    TOLVA_ASSERT_AS(in_sourceColumns, "in_columns");
    AutoPtr<LongDataCacheInfo> info(new LongDataCacheInfo());
    AutoPtr<DSIResultSetColumns> columns(new DSIResultSetColumns(true));
    for (tolva_uint16 i = 0; i < in_sourceColumns->GetColumnCount(); ++i)
    {
        IColumn* source = in_sourceColumns->GetColumn(i);
        if (source->GetMetadata()->IsLOBType())
        {
            // The count is read before the column is added, so it is the index the new column
            // gets. If only source columns 1 and 3 are LOBs, the map becomes 1 to 0 and 3 to 1.
            info->m_indexMap[i] = columns->GetColumnCount();
            columns->AddColumn(
                new DSIResultSetColumn(source->GetMetadata()->Clone(), source->GetColumnMetadata().Clone()));
        }
    }
    // Until these two Detach calls the AutoPtrs own everything, so an exception in the loop leaks
    // nothing. The caller owns the result.
    info->m_columns = columns.Detach();
    return info.Detach();
}

tolva_uint16 LongDataCacheTable::GetMappedColumn(tolva_uint16 in_column) const
{
    ColumnIndexMap::const_iterator found = m_cacheInfo->m_indexMap.find(in_column);
    if (m_cacheInfo->m_indexMap.end() == found)
    {
        DSIClientErrors::ThrowInvalidArgument("TemporaryTable/LongDataCacheTable", __LINE__);
    }
    return found->second;
}

void LongDataCacheTable::WriteAllData(tolva_uint16 in_column, tolva_uint16 in_sourceColumn, SqlData* io_sqlData)
{
    TOLVA_ASSERT_AS(io_sqlData, "in_sqlData");
    // Looked up first, so that a column without a mapping throws before anything is put into the
    // cache.
    const tolva_uint16 mapped = GetMappedColumn(in_column);
    SqlData* reference = LongDataCache::WriteData(in_sourceColumn, io_sqlData);
    TemporaryTable::WriteData(mapped, reference, 0);
}

bool LongDataCacheTable::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                      tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT_AS(io_data, "io_data");
    TOLVA_ASSERT_AS(in_offset >= 0, "in_offset >= 0");
    SqlData* reference = GetReferenceHolder();
    // Offset 0 and size -1 fetch the reference itself; the caller's offset and size apply to the
    // long value behind it.
    TemporaryTable::RetrieveData(GetMappedColumn(in_column), reference, 0, -1);
    if (reference->IsNull())
    {
        TDWValueSupport::ThrowInvalidOperation("LongDataCacheTable::RetrieveData", "TemporaryTable/LongDataCacheTable",
                                               __LINE__);
    }
    return LongDataCache::RetrieveData(reference, io_data, in_offset, in_maxSize);
}

void LongDataCacheTable::GetBookmark(tolva_byte* out_bookmark)
{
    const tolva_uint64 row = GetCurrentRow();
    memcpy(out_bookmark, &row, sizeof(row));
}

bool LongDataCacheTable::GotoBookmark(const tolva_byte* in_bookmark)
{
    tolva_uint64 row = 0;
    memcpy(&row, in_bookmark, sizeof(row));
    // A larger number would turn negative in the signed cast below and no longer name a row.
    if (row > static_cast<tolva_uint64>(std::numeric_limits<tolva_signed_native>::max()))
    {
        return false;
    }
    return Move(DSI_DIR_ABSOLUTE, static_cast<tolva_signed_native>(row));
}

} // namespace DSI
} // namespace Tolva
