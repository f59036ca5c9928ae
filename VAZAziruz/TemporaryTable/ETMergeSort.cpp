/*
 * Sorts the rows held by a swap manager with a bounded number of blocks in memory. A single block
 * is sorted through a row index and copied. With several blocks, each starts as a run of its own,
 * and MergeBlocks repeats passes that merge groups of runs from m_srcSwapMgr into m_dstSwapMgr,
 * then swaps the two, until one run is left. Within a group, a heap of chunks, one per run, yields
 * the next row; MakeChunks fills it and MergeChunks drains it. Sort holds the manager in
 * m_srcSwapMgr meanwhile and hands the result back from there.
 */
#include "VAZAziruz/TemporaryTable/ETMergeSort.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

#define ET_MERGE_SORT_DEBUG(function, ...)                                                                     \
    TOLVA_LOG_AND_TR4CE(DSIDriverSingleton::GetDriverLog(), Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, "Tolva",    \
                        "ETMergeSort", function, __VA_ARGS__)

tolva_uint64 ETMergeSort::Chunk::Row() const
{
    if (!m_isSorted)
    {
        return m_curRow;
    }
    // The index holds absolute row numbers for the current block, so the position within the block
    // selects the entry. In a block starting at 100, m_curRow 102 reads entry 2, which may name
    // row 100.
    return m_sortedIndex[m_curRow - m_curBlock->GetStartRow()];
}

bool ETMergeSort::ChunkComparator::operator()(const Chunk* in_chunk1, const Chunk* in_chunk2) const
{
    TOLVA_ASSERT_AS(in_chunk1 && in_chunk2, "in_chunk1 && in_chunk2");
    if (m_normalized)
    {
        // The arguments are swapped on purpose: the standard heap functions keep the largest
        // element on top, and the reversed order brings the smallest row there. True means that
        // in_chunk1 belongs after in_chunk2.
        return in_chunk2->m_key < in_chunk1->m_key;
    }
    // Both blocks must be set before each comparison, since the chunks generally stand in
    // different blocks.
    m_comparator->SetData(in_chunk2->m_curBlock, in_chunk1->m_curBlock);
    return (*m_comparator)(in_chunk2->Row(), in_chunk1->Row());
}

ETMergeSort::ETMergeSort(size_t in_maxBlocks, ETRowComparator& in_comparator)
    : m_maxBlocks(in_maxBlocks), m_comparator(in_comparator), m_chunkComparator(in_comparator),
      m_normalized(in_comparator.IsNormalizable())
{
    // Sorting within a block and comparing chunks must use the same kind of comparison, so both
    // follow this one flag.
    m_chunkComparator.SetNormalized(m_normalized);
}

ETMergeSort::~ETMergeSort()
{
    ClearHeap();
}

void ETMergeSort::ClearHeap()
{
    for (Chunk* chunk : m_mergeChunkHeap)
    {
        delete chunk;
    }
    m_mergeChunkHeap.clear();
}

void ETMergeSort::LogManager(const char* in_format, const SwapManager* in_manager) const
{
    ET_MERGE_SORT_DEBUG("MergeBlocks", in_format, static_cast<const void*>(in_manager),
                        static_cast<unsigned long>(in_manager->GetBlockCount()),
                        static_cast<unsigned long>(in_manager->GetOwnedBlockCount()),
                        in_manager->GetMinimumNumberOwnedBlocks());
}

