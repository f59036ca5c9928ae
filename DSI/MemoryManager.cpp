// The one process-wide memory budget of the engine's row blocks, memory files, hash tables and join buffers.
#include "DSI/MemoryManager.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/Exceptions/OperationCanceledException.h"
#include "DSI/IDriver.h"
#include "DSI/MemoryFileBlock.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/ConditionVariable.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace Tolva {
namespace DSI {

namespace {

// The strategy of the process; the driver's property replaces it when the
// manager is made.
std::atomic<tolva_uint16> g_memoryStrategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP);

// Sizes from the driver's properties arrive in megabytes and are multiplied by this to get the
// bytes that the books are kept in.
const tolva_uint64 MEGABYTE = tolva_uint64(1) << 20;
#if UINTPTR_MAX > 0xFFFFFFFFu
// The largest count whose product with MEGABYTE still fits in 64 bits: (2^44 - 1) * 2^20 is 2^64 -
// 2^20. One more would wrap to zero.
const tolva_uint64 MAX_LIMIT_MEGABYTES = (tolva_uint64(1) << 44) - 1;
const tolva_uint64 DEFAULT_LIMIT_BYTES = tolva_uint64(2048) * MEGABYTE;
#else
// On a 32-bit platform the byte limit must fit a native word: 4095 * 2^20 is 4293918720, just
// below 2^32.
const tolva_uint64 MAX_LIMIT_MEGABYTES = 4095;
const tolva_uint64 DEFAULT_LIMIT_BYTES = tolva_uint64(1024) * MEGABYTE;
#endif
// Used when the driver gives no percentage and the strategy allows swapping.
const tolva_uint16 DEFAULT_THRESHOLD_PERCENT = 80;

// The books of every instance are kept under one lock; ReserveBlocks waits
// on it. Never destroyed, so that objects torn down at exit may still
// release their memory.
const ConditionVariable& ManagerLock()
{
    static const ConditionVariable* s_lock = new ConditionVariable();
    return *s_lock;
}

// Hands out 1, 2, 3, ... and takes returned tokens back, the last returned
// first; guarded by the manager's lock.
struct UniqueTokenGenerator
{
    // Returned tokens, taken from the back. A token may be here once at most, or two requesters
    // would later share one number and one record.
    std::vector<uintptr_t> m_tokenPool;
    // The highest token handed out so far. It never goes down, so ReleaseMemoryToken can tell a
    // number that was never issued.
    uintptr_t m_nextToken = 0;
};

UniqueTokenGenerator& TokenGenerator()
{
    static UniqueTokenGenerator* s_generator = new UniqueTokenGenerator();
    return *s_generator;
}

// The published instance, tested without a lock and made under its own.
std::atomic<MemoryManager*> g_instance(nullptr);

// Separate from ManagerLock, so making or replacing the manager does not hold up the books. Like
// that lock it is never destroyed and stays usable during exit.
const CriticalSection& SingletonLock()
{
    static const CriticalSection* s_lock = new CriticalSection();
    return *s_lock;
}

// The common failure of the bookkeeping methods: bad tokens, refused reservations and expired
// waits all end in this one error, so the trace line written before most of the calls is what
// tells them apart.
[[noreturn]] void ThrowMemAllocError()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("DSIMemAllocErr")));
}

// Product of a count and a size, or the largest value when it overflows.
tolva_uint64 SaturatedProduct(tolva_uint64 in_count, tolva_uint64 in_size)
{
    // A saturated result stays larger than real memory, so the later comparisons refuse it. A
    // wrapped product could look small and be granted: 2^32 blocks of 2^32 bytes would wrap to 0.
    tolva_uint64 product = 0;
    return __builtin_mul_overflow(in_count, in_size, &product) ? std::numeric_limits<tolva_uint64>::max() : product;
}

// A missing driver is treated like a missing property, so the caller falls back to its defaults in
// both cases.
const AttributeData* DriverProperty(IDriver* in_driver, DSIDriverPropertyKey in_key)
{
    return (nullptr == in_driver) ? nullptr : in_driver->GetProperty(in_key);
}

} // namespace

// The threshold is computed in two parts so that limit * percent cannot overflow. For a limit of
// 250 bytes and 80 percent: 250 / 100 * 80 is 160, 250 % 100 * 80 / 100 is 40, together 200. A
// percentage above 99 makes the threshold equal to the limit; 0 makes it zero, and then
// allocations that test the threshold are refused even when nothing is charged.
MemoryManager::MemoryManager(tolva_unsigned_native in_maximumMemorySize, tolva_uint16 in_thresholdPercent)
    : m_maximumMemorySize(in_maximumMemorySize),
      m_lowMemoryThreshold((in_thresholdPercent > 99)
                               ? tolva_uint64(in_maximumMemorySize)
                               : tolva_uint64(in_maximumMemorySize) / 100 * in_thresholdPercent +
                                     tolva_uint64(in_maximumMemorySize) % 100 * in_thresholdPercent / 100),
      m_allocatedMemorySize(0),
      m_defaultWaitTime(DEFAULT_WAIT_TIME_MS)
{
}

MemoryManager::~MemoryManager()
{
}

// The acquire load pairs with the release store below: a thread that sees the pointer also sees
// the finished object. Once the manager exists, no call here takes a lock.
MemoryManager* MemoryManager::GetInstance()
{
    MemoryManager* instance = g_instance.load(std::memory_order_acquire);
    if (nullptr != instance)
    {
        return instance;
    }
    CriticalSectionLock lock(SingletonLock());
    // Another thread may have made the manager while this one waited for the lock, so the pointer
    // is read again before making a second one.
    instance = g_instance.load(std::memory_order_acquire);
    if (nullptr == instance)
    {
        instance = CreateFromDriverProperties(DSIDriverSingleton::GetDSIDriver());
        g_instance.store(instance, std::memory_order_release);
    }
    return instance;
}

