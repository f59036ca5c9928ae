// Owns every row block of one row layout.
#include "DSI/TemporaryTable/SwapManager.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/DiskSwapDevice.h"
#include "DSI/TemporaryTable/SwapDeviceFactory.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/ILogger.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <algorithm>
#include <memory>

namespace Tolva {
namespace DSI {

namespace {

const char* const SWAP_MANAGER_UNIT = "TemporaryTable/SwapManager";

[[noreturn]] void ThrowSwapMemAllocError()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("DSIMemAllocErr")));
}

// Called from the constructor's initialiser list, as is CheckedHint, so that a bad argument is
// stopped before m_blockProperties is built from it.
IColumns* CheckedColumns(IColumns* in_columns)
{
    TOLVA_ASSERT_AS(nullptr != in_columns, "NULL != in_columns");
    return in_columns;
}

size_t CheckedHint(size_t in_hintBlockSize)
{
    TOLVA_ASSERT_AS(in_hintBlockSize > 0, "in_hintBlockSize > 0");
    return in_hintBlockSize;
}

} // namespace

// Only reserves memory and makes no block: the first AppendRow finds nothing owned and has
// AllocateToMinimumNumberOfOwnedBlocks build them. With a minimum of 3, a compressed layout
// reserves 4 blocks and a plain one 3.
SwapManager::SwapManager(IMemoryContext& in_memoryContext, size_t in_hintBlockSize, IColumns* in_columns,
                         IColumn* in_extraColumn, tolva_uint32 in_lobCap, size_t in_minimumOwnedBlocks,
                         ISwapAssistant* in_swapAssistant, bool in_useCompression)
    : m_rowCount(0),
      m_blockCount(0),
      m_swapAssistant(in_swapAssistant),
      m_mraBlock(nullptr),
      m_mrmBlock(nullptr),
      m_blockProperties(CheckedColumns(in_columns), in_extraColumn, in_lobCap, CheckedHint(in_hintBlockSize),
                        in_useCompression),
      m_minimumNumberOwnedBlocks(in_minimumOwnedBlocks),
      m_memoryContext(in_memoryContext),
      m_memoryManager(MemoryManager::GetInstance()),
      m_memoryToken(m_memoryManager->GetUniqueMemoryToken()),
      m_finishedAppending(false)
{
    TOLVA_ASSERT_AS(!m_swapAssistant.IsNull(), "in_swapAssistant");
    try
    {
        // A compressed layout also needs its scratch block.
        m_memoryManager->ReserveBlocks(m_memoryContext, m_memoryToken,
                                       static_cast<tolva_uint32>(m_minimumNumberOwnedBlocks + (in_useCompression ? 1 : 0)),
                                       m_blockProperties.GetMemManagerBlockSize());
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so the token has to be given
        // back here.
        m_memoryManager->ReleaseMemoryToken(m_memoryToken);
        TOLVA_RETHROW;
    }
    LogBlockStatistics("SwapManager");
}

