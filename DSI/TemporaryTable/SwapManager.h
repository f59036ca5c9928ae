// Owns every row block of one row layout: appends rows, positions on a row
// for reading, keeps a pool of free blocks, swaps blocks out to a swap device
// and reads them back, and charges every block to the memory budget under a
// token of its own. Which resident block leaves memory, and whether another
// block may be allocated, its swap assistant decides.
#pragma once

#include "DSI/IMemoryContext.h"
#include "DSI/TemporaryTable/ISwapAssistant.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "DSI/TemporaryTable/SwapDevice.h"
#include "Support/AutoPtr.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace DSI {

class MemoryManager;
class DiskSwapSpace;
class RowBlock;

class SwapManager
{
public:
    // Reserves in_minimumOwnedBlocks blocks (waiting for them if need be);
    // blocks are made at the first append. Takes the assistant over.
    SwapManager(IMemoryContext& in_memoryContext, size_t in_hintBlockSize, IColumns* in_columns,
                IColumn* in_extraColumn, tolva_uint32 in_lobCap, size_t in_minimumOwnedBlocks,
                ISwapAssistant* in_swapAssistant, bool in_useCompression);
    // The same layout, context and policy, starting with blocks from the
    // budget or, failing that, from the source.
    SwapManager(SwapManager& io_source, size_t in_minimumOwnedBlocks);
    ~SwapManager();

    SwapManager(const SwapManager&) = delete;
    SwapManager& operator=(const SwapManager&) = delete;

    // The block that received the new, empty row.
    RowBlock* AppendRow();
    // Makes io_block the block holding the row (reading it back from the
    // device when it was swapped out); true when it had to change.
    bool MoveToRow(RowBlock*& io_block, tolva_uint64 in_rowNumber, bool in_finishRetrieving);

    void MarkFinishRetrieving(RowBlock* in_block);
    void MarkFinishAppending();
    // Appends are refused from now on.
    void MarkFinishedWriting(bool in_freeScratch);
    void CloseBlockForWrite(RowBlock* in_block);

    tolva_uint64 GetBlockCount() const { return m_blockCount; }
    tolva_uint64 GetRowCount() const { return m_rowCount; }
    tolva_uint64 GetResidentBlockCount() const { return m_swapAssistant->GetResidentBlockCount(); }
    size_t GetOwnedBlockCount() const { return m_blocksInService.size() + m_blockPool.size(); }
    size_t GetMinimumNumberOwnedBlocks() const { return m_minimumNumberOwnedBlocks; }
    void SetMinimumNumberOwnedBlocks(size_t in_minimum) { m_minimumNumberOwnedBlocks = in_minimum; }
    const RowBlockProperties& GetBlockProperties() const { return m_blockProperties; }
    MemoryToken GetMemoryToken() const { return m_memoryToken; }
    // Null until the first block is swapped out, and always under the memory-only strategy.
    SwapDevice* GetSwapDevice() const { return m_swapDevice.Get(); }
    // Compressed layouts: the spare block that holds the encoder between blocks.
    RowBlock* GetScratchBlock() const { return m_cacheDS.get(); }

    // Empty again, with the blocks pooled and the device emptied.
    void Reset();
    // This manager's images go to the other's spill file (made when either
    // first swaps), into the space the other gives back.
    void ShareSwapFileWith(SwapManager& io_other);
    // The image of the block holding the row will not be read again.
    void DiscardBlockImage(tolva_uint64 in_rowNumber);
    // Gives pooled blocks beyond the minimum back to the budget.
    void FreePool();

    // Moves one free (or swapped-out) block to a manager of the same layout;
    // its charge stays here.
    bool TransferBlock(SwapManager& io_dest);
    // Transfers blocks until the destination owns in_number, and their charge with them.
    bool TransferBlocksUntilDestinationReachesNumber(SwapManager& io_dest, size_t in_number);

    bool AllocateToMinimumNumberOfOwnedBlocks();
    // Makes in_count blocks of the layout into the pool, the first as the
    // scratch block when in_scratch; true only when asked for a scratch
    // block with none made and none held.
    bool AllocateBlocks(tolva_uint32 in_count, bool in_scratch);

private:
    friend class SwapDevice;

    void SerializeRowBlock(RowBlock& in_block, unsigned char*& out_buffer, tolva_int64& out_length);
    unsigned char* GetRowBlockBuffer(RowBlock& in_block, tolva_int64 in_length);

    RowBlock* AppendRowInNewBlock(tolva_uint64 in_firstRow);
    RowBlock* GetFreeBlock();
    RowBlock* GetBlockBySwapping();
    RowBlock* GetBlockForRead(tolva_uint64 in_rowNumber);
    RowBlock* RemoveBlockFromService(RowBlock& in_toRemove);
    void MakeBlockReadable(RowBlock& io_block);
    // A compressed, writable block becomes its image; its encoder goes to the scratch block.
    void CacheWriteDS(RowBlock& io_block);
    // A compressed layout without its scratch block.
    bool LacksScratch() const { return m_blockProperties.UseCompression() && !m_cacheDS; }
    // A new block in service, charged by the caller already.
    RowBlock* NewBlockInService();
    void LogBlockStatistics(const char* in_function, const char* in_result = nullptr) const;

    AutoPtr<SwapDevice> m_swapDevice;
    // The space a device made later goes to, when shared.
    std::shared_ptr<DiskSwapSpace> m_sharedSpace;
    tolva_uint64 m_rowCount;
    tolva_uint64 m_blockCount;
    AutoPtr<ISwapAssistant> m_swapAssistant;
    RowBlock* m_mraBlock;
    RowBlock* m_mrmBlock;
    RowBlockProperties m_blockProperties;
    std::vector<RowBlock*> m_blocksInService;
    std::vector<RowBlock*> m_blockPool;
    size_t m_minimumNumberOwnedBlocks;
    std::unique_ptr<RowBlock> m_cacheDS;
    IMemoryContext& m_memoryContext;
    // The budget the blocks are charged to, the process's when made.
    MemoryManager* m_memoryManager;
    const MemoryToken m_memoryToken;
    bool m_finishedAppending;
};

} // namespace DSI
} // namespace Tolva