// Takes ownership of the given manager and deletes the one it replaces, so pointers got earlier
// from GetInstance must no longer be in use. Passing null makes the next GetInstance build a new
// manager from the driver's properties.
void MemoryManager::SetInstance(MemoryManager* in_instance)
{
    CriticalSectionLock lock(SingletonLock());
    MemoryManager* previous = g_instance.exchange(in_instance, std::memory_order_acq_rel);
    // Publishing the same instance again must not delete it.
    if (previous != in_instance)
    {
        delete previous;
    }
}

// Reads the driver's settings and also changes process-wide state: the strategy and the swap file
// limit are set here, not kept in the new object. The caller owns the result.
MemoryManager* MemoryManager::CreateFromDriverProperties(IDriver* in_driver)
{
    const AttributeData* strategy = DriverProperty(in_driver, DSI_MEM_MANAGER_STRATEGY);
    // An invalid strategy is ignored, and the strategy already in force stays.
    if ((nullptr != strategy) && IsValidMemoryStrategy(strategy->GetUInt16Value()))
    {
        g_memoryStrategy.store(strategy->GetUInt16Value());
    }
    // Read after the store above, so that a strategy just set by the driver already governs the
    // threshold and the swap limit below.
    const bool memoryOnly = DSI_MEM_STRATEGY_MEMORY_ONLY == g_memoryStrategy.load();

    tolva_uint64 limit = DEFAULT_LIMIT_BYTES;
    const AttributeData* limitProperty = DriverProperty(in_driver, DSI_MEM_MANAGER_MEMORY_LIMIT);
    if (nullptr != limitProperty)
    {
        const tolva_uint64 megabytes = limitProperty->GetUIntNativeValue();
        // Zero or too large a value leaves the default in place. A value of 512 gives 512 * 2^20 =
        // 536870912 bytes.
        if ((megabytes >= 1) && (megabytes <= MAX_LIMIT_MEGABYTES))
        {
            limit = megabytes * MEGABYTE;
        }
    }

    tolva_uint16 percent = DEFAULT_THRESHOLD_PERCENT;
    const AttributeData* percentProperty = DriverProperty(in_driver, DSI_MEM_MANAGER_THRESHOLD_PERCENT);
    // Without a disk to swap to, holding back before the limit gains nothing, so the threshold is
    // the full limit and the driver's percentage is not read.
    if (memoryOnly)
    {
        percent = 100;
    }
    else if (nullptr != percentProperty)
    {
        // Needs no range check, because the constructor treats anything above 99 as the whole
        // limit.
        percent = percentProperty->GetUInt16Value();
    }

    tolva_uint64 swapLimit = 0;
    const AttributeData* swapProperty = DriverProperty(in_driver, DSI_MEM_MANAGER_SWAP_DISK_LIMIT);
    // In the memory-only strategy the property is ignored and the limit stays zero. Otherwise a
    // huge megabyte count saturates instead of wrapping to a small limit.
    if (!memoryOnly && (nullptr != swapProperty))
    {
        swapLimit = SaturatedProduct(swapProperty->GetUIntNativeValue(), MEGABYTE);
    }
    SwapFile::SetSwapFileLimit(swapLimit);

    return new MemoryManager(static_cast<tolva_unsigned_native>(limit), percent);
}

bool MemoryManager::IsValidMemoryStrategy(tolva_uint16 in_strategy)
{
    // Relies on the strategy constants being consecutive, with memory-only the lowest and large
    // memory with disk swap the highest.
    return (DSI_MEM_STRATEGY_MEMORY_ONLY <= in_strategy) && (in_strategy <= DSI_MEM_STRATEGY_LARGE_MEM_DISK_SWAP);
}

// A token is a number dressed as a pointer: it is compared and used as a key, never dereferenced.
// Returned numbers are reused first. After 1, 2 and 3 are handed out and 2 is returned, the next
// calls give 2 and then 4.
MemoryToken MemoryManager::GetUniqueMemoryToken()
{
    uintptr_t token = 0;
    {
        CriticalSectionLock lock(ManagerLock());
        UniqueTokenGenerator& generator = TokenGenerator();
        if (!generator.m_tokenPool.empty())
        {
            token = generator.m_tokenPool.back();
            generator.m_tokenPool.pop_back();
        }
        else
        {
            token = ++generator.m_nextToken;
            // Zero must stay free because a null token means no token. Stopping at the largest
            // value keeps the counter from wrapping and issuing numbers still in use.
            if ((0 == token) || (UINTPTR_MAX == token))
            {
                TOLVA_ABORT("_ALL_ memory tokens returned. This is impossible unless you have a token leak (... or "
                            "are storing the tokens out-of-process?)");
            }
        }
    }
    TR4CE(2, "Allocating memory token %p", reinterpret_cast<const void*>(token));
    return reinterpret_cast<MemoryToken>(token);
}