// Makes an empty manager with the source's layout; no rows are copied. Its blocks come from the
// memory manager as far as that grants them, and the rest are taken from the source, which may
// have to swap out rows for it.
SwapManager::SwapManager(SwapManager& io_source, size_t in_minimumOwnedBlocks)
    : m_rowCount(0),
      m_blockCount(0),
      m_swapAssistant(io_source.m_swapAssistant->Clone()),
      m_mraBlock(nullptr),
      m_mrmBlock(nullptr),
      m_blockProperties(io_source.m_blockProperties),
      m_minimumNumberOwnedBlocks(in_minimumOwnedBlocks),
      m_memoryContext(io_source.m_memoryContext),
      m_memoryManager(io_source.m_memoryManager),
      m_memoryToken(m_memoryManager->GetUniqueMemoryToken()),
      m_finishedAppending(false)
{
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, "Tolva", "SwapManager", "SwapManager",
                        "From %p, To %p, Min Block count %zu.", static_cast<void*>(&io_source),
                        static_cast<void*>(this), in_minimumOwnedBlocks);
    try
    {
        const tolva_uint64 charge = m_blockProperties.GetMemManagerBlockSize();
        // A source done appending lends its scratch block, charge and all.
        if (io_source.m_finishedAppending && io_source.m_cacheDS)
        {
            // The charge moves while the source still holds the block, so if this throws the
            // source keeps its scratch block.
            m_memoryManager->TransferAllocationBetweenRequesters(io_source.m_memoryToken, m_memoryToken,
                                                                 m_memoryContext, charge);
            m_cacheDS = std::move(io_source.m_cacheDS);
            m_cacheDS->SetProperties(m_blockProperties);
        }
        const size_t needed = m_minimumNumberOwnedBlocks + (LacksScratch() ? 1 : 0);
        tolva_uint32 granted = 0;
        if (0 != needed)
        {
            granted = m_memoryManager->AllocateBlocks(m_memoryContext, m_memoryToken, static_cast<tolva_uint32>(needed),
                                                      charge, false);
            AllocateBlocks(granted, LacksScratch());
        }
        // With a minimum of 3 and no scratch block, 4 are needed. If 2 are granted, one becomes
        // the scratch block and one is pooled, and the source must supply the other 2.
        if ((granted < needed) &&
            !io_source.TransferBlocksUntilDestinationReachesNumber(*this, m_minimumNumberOwnedBlocks))
        {
            ThrowSwapMemAllocError();
        }
    }
    catch (...)
    {
        // The destructor will not run, so the blocks gained so far are deleted here. Nothing can
        // be in service yet, as no row was appended or read.
        for (RowBlock* block : m_blockPool)
        {
            delete block;
        }
        m_blockPool.clear();
        m_cacheDS.reset();
        m_memoryManager->ReleaseMemoryToken(m_memoryToken);
        TOLVA_RETHROW;
    }
}

// The pool and the in-service list hold plain pointers that own their blocks. A block is in just
// one of the two, so each is deleted once.
SwapManager::~SwapManager()
{
    m_memoryManager->ReleaseMemoryToken(m_memoryToken);
    for (RowBlock* block : m_blockPool)
    {
        delete block;
    }
    for (RowBlock* block : m_blocksInService)
    {
        delete block;
    }
}

// Adds an empty row at the end and returns the block holding it. The current append block is tried
// first; when there is none or it is full, it is closed and a new block is started. Throws after
// MarkFinishedWriting, until Reset.
RowBlock* SwapManager::AppendRow()
{
    if (m_finishedAppending)
    {
        TDWValueSupport::ThrowInvalidOperation("SwapManager::AppendRow", SWAP_MANAGER_UNIT, __LINE__);
    }
    if (nullptr != m_mrmBlock)
    {
        // The read block is given up first, so that the swap assistant may offer it if the append
        // needs memory.
        m_swapAssistant->OnFinishRetrieving(m_mrmBlock);
        m_mrmBlock = nullptr;
    }
    if ((nullptr != m_mraBlock) && m_mraBlock->AppendRow())
    {
        ++m_rowCount;
        return m_mraBlock;
    }
    if (0 == GetOwnedBlockCount())
    {
        // The result is not checked: with fewer blocks than the minimum, GetFreeBlock can still
        // allocate or swap, and it throws if neither works.
        AllocateToMinimumNumberOfOwnedBlocks();
    }
    if (nullptr != m_mraBlock)
    {
        TOLVA_ASSERT_AS(m_mraBlock->IsWritable(), "m_mraBlock->IsWritable()");
        if (m_blockProperties.UseCompression())
        {
            // The encoder must be back in the scratch block before AppendRowInNewBlock takes it
            // from there for the next block.
            CacheWriteDS(*m_mraBlock);
        }
        m_swapAssistant->OnFinishAppending(m_mraBlock);
        m_mraBlock = nullptr;
    }
    // The row count is also the number of the next row: after rows 0 to 99 the new block starts at
    // row 100.
    return AppendRowInNewBlock(m_rowCount);
}

