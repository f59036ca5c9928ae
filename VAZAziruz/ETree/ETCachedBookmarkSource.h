// A bookmark stream read once from its source into swap-managed blocks
// (rows of one binary column) and replayed from there: a reset that leaves
// the source's bookmarks unchanged replays the cache without reading the
// source again, and a large stream spills to disk.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBookmarkSource.h"

namespace Tolva {
namespace DSI {
class DSIResultSetColumns;
class RowBlock;
class SwapManager;
} // namespace DSI

namespace VAZAziruz {

class DSIExtExecutorContext;

class ETCachedBookmarkSource : public ETBookmarkSource
{
public:
    // A null source throws SEInvalidArgumentException; in_compress makes the
    // swap files compressed.
    ETCachedBookmarkSource(const DSIExtExecutorContext& in_context, Support::AutoPtr<ETBookmarkSource> in_source,
                           bool in_compress);
    ~ETCachedBookmarkSource() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CACHED_BOOKMARK_SOURCE; }
    size_t GetChildCount() const override { return 1; }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETCachedBookmarkSource");
    }

    void Open() override;
    void Close() override;
    bool IsSorted() const override { return m_source->IsSorted(); }
    bool ResetStream() override;
    bool IsInBookmarkComparatorOrder() const override { return m_source->IsInBookmarkComparatorOrder(); }
    bool MoveNext() override;
    bool MustRespectOrder() const override { return m_source->MustRespectOrder(); }

    // The bookmarks cached by the last pass over the source.
    tolva_uint64 GetCachedCount() const;
    // Whether blocks of the cache went to disk.
    bool HasSwapped() const;

protected:
    const ETBookmarkSource& GetSource() const { return *m_source; }
    const DSIExtExecutorContext& GetContext() const { return m_context; }
    Support::AutoPtr<DSI::SwapManager>& GetSwapManager() { return m_swapManager; }
    // Lets go of the block being read (before the rows are reordered).
    void FinishReading();

private:
    // Empties the cache and fills it from the source, which stands before
    // its first bookmark.
    void Cache();

    const DSIExtExecutorContext& m_context;
    Support::AutoPtr<ETBookmarkSource> m_source;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    Support::AutoPtr<DSI::SwapManager> m_swapManager;
    DSI::RowBlock* m_block;
    tolva_int64 m_row;
    bool m_atStart;
    tolva_uint16 m_bookmarkSize;
};

} // namespace VAZAziruz
} // namespace Tolva