// Gives back the token and everything still charged to it. The caller must not use the token
// afterwards, since the next GetUniqueMemoryToken may hand the same number to another requester.
void MemoryManager::ReleaseMemoryToken(MemoryToken in_token)
{
    TR4CE(2, "Releasing memory token %p", in_token);
    CriticalSectionLock lock(ManagerLock());
    UniqueTokenGenerator& generator = TokenGenerator();
    const uintptr_t token = reinterpret_cast<uintptr_t>(in_token);
    // These checks refuse a null token, a number never issued and a token returned twice. The last
    // one searches the whole pool, so its cost grows with the number of idle tokens.
    TOLVA_ASSERT_AS(0 != token, "in_token");
    TOLVA_ASSERT_AS(token <= generator.m_nextToken, "in_token <= m_nextToken");
    TOLVA_ASSERT_AS(generator.m_tokenPool.end() ==
                        std::find(generator.m_tokenPool.begin(), generator.m_tokenPool.end(), token),
                    "m_tokenPool.end() == std::find(m_tokenPool.begin(), m_tokenPool.end(), in_token)");
    // The record has to go before the number enters the pool; otherwise the next holder would
    // inherit the old charges and query ID. Both happen under one hold of the lock.
    DoReleaseMemoryResources(in_token);
    generator.m_tokenPool.push_back(token);
}

// Drops the charges but keeps the token issued, so its holder can reserve or allocate with it
// again. A token without a record is accepted and nothing happens.
void MemoryManager::ReleaseMemoryResources(MemoryToken in_token)
{
    CriticalSectionLock lock(ManagerLock());
    DoReleaseMemoryResources(in_token);
}

// Must be called with the manager's lock held. Used and reserved bytes go back together, either to
// the budget the record belongs to or to the process-wide count, never to both.
void MemoryManager::DoReleaseMemoryResources(MemoryToken in_token)
{
    MemoryUsageMap::iterator record = m_memoryUsageMap.find(in_token);
    if (m_memoryUsageMap.end() == record)
    {
        return;
    }
    const tolva_uint64 released = record->second.reservedMemory + record->second.usedMemory;
    Status& status = m_statusMap[record->second.queryID];
    // Removed even when nothing was charged, because CleanupMemoryRecords aborts while a query
    // still has users.
    status.Users().erase(in_token);
    if (nullptr != record->second.budget)
    {
        // The budget pointer is copied out first, since erasing the record destroys the field that
        // holds it.
        IMemoryBudget* budget = record->second.budget;
        m_memoryUsageMap.erase(record);
        budget->Give(released);
        return;
    }
    m_allocatedMemorySize -= released;
    status.RemoveMemUsage(released);
    m_memoryUsageMap.erase(record);
    if (0 != released)
    {
        // Threads in WaitForMemory sleep until told that memory came back; with nothing released
        // there is no reason to wake them.
        ManagerLock().NotifyAll();
    }
}

// Called at the end of a query, after each of its tokens was released through
// ReleaseMemoryResources or ReleaseMemoryToken. It also forgets the query's remaining wait time,
// so a later reservation under the same ID reads the time-out afresh.
void MemoryManager::CleanupMemoryRecords(MemoryToken in_queryID)
{
    CriticalSectionLock lock(ManagerLock());
    StatusMap::iterator status = m_statusMap.find(in_queryID);
    if (m_statusMap.end() == status)
    {
        return;
    }
    // Dropping the status now would leave records whose query has lost its total, and their later
    // release would subtract from a total that no longer exists.
    if (!status->second.Users().empty())
    {
        TR4CE(1, "Status map for query ID %p still contains %zu sub-requesters.", in_queryID,
              status->second.Users().size());
        TOLVA_ABORT("Status map still contains sub-requesters.");
    }
    m_statusMap.erase(status);
}

// Finds the books of a token or opens them with zero bytes. The lock must be held. A token belongs
// to one query for the life of its record, so a context with another query ID is refused rather
// than mixing two queries' totals.
MemoryManager::MemoryUsage& MemoryManager::GetOrCreateRecord(IMemoryContext& in_context, MemoryToken in_token)
{
    const MemoryToken queryID = in_context.GetQuerySpecificID();
    if (nullptr == in_token)
    {
        TR4CE(1, "Received NULL reserve token (Query ID %p)", queryID);
        ThrowMemAllocError();
    }
    MemoryUsageMap::iterator record = m_memoryUsageMap.find(in_token);
    if (m_memoryUsageMap.end() == record)
    {
        TR4CE(2, "Creating record for reserve token %p with query ID %p", in_token, queryID);
        // The budget is taken from the context only when the record is made; a later change from
        // none to one is handled by BudgetedRecord.
        return m_memoryUsageMap[in_token] = MemoryUsage{queryID, 0, 0, in_context.GetMemoryBudget()};
    }
    if (record->second.queryID != queryID)
    {
        TR4CE(1, "Unexpected query ID for reserve token %p: Expected %p, Got %p", in_token, record->second.queryID,
              queryID);
        ThrowMemAllocError();
    }
    return record->second;
}

// Decides which books a request goes to. A result means the caller must charge the record's
// budget; null means it must charge the process-wide count. Once a record has a budget it keeps
// it, whatever the context reports later. The lock must be held.
MemoryManager::MemoryUsage* MemoryManager::BudgetedRecord(IMemoryContext& in_context, MemoryToken in_token)
{
    MemoryUsageMap::iterator found = m_memoryUsageMap.find(in_token);
    if ((m_memoryUsageMap.end() != found) && (nullptr != found->second.budget))
    {
        return &found->second;
    }
    IMemoryBudget* budget = in_context.GetMemoryBudget();
    if (nullptr == budget)
    {
        return nullptr;
    }
    if (m_memoryUsageMap.end() == found)
    {
        // A new record picks up the context's budget as it is made, and with no bytes held there
        // is nothing to move.
        return &GetOrCreateRecord(in_context, in_token);
    }
    // A requester that charged the process before its context named the
    // budget moves what it holds into the budget, when the budget can take it.
    MemoryUsage& record = GetOrCreateRecord(in_context, in_token);
    const tolva_uint64 held = record.usedMemory + record.reservedMemory;
    // A refusal leaves every count as it was, and the requester goes on in the process-wide books.
    // The move is tried again at its next request.
    if (!budget->Take(held))
    {
        return nullptr;
    }
    // The bytes leave the process and the query totals because the budget now accounts for them.
    // Requester holding 300 used and 200 reserved: both totals fall by 500, and waiting threads
    // may use that room.
    m_allocatedMemorySize -= held;
    m_statusMap[record.queryID].RemoveMemUsage(held);
    record.budget = budget;
    if (0 != held)
    {
        ManagerLock().NotifyAll();
    }
    return &record;
}

