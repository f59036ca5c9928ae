// The one process-wide memory budget of the engine's row blocks, memory
// files, hash tables and join buffers. It keeps the books: requesters, named
// by memory tokens and grouped by query, reserve bytes (waiting, if need be,
// until others give memory back), turn reservations into allocations block
// by block, move allocations between each other and release them. Only
// memory-file blocks are both counted and created here. A requester whose
// context names a budget is charged to that budget instead: its owner has
// reserved the memory here already.
#pragma once

#include "DSI/IMemoryBudget.h"
#include "DSI/IMemoryContext.h"
#include "DSI/MemoryStrategy.h"

#include <atomic>
#include <map>
#include <set>

namespace Tolva {
namespace DSI {

class IDriver;
class MemoryFileBlock;

class MemoryManager
{
public:
    // A limit in bytes and the percentage of it above which unreserved
    // allocations are refused (the whole limit above 99).
    MemoryManager(tolva_unsigned_native in_maximumMemorySize, tolva_uint16 in_thresholdPercent);
    virtual ~MemoryManager();

    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    // The process-wide instance, made from the driver's memory properties on
    // first use (the defaults without a driver).
    static MemoryManager* GetInstance();
    // Puts another instance in place and deletes the previous one; after
    // null the next GetInstance makes a fresh one from the driver.
    static void SetInstance(MemoryManager* in_instance);
    // What GetInstance would make from in_driver's properties (null: none);
    // it also sets the process's strategy and swap-disk limit.
    static MemoryManager* CreateFromDriverProperties(IDriver* in_driver);
    static bool IsValidMemoryStrategy(tolva_uint16 in_strategy);

    // Tokens are reused last returned, first handed out.
    MemoryToken GetUniqueMemoryToken();
    // Releases all of the token's memory and returns it for reuse.
    void ReleaseMemoryToken(MemoryToken in_token);
    // Releases all of the token's memory; the token stays valid.
    void ReleaseMemoryResources(MemoryToken in_token);
    // Forgets a query's status record; its requesters must be released.
    void CleanupMemoryRecords(MemoryToken in_queryID);

    // In_size bytes outside any reservation, or false (nothing changes)
    // when the threshold is reached or the memory is short.
    virtual bool AllocateUnreservedBlock(IMemoryContext& in_context, MemoryToken in_token, tolva_uint64 in_size);
    // A new zero-filled block charged its size and its record, or null.
    virtual MemoryFileBlock* AllocateMemoryFileBlock(size_t in_blockSize);
    // Up to in_blockCount blocks, from the token's reservation when
    // in_useReserved; returns how many were granted (maybe 0).
    virtual tolva_uint32 AllocateBlocks(IMemoryContext& in_context, MemoryToken in_token, tolva_uint32 in_blockCount,
                                        tolva_uint64 in_blockSize, bool in_useReserved);
    virtual void ReleaseBlock(MemoryToken in_token, tolva_uint64 in_size);
    // Frees a memory-file block; always true.
    virtual bool ReleaseBlock(MemoryFileBlock* in_block);
    // Reserves in_blockCount x in_blockSize bytes, waiting while others hold
    // the memory: until the query's time-out is spent (a default bound when
    // it has none), or the statement is cancelled ("OperationCanceled").
    virtual void ReserveBlocks(IMemoryContext& in_context, MemoryToken in_token, tolva_uint32 in_blockCount,
                               tolva_uint64 in_blockSize);
    // Adds a third of the free memory to a token that has reserved before;
    // returns the bytes added.
    virtual tolva_uint64 ReserveMax(MemoryToken in_token);
    virtual bool IsMemoryAvailable(tolva_uint64 in_size);
    virtual tolva_uint16 GetMemoryStrategy();
    // VARIABLE_BLOCK_COUNT under strategies 1 and 3, else in_count.
    virtual tolva_uint64 ChooseBlockCount(tolva_uint64 in_count);
    virtual bool CanSwap();
    // Wakes every waiter to look at its cancel flag.
    virtual void NotifyCancellation();

