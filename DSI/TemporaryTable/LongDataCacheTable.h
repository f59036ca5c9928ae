// A temporary table whose rows hold the cache references of a source's
// long-data columns, one row per row of the table that keeps their
// prefixes, found again by bookmark (the row number, 8 bytes). The engine's
// subclasses say how a piece of a source cell is read.
#pragma once

#include "DSI/IBookmarkable.h"
#include "DSI/TemporaryTable/LongDataCache.h"
#include "DSI/TemporaryTable/LongDataCacheInfo.h"
#include "DSI/TemporaryTable/TemporaryTable.h"

namespace Tolva {
namespace DSI {

class LongDataCacheTable : public TemporaryTable, public IBookmarkable, public LongDataCache
{
public:
    // Takes both infos and the assistant over (also when it fails).
    LongDataCacheTable(IMemoryContext& in_memoryContext, LongDataCacheInfo* in_cacheInfo,
                       TemporaryTableInfo* in_tableInfo, size_t in_hintBlockSize, ISwapAssistant* in_swapAssistant,
                       bool in_useCompression);
    LongDataCacheTable(IMemoryContext& in_memoryContext, IConnection& in_connection, LongDataCacheInfo* in_cacheInfo,
                       TemporaryTableInfo* in_tableInfo, size_t in_hintBlockSize, ISwapAssistant* in_swapAssistant,
                       bool in_useCompression);
    ~LongDataCacheTable() override;

    // One column per LOB column of the source.
    static LongDataCacheInfo* Prepare(IColumns* in_sourceColumns);

    // Copies the source cell into the cache and its reference into the
    // current row at the column's mapped place.
    void WriteAllData(tolva_uint16 in_column, tolva_uint16 in_sourceColumn, SqlData* io_sqlData);
    // A piece of the current row's value of a source column.
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using TemporaryTable::RetrieveData;
    // The cache column of a source column ("InvalidArgument" for one without).
    tolva_uint16 GetMappedColumn(tolva_uint16 in_column) const;

    tolva_uint16 GetBookmarkSize() override { return 8; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    AutoPtr<LongDataCacheInfo> m_cacheInfo;
};

} // namespace DSI
} // namespace Tolva