// Charges bytes without a reservation and without waiting; false tells the caller to do without.
// Only the books change here, no memory is obtained.
bool MemoryManager::AllocateUnreservedBlock(IMemoryContext& in_context, MemoryToken in_token, tolva_uint64 in_size)
{
    CriticalSectionLock lock(ManagerLock());
    if (MemoryUsage* record = BudgetedRecord(in_context, in_token))
    {
        if (!record->budget->Take(in_size))
        {
            return false;
        }
        record->usedMemory += in_size;
        m_statusMap[record->queryID].Users().insert(in_token);
        return true;
    }
    // The threshold is compared with what is charged before the request, so one request may pass
    // it. With a limit of 1000 and a threshold of 800, a request for 150 at 790 is granted and
    // brings the count to 940; the next one is refused although 60 bytes are free.
    if ((m_allocatedMemorySize >= m_lowMemoryThreshold) || (FreeMemory() < in_size))
    {
        return false;
    }
    // The record is made only after the size check, so a refused request leaves no empty record
    // behind.
    MemoryUsage& record = GetOrCreateRecord(in_context, in_token);
    m_allocatedMemorySize += in_size;
    record.usedMemory += in_size;
    Status& status = m_statusMap[record.queryID];
    status.AddMemUsage(in_size);
    status.Users().insert(in_token);
    return true;
}

// Makes a block charged to the process as a whole, with no token or query. Null means the budget
// or the system has no memory, and the caller must cope with it; only a size of zero throws. The
// block goes back through ReleaseBlock.
MemoryFileBlock* MemoryManager::AllocateMemoryFileBlock(size_t in_blockSize)
{
    if (0 == in_blockSize)
    {
        DSIClientErrors::ThrowInvalidArgument("MemoryManager", __LINE__);
    }
    const tolva_uint64 charge = MemoryFileBlockCharge(in_blockSize);
    CriticalSectionLock lock(ManagerLock());
    if ((m_allocatedMemorySize >= m_lowMemoryThreshold) || (FreeMemory() < charge))
    {
        TR4CE(1,
              "Alloc failed. m_allocatedMemorySize=%llu, m_lowMemoryThreshold=%llu m_maximumMemorySize=%llu "
              "requestSize=%llu (in_blockSize=%zu)",
              static_cast<unsigned long long>(m_allocatedMemorySize), static_cast<unsigned long long>(m_lowMemoryThreshold),
              static_cast<unsigned long long>(m_maximumMemorySize), static_cast<unsigned long long>(charge), in_blockSize);
        return nullptr;
    }
    MemoryFileBlock* block = nullptr;
    try
    {
        block = new MemoryFileBlock(in_blockSize);
    }
    catch (const std::bad_alloc&)
    {
        TR4CE(1, "std::bad_alloc on alloc of %llu (in_blockSize=%zu)", static_cast<unsigned long long>(charge),
              in_blockSize);
        return nullptr;
    }
    // Charged only once the block exists, so a failed allocation needs no undoing. The lock is
    // held since the check, so no one else can take the room in between.
    m_allocatedMemorySize += charge;
    return block;
}

// Returns how many blocks were granted, which may be fewer than asked for and even zero. It does
// not wait, and it tests the full limit, not the low-memory threshold. With in_useReserved the
// blocks come out of an earlier reservation.
tolva_uint32 MemoryManager::AllocateBlocks(IMemoryContext& in_context, MemoryToken in_token,
                                           tolva_uint32 in_blockCount, tolva_uint64 in_blockSize,
                                           bool in_useReserved)
{
    if ((0 == in_blockCount) || (0 == in_blockSize))
    {
        DSIClientErrors::ThrowInvalidArgument("MemoryManager", __LINE__);
    }
    CriticalSectionLock lock(ManagerLock());
    if (MemoryUsage* budgeted = BudgetedRecord(in_context, in_token))
    {
        return AllocateBudgetedBlocks(in_token, *budgeted, in_blockCount, in_blockSize, in_useReserved);
    }
    MemoryUsage& record = GetOrCreateRecord(in_context, in_token);
    // A reservation that is used up or was never made is a caller's error, not a shortage, so it
    // throws instead of returning zero.
    if (in_useReserved && (0 == record.reservedMemory))
    {
        TR4CE(1, "Trying to allocate the reserved space twice or to allocate unreserved memory for reserve token %p",
              in_token);
        ThrowMemAllocError();
    }
    const tolva_uint64 request = SaturatedProduct(in_blockCount, in_blockSize);
    TR4CE(2, "The reserve flag was set to %d so %llu was reserved and %llu is being requested for reserve token %p",
          in_useReserved ? 1 : 0, static_cast<unsigned long long>(record.reservedMemory),
          static_cast<unsigned long long>(request), in_token);

    tolva_uint64 givenBack = 0;
    if (in_useReserved)
    {
        if (record.reservedMemory >= request)
        {
            // Reserved bytes were already counted in the process and query totals, so they only
            // change from reserved to used. Counting them again would charge them twice.
            record.reservedMemory -= request;
            record.usedMemory += request;
            return in_blockCount;
        }
        // When the reservation is too small it is dissolved and the whole request is served from
        // free memory. With 1000 bytes reserved and 5 blocks of 300 asked for, the 1000 return to
        // the pool first and may then be granted again as part of the blocks.
        givenBack = record.reservedMemory;
        m_allocatedMemorySize -= givenBack;
        record.reservedMemory = 0;
    }

    // With 1000 bytes free and 5 blocks of 300 wanted, 1000 / 300 gives 3 blocks and 900 bytes are
    // charged. The product below cannot overflow, as it never exceeds the free memory.
    const tolva_uint64 blocks = std::min<tolva_uint64>(FreeMemory() / in_blockSize, in_blockCount);
    const tolva_uint64 granted = blocks * in_blockSize;
    m_allocatedMemorySize += granted;
    Status& status = m_statusMap[record.queryID];
    status.AddMemUsage(granted);
    status.RemoveMemUsage(givenBack);
    status.Users().insert(in_token);
    record.usedMemory += granted;
    if (0 != givenBack)
    {
        // The new grant may be smaller than the reservation given back, and the difference can
        // satisfy a waiting thread.
        ManagerLock().NotifyAll();
    }
    return static_cast<tolva_uint32>(blocks);
}

