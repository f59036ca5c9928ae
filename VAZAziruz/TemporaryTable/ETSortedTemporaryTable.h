// An engine temporary table filled with all rows of a source, sorted by its
// sort specifications with the external merge sort, and then read in order,
// plainly or with duplicates removed. Long values of key columns compare
// whole: past their kept prefix they are read from the long-data cache (or
// the source) of the rows compared.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"
#include "VAZAziruz/TemporaryTable/ETMoveMode.h"
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"
#include "VAZAziruz/TemporaryTable/ETTemporaryTable.h"

#include <string>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class ETKeySet;

class ETSortedTemporaryTable : public ETTemporaryTable, private ETLongKeyResolver
{
public:
    // Takes the description over; the source (borrowed) may be null. An
    // empty sort list is a broken invariant; the key set's errors pass on.
    ETSortedTemporaryTable(const DSI::IMemoryContext& in_memoryContext, const std::vector<SESortSpec>& in_sortSpecs,
                           Support::AutoPtr<DSI::TemporaryTableInfo> in_info, ETRelationalExpr* in_source,
                           size_t in_hintBlockSize, size_t in_maxBlocks, const DSI::CancelFlag& in_isCanceled,
                           DSIExtCustomBehaviorProvider* in_provider, tolva_uint32 in_nullCollation,
                           bool in_useCompression);
    ~ETSortedTemporaryTable() override;

    // A new key set over the table's columns for these specifications.
    void PrepareRowComparator(const std::vector<SESortSpec>& in_sortSpecs, DSIExtCustomBehaviorProvider* in_provider,
                              tolva_uint32 in_nullCollation);
    // Every mode but ET_MOVE_NORMAL starts again at the first row.
    void SetMoveMode(ETMoveMode in_mode);
    ETMoveMode GetMoveMode() const { return m_moveMode; }

    // Sorts the rows appended; a cancel raises the cancellation error, and
    // every later move raises it again until a sort completes: a sort cut
    // short leaves rows half merged, never a result.
    void Sort();
    bool IsSorted() const { return m_isSorted; }
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;
    // In ET_MOVE_DISTINCT_SEQUENTIAL after a move only
    // (SEInvalidOperationException otherwise).
    bool IsDuplicateRow();
    void CloseCursor() override;

private:
    bool IsLongKey(tolva_uint16 in_column) const override;
    tolva_uint32 GetPrefixLength() const override { return GetMaxCachedLOBSize(); }
    tolva_int32 CompareWhole(const ICellComparator& in_comparator, tolva_uint16 in_column, DSI::RowBlock& in_leftBlock,
                             tolva_uint64 in_leftRow, DSI::RowBlock& in_rightBlock,
                             tolva_uint64 in_rightRow) override;
    // The whole long value of a cell of a row in a block.
    void ReadWhole(tolva_uint16 in_column, DSI::RowBlock& in_block, tolva_uint64 in_row, std::string& out_bytes);

    bool StepToNextRow();
    bool IsDuplicateRowHelper();

    DSI::RowBlock* m_prevBlock;
    ETMoveMode m_moveMode;
    size_t m_maxBlocks;
    Support::AutoPtr<ETKeySet> m_keySet;
    ETRowComparator m_comparator;
    const DSI::CancelFlag& m_cancel;
    bool m_isMoved;
    bool m_isSorted;
    bool m_sortCanceled;
    // Long key columns and the buffers their whole values are read into.
    std::vector<bool> m_isLongKey;
    std::string m_leftWhole;
    std::string m_rightWhole;
    Support::AutoPtr<Support::SqlData> m_wholeData;
};

} // namespace VAZAziruz
} // namespace Tolva