// Takes the manager out of io_swapManager for the duration of the sort and puts one back on
// success as well as on an exception, so the caller isn't left with an empty pointer. After a
// failure the rows may be in any state between unsorted and sorted.
void ETMergeSort::Sort(AutoPtr<SwapManager>& io_swapManager, const DSI::CancelFlag& in_isCanceled)
{
    TOLVA_ASSERT_AS(!io_swapManager.IsNull(), "!io_swapManager.IsNull()");
    m_srcSwapMgr = io_swapManager.Detach();
    ET_MERGE_SORT_DEBUG("Sort", "Src Swap Manager %p, Block count %llu, Owned block count %llu. Min owned block count %zu.",
                        static_cast<void*>(m_srcSwapMgr.Get()), static_cast<unsigned long long>(m_srcSwapMgr->GetBlockCount()),
                        static_cast<unsigned long long>(m_srcSwapMgr->GetOwnedBlockCount()),
                        m_srcSwapMgr->GetMinimumNumberOwnedBlocks());
    try
    {
        CheckAndThrowIfCanceled(in_isCanceled);
        // Merging needs at least three blocks in memory: two to read from and one to write to.
        if (!m_srcSwapMgr->AllocateToMinimumNumberOfOwnedBlocks())
        {
            DSIClientErrors::ThrowMemAllocError();
        }
        m_srcSwapMgr->MarkFinishAppending();
        m_srcSwapMgr->MarkFinishRetrieving(nullptr);
        const tolva_uint64 blocks = m_srcSwapMgr->GetBlockCount();
        if (0 == blocks)
        {
            ET_MERGE_SORT_DEBUG("Sort", "Nothing to sort, swap manager %p not changed.",
                                static_cast<void*>(m_srcSwapMgr.Get()));
        }
        else if (1 == blocks)
        {
            SortOneBlock();
        }
        else
        {
            // Kept because the passes lower the minimum to divide the blocks between the two
            // managers; it is restored for the caller after the merge.
            const size_t initialMinimum = m_srcSwapMgr->GetMinimumNumberOwnedBlocks();
            TOLVA_ASSERT(m_srcSwapMgr->GetOwnedBlockCount() >= 3);
            TOLVA_ASSERT(initialMinimum >= 3);
            ET_MERGE_SORT_DEBUG("Sort", "Set min blocks for src swap manager to two.");
            m_srcSwapMgr->SetMinimumNumberOwnedBlocks(2);
            ET_MERGE_SORT_DEBUG("Sort", "Set min blocks for dest swap manager to one.");
            m_dstSwapMgr = new SwapManager(*m_srcSwapMgr, 1);
            // Each pass writes into the space of the images it read last.
            m_dstSwapMgr->ShareSwapFileWith(*m_srcSwapMgr);
            MergeBlocks(in_isCanceled);
            m_dstSwapMgr.Clear();
            ET_MERGE_SORT_DEBUG("Sort", "Set min blocks for src to initial minimum %zu.", initialMinimum);
            m_srcSwapMgr->SetMinimumNumberOwnedBlocks(initialMinimum);
            const bool allocated = m_srcSwapMgr->AllocateToMinimumNumberOfOwnedBlocks();
            ET_MERGE_SORT_DEBUG("Sort", "Allocated min blocks - %s.", allocated ? "Y" : "N");
            m_srcSwapMgr->MarkFinishAppending();
            m_srcSwapMgr->MarkFinishRetrieving(nullptr);
            ET_MERGE_SORT_DEBUG("Sort", "Reset io swap manager to src - %p.", static_cast<void*>(m_srcSwapMgr.Get()));
        }
        // A sort cut short by a cancel is no sort: its caller gets the error,
        // never a part of the rows.
        CheckAndThrowIfCanceled(in_isCanceled);
    }
    catch (...)
    {
        // A cancel or an error during a merge leaves chunks in the heap, and these are owned
        // through plain pointers.
        ClearHeap();
        m_dstSwapMgr.Clear();
        ET_MERGE_SORT_DEBUG("Sort", "Exception, reset io swap manager to src - %p.",
                            static_cast<void*>(m_srcSwapMgr.Get()));
        io_swapManager = m_srcSwapMgr.Detach();
        throw;
    }
    io_swapManager = m_srcSwapMgr.Detach();
}

void ETMergeSort::SortBlockIndex(RowBlock& in_block, std::vector<tolva_uint64>& out_index)
{
    out_index.resize(in_block.GetRowCount());
    for (tolva_uint32 i = 0; i < in_block.GetRowCount(); ++i)
    {
        // Absolute row numbers: a block of three rows starting at 100 gives 100, 101, 102.
        out_index[i] = in_block.GetStartRow() + i;
    }
    if (!m_normalized)
    {
        // std::sort takes its comparator by value, so the block has to be set before the call.
        m_comparator.SetData(&in_block);
        std::sort(out_index.begin(), out_index.end(), m_comparator);
        return;
    }
    // Integer keys sort without a comparator call per comparison.
    m_keyedRows.resize(out_index.size());
    for (size_t i = 0; i < out_index.size(); ++i)
    {
        // Each key is computed once per row here, not once per comparison. The row number travels
        // along, both to carry the result and to break ties, because std::sort isn't stable.
        m_keyedRows[i] = std::make_pair(m_comparator.NormalizedKeyOf(in_block, out_index[i]), out_index[i]);
    }
    std::sort(m_keyedRows.begin(), m_keyedRows.end(),
              [](const std::pair<ETNormalizedKey, tolva_uint64>& in_left,
                 const std::pair<ETNormalizedKey, tolva_uint64>& in_right) {
                  // Equal keys keep their rows' order.
                  return (in_left.first < in_right.first) ||
                         (!(in_right.first < in_left.first) && (in_left.second < in_right.second));
              });
    for (size_t i = 0; i < out_index.size(); ++i)
    {
        out_index[i] = m_keyedRows[i].second;
    }
}