    // Moves allocated bytes from one requester to another.
    void TransferAllocationBetweenRequesters(MemoryToken in_sourceToken, MemoryToken in_targetToken,
                                             IMemoryContext& in_targetContext, tolva_uint64 in_bytes);
    // 0 above the threshold, else limit - allocated.
    tolva_uint64 AvailableMemory();
    // Whether any query's status lists the token among its requesters.
    bool StatusMapContainsToken(MemoryToken in_token);

    tolva_uint64 GetMaximumMemorySize() const { return m_maximumMemorySize; }
    // The block size a structure reserving its blocks before its statement
    // deals its memory may take: in_hint, within a 32nd of the limit (so
    // that the first blocks of all of a statement's tables and results
    // leave the limit to its operators), and no less than 16 KB.
    tolva_uint64 BlockHintWithinLimit(tolva_uint64 in_hint) const;
    tolva_uint64 GetLowMemoryThreshold() const { return m_lowMemoryThreshold; }
    tolva_uint64 GetAllocatedMemorySize();
    // Whether the query has a status record.
    bool HasStatusRecord(MemoryToken in_queryID);
    // Bytes a query's requesters hold or are reserving now; 0 without a record.
    tolva_uint64 GetQueryMemoryUsage(MemoryToken in_queryID);
    // The longest a reservation waits for a query without a time-out, in
    // milliseconds (not 0).
    void SetDefaultWaitTime(tolva_uint32 in_milliseconds);

    // The charge of one memory-file block of that size.
    static tolva_uint64 MemoryFileBlockCharge(size_t in_blockSize);

    static constexpr tolva_uint32 DEFAULT_WAIT_TIME_MS = 60000;

protected:
    // A monotonic clock in microseconds.
    virtual tolva_uint64 GetMicroseconds() const;
    // Called with the manager's lock held just before a reservation waits
    // for up to in_waitMs milliseconds.
    virtual void OnWaitForMemory(MemoryToken in_token, tolva_uint32 in_waitMs);

private:
    struct MemoryUsage
    {
        MemoryToken queryID;
        tolva_uint64 usedMemory;
        tolva_uint64 reservedMemory;
        // The budget the requester's memory comes from (its context's at its
        // first request), null for the process's free memory.
        IMemoryBudget* budget;
    };

    class Status
    {
    public:
        tolva_uint64 MemUsage() const { return m_memoryUsage; }
        void AddMemUsage(tolva_uint64 in_bytes) { m_memoryUsage += in_bytes; }
        void RemoveMemUsage(tolva_uint64 in_bytes);
        std::set<MemoryToken>& Users() { return m_users; }

        tolva_uint64 m_memoryUsage = 0;
        // Milliseconds the query may still wait; 0 without limit.
        tolva_uint32 m_waitTime = 0;
        // Whether m_waitTime holds the query's time-out or what is left of it.
        bool m_waitTimeSet = false;
        std::set<MemoryToken> m_users;
    };

    typedef std::map<MemoryToken, MemoryUsage> MemoryUsageMap;
    typedef std::map<MemoryToken, Status> StatusMap;

    MemoryUsage& GetOrCreateRecord(IMemoryContext& in_context, MemoryToken in_token);
    // The requester's record when it is charged to a budget (its own, or
    // the context's, which a requester of the process's memory moves into
    // when it can take what it holds); null otherwise, nothing made.
    MemoryUsage* BudgetedRecord(IMemoryContext& in_context, MemoryToken in_token);
    tolva_uint32 AllocateBudgetedBlocks(MemoryToken in_token, MemoryUsage& io_record, tolva_uint32 in_blockCount,
                                        tolva_uint64 in_blockSize, bool in_useReserved);
    void DoReleaseMemoryResources(MemoryToken in_token);
    // Waits until in_request bytes are free; throws on time-out or cancel.
    void WaitForMemory(IMemoryContext& in_context, MemoryToken in_token, Status& io_status, tolva_uint64 in_request);
    tolva_uint64 FreeMemory() const;

    const tolva_uint64 m_maximumMemorySize;
    const tolva_uint64 m_lowMemoryThreshold;
    tolva_uint64 m_allocatedMemorySize;
    MemoryUsageMap m_memoryUsageMap;
    StatusMap m_statusMap;
    tolva_uint32 m_defaultWaitTime;
};

} // namespace DSI
} // namespace Tolva