RowBlock* SwapManager::AppendRowInNewBlock(tolva_uint64 in_firstRow)
{
    // May throw, and does so before any count is changed, so a failed append leaves the number of
    // rows as it was.
    RowBlock* block = GetFreeBlock();
    if (m_blockProperties.UseCompression())
    {
        TOLVA_ASSERT_AS(m_cacheDS, "!m_cacheDS.IsNull()");
        // The object called takes the encoder and the argument gives it up; CacheWriteDS makes the
        // same call the other way round.
        block->TransferSlick(*m_cacheDS);
    }
    block->PrepareWrite();
    block->Update(in_firstRow, 0);
    const bool appended = block->AppendRow();
    TOLVA_ASSERT_AS(appended, "nextBlock->AppendRow()");
    m_mraBlock = block;
    ++m_rowCount;
    ++m_blockCount;
    m_swapAssistant->AddBlock(block);
    return block;
}

RowBlock* SwapManager::NewBlockInService()
{
    // The unique_ptr frees the block if push_back throws; after that the list owns it.
    std::unique_ptr<RowBlock> block(new RowBlock(m_blockProperties));
    m_blocksInService.push_back(block.get());
    return block.release();
}

// Returns a block that is already listed in service, from the cheapest source that has one: the
// pool, then newly charged memory, then a resident block whose rows are swapped out. Throws the
// allocation error when all three fail.
RowBlock* SwapManager::GetFreeBlock()
{
    if (!m_blockPool.empty())
    {
        // Room is made before the block leaves the pool, so push_back cannot throw while neither
        // list holds it.
        m_blocksInService.reserve(m_blocksInService.size() + 1);
        RowBlock* block = m_blockPool.back();
        m_blockPool.pop_back();
        m_blocksInService.push_back(block);
        return block;
    }
    const tolva_uint64 charge = m_blockProperties.GetMemManagerBlockSize();
    if (m_swapAssistant->CanAllocNewBlock(m_blockProperties) &&
        m_memoryManager->AllocateUnreservedBlock(m_memoryContext, m_memoryToken, charge))
    {
        try
        {
            return NewBlockInService();
        }
        catch (...)
        {
            // The charge was taken before the block was built, so it is returned when building
            // fails.
            m_memoryManager->ReleaseBlock(m_memoryToken, charge);
            TOLVA_RETHROW;
        }
    }
    if (!m_blocksInService.empty() && m_memoryManager->CanSwap())
    {
        return GetBlockBySwapping();
    }
    ThrowSwapMemAllocError();
}

// Frees a resident block by saving its rows and returns it reset. The block never leaves
// m_blocksInService, so GetFreeBlock can hand it on as it is, while TransferBlock has to remove it
// from there itself.
RowBlock* SwapManager::GetBlockBySwapping()
{
    if (m_swapDevice.IsNull())
    {
        // The device is made on the first swap, which is why ShareSwapFileWith can still choose
        // its space before then.
        m_swapDevice = SwapDeviceFactory::CreateSwapDevice(this, m_sharedSpace);
    }
    if (m_swapDevice.IsNull())
    {
        ThrowSwapMemAllocError();
    }
    RowBlock* victim = m_swapAssistant->ReleaseBlock();
    if (nullptr == victim)
    {
        ILogger* log = DSIDriverSingleton::GetDriverLog();
        TOLVA_LOG_ERROR_AND_TR4CE(log, "Tolva::Support", "SwapManager", "GetBlockBySwapping",
                                  "m_swapAssistant->ReleaseBlock() returned NULL.");
        ThrowSwapMemAllocError();
    }
    try
    {
        // A compressed block still open for writing is serialised here, which also returns its
        // encoder to the scratch block before the victim is reset.
        if (m_blockProperties.UseCompression() && victim->IsWritable())
        {
            CacheWriteDS(*victim);
        }
        if (!victim->IsFlushed())
        {
            m_swapDevice->FlushBlock(*victim);
        }
    }
    catch (...)
    {
        // Its rows are not saved: it stays resident, and may go later.
        m_swapAssistant->AddBlock(victim);
        m_swapAssistant->OnFinishAppending(victim);
        TOLVA_RETHROW;
    }
    victim->Reset();
    return victim;
}