// The counterpart of AllocateBlocks for a record with a budget. The process and query totals are
// left alone, because the budget does the counting. Called with the lock held.
tolva_uint32 MemoryManager::AllocateBudgetedBlocks(MemoryToken in_token, MemoryUsage& io_record,
                                                   tolva_uint32 in_blockCount, tolva_uint64 in_blockSize,
                                                   bool in_useReserved)
{
    const tolva_uint64 request = SaturatedProduct(in_blockCount, in_blockSize);
    if (in_useReserved)
    {
        if (0 == io_record.reservedMemory)
        {
            ThrowMemAllocError();
        }
        if (io_record.reservedMemory >= request)
        {
            io_record.reservedMemory -= request;
            io_record.usedMemory += request;
            return in_blockCount;
        }
        // The rest of the reservation goes back before asking anew, so the budget can count those
        // bytes toward the full request.
        io_record.budget->Give(io_record.reservedMemory);
        io_record.reservedMemory = 0;
    }
    tolva_uint32 granted = 0;
    // Asking for everything at once is the short way. If that is refused, blocks are taken singly
    // until the budget refuses one, so the caller still gets what fits.
    if (io_record.budget->Take(request))
    {
        granted = in_blockCount;
    }
    else
    {
        while ((granted < in_blockCount) && io_record.budget->Take(in_blockSize))
        {
            ++granted;
        }
    }
    io_record.usedMemory += tolva_uint64(granted) * in_blockSize;
    m_statusMap[io_record.queryID].Users().insert(in_token);
    return granted;
}

// Gives back used bytes only; a reservation stays until it is allocated from or all resources are
// released. The record remains even at zero, so the token can be charged again.
void MemoryManager::ReleaseBlock(MemoryToken in_token, tolva_uint64 in_size)
{
    CriticalSectionLock lock(ManagerLock());
    MemoryUsageMap::iterator record = m_memoryUsageMap.find(in_token);
    if (m_memoryUsageMap.end() == record)
    {
        TR4CE(1, "No entry in m_memoryUsageMap for reserve token %p", in_token);
        ThrowMemAllocError();
    }
    // A larger size would wrap the unsigned count to a huge value and spoil every later decision
    // based on it.
    TOLVA_ASSERT_AS(record->second.usedMemory >= in_size, "itr->second.usedMemory >= in_size");
    if (nullptr != record->second.budget)
    {
        record->second.usedMemory -= in_size;
        record->second.budget->Give(in_size);
        return;
    }
    TR4CE(2, "Record shows %llu is is used for token %p, and %llu is being freed.",
          static_cast<unsigned long long>(record->second.usedMemory), in_token, static_cast<unsigned long long>(in_size));
    StatusMap::iterator status = m_statusMap.find(record->second.queryID);
    TOLVA_ASSERT_AS(m_statusMap.end() != status, "m_statusMap.end() != stat_itr");
    record->second.usedMemory -= in_size;
    status->second.RemoveMemUsage(in_size);
    m_allocatedMemorySize -= in_size;
    // Every waiting thread is woken, since requests differ in size and the freed bytes may suit
    // one waiter but not another.
    ManagerLock().NotifyAll();
}

// Null is accepted like in a delete expression, and the result is true in both cases.
bool MemoryManager::ReleaseBlock(MemoryFileBlock* in_block)
{
    if (nullptr == in_block)
    {
        return true;
    }
    // The size must be read before the block is deleted. The charge is lifted after the delete, so
    // the books do not show room while the memory is still held.
    const tolva_uint64 charge = MemoryFileBlockCharge(in_block->GetBlockSize());
    delete in_block;
    CriticalSectionLock lock(ManagerLock());
    m_allocatedMemorySize -= charge;
    ManagerLock().NotifyAll();
    return true;
}

