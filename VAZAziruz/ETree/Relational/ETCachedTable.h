// A table leaf for a data-store table that gives no bookmarks: the rows it
// reads, with the columns the statement needs, are kept in an engine
// temporary table, so that a reset replays them from the cache instead of
// reading the data store again, and its bookmarks are row numbers of the
// cache. Rows are pulled into the cache a block at a time, only as the
// moves reach its end. A table of which no column is needed only counts.
#pragma once

#include "DSI/Client/DSIColumnsView.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryConsumer.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"

#include <map>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtExecutorContext;
class ETTemporaryTable;

class ETCachedTable : public ETTable
{
public:
    // The context is borrowed; in_compress compresses the cached blocks.
    ETCachedTable(DSIExtExecutorContext& in_context, Support::SharedPtr<DSIExtResultSet> in_table, bool in_compress,
                  bool in_isOuterJoinSide);
    ~ETCachedTable() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CACHED_TABLE; }
    // "Cached " and the table's log string while the cache is used.
    Support::tolva_wstring GetLogString() const override;
    void Close() override;
    bool IsOpen() override;
    // The cache is replayed; the data store is not reset.
    void Reset() override;
    void DisableCacheSelectivelyInSubtree() override;
    void Open(const Context& in_context) override;
    bool IsOffsetSupported() override;
    // A column not cached throws SEInvalidOperationException naming RetrieveData.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    // With the cache, every move goes to the next row.
    bool DoMove(const ETMoveRequest& in_request) override;

    // 8 bytes: the row number in the cache, signed 64-bit, machine order.
    void GetBookmark(tolva_byte* out_bookmark) override;
    tolva_uint16 GetBookmarkSize() override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    bool IsCacheInUse() const { return m_useCache; }
    bool IsCountOnly() const { return m_countOnly; }

    // Its share of the statement's memory, which its cache charges. The
    // cache reserves its first block with the process as it is made, before
    // the statement deals its memory: the consumer requires nothing more,
    // and the cache moves into its budget at its first request after that.
    IMemoryConsumer& GetMemoryConsumer() { return m_memory; }

private:
    void InitializeCache();

    DSIExtExecutorContext& m_context;
    ETMemoryConsumer m_memory;
    Support::AutoPtr<ETTemporaryTable> m_cache;
    Support::AutoPtr<ETTable> m_source;
    Support::AutoPtr<DSI::DSIColumnsView> m_cachedColumns;
    std::map<tolva_uint16, tolva_uint16> m_columnMap;
    std::vector<tolva_uint16> m_neededColumns;
    tolva_int64 m_currentRow;
    tolva_uint64 m_countOnlyRowCount;
    bool m_countOnly;
    bool m_useCache;
    bool m_sourceExhausted;
    bool m_compress;
    bool m_bookmarkHandedOut;
    bool m_bookmarkSizeAsked;
};

} // namespace VAZAziruz
} // namespace Tolva