// Makes the row's block current for reading and stores it in io_block. True means that io_block
// changed, so pointers taken from the old block must be fetched again; false means that the row is
// in the block the caller already had.
bool SwapManager::MoveToRow(RowBlock*& io_block, tolva_uint64 in_rowNumber, bool in_finishRetrieving)
{
    if (in_rowNumber >= m_rowCount)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("SwapInvalidRowNum")));
    }
    // Reading ends the current append block, so an append after this starts a new block even if
    // the old one had room.
    MarkFinishAppending();
    if ((nullptr != io_block) && io_block->HasRow(in_rowNumber))
    {
        // The caller's block may be the one just appended to, which holds the row but is not yet
        // in readable form.
        if (!io_block->IsReadable())
        {
            MakeBlockReadable(*io_block);
        }
        m_mrmBlock = io_block;
        return false;
    }
    if ((nullptr != io_block) && in_finishRetrieving)
    {
        m_swapAssistant->OnFinishRetrieving(io_block);
    }
    // The old block may be reused from here on: the caller must not keep it.
    io_block = nullptr;
    m_mrmBlock = nullptr;
    // If this throws, io_block and m_mrmBlock are both null already, so neither is left pointing
    // at a block that may have been reused.
    RowBlock* block = GetBlockForRead(in_rowNumber);
    TOLVA_ASSERT_AS(block->HasRow(in_rowNumber), "io_block->HasRow(in_rowNumber)");
    io_block = block;
    m_mrmBlock = block;
    return true;
}

// A resident block is returned without touching the device. Otherwise a free block is filled from
// the saved image, and getting that free block may itself swap out another one.
RowBlock* SwapManager::GetBlockForRead(tolva_uint64 in_rowNumber)
{
    RowBlock* resident = m_swapAssistant->GetResidentBlock(in_rowNumber);
    if (nullptr != resident)
    {
        if (!resident->IsReadable())
        {
            MakeBlockReadable(*resident);
        }
        return resident;
    }
    // A valid row that is not resident must have been swapped out, and that cannot have happened
    // without a device.
    TOLVA_ASSERT_AS(!m_swapDevice.IsNull(), "!m_swapDevice.IsNull()");
    RowBlock* block = GetFreeBlock();
    try
    {
        const std::pair<tolva_uint64, tolva_uint32> range = m_swapDevice->ReadBlock(in_rowNumber, *block);
        // The image decides which rows the block holds: the requested row can lie anywhere in it,
        // so the start row and count come from the device.
        if ((range.first != block->GetStartRow()) || (range.second != block->GetRowCount()))
        {
            block->Update(range.first, range.second);
        }
        block->PrepareRead();
        // Its image is on the device already (or was let go of): leaving
        // memory again writes nothing.
        block->Flushed();
        m_swapAssistant->AddBlock(block);
    }
    catch (...)
    {
        // The block holds no usable rows, but its memory and charge are still owned, so it goes
        // back to the pool instead of being deleted.
        RowBlock* removed = RemoveBlockFromService(*block);
        removed->Reset();
        m_blockPool.push_back(removed);
        TOLVA_RETHROW;
    }
    return block;
}

// Fills the gap with the last entry, so the order of m_blocksInService is not kept and must not be
// relied on. Ownership passes to the caller.
RowBlock* SwapManager::RemoveBlockFromService(RowBlock& in_toRemove)
{
    std::vector<RowBlock*>::iterator found = std::find(m_blocksInService.begin(), m_blocksInService.end(), &in_toRemove);
    TOLVA_ASSERT_AS(m_blocksInService.end() != found, "m_blocksInService.end() != blockItr");
    *found = m_blocksInService.back();
    m_blocksInService.pop_back();
    return &in_toRemove;
}

// The encoder has to be taken out while the block is still writable, because CacheWriteDS refuses
// a block that is not; PrepareRead comes after it.
void SwapManager::MakeBlockReadable(RowBlock& io_block)
{
    if (m_blockProperties.UseCompression() && io_block.IsWritable())
    {
        CacheWriteDS(io_block);
    }
    io_block.PrepareRead();
}