// Sets bytes aside for later calls of AllocateBlocks with in_useReserved, waiting for other
// requesters to release memory if needed. It returns only when the whole request is reserved;
// otherwise it throws, on refusal, time-out or cancellation.
void MemoryManager::ReserveBlocks(IMemoryContext& in_context, MemoryToken in_token, tolva_uint32 in_blockCount,
                                  tolva_uint64 in_blockSize)
{
    TOLVA_ASSERT_AS(nullptr != in_token, "in_reserveToken");
    const MemoryToken queryID = in_context.GetQuerySpecificID();
    CriticalSectionLock lock(ManagerLock());
    if (MemoryUsage* record = BudgetedRecord(in_context, in_token))
    {
        // The budget's owner reserved it already: nothing to wait for.
        const tolva_uint64 request = SaturatedProduct(in_blockCount, in_blockSize);
        if (!record->budget->Take(request))
        {
            TR4CE(1, "The budget of requester %p cannot give %llu bytes", in_token,
                  static_cast<unsigned long long>(request));
            ThrowMemAllocError();
        }
        record->reservedMemory += request;
        m_statusMap[queryID].Users().insert(in_token);
        return;
    }
    Status& status = m_statusMap[queryID];
    // The time-out is read once per query and then used up by all its waits together, so many
    // reservations in one query cannot each wait the full time.
    if (!status.m_waitTimeSet)
    {
        status.m_waitTime = in_context.GetQueryTimeOut();
        status.m_waitTimeSet = true;
    }
    const tolva_uint64 request = SaturatedProduct(in_blockCount, in_blockSize);
    // If the query's own bytes plus the request pass the limit, releases by others can never help,
    // so it fails at once. With a limit of 1000, 800 in use and 300 asked for, 800 > 1000 - 300
    // refuses. The first test keeps that subtraction from wrapping.
    if ((request > m_maximumMemorySize) || (status.MemUsage() > m_maximumMemorySize - request))
    {
        TR4CE(1,
              "Fulfilling request for %llu bytes for requester %p (Query ID %p, already consuming %llu bytes), would "
              "exceed the memory limit (%llu bytes)",
              static_cast<unsigned long long>(request), in_token, queryID, static_cast<unsigned long long>(status.MemUsage()),
              static_cast<unsigned long long>(m_maximumMemorySize));
        ThrowMemAllocError();
    }
    // A token of another query is refused before anything is counted or waited for.
    MemoryUsageMap::const_iterator known = m_memoryUsageMap.find(in_token);
    if ((m_memoryUsageMap.end() != known) && (known->second.queryID != queryID))
    {
        TR4CE(1, "Unexpected query ID for reserve token %p: Expected %p, Got %p", in_token, known->second.queryID,
              queryID);
        ThrowMemAllocError();
    }
    // Counted for the query before waiting, because the lock is given up during the wait. Another
    // requester of the same query then sees this pending request in its own limit check. The
    // process total is raised only after the wait succeeds.
    status.AddMemUsage(request);
    try
    {
        WaitForMemory(in_context, in_token, status, request);
    }
    catch (...)
    {
        // A wait that ends in an error reserved nothing, so the pending bytes come off the query's
        // total again.
        status.RemoveMemUsage(request);
        TOLVA_RETHROW;
    }
    MemoryUsage& record = GetOrCreateRecord(in_context, in_token);
    status.Users().insert(in_token);
    // The lock is held from the last free-memory test in WaitForMemory to this line, so the room
    // found there is still available.
    m_allocatedMemorySize += request;
    record.reservedMemory += request;
}

// Returns with the lock held and enough memory free for the request, or throws. It reserves
// nothing itself; the caller does that before letting go of the lock.
void MemoryManager::WaitForMemory(IMemoryContext& in_context, MemoryToken in_token, Status& io_status,
                                  tolva_uint64 in_request)
{
    if (FreeMemory() >= in_request)
    {
        return;
    }
    // One deadline for the whole call: every pass waits only for what is left
    // of it. Without a time-out the wait is still bounded, so that two
    // statements holding memory the other waits for cannot block for ever.
    const bool limited = 0 != io_status.m_waitTime;
    const tolva_uint64 budget = tolva_uint64(limited ? io_status.m_waitTime : m_defaultWaitTime) * 1000;
    const tolva_uint64 start = GetMicroseconds();
    const tolva_uint64 deadline = start + budget;
    // What the query's other requesters may still wait after this call.
    struct ChargeWait
    {
        // Runs on success and on a throw alike. Time is rounded up: with 5000 ms left, a wait of
        // 1200300 microseconds counts as 1201 ms and leaves 3799. The result stops at 1, because 0
        // would mean no time-out.
        ~ChargeWait()
        {
            if (m_limited)
            {
                const tolva_uint64 waited = (m_manager.GetMicroseconds() - m_start + 999) / 1000;
                m_status.m_waitTime =
                    (waited < m_status.m_waitTime) ? static_cast<tolva_uint32>(m_status.m_waitTime - waited) : 1;
            }
        }
        const MemoryManager& m_manager;
        Status& m_status;
        const tolva_uint64 m_start;
        const bool m_limited;
    } chargeWait{*this, io_status, start, limited};

    const MemoryToken queryID = in_context.GetQuerySpecificID();
    // Tested again after each wake-up, since another thread may have taken the released memory
    // first, or the wake-up was for a cancellation or the end of the wait.
    while (FreeMemory() < in_request)
    {
        // Cancellation comes before the deadline, so a statement that is both canceled and late
        // reports the cancellation.
        if (in_context.IsCanceled())
        {
            TOLVA_THROW(OperationCanceledException(ODBC_ERROR, tolva_wstring("OperationCanceled")));
        }
        const tolva_uint64 now = GetMicroseconds();
        if (now >= deadline)
        {
            TR4CE(1, "Wait timed out for allocation of %llu bytes to requester %p (query ID %p)",
                  static_cast<unsigned long long>(in_request), in_token, queryID);
            ThrowMemAllocError();
        }
        // Rounded up to whole milliseconds: 1500 microseconds left become a wait of 2. Rounding
        // down would turn the last fraction into waits of 0 and a busy loop.
        const tolva_uint64 left = (deadline - now + 999) / 1000;
        const tolva_uint32 waitMs = static_cast<tolva_uint32>(
            std::min<tolva_uint64>(std::max<tolva_uint64>(left, 1), std::numeric_limits<tolva_uint32>::max()));
        TR4CE(1, "%llu bytes requested for requester %p (query ID %p), only %llu bytes available, waiting up to %u "
                 "milliseconds...",
              static_cast<unsigned long long>(in_request), in_token, queryID, static_cast<unsigned long long>(FreeMemory()),
              waitMs);
        OnWaitForMemory(in_token, waitMs);
        // The wait lets other threads take the lock and release memory; the counts read before it
        // are out of date afterwards.
        ManagerLock().Wait(waitMs);
    }
}