// Writes the rows of the only block in index order into a new manager, which then takes the place
// of the source.
void ETMergeSort::SortOneBlock()
{
    ET_MERGE_SORT_DEBUG("Sort", "One block, create dest swap manager with min one block.");
    m_dstSwapMgr = new SwapManager(*m_srcSwapMgr, 1);
    RowBlock* block = nullptr;
    m_srcSwapMgr->MoveToRow(block, 0, true);
    TOLVA_ASSERT(block);
    std::vector<tolva_uint64> index;
    SortBlockIndex(*block, index);
    for (tolva_uint64 row : index)
    {
        RowBlock* target = m_dstSwapMgr->AppendRow();
        target->WriteRow(*block, row);
    }
    ET_MERGE_SORT_DEBUG("Sort", "Dest swap manager %p is the new io swap manager.",
                        static_cast<void*>(m_dstSwapMgr.Get()));
    // With its minimum at zero the source can give up all its blocks. The exception is raised only
    // if neither the transfer nor a fresh allocation gives the destination its three blocks.
    m_srcSwapMgr->SetMinimumNumberOwnedBlocks(0);
    m_dstSwapMgr->SetMinimumNumberOwnedBlocks(3);
    if (!m_srcSwapMgr->TransferBlocksUntilDestinationReachesNumber(*m_dstSwapMgr, 3) &&
        !m_dstSwapMgr->AllocateToMinimumNumberOfOwnedBlocks())
    {
        DSIClientErrors::ThrowMemManagementError();
    }
    // Sort returns m_srcSwapMgr, so the sorted rows have to move there; the old source is then
    // dropped.
    m_dstSwapMgr.Swap(m_srcSwapMgr);
    m_dstSwapMgr.Clear();
}