// Serialises a compressed block that is open for writing and takes its encoder away, so that the
// next append block can use it. Throws for a plain layout, a missing scratch block or a block that
// is not writable.
void SwapManager::CacheWriteDS(RowBlock& io_block)
{
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    TOLVA_LOG_GUARDED_("Tolva", "SwapManager", "CacheWriteDS",
                       if ((nullptr != log) && (log->GetLogLevel() >= LOG_TRACE)) {
                           log->LogFunctionEntrance("Tolva", "SwapManager", "CacheWriteDS");
                       });
    if (!m_blockProperties.UseCompression())
    {
        TDWValueSupport::ThrowInvalidOperation("SwapManager::CacheWriteDS", SWAP_MANAGER_UNIT, __LINE__);
    }
    if (!m_cacheDS)
    {
        ThrowSwapMemAllocError();
    }
    if (!io_block.IsWritable())
    {
        TDWValueSupport::ThrowInvalidOperation("SwapManager::CacheWriteDS", SWAP_MANAGER_UNIT, __LINE__);
    }
    io_block.Serialize();
    // A writable scratch block is one that already holds an encoder.
    if (m_cacheDS->IsWritable())
    {
        // A block appended to after reads got an encoder of its own; one spare is enough.
        io_block.ReleaseSlick();
    }
    else
    {
        m_cacheDS->TransferSlick(io_block);
    }
}

// Called by the swap device through SwapDevice::SerializeRowBlock. The buffer handed out is the
// block's own, not a copy.
void SwapManager::SerializeRowBlock(RowBlock& in_block, unsigned char*& out_buffer, tolva_int64& out_length)
{
    if (m_blockProperties.UseCompression() && in_block.IsWritable())
    {
        CacheWriteDS(in_block);
    }
    // GetBuffer takes the length by reference: -1 goes in when an existing image is asked for,
    // whereas GetRowBlockBuffer passes the size it needs.
    out_length = -1;
    out_buffer = in_block.GetBuffer(out_length);
}

unsigned char* SwapManager::GetRowBlockBuffer(RowBlock& in_block, tolva_int64 in_length)
{
    // The length must be from 1 to 2147483647, the largest signed 32-bit value.
    if ((in_length <= 0) || (in_length > 2147483647))
    {
        TDWValueSupport::ThrowInvalidArgument(SWAP_MANAGER_UNIT, __LINE__);
    }
    tolva_int64 length = in_length;
    unsigned char* buffer = in_block.GetBuffer(length);
    TOLVA_ASSERT_AS(length == in_length, "length == in_length");
    return buffer;
}

// Null stands for the current read block. Another block is reported to the assistant without
// changing m_mrmBlock; only finishing the current one clears it.
void SwapManager::MarkFinishRetrieving(RowBlock* in_block)
{
    if ((nullptr != in_block) && (in_block != m_mrmBlock))
    {
        m_swapAssistant->OnFinishRetrieving(in_block);
    }
    else if (nullptr != m_mrmBlock)
    {
        m_swapAssistant->OnFinishRetrieving(m_mrmBlock);
        m_mrmBlock = nullptr;
    }
}

// Hands the append block to the assistant as finished but does not serialise it. A compressed
// block therefore stays writable, encoder included, until it is read, swapped out or reset.
void SwapManager::MarkFinishAppending()
{
    if (nullptr != m_mraBlock)
    {
        m_swapAssistant->OnFinishAppending(m_mraBlock);
        m_mraBlock = nullptr;
    }
}

// Ends appending for good, until Reset. The last block is serialised before MarkFinishAppending
// clears m_mraBlock, and before the scratch block that receives its encoder can be dropped.
void SwapManager::MarkFinishedWriting(bool in_freeScratch)
{
    m_finishedAppending = true;
    if (m_blockProperties.UseCompression())
    {
        if ((nullptr != m_mraBlock) && m_mraBlock->IsWritable())
        {
            CacheWriteDS(*m_mraBlock);
        }
        if (in_freeScratch && m_cacheDS)
        {
            // The encoder goes; the block's charge serves a plain free block.
            std::unique_ptr<RowBlock> plain(new RowBlock(m_blockProperties));
            // The new block takes the place of the scratch block one for one, so the memory
            // charged to this manager stays the same.
            m_blockPool.push_back(plain.get());
            plain.release();
            m_cacheDS.reset();
        }
    }
    MarkFinishAppending();
}

void SwapManager::CloseBlockForWrite(RowBlock* in_block)
{
    TOLVA_ASSERT(in_block);
    in_block->CloseForWrite();
}

