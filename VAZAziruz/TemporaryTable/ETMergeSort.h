// Sorts every row a swap manager holds by a row comparator: each block is
// sorted in memory through an index of its row numbers, then runs of rows
// are merged from a source swap manager into a destination one, which swap
// roles after every pass, until one run is left. The number of runs merged
// at once is bounded by the blocks both managers own and by the block
// budget. One object serves one Sort.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace DSI {
class RowBlock;
class SwapManager;
} // namespace DSI

namespace VAZAziruz {

class ETMergeSort
{
public:
    // The comparator is borrowed and repointed at the blocks compared.
    ETMergeSort(size_t in_maxBlocks, ETRowComparator& in_comparator);
    ~ETMergeSort();

    // Takes the rows out of io_swapManager and puts back the manager that
    // holds them sorted (row 0 first in sort order), also when it fails. A
    // set cancel flag ends the sort with the cancellation error (HY008);
    // memory refused ends it with "DSIMemAllocErr".
    void Sort(Support::AutoPtr<DSI::SwapManager>& io_swapManager, const DSI::CancelFlag& in_isCanceled);

private:
    // A run being merged, standing at its next row.
    struct Chunk
    {
        tolva_uint64 m_curRow = 0;
        tolva_uint64 m_lastRow = 0;
        DSI::RowBlock* m_curBlock = nullptr;
        bool m_isSorted = false;
        std::vector<tolva_uint64> m_sortedIndex;
        // The normalized key of the row it stands at, when the keys have one.
        ETNormalizedKey m_key;

        // The row the chunk stands at, through the block's sorted index.
        tolva_uint64 Row() const;
    };

    // What one merge pass reads.
    struct MergeInfo
    {
        std::vector<std::pair<tolva_uint64, tolva_uint64>> m_runs;
        bool m_useRuns = false;
        tolva_uint64 m_chunkCount = 0;
        bool m_sortBlocks = true;
        const DSI::CancelFlag* m_cancel = nullptr;
    };

    // The heap's order: the chunk whose row sorts first on top.
    class ChunkComparator
    {
    public:
        explicit ChunkComparator(ETRowComparator& in_comparator) : m_comparator(&in_comparator), m_normalized(false)
        {
        }
        bool operator()(const Chunk* in_chunk1, const Chunk* in_chunk2) const;
        void SetNormalized(bool in_normalized) { m_normalized = in_normalized; }

    private:
        ETRowComparator* m_comparator;
        bool m_normalized;
    };

    ETMergeSort(const ETMergeSort&) = delete;
    ETMergeSort& operator=(const ETMergeSort&) = delete;

    void SortOneBlock();
    void MergeBlocks(const DSI::CancelFlag& in_isCanceled);
    void MakeChunks(MergeInfo& io_info, tolva_uint64 in_firstRun, tolva_uint64 in_startRow);
    tolva_uint64 MergeChunks(MergeInfo& io_info);
    void MoveToRow(Chunk& io_chunk, const MergeInfo& in_info);
    void SiftDownTop();
    void SortBlockIndex(DSI::RowBlock& in_block, std::vector<tolva_uint64>& out_index);
    void ClearHeap();
    void LogManager(const char* in_format, const DSI::SwapManager* in_manager) const;

    Support::AutoPtr<DSI::SwapManager> m_srcSwapMgr;
    Support::AutoPtr<DSI::SwapManager> m_dstSwapMgr;
    size_t m_maxBlocks;
    ETRowComparator& m_comparator;
    ChunkComparator m_chunkComparator;
    std::vector<Chunk*> m_mergeChunkHeap;
    // The keys have a normalized form: sorts and merges compare it.
    bool m_normalized;
    std::vector<std::pair<ETNormalizedKey, tolva_uint64>> m_keyedRows;
};

} // namespace VAZAziruz
} // namespace Tolva