// Adds a third of the free memory to an existing reservation, without waiting, and returns the
// bytes added. Taking only a share leaves room for others: with 900 bytes free the first call adds
// 300, the next one 200. The requester must have reserved before.
tolva_uint64 MemoryManager::ReserveMax(MemoryToken in_token)
{
    TOLVA_ASSERT_AS(nullptr != in_token, "in_reserveToken");
    CriticalSectionLock lock(ManagerLock());
    MemoryUsageMap::iterator record = m_memoryUsageMap.find(in_token);
    if (m_memoryUsageMap.end() == record)
    {
        TR4CE(1, "The memory requester %p has not reserved before.", in_token);
        ThrowMemAllocError();
    }
    if (nullptr != record->second.budget)
    {
        // A budgeted requester gets nothing extra, as the free memory computed below is that of
        // the process and not of its budget.
        return 0;
    }
    const tolva_uint64 extra = FreeMemory() / 3;
    StatusMap::iterator status = m_statusMap.find(record->second.queryID);
    TOLVA_ASSERT_AS((m_statusMap.end() != status) && (0 != status->second.Users().count(in_token)),
                    "m_statusMap.count(record.queryID) && m_statusMap[record.queryID].Users().count(in_reserveToken)");
    m_allocatedMemorySize += extra;
    record->second.reservedMemory += extra;
    status->second.AddMemUsage(extra);
    return extra;
}

// Applies the same two tests as AllocateMemoryFileBlock but charges nothing. The answer holds only
// while the lock is held, so a later allocation can still fail.
bool MemoryManager::IsMemoryAvailable(tolva_uint64 in_size)
{
    if (0 == in_size)
    {
        DSIClientErrors::ThrowInvalidArgument("MemoryManager", __LINE__);
    }
    CriticalSectionLock lock(ManagerLock());
    return (m_allocatedMemorySize < m_lowMemoryThreshold) && (FreeMemory() >= in_size);
}

tolva_uint16 MemoryManager::GetMemoryStrategy()
{
    return g_memoryStrategy.load();
}

// The caller's count is kept only in the regular strategy with disk swap; the other strategies
// replace it with VARIABLE_BLOCK_COUNT.
tolva_uint64 MemoryManager::ChooseBlockCount(tolva_uint64 in_count)
{
    return (DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP == GetMemoryStrategy()) ? in_count : VARIABLE_BLOCK_COUNT;
}

bool MemoryManager::CanSwap()
{
    return DSI_MEM_STRATEGY_MEMORY_ONLY != GetMemoryStrategy();
}

// Wakes threads in WaitForMemory so that they look at IsCanceled again; without this they would
// sleep until memory is released or the wait ends. The cancel state must be set before the call.
// Taking the lock ensures that a thread between its check and its wait cannot miss the signal.
void MemoryManager::NotifyCancellation()
{
    CriticalSectionLock lock(ManagerLock());
    ManagerLock().NotifyAll();
}

