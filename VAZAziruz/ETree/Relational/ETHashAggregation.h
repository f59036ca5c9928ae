// The hash aggregation: one pass over the input folds each row into the
// states of its group in the aggregation hash map (which flushes sorted runs
// and merges them when memory runs short), then yields one row per group:
// the group keys, then the aggregates. Keys group by their sort keys:
// numbers with -0 as 0 and every NaN alike, text by its collation's keys
// (values the collation holds equal are one group), which shows the text of
// its first row. Character MIN and MAX, and that text, keep their values in
// the map's allocator.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryConsumer.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
class IMemoryContext;
} // namespace DSI
namespace VAZAziruz {

class DSIExtSortKeyGetterFactory;
class ETAggStateAllocator;
class ETHashAggrFnWrapper;
class ETHashMap;
class ETValueExpr;

class ETHashAggregation : public ETUnaryRelationalExpr
{
public:
    // in_columns describe the output (keys, then aggregates). Every
    // aggregate must be an ETHashAggrFnWrapper; no keys is an invalid
    // argument (a scalar aggregate yields a row even over no rows), a key
    // column other than text whose values no sort key gives back (or text
    // without a collation) "not supported". in_bufferCap: the most bytes of the
    // map's row buffer, 0 for what the memory manager grants. in_sortKeys:
    // the getters' factory (null: the engine's own).
    ETHashAggregation(const DSI::IMemoryContext& in_memoryContext, const DSI::CancelFlag& in_isCanceled,
                      Support::AutoPtr<ETRelationalExpr> in_input, Support::AutoPtr<DSI::IColumns> in_columns,
                      const std::vector<Support::SharedPtr<ETValueExpr>>& in_keys,
                      const std::vector<Support::SharedPtr<ETValueExpr>>& in_aggregates, size_t in_bufferCap,
                      DSIExtSortKeyGetterFactory* in_sortKeys = nullptr);
    ~ETHashAggregation() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_HASH_AGGREGATION; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETHashAggregation"); }

    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_isOpen; }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    tolva_uint16 GetColumnCount() override;
    bool GetDataNeeded(tolva_uint16) override { return true; }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    // No bookmarks: SEInvalidOperationException.
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    // How many sorted runs the last pass flushed, and how many runs were
    // merged into others before the final merge.
    tolva_uint64 GetFlushCount() const;
    tolva_uint64 GetMergePassCount() const;
    // Its share of the statement's memory, which its hash map charges.
    IMemoryConsumer& GetMemoryConsumer() { return m_memory; }

private:
    void Build();
    void AppendKey(size_t in_key);
    // A new group's text key takes the row's value.
    void KeepFirstText(size_t in_key, tolva_byte* io_states);

    ETMemoryConsumer m_memory;
    const DSI::CancelFlag& m_isCanceled;
    Support::AutoPtr<DSI::IColumns> m_columns;
    std::vector<Support::SharedPtr<ETValueExpr>> m_keys;
    std::vector<Support::SharedPtr<ETValueExpr>> m_aggregates;
    std::vector<ETHashAggrFnWrapper*> m_wrappers;
    std::vector<size_t> m_stateOffsets;
    // Per key: the offset of the state holding a text key's first value
    // (its row number beside it), or NO_TEXT.
    std::vector<size_t> m_textOffsets;
    // The states holding values without a fixed length.
    std::vector<size_t> m_varCells;
    tolva_uint64 m_rowNumber;
    size_t m_stateSize;
    size_t m_bufferCap;
    std::vector<ETDataRequest> m_keyRequests;
    // One per key; empty for an approximate number.
    std::vector<std::unique_ptr<Support::ISortKeyGetter>> m_sortKeyGetters;
    std::vector<tolva_byte> m_keyBytes;
    std::unique_ptr<ETAggStateAllocator> m_allocator;
    std::unique_ptr<ETHashMap> m_map;
    bool m_isOpen;
    bool m_built;
    bool m_onRow;
};

} // namespace VAZAziruz
} // namespace Tolva