// Runs merge passes until one run is left. With 9 runs and 4 per group, the first pass merges 4, 4
// and 1 runs into 3, and a second pass with room for at least 3 merges those into one.
void ETMergeSort::MergeBlocks(const DSI::CancelFlag& in_isCanceled)
{
    MergeInfo info;
    info.m_cancel = &in_isCanceled;
    tolva_uint64 runCount = m_srcSwapMgr->GetBlockCount();
    ET_MERGE_SORT_DEBUG("MergeBlocks", "Block count %llu.", static_cast<unsigned long long>(runCount));
    while (runCount > 1)
    {
        CheckAndThrowIfCanceled(in_isCanceled);
        // The managers trade places after each pass, so their minimums must be set anew for their
        // new roles.
        m_srcSwapMgr->SetMinimumNumberOwnedBlocks(2);
        m_dstSwapMgr->SetMinimumNumberOwnedBlocks(1);
        ET_MERGE_SORT_DEBUG("MergeBlocks", "Set min owned block for src-2 and dest-1.");
        const size_t owned = m_srcSwapMgr->GetOwnedBlockCount() + m_dstSwapMgr->GetOwnedBlockCount();
        // One block is kept back for writing. With 5 owned blocks in total, a limit of 10 and 9
        // runs, the fan-in is 4.
        const tolva_uint64 fanIn =
            std::min<tolva_uint64>(std::min<tolva_uint64>(m_maxBlocks, owned - 1), runCount);
        // From the second pass on, the destination is the previous source; its rows have been
        // merged already and are dropped before new ones are written.
        m_dstSwapMgr->Reset();
        ET_MERGE_SORT_DEBUG("MergeBlocks", "Reset dest swap manager.");
        TOLVA_ASSERT(owned >= 3);
        TOLVA_ASSERT(fanIn >= 2);
        m_dstSwapMgr->TransferBlocksUntilDestinationReachesNumber(*m_srcSwapMgr, static_cast<size_t>(fanIn));
        if (!m_srcSwapMgr->AllocateToMinimumNumberOfOwnedBlocks())
        {
            DSIClientErrors::ThrowMemManagementError();
        }
        // Taken from what the source really owns after the transfer, as every chunk of a group
        // keeps a block in memory.
        const tolva_uint64 perGroup = std::min<tolva_uint64>(m_maxBlocks, m_srcSwapMgr->GetOwnedBlockCount());
        TOLVA_ASSERT(perGroup >= 2);

        std::vector<std::pair<tolva_uint64, tolva_uint64>> runs;
        tolva_uint64 openRunStart = 0;
        tolva_uint64 remaining = runCount;
        tolva_uint64 firstRun = 0;
        tolva_uint64 groups = 0;
        for (;;)
        {
            info.m_chunkCount = std::min(remaining, perGroup);
            // openRunStart counts the rows written, but it is also the next unread source row,
            // since each group writes as many rows as it reads. The first pass relies on this to
            // find its blocks.
            MakeChunks(info, firstRun, openRunStart);
            const tolva_uint64 written = MergeChunks(info);
            // Both ends are inclusive: a first group of 150 rows gives the run 0 to 149, and the
            // next one starts at 150.
            runs.push_back(std::make_pair(openRunStart, openRunStart + written - 1));
            openRunStart += written;
            firstRun += perGroup;
            ++groups;
            if (firstRun >= runCount)
            {
                break;
            }
            // Can't wrap around: getting here means that firstRun is still below runCount, so more
            // than perGroup runs remained.
            remaining -= perGroup;
            CheckAndThrowIfCanceled(in_isCanceled);
        }
        // Replaced only after the last group, because MakeChunks reads the old runs throughout the
        // pass. From now on runs come from this list and their rows are already in order, so
        // blocks aren't sorted again.
        info.m_runs.swap(runs);
        info.m_useRuns = true;
        info.m_sortBlocks = false;
        m_dstSwapMgr->MarkFinishAppending();
        m_dstSwapMgr->MarkFinishedWriting(true);
        ET_MERGE_SORT_DEBUG("MergeBlocks", "Swap the destination and source.");
        m_srcSwapMgr.Swap(m_dstSwapMgr);
        LogManager("New src manager %p, blocks %lu, owned blocks %lu, min blocks %zu.", m_srcSwapMgr.Get());
        runCount = groups;
    }
    ET_MERGE_SORT_DEBUG("MergeBlocks", "Set dest manager min blocks to zero.");
    // The destination is no longer needed, so it may hand over all its blocks to bring the source
    // up to three.
    m_dstSwapMgr->SetMinimumNumberOwnedBlocks(0);
    m_dstSwapMgr->TransferBlocksUntilDestinationReachesNumber(*m_srcSwapMgr, 3);
    LogManager("Final src manager %p, blocks %lu, owned blocks %lu, min blocks %zu.", m_srcSwapMgr.Get());
    LogManager("Final dest manager %p, blocks %lu, owned blocks %lu, min blocks %zu.", m_dstSwapMgr.Get());
}

// Opens one chunk per run of the group, positioned on its first row, and pushes each onto the
// heap. in_firstRun matters only when the run list is used, in_startRow only when runs are single
// blocks.
void ETMergeSort::MakeChunks(MergeInfo& io_info, tolva_uint64 in_firstRun, tolva_uint64 in_startRow)
{
    tolva_uint64 startRow = in_startRow;
    for (tolva_uint64 i = 0; i < io_info.m_chunkCount; ++i)
    {
        CheckAndThrowIfCanceled(*io_info.m_cancel);
        AutoPtr<Chunk> chunk(new Chunk());
        if (io_info.m_useRuns)
        {
            const std::pair<tolva_uint64, tolva_uint64>& run = io_info.m_runs[in_firstRun + i];
            chunk->m_curRow = run.first;
            chunk->m_lastRow = run.second;
        }
        else
        {
            chunk->m_curRow = startRow;
        }
        MoveToRow(*chunk, io_info);
        TOLVA_ASSERT_AS(chunk->m_curBlock, "chunk->m_curBlock");
        // Holds because MergeChunks closes its target block after each run, so no block is shared
        // by two runs.
        TOLVA_ASSERT_AS(chunk->m_curRow == chunk->m_curBlock->GetStartRow(),
                        "chunk->m_curRow == chunk->m_curBlock->GetStartRow()");
        if (!io_info.m_useRuns)
        {
            // Without a run list a run is exactly one block. A block of 100 rows from row 0 ends
            // at 99, and the next chunk starts at 100.
            chunk->m_lastRow = startRow + chunk->m_curBlock->GetRowCount() - 1;
            startRow += chunk->m_curBlock->GetRowCount();
        }
        // With the room reserved, push_back can't throw after Detach has given up the chunk, which
        // would leak it.
        m_mergeChunkHeap.reserve(m_mergeChunkHeap.size() + 1);
        m_mergeChunkHeap.push_back(chunk.Detach());
        std::push_heap(m_mergeChunkHeap.begin(), m_mergeChunkHeap.end(), m_chunkComparator);
    }
    CheckAndThrowIfCanceled(*io_info.m_cancel);
}