// Must be called before this manager has swapped anything, since its device takes the space when
// it is created. Nothing is shared when the other manager has a device that is not a disk device.
void SwapManager::ShareSwapFileWith(SwapManager& io_other)
{
    TOLVA_ASSERT_AS(m_swapDevice.IsNull(), "m_swapDevice.IsNull()");
    DiskSwapDevice* device = dynamic_cast<DiskSwapDevice*>(io_other.m_swapDevice.Get());
    if (nullptr != device)
    {
        m_sharedSpace = device->GetSpace();
        return;
    }
    if (!io_other.m_swapDevice.IsNull())
    {
        return;
    }
    if (!io_other.m_sharedSpace)
    {
        // Neither manager has a device yet, so the space is made now and stored in both; whichever
        // swaps first hands it to its new device.
        io_other.m_sharedSpace = std::make_shared<DiskSwapSpace>();
    }
    m_sharedSpace = io_other.m_sharedSpace;
}

void SwapManager::DiscardBlockImage(tolva_uint64 in_rowNumber)
{
    // Without a device no image was ever saved, so there is nothing to discard.
    if (!m_swapDevice.IsNull())
    {
        m_swapDevice->DiscardBlock(in_rowNumber);
    }
}

// Drops all rows but keeps the memory: every block in service moves to the pool with its charge,
// and appending is allowed again.
void SwapManager::Reset()
{
    if (!m_swapDevice.IsNull())
    {
        m_swapDevice->Reset();
    }
    m_rowCount = 0;
    m_blockCount = 0;
    m_finishedAppending = false;
    // Both current blocks are reported as finished before the assistant itself is reset, so
    // neither pointer outlives the rows.
    MarkFinishAppending();
    if (nullptr != m_mrmBlock)
    {
        m_swapAssistant->OnFinishRetrieving(m_mrmBlock);
        m_mrmBlock = nullptr;
    }
    m_swapAssistant->Reset();
    // Reserved for all blocks at once, so that push_back in the loop cannot throw after a block
    // has left the in-service list.
    m_blockPool.reserve(m_blockPool.size() + m_blocksInService.size());
    while (!m_blocksInService.empty())
    {
        RowBlock* block = m_blocksInService.back();
        if (m_blockProperties.UseCompression() && block->IsWritable())
        {
            // The encoder goes back to the scratch block without the rows it held.
            TOLVA_ASSERT_AS(m_cacheDS, "!m_cacheDS.IsNull()");
            if (m_cacheDS->IsWritable())
            {
                block->ReleaseSlick();
            }
            else
            {
                m_cacheDS->TransferSlick(*block);
                m_cacheDS->DiscardSlickRows();
            }
        }
        m_blocksInService.pop_back();
        block->Reset();
        m_blockPool.push_back(block);
    }
    LogBlockStatistics("Reset");
}

// Deletes pooled blocks down to the minimum and returns their charge in one call. With a minimum
// of 2, 5 blocks owned and 4 of them pooled, 3 are freed; if the scratch block is missing, only 2
// are, which leaves 3.
void SwapManager::FreePool()
{
    // Without its scratch block a compressed layout keeps one block to become it.
    const size_t owned = GetOwnedBlockCount() - ((LacksScratch() && (0 != GetOwnedBlockCount())) ? 1 : 0);
    size_t freed = 0;
    while (!m_blockPool.empty() && (m_minimumNumberOwnedBlocks < owned - freed))
    {
        delete m_blockPool.back();
        m_blockPool.pop_back();
        ++freed;
    }
    if (0 != freed)
    {
        m_memoryManager->ReleaseBlock(m_memoryToken, freed * m_blockProperties.GetMemManagerBlockSize());
    }
    LogBlockStatistics("FreePool");
}