// Moves used bytes from one requester to another, also across queries and budgets, without ever
// showing them as free. Reserved bytes cannot be moved. The target's record is made if it has
// none.
void MemoryManager::TransferAllocationBetweenRequesters(MemoryToken in_sourceToken, MemoryToken in_targetToken,
                                                        IMemoryContext& in_targetContext, tolva_uint64 in_bytes)
{
    // Equal tokens are refused before the lock is taken, as source and target would be one record.
    if (in_sourceToken == in_targetToken)
    {
        TR4CE(1, "Source & target tokens are equal (%p)", in_sourceToken);
        ThrowMemAllocError();
    }
    CriticalSectionLock lock(ManagerLock());
    MemoryUsageMap::iterator source = m_memoryUsageMap.find(in_sourceToken);
    if (m_memoryUsageMap.end() == source)
    {
        TR4CE(1, "No record for source token %p.", in_sourceToken);
        ThrowMemAllocError();
    }
    if (source->second.usedMemory < in_bytes)
    {
        TR4CE(1, "Source token %p (Query ID %p) doesn't have enough memory to transfer. Required: %llu Available: %llu",
              in_sourceToken, source->second.queryID, static_cast<unsigned long long>(in_bytes),
              static_cast<unsigned long long>(source->second.usedMemory));
        ThrowMemAllocError();
    }
    MemoryUsage& target = GetOrCreateRecord(in_targetContext, in_targetToken);
    if ((nullptr != source->second.budget) || (nullptr != target.budget))
    {
        // Out of the source's books, into the target's.
        if (target.budget != source->second.budget)
        {
            // The one step that can be refused comes before any count is changed, so a throw
            // leaves the source's bytes with the source.
            if ((nullptr != target.budget) && !target.budget->Take(in_bytes))
            {
                ThrowMemAllocError();
            }
            if (nullptr == target.budget)
            {
                m_allocatedMemorySize += in_bytes;
                m_statusMap[target.queryID].AddMemUsage(in_bytes);
            }
            if (nullptr != source->second.budget)
            {
                source->second.budget->Give(in_bytes);
            }
            else
            {
                m_allocatedMemorySize -= in_bytes;
                m_statusMap[source->second.queryID].RemoveMemUsage(in_bytes);
            }
        }
        source->second.usedMemory -= in_bytes;
        target.usedMemory += in_bytes;
        m_statusMap[target.queryID].Users().insert(in_targetToken);
        return;
    }
    // Both records are in the process-wide books here, so m_allocatedMemorySize does not change;
    // only the query totals and the records shift. Within one query the total falls and rises by
    // the same amount.
    Status& sourceStatus = m_statusMap[source->second.queryID];
    TOLVA_ASSERT_AS(sourceStatus.MemUsage() >= in_bytes, "sourceStatus.MemUsage() >= in_bytesToTransfer");
    sourceStatus.RemoveMemUsage(in_bytes);
    source->second.usedMemory -= in_bytes;
    Status& targetStatus = m_statusMap[target.queryID];
    targetStatus.Users().insert(in_targetToken);
    targetStatus.AddMemUsage(in_bytes);
    target.usedMemory += in_bytes;
}

// Reports zero above the low-memory threshold even though bytes remain. With a limit of 1000 and a
// threshold of 800, a count of 850 gives 0 and a count of 600 gives 400.
tolva_uint64 MemoryManager::AvailableMemory()
{
    CriticalSectionLock lock(ManagerLock());
    return (m_allocatedMemorySize > m_lowMemoryThreshold) ? 0 : FreeMemory();
}

// Looks through the users of every query, so the cost grows with the number of queries on record.
bool MemoryManager::StatusMapContainsToken(MemoryToken in_token)
{
    CriticalSectionLock lock(ManagerLock());
    for (StatusMap::value_type& status : m_statusMap)
    {
        if (0 != status.second.Users().count(in_token))
        {
            return true;
        }
    }
    return false;
}

// Caps a hint at a 32nd of the limit, but never below 16 KB. A limit of 2048 MB caps it at 64 MB;
// a limit of 256 KB would give 8 KB, so 16 KB is used. Smaller hints pass unchanged.
tolva_uint64 MemoryManager::BlockHintWithinLimit(tolva_uint64 in_hint) const
{
    const tolva_uint64 LIMIT_SHARE = 32;
    const tolva_uint64 LEAST_HINT = 16 * 1024;
    return std::min(in_hint, std::max(LEAST_HINT, m_maximumMemorySize / LIMIT_SHARE));
}

// Counts used and reserved bytes and memory file blocks, but not what is charged to a budget.
tolva_uint64 MemoryManager::GetAllocatedMemorySize()
{
    CriticalSectionLock lock(ManagerLock());
    return m_allocatedMemorySize;
}

bool MemoryManager::HasStatusRecord(MemoryToken in_queryID)
{
    CriticalSectionLock lock(ManagerLock());
    return 0 != m_statusMap.count(in_queryID);
}

// Uses find, so asking about an unknown query returns 0 without creating a status for it.
// Reservations still waiting for memory are included.
tolva_uint64 MemoryManager::GetQueryMemoryUsage(MemoryToken in_queryID)
{
    CriticalSectionLock lock(ManagerLock());
    StatusMap::const_iterator status = m_statusMap.find(in_queryID);
    return (m_statusMap.end() == status) ? 0 : status->second.MemUsage();
}

// Zero is not allowed, since every wait would then expire at once. A wait already under way keeps
// the deadline it computed at its start.
void MemoryManager::SetDefaultWaitTime(tolva_uint32 in_milliseconds)
{
    TOLVA_ASSERT(0 != in_milliseconds);
    CriticalSectionLock lock(ManagerLock());
    m_defaultWaitTime = in_milliseconds;
}

// Allocation and release must both take the charge from here; if they differed, the process total
// would drift with each block.
tolva_uint64 MemoryManager::MemoryFileBlockCharge(size_t in_blockSize)
{
    return tolva_uint64(in_blockSize) + sizeof(MemoryFileBlock);
}

// The steady clock does not jump when the system time is set, so a deadline cannot move while a
// thread waits for it.
tolva_uint64 MemoryManager::GetMicroseconds() const
{
    return static_cast<tolva_uint64>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Does nothing here. WaitForMemory calls it just before each wait with the lock held, giving the
// token and the milliseconds.
void MemoryManager::OnWaitForMemory(MemoryToken, tolva_uint32)
{
}

// Stops at zero, because an unsigned difference would wrap to an enormous amount of free memory
// once the count passed the limit. Callers hold the lock.
tolva_uint64 MemoryManager::FreeMemory() const
{
    return (m_allocatedMemorySize >= m_maximumMemorySize) ? 0 : m_maximumMemorySize - m_allocatedMemorySize;
}

void MemoryManager::Status::RemoveMemUsage(tolva_uint64 in_bytes)
{
    TOLVA_ASSERT_AS(m_memoryUsage >= in_bytes, "m_memoryUsage >= remMem");
    m_memoryUsage -= in_bytes;
}

} // namespace DSI
} // namespace Tolva