// Brings the block of m_curRow into memory and refreshes whatever depends on the row. It must run
// after each change of m_curRow and before the chunk is compared again.
void ETMergeSort::MoveToRow(Chunk& io_chunk, const MergeInfo& in_info)
{
    const bool hadBlock = nullptr != io_chunk.m_curBlock;
    // Read before the move, which may point m_curBlock to another block.
    const tolva_uint64 leftRow = hadBlock ? io_chunk.m_curBlock->GetStartRow() : 0;
    const bool loaded = m_srcSwapMgr->MoveToRow(io_chunk.m_curBlock, io_chunk.m_curRow, true);
    if (loaded && hadBlock)
    {
        // A run is read once: the block it left is not read again.
        m_srcSwapMgr->DiscardBlockImage(leftRow);
    }
    if (loaded && in_info.m_sortBlocks)
    {
        SortBlockIndex(*io_chunk.m_curBlock, io_chunk.m_sortedIndex);
        io_chunk.m_isSorted = true;
    }
    if (m_normalized)
    {
        // Has to come after the sort of the block, because Row looks the row up in m_sortedIndex.
        io_chunk.m_key = m_comparator.NormalizedKeyOf(*io_chunk.m_curBlock, io_chunk.Row());
    }
}

// Writes the smallest current row of all chunks until the heap is empty and returns the number of
// rows written. An exception leaves the remaining chunks in the heap for Sort to delete.
tolva_uint64 ETMergeSort::MergeChunks(MergeInfo& io_info)
{
    TOLVA_ASSERT(!m_mergeChunkHeap.empty());
    tolva_uint64 written = 0;
    RowBlock* target = nullptr;
    for (;;)
    {
        CheckAndThrowIfCanceled(*io_info.m_cancel);
        if (m_mergeChunkHeap.empty())
        {
            if (nullptr != target)
            {
                // The next run starts in a block of its own.
                m_dstSwapMgr->CloseBlockForWrite(target);
            }
            return written;
        }
        Chunk* chunk = m_mergeChunkHeap.front();
        target = m_dstSwapMgr->AppendRow();
        target->WriteRow(*chunk->m_curBlock, chunk->Row());
        ++written;
        ++chunk->m_curRow;
        if (chunk->m_curRow > chunk->m_lastRow)
        {
            // The run is used up, so its last block gives up its swapped image and is reported as
            // finished before the chunk goes.
            m_srcSwapMgr->DiscardBlockImage(chunk->m_curBlock->GetStartRow());
            m_srcSwapMgr->MarkFinishRetrieving(chunk->m_curBlock);
            std::pop_heap(m_mergeChunkHeap.begin(), m_mergeChunkHeap.end(), m_chunkComparator);
            m_mergeChunkHeap.pop_back();
            delete chunk;
        }
        else
        {
            MoveToRow(*chunk, io_info);
            SiftDownTop();
        }
    }
}

// Expects a heap that is in order except for its top, and moves smaller chunks up until the moving
// one fits.
void ETMergeSort::SiftDownTop()
{
    // The top chunk moved on to its next row: it sinks to its place, one
    // sift-down where a pop and a push would take two.
    const size_t size = m_mergeChunkHeap.size();
    Chunk* moving = m_mergeChunkHeap.front();
    size_t hole = 0;
    for (;;)
    {
        size_t child = 2 * hole + 1;
        if (child >= size)
        {
            break;
        }
        // Picks the child that sorts first. With 5 on top and children 3 and 4, the 3 is chosen
        // and moves up; choosing the 4 would put it above the 3.
        if ((child + 1 < size) && m_chunkComparator(m_mergeChunkHeap[child], m_mergeChunkHeap[child + 1]))
        {
            ++child;
        }
        // Equal rows stop the descent as well, which saves moves that wouldn't change the order.
        if (!m_chunkComparator(moving, m_mergeChunkHeap[child]))
        {
            break;
        }
        m_mergeChunkHeap[hole] = m_mergeChunkHeap[child];
        hole = child;
    }
    // The moving chunk is stored just once, at its final place; until then the levels above only
    // had their children copied up.
    m_mergeChunkHeap[hole] = moving;
}