// Moves one block to another manager of the same layout, from the pool if possible, otherwise by
// swapping out a resident one. Only the block moves: its charge is moved by
// TransferBlocksUntilDestinationReachesNumber. False when this manager is at its minimum or has
// nothing to give.
bool SwapManager::TransferBlock(SwapManager& io_dest)
{
    TOLVA_ASSERT_AS(m_blockProperties.GetColumnCount() == io_dest.m_blockProperties.GetColumnCount(),
                    "m_blockProperties.m_columnCount == io_dest.m_blockProperties.m_columnCount");
    TOLVA_ASSERT_AS(m_blockProperties.GetMaxBlockSize() == io_dest.m_blockProperties.GetMaxBlockSize(),
                    "m_blockProperties.m_maxBlockSize == io_dest.m_blockProperties.m_maxBlockSize");
    if (m_minimumNumberOwnedBlocks >= GetOwnedBlockCount())
    {
        LogBlockStatistics("TransferBlock", "At minimum block level");
        return false;
    }
    // Done before a block is taken, so that adding it to the destination's pool cannot fail and
    // lose it.
    io_dest.m_blockPool.reserve(io_dest.m_blockPool.size() + 1);
    RowBlock* block = nullptr;
    if (m_blockPool.empty())
    {
        if (m_blocksInService.empty() || !m_memoryManager->CanSwap())
        {
            LogBlockStatistics("TransferBlock", "Failed");
            return false;
        }
        // The swapped block is still listed in service here; left there, it would be deleted by
        // both managers.
        block = RemoveBlockFromService(*GetBlockBySwapping());
    }
    else
    {
        block = m_blockPool.back();
        m_blockPool.pop_back();
    }
    block->SetProperties(io_dest.m_blockProperties);
    // The destination's scratch block is supplied first, as a compressed layout cannot append
    // without it.
    if (m_blockProperties.UseCompression() && !io_dest.m_cacheDS)
    {
        io_dest.m_cacheDS.reset(block);
    }
    else
    {
        io_dest.m_blockPool.push_back(block);
    }
    LogBlockStatistics("TransferBlock", "Success");
    return true;
}

// The scratch block is counted apart from in_number: an empty compressed destination asking for 2
// receives 3 blocks, the first as scratch block.
bool SwapManager::TransferBlocksUntilDestinationReachesNumber(SwapManager& io_dest, size_t in_number)
{
    size_t moved = 0;
    bool reached = true;
    while (io_dest.LacksScratch() || (io_dest.GetOwnedBlockCount() < in_number))
    {
        if (!TransferBlock(io_dest))
        {
            reached = false;
            break;
        }
        ++moved;
    }
    // The charges follow the blocks even when the number was not reached, since those already
    // moved stay with the destination.
    if (0 != moved)
    {
        m_memoryManager->TransferAllocationBetweenRequesters(m_memoryToken, io_dest.m_memoryToken,
                                                             io_dest.m_memoryContext,
                                                             moved * m_blockProperties.GetMemManagerBlockSize());
    }
    return reached;
}

// Brings the manager up to its minimum, plus a scratch block if one is missing. False when memory
// runs out on the way; the blocks gained until then are kept.
bool SwapManager::AllocateToMinimumNumberOfOwnedBlocks()
{
    if (!LacksScratch() && (GetOwnedBlockCount() >= m_minimumNumberOwnedBlocks))
    {
        LogBlockStatistics("AllocateToMinimumNumberOfOwnedBlocks", "Already above minimum blocks");
        return true;
    }
    const tolva_uint64 charge = m_blockProperties.GetMemManagerBlockSize();
    size_t missing = 0;
    if (0 == GetOwnedBlockCount())
    {
        // The reservation becomes blocks.
        const size_t wanted = m_minimumNumberOwnedBlocks + (LacksScratch() ? 1 : 0);
        const tolva_uint32 granted =
            (0 == wanted) ? 0
                          : m_memoryManager->AllocateBlocks(m_memoryContext, m_memoryToken,
                                                            static_cast<tolva_uint32>(wanted), charge, true);
        try
        {
            AllocateBlocks(granted, LacksScratch());
        }
        catch (...)
        {
            // AllocateBlocks deletes what it made before it throws, so the whole grant is
            // returned.
            m_memoryManager->ReleaseBlock(m_memoryToken, granted * charge);
            TOLVA_RETHROW;
        }
        // With a minimum of 3 and no scratch block, 4 are wanted. If 2 are granted, one is now the
        // scratch block and one is pooled, so 3 - 1 = 2 are still missing.
        missing = m_minimumNumberOwnedBlocks + (LacksScratch() ? 1 : 0) -
                  std::min(m_minimumNumberOwnedBlocks, GetOwnedBlockCount());
    }
    else
    {
        missing = m_minimumNumberOwnedBlocks - std::min(m_minimumNumberOwnedBlocks, GetOwnedBlockCount()) +
                  (LacksScratch() ? 1 : 0);
    }
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, "Tolva", "SwapManager",
                        "AllocateToMinimumNumberOfOwnedBlocks", "Blocks to allocate %zu", missing);
    for (size_t i = 0; i < missing; ++i)
    {
        if (!m_swapAssistant->CanAllocNewBlock(m_blockProperties) ||
            !m_memoryManager->AllocateUnreservedBlock(m_memoryContext, m_memoryToken, charge))
        {
            LogBlockStatistics("AllocateToMinimumNumberOfOwnedBlocks", "Failed");
            return false;
        }
        try
        {
            std::unique_ptr<RowBlock> block(new RowBlock(m_blockProperties));
            // Tested on every pass, so the first block made fills a missing scratch place and the
            // others go to the pool.
            if (LacksScratch())
            {
                m_cacheDS = std::move(block);
            }
            else
            {
                m_blockPool.push_back(block.get());
                block.release();
            }
        }
        catch (...)
        {
            m_memoryManager->ReleaseBlock(m_memoryToken, charge);
            TOLVA_RETHROW;
        }
    }
    LogBlockStatistics("AllocateToMinimumNumberOfOwnedBlocks", "Success");
    return true;
}

// Builds blocks whose memory the caller has already been charged for. With in_scratch one of them
// becomes the scratch block, so a count of 4 gives 1 scratch and 3 pooled blocks. Either all are
// made or none is kept.
bool SwapManager::AllocateBlocks(tolva_uint32 in_count, bool in_scratch)
{
    std::unique_ptr<RowBlock> scratch;
    size_t made = 0;
    try
    {
        tolva_uint32 pooled = in_count;
        if (in_scratch && (0 != in_count))
        {
            scratch.reset(new RowBlock(m_blockProperties));
            --pooled;
        }
        // With the room reserved, push_back cannot throw and leak the block just created.
        m_blockPool.reserve(m_blockPool.size() + pooled);
        for (; made < pooled; ++made)
        {
            m_blockPool.push_back(new RowBlock(m_blockProperties));
        }
    }
    catch (...)
    {
        ErrorException::LogCurrentException(DSIDriverSingleton::GetDriverLog(), SWAP_MANAGER_UNIT, "Tolva",
                                            "SwapManager", "AllocateBlocks", __LINE__);
        TOLVA_ASSERT_AS(m_blockPool.size() >= made, "m_blockPool.size() >= blocksAllocated");
        // Only the blocks added by this call are removed; they are the last ones in the pool.
        for (; made > 0; --made)
        {
            delete m_blockPool.back();
            m_blockPool.pop_back();
        }
        TOLVA_RETHROW;
    }
    if (scratch)
    {
        // Installed only after every pooled block was made, so a failure above leaves m_cacheDS
        // untouched.
        m_cacheDS = std::move(scratch);
    }
    LogBlockStatistics("AllocateBlocks");
    return in_scratch && (0 == in_count) && !m_cacheDS;
}

void SwapManager::LogBlockStatistics(const char* in_function, const char* in_result) const
{
    ILogger* log = DSIDriverSingleton::GetDriverLog();
    const bool toLog = (nullptr != log) && (log->GetLogLevel() >= LOG_TRACE);
    // Leaves early when neither the log nor the trace wants the line, so that nothing is formatted
    // for it.
    if (!toLog && !tolva_trace_enabled(4))
    {
        return;
    }
    TOLVA_LOG_GUARDED_("Tolva", "SwapManager", in_function,
                       Impl::LogAndOrTr4ce(toLog ? log : nullptr, Impl::LOG_AND_TR4CE_TRACE, tolva_trace_enabled(4),
                                           SWAP_MANAGER_UNIT, "Tolva", "SwapManager", in_function, __LINE__,
                                           "Owned blocks %llu, Minimum blocks %zu%s%s",
                                           static_cast<unsigned long long>(GetOwnedBlockCount()),
                                           m_minimumNumberOwnedBlocks, (nullptr != in_result) ? ", Result " : "",
                                           (nullptr != in_result) ? in_result : ""););
}

} // namespace DSI
} // namespace Tolva
