// The memory budget: its limits from the driver's properties, tokens, the
// books of reservations and allocations, and waiting for memory across
// threads (time-outs, cancel, the bound without a time-out).
#include "DSI/DSIDriverSingleton.h"
#include "DSI/MemoryFileBlock.h"
#include "DSI/StatementMemoryContext.h"
#include "DSI/tests/memory_support.h"
#include "DSI/tests/test_data_store.h"
#include "Support/PlatformAbstraction/SwapFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace MemoryTest;

namespace {

// Checks the memory manager's accounting from one thread and then its waiting across several.
// Contexts stand for queries and tokens for requesters: memory is reserved or allocated under a
// token, counted for the token's query and for the whole process, and given back by size or by
// releasing the token. After most steps the tests compare both totals, since a refused or
// cancelled request must leave no trace in them. The threaded tests use a manager that records
// each wait, which lets them act only once the other thread is really waiting.
const tolva_uint64 MB = tolva_uint64(1) << 20;
// The default budget is 2 GB, 1 GB in a 32-bit process; the threshold 80 % of it.
const tolva_uint64 defaultLimit = ((sizeof(void*) == 8) ? 2048 : 1024) * MB;
// Multiplied before dividing, so that only the final result is rounded down.
const tolva_uint64 defaultThreshold = defaultLimit * 4 / 5;

// What a reservation that fails or is cancelled must leave: the books as
// they were before it.
void ExpectBooks(MemoryManager& in_manager, const TestMemoryContext& in_context, tolva_uint64 in_allocated,
                 tolva_uint64 in_queryUsage)
{
    // The total counts reservations as well as allocations, so turning one into the other must not
    // change it.
    EXPECT_EQ(in_allocated, in_manager.GetAllocatedMemorySize());
    EXPECT_EQ(in_queryUsage, in_manager.GetQueryMemoryUsage(in_context.GetQuerySpecificID()));
}

} // namespace

TEST(MemoryManagerLimits, DriverPropertiesGiveTheBudgetWithTheirDefaults)
{
    struct Case
    {
        const char* m_name;
        int m_strategy; // -1: no property
        long long m_limitMB; // -1: no property
        int m_percent; // -1: no property
        long long m_swapMB; // -1: no property
        tolva_uint64 m_limit;
        tolva_uint64 m_threshold;
        tolva_uint16 m_expectedStrategy;
        tolva_uint64 m_swapLimit;
    };
    // The order matters: the last case passes the invalid strategy 9 and expects the 1 that the
    // case before it left behind. The limits are given in MB and the threshold as a percentage of
    // the limit, so 4 MB at 50 % gives 2 MB.
    const Case cases[] = {
        {"no properties", -1, -1, -1, -1, defaultLimit, defaultThreshold, 2, 0},
        {"a limit of 0 is the default", 2, 0, 80, 0, defaultLimit, defaultThreshold, 2, 0},
        {"a limit beyond 2^44 - 1 MB is the default", 2, 1LL << 44, 80, 0, defaultLimit, defaultThreshold, 2, 0},
        {"4 MB at 50 %", 2, 4, 50, 7, 4 * MB, 2 * MB, 2, 7 * MB},
        {"100 % is the whole limit", 3, 10, 100, -1, 10 * MB, 10 * MB, 3, 0},
        {"memory only ignores the threshold and the swap limit", 1, 10, 50, 512, 10 * MB, 10 * MB, 1, 0},
        {"an invalid strategy keeps the one set before", 9, 10, 50, -1, 10 * MB, 10 * MB, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DSITest::TestDriver driver;
        // A driver sets every key; the cases without a property take it away.
        MemoryManager* manager = nullptr;
        // A null driver stands for missing properties, and each value then takes its default.
        if (-1 == c.m_strategy)
        {
            manager = MemoryManager::CreateFromDriverProperties(nullptr);
        }
        else
        {
            driver.SetProperty(DSI_MEM_MANAGER_STRATEGY,
                               AttributeData::MakeNewUInt16AttributeData(static_cast<tolva_uint16>(c.m_strategy)));
            driver.SetProperty(DSI_MEM_MANAGER_MEMORY_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(
                                                                 static_cast<tolva_unsigned_native>(c.m_limitMB)));
            driver.SetProperty(DSI_MEM_MANAGER_THRESHOLD_PERCENT,
                               AttributeData::MakeNewUInt16AttributeData(static_cast<tolva_uint16>(c.m_percent)));
            // The swap limit is the one property that the cases with a driver may leave out; it
            // then has to come out as 0.
            if (-1 != c.m_swapMB)
            {
                driver.SetProperty(DSI_MEM_MANAGER_SWAP_DISK_LIMIT, AttributeData::MakeNewUIntNativeAttributeData(
                                                                        static_cast<tolva_unsigned_native>(c.m_swapMB)));
            }
            manager = MemoryManager::CreateFromDriverProperties(&driver);
        }
        ScopedMemoryManager installed(manager);
        EXPECT_EQ(c.m_limit, installed->GetMaximumMemorySize());
        EXPECT_EQ(c.m_threshold, installed->GetLowMemoryThreshold());
        EXPECT_EQ(c.m_expectedStrategy, installed->GetMemoryStrategy());
        // This limit belongs to the SwapFile class and not to the manager, which is why creating a
        // manager has to set it each time.
        EXPECT_EQ(c.m_swapLimit, SwapFile::GetSwapFileLimit());
        EXPECT_EQ(1 != c.m_expectedStrategy, installed->CanSwap());
        // Only strategy 2 keeps the block count it is asked for; the other two answer with the
        // variable count.
        EXPECT_EQ((2 == c.m_expectedStrategy) ? 7u : VARIABLE_BLOCK_COUNT, installed->ChooseBlockCount(7));
    }
    // Back to the defaults for the tests after this one.
    DSITest::TestDriver driver;
    // The strategy outlives the manager that set it, as the last case relies on, so it has to be
    // put back explicitly.
    driver.SetProperty(DSI_MEM_MANAGER_STRATEGY, AttributeData::MakeNewUInt16AttributeData(2));
    // The manager is created just for its effect on the shared strategy and is deleted at once.
    delete MemoryManager::CreateFromDriverProperties(&driver);
    SwapFile::SetSwapFileLimit(0);
}

TEST(MemoryManagerLimits, TheInstanceIsMadeOnFirstUseAndReplaceable)
{
    // Without a driver, or with one that keeps its defaults.
    MemoryManager::SetInstance(nullptr);
    MemoryManager* first = MemoryManager::GetInstance();
    // A second call returns the same object, so the instance is not rebuilt on each use.
    EXPECT_EQ(first, MemoryManager::GetInstance());
    EXPECT_EQ(defaultLimit, first->GetMaximumMemorySize());
    EXPECT_EQ(defaultThreshold, first->GetLowMemoryThreshold());
    EXPECT_EQ(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, first->GetMemoryStrategy());
    ScopedMemoryManager small(new MemoryManager(1000, 80));
    EXPECT_EQ(1000u, MemoryManager::GetInstance()->GetMaximumMemorySize());
    // 80 % of 1000 bytes.
    EXPECT_EQ(800u, MemoryManager::GetInstance()->GetLowMemoryThreshold());
    // Runs one past each end of the valid range: 0 and 4 must be refused, 1 to 3 accepted.
    for (tolva_uint16 strategy = 0; strategy < 5; ++strategy)
    {
        EXPECT_EQ((strategy >= 1) && (strategy <= 3), MemoryManager::IsValidMemoryStrategy(strategy)) << strategy;
    }
}

// Blocks reserved before a statement deals its memory take at most a 32nd
// of the limit, and no less than 16 KB: a 2 MB block hint under 1 MB is 32 KB.
TEST(MemoryManagerLimits, BlockHintsReservedAheadStayWithinAShareOfTheLimit)
{
    const tolva_uint64 MB = 1024 * 1024;
    struct Case
    {
        tolva_uint64 m_limit;
        tolva_uint64 m_hint;
        tolva_uint64 m_expected;
    };
    // 1 MB / 32 is 32 KB, and 64 MB / 32 is just the 2 MB hint. For 256 KB the share would be 8 KB
    // and is raised to 16 KB. A hint of 4 KB is below that floor and is returned as it is, not
    // rounded up.
    const Case cases[] = {{1 * MB, 2 * MB, 32 * 1024},   {2 * MB, 2 * MB, 64 * 1024}, {64 * MB, 2 * MB, 2 * MB},
                          {64 * MB, 1 * MB, 1 * MB},     {256 * 1024, 2 * MB, 16 * 1024},
                          {1 * MB, 4 * 1024, 4 * 1024}};
    for (const Case& c : cases)
    {
        // This manager is not installed as the instance; the answer depends only on the limit it
        // was built with.
        const MemoryManager manager(static_cast<tolva_unsigned_native>(c.m_limit), 80);
        EXPECT_EQ(c.m_expected, manager.BlockHintWithinLimit(c.m_hint)) << c.m_limit << " " << c.m_hint;
    }
}

TEST(MemoryManagerTokens, ReturnedTokensAreHandedOutAgainLastInFirstOut)
{
    MemoryManager* manager = MemoryManager::GetInstance();
    const MemoryToken a = manager->GetUniqueMemoryToken();
    const MemoryToken b = manager->GetUniqueMemoryToken();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(a, b);
    // The token given back last is the first to be handed out again, so b comes before a.
    manager->ReleaseMemoryToken(a);
    manager->ReleaseMemoryToken(b);
    const MemoryToken first = manager->GetUniqueMemoryToken();
    const MemoryToken second = manager->GetUniqueMemoryToken();
    EXPECT_EQ(b, first);
    EXPECT_EQ(a, second);
    // Both returned tokens are in use again, so a third request has to yield one that differs from
    // them.
    const MemoryToken fresh = manager->GetUniqueMemoryToken();
    EXPECT_NE(a, fresh);
    EXPECT_NE(b, fresh);
    // The test borrows from the shared instance, so it returns all three tokens.
    for (MemoryToken token : {first, second, fresh})
    {
        manager->ReleaseMemoryToken(token);
    }
}

TEST(MemoryManagerBooks, ReservationsBecomeAllocationsOnceAndReleaseGivesAllBack)
{
    ScopedMemoryManager manager(new MemoryManager(1000, 80));
    TestMemoryContext context;
    const MemoryToken token = manager->GetUniqueMemoryToken();
    // A reservation is charged in full at once: 2 * 100 bytes, before a single block is allocated.
    manager->ReserveBlocks(context, token, 2, 100);
    ExpectBooks(*manager, context, 200, 200);
    EXPECT_TRUE(manager->StatusMapContainsToken(token));

    // The last argument says that the blocks come out of the reservation. The totals stay at 200,
    // because those bytes were charged already.
    EXPECT_EQ(2u, manager->AllocateBlocks(context, token, 2, 100, true));
    ExpectBooks(*manager, context, 200, 200);
    // The reservation is spent.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->AllocateBlocks(context, token, 1, 100, true); }));

    // Without a reservation: 250 bytes left after 750 allocated grant 2 blocks of 100.
    EXPECT_TRUE(manager->AllocateUnreservedBlock(context, token, 550));
    ExpectBooks(*manager, context, 750, 750);
    // Fewer blocks than requested may be granted. The total ends at 950, beyond the threshold of
    // 800 but within the limit of 1000: the threshold decides whether a request is served, the
    // limit how much it gets.
    EXPECT_EQ(2u, manager->AllocateBlocks(context, token, 5, 100, false));
    ExpectBooks(*manager, context, 950, 950);
    // Past the threshold an unreserved block is refused and changes nothing.
    EXPECT_FALSE(manager->AllocateUnreservedBlock(context, token, 10));
    EXPECT_FALSE(manager->IsMemoryAvailable(10));
    // Past the threshold the answer is 0, although 50 bytes remain below the limit.
    EXPECT_EQ(0u, manager->AvailableMemory());

    // Memory is returned by size, not by block, so 300 bytes may span several earlier requests.
    manager->ReleaseBlock(token, 300);
    ExpectBooks(*manager, context, 650, 650);
    // Returns what the token still holds, here 650 bytes, and drops its record. The token itself
    // remains the caller's until it is released below.
    manager->ReleaseMemoryResources(token);
    ExpectBooks(*manager, context, 0, 0);
    EXPECT_FALSE(manager->StatusMapContainsToken(token));
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->ReleaseBlock(token, 1); }));
    manager->ReleaseMemoryToken(token);
}

TEST(MemoryManagerBooks, ARequestOverTheLimitFailsAtOnceAndBadArgumentsAreRefused)
{
    // The observing manager is used so that the test can show that no request waited.
    ScopedMemoryManager manager(new ObservedMemoryManager(1000, 80));
    TestMemoryContext context;
    const MemoryToken token = manager->GetUniqueMemoryToken();
    manager->ReserveBlocks(context, token, 6, 100);
    // The query itself holds 600, so 500 more would make 1100. Other queries giving memory back
    // could not help, and waiting would be pointless.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->ReserveBlocks(context, token, 5, 100); }));
    // A count times a size that overflows is over the limit too.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->ReserveBlocks(context, token, 2, ~tolva_uint64(0)); }));
    // Asking for zero waits returns the list as it stands, without blocking. It must be empty, as
    // the refusals came at once.
    EXPECT_TRUE(static_cast<ObservedMemoryManager&>(*manager).AwaitWaits(0).empty());
    ExpectBooks(*manager, context, 600, 600);

    // A count or size of zero is a bad argument and has its own key, apart from a lack of memory.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { manager->AllocateBlocks(context, token, 0, 100, false); }));
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { manager->AllocateMemoryFileBlock(0); }));
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { manager->IsMemoryAvailable(0); }));
    // A token stays with the query it first served.
    TestMemoryContext other;
    // The reservation above tied the token to the first query. Charging it for another one would
    // mix up the usage of the two.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->ReserveBlocks(other, token, 1, 10); }));
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->AllocateUnreservedBlock(other, token, 10); }));
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->AllocateBlocks(context, nullptr, 1, 10, false); }));
    // None of the refusals above may have touched the 600 bytes reserved at the start.
    ExpectBooks(*manager, context, 600, 600);
    manager->ReleaseMemoryToken(token);
}

TEST(MemoryManagerBooks, ReserveMaxTakesAThirdOfWhatIsFree)
{
    ScopedMemoryManager manager(new MemoryManager(1000, 80));
    TestMemoryContext context;
    const MemoryToken token = manager->GetUniqueMemoryToken();
    const MemoryToken stranger = manager->GetUniqueMemoryToken();
    // This token has reserved nothing yet, so the manager has no record of its query to charge.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->ReserveMax(stranger); }));
    manager->ReserveBlocks(context, token, 1, 100);
    // 1000 - 100 leaves 900 bytes free, and a third of that is 300. It is added to the 100 already
    // reserved.
    EXPECT_EQ(300u, manager->ReserveMax(token));
    ExpectBooks(*manager, context, 400, 400);
    // A smaller request than the reservation leaves the rest reserved.
    EXPECT_EQ(3u, manager->AllocateBlocks(context, token, 3, 100, true));
    // Takes the last 100 of the 400 reserved bytes, which the request for three blocks had left in
    // place.
    EXPECT_EQ(1u, manager->AllocateBlocks(context, token, 1, 100, true));
    // A larger one gives the rest of the reservation back and is served from the free memory.
    manager->ReserveBlocks(context, token, 1, 50);
    // The request for 200 finds only 50 reserved. Those are given back and 200 are taken from free
    // memory, so 400 + 200 = 600 with no 50 left over.
    EXPECT_EQ(2u, manager->AllocateBlocks(context, token, 2, 100, true));
    ExpectBooks(*manager, context, 600, 600);
    manager->ReleaseMemoryToken(token);
    manager->ReleaseMemoryToken(stranger);
}

TEST(MemoryManagerBooks, TransfersMoveAllocationsBetweenQueries)
{
    ScopedMemoryManager manager(new MemoryManager(1000, 80));
    TestMemoryContext source;
    TestMemoryContext target;
    const MemoryToken from = manager->GetUniqueMemoryToken();
    const MemoryToken to = manager->GetUniqueMemoryToken();
    ASSERT_TRUE(manager->AllocateUnreservedBlock(source, from, 300));
    // The refused transfers are one from a token to itself, one of a byte more than the 300 held,
    // and one from a token that holds nothing.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->TransferAllocationBetweenRequesters(from, from, source, 1); }));
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->TransferAllocationBetweenRequesters(from, to, target, 301); }));
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->TransferAllocationBetweenRequesters(to, from, source, 1); }));
    // The context passed is the receiver's. The process total stays at 300 while the queries
    // change to 100 and 200.
    manager->TransferAllocationBetweenRequesters(from, to, target, 200);
    ExpectBooks(*manager, source, 300, 100);
    ExpectBooks(*manager, target, 300, 200);
    // The receiver had no record before; the transfer made one.
    EXPECT_TRUE(manager->StatusMapContainsToken(to));
    manager->ReleaseMemoryToken(from);
    manager->ReleaseMemoryToken(to);
    ExpectBooks(*manager, target, 0, 0);
}

// A budget its owner reserved already, up to a limit.
class TestBudget : public IMemoryBudget
{
public:
    explicit TestBudget(tolva_uint64 in_limit) : m_limit(in_limit) {}
    // All or nothing: a request that does not fit leaves m_taken as it was. With a limit of 500
    // and 300 taken, 200 succeeds and 201 is refused.
    bool Take(tolva_uint64 in_bytes) override
    {
        if (m_taken + in_bytes > m_limit)
        {
            return false;
        }
        m_taken += in_bytes;
        return true;
    }
    // The caller may give back only what it took before, as the unsigned count would wrap below
    // zero.
    void Give(tolva_uint64 in_bytes) override { m_taken -= in_bytes; }
    tolva_uint64 GetAvailable() const override { return m_limit - m_taken; }

    tolva_uint64 m_limit;
    tolva_uint64 m_taken = 0;
};

// An operator's context that names a budget, in the query of a statement's.
class BudgetContext : public TestMemoryContext
{
public:
    // Keeps a plain pointer and a reference and owns neither, so the budget and the statement's
    // context must outlive this object.
    BudgetContext(IMemoryBudget* in_budget, const TestMemoryContext& in_statement)
        : m_budget(in_budget), m_statement(in_statement)
    {
    }
    // Uses the statement's ID, so that both contexts count as one query and a token can move
    // between them.
    MemoryToken GetQuerySpecificID() const override { return m_statement.GetQuerySpecificID(); }
    IMemoryBudget* GetMemoryBudget() const override { return m_budget; }
    IMemoryBudget* m_budget;
    const TestMemoryContext& m_statement;
};

// A requester whose context names a budget is charged to it, not to the
// process's free memory, whether it allocates, reserves, transfers or
// releases; refusals come from the budget at once, without waiting.
TEST(MemoryManagerBooks, ARequesterOfABudgetIsChargedToTheBudgetOnly)
{
    ScopedMemoryManager manager(new ObservedMemoryManager(1000, 80));
    TestBudget budget(500);
    TestMemoryContext plain;
    BudgetContext context(&budget, plain);
    const MemoryToken token = manager->GetUniqueMemoryToken();
    const MemoryToken other = manager->GetUniqueMemoryToken();
    // Beyond the process's threshold as long as the budget gives it.
    ASSERT_TRUE(manager->AllocateUnreservedBlock(plain, other, 700));
    // The process stands at 700, and 300 more would reach its limit, but the budget has 500 to
    // give and is the only thing asked.
    EXPECT_TRUE(manager->AllocateUnreservedBlock(context, token, 300));
    EXPECT_EQ(300u, budget.m_taken);
    EXPECT_EQ(700u, manager->GetAllocatedMemorySize());
    // One byte too many: 300 + 201 exceeds 500.
    EXPECT_FALSE(manager->AllocateUnreservedBlock(context, token, 201));
    // 200 bytes are left in the budget, so two of the five blocks are granted, just as with free
    // process memory.
    EXPECT_EQ(2u, manager->AllocateBlocks(context, token, 5, 100, false));
    EXPECT_EQ(500u, budget.m_taken);
    manager->ReleaseBlock(token, 200);
    EXPECT_EQ(300u, budget.m_taken);
    // A reservation too large fails at once.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->ReserveBlocks(context, token, 3, 100); }));
    EXPECT_TRUE(static_cast<ObservedMemoryManager&>(*manager).AwaitWaits(0).empty());
    manager->ReserveBlocks(context, token, 2, 100);
    // The reservation above used up the budget, so a third of what is free is 0. The process's
    // free memory is not drawn on.
    EXPECT_EQ(0u, manager->ReserveMax(token));
    EXPECT_EQ(2u, manager->AllocateBlocks(context, token, 2, 100, true));
    EXPECT_EQ(500u, budget.m_taken);
    EXPECT_EQ(700u, manager->GetAllocatedMemorySize());
    // A transfer out of the budget charges the process, and back.
    manager->TransferAllocationBetweenRequesters(token, other, plain, 100);
    // 500 - 100 in the budget and 700 + 100 in the process: the bytes change sides and are never
    // counted on both.
    EXPECT_EQ(400u, budget.m_taken);
    EXPECT_EQ(800u, manager->GetAllocatedMemorySize());
    manager->TransferAllocationBetweenRequesters(other, token, context, 100);
    EXPECT_EQ(500u, budget.m_taken);
    EXPECT_EQ(700u, manager->GetAllocatedMemorySize());
    // Releasing the token gives the budget everything back.
    manager->ReleaseMemoryToken(token);
    EXPECT_EQ(0u, budget.m_taken);
    EXPECT_EQ(700u, manager->GetAllocatedMemorySize());
    manager->ReleaseMemoryToken(other);
    EXPECT_EQ(0u, manager->GetAllocatedMemorySize());

    // A requester that charged the process before its context named the
    // budget moves into the budget at its first budgeted request, when the
    // budget can take what it holds.
    const MemoryToken early = manager->GetUniqueMemoryToken();
    // Leaves the token with a reservation of 100 and, after the next line, an allocation of 150.
    // Both have to move together.
    manager->ReserveBlocks(plain, early, 1, 100);
    ASSERT_TRUE(manager->AllocateUnreservedBlock(plain, early, 150));
    EXPECT_EQ(250u, manager->GetAllocatedMemorySize());
    EXPECT_TRUE(manager->AllocateUnreservedBlock(context, early, 50));
    // The 250 bytes moved in plus the 50 just requested. The process total drops to zero in the
    // same step.
    EXPECT_EQ(300u, budget.m_taken);
    EXPECT_EQ(0u, manager->GetAllocatedMemorySize());
    manager->ReleaseBlock(early, 150);
    // 50 allocated bytes and the 100 still reserved remain in the budget.
    EXPECT_EQ(150u, budget.m_taken);
    manager->ReleaseMemoryToken(early);
    EXPECT_EQ(0u, budget.m_taken);
    const MemoryToken large = manager->GetUniqueMemoryToken();
    ASSERT_TRUE(manager->AllocateUnreservedBlock(plain, large, 600));
    // The 600 bytes held do not fit into the budget of 500, so the move is skipped and the 10 new
    // bytes are charged to the process too. A token is never split between the two.
    EXPECT_TRUE(manager->AllocateUnreservedBlock(context, large, 10));
    EXPECT_EQ(0u, budget.m_taken) << "too much to move: it stays with the process";
    EXPECT_EQ(610u, manager->GetAllocatedMemorySize());
    manager->ReleaseMemoryToken(large);
}

TEST(MemoryManagerBooks, MemoryFileBlocksCostTheirSizeAndTheirRecord)
{
    ScopedMemoryManager manager(new MemoryManager(100000, 100));
    // The record is part of the price, so many small blocks cannot slip past the budget.
    const tolva_uint64 charge = 16384 + sizeof(MemoryFileBlock);
    EXPECT_EQ(charge, MemoryManager::MemoryFileBlockCharge(16384));
    MemoryFileBlock* block = manager->AllocateMemoryFileBlock(16384);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(charge, manager->GetAllocatedMemorySize());
    // A new block reads as zeros, which matters for the parts of it that are never written.
    EXPECT_EQ(std::vector<unsigned char>(16384, 0), std::vector<unsigned char>(block->GetData(), block->GetData() + 16384));
    EXPECT_TRUE(manager->ReleaseBlock(block));
    // Releasing a null block succeeds and leaves the books alone.
    EXPECT_TRUE(manager->ReleaseBlock(static_cast<MemoryFileBlock*>(nullptr)));
    EXPECT_EQ(0u, manager->GetAllocatedMemorySize());
}

TEST(MemoryManagerBooks, AvailableMemoryCountsUpToTheThresholdItself)
{
    ScopedMemoryManager manager(new MemoryManager(1000, 80));
    TestMemoryContext context;
    const MemoryToken token = manager->GetUniqueMemoryToken();
    // One byte short of the threshold of 800, so that the next single byte lands exactly on it.
    ASSERT_TRUE(manager->AllocateUnreservedBlock(context, token, 800 - 1));
    EXPECT_TRUE(manager->IsMemoryAvailable(1));
    ASSERT_TRUE(manager->AllocateUnreservedBlock(context, token, 1));
    // At exactly 800 the two queries differ: the remaining 200 are still reported, while a new
    // request is already refused.
    EXPECT_EQ(200u, manager->AvailableMemory());
    EXPECT_FALSE(manager->IsMemoryAvailable(1));
    // A reservation may cross the threshold; only the limit holds it back. One byte further the
    // available memory is reported as 0.
    manager->ReserveBlocks(context, token, 1, 1);
    EXPECT_EQ(0u, manager->AvailableMemory());
    manager->ReleaseMemoryToken(token);
}

// Two or three threads from here on: a reservation that cannot be met waits
// until another thread gives memory back, its time-out runs out, or its
// statement is cancelled.
TEST(MemoryManagerWaits, AReservationWaitsUntilAnotherThreadReleases)
{
    // The manager is owned by the scoped object below; this pointer only gives access to the
    // observing methods.
    ObservedMemoryManager* observed = new ObservedMemoryManager(1000, 100);
    ScopedMemoryManager manager(observed);
    TestMemoryContext holder;
    TestMemoryContext waiter(60000);
    const MemoryToken held = manager->GetUniqueMemoryToken();
    const MemoryToken wanted = manager->GetUniqueMemoryToken();
    manager->ReserveBlocks(holder, held, 8, 100);

    // Starts with a text that a successful reservation does not produce, so a thread that never
    // ran cannot pass the check.
    std::string error = "not run";
    std::thread thread([&]() { error = ErrorKeyOf([&]() { manager->ReserveBlocks(waiter, wanted, 5, 100); }); });
    // Returns once the other thread has started its wait. Releasing earlier could let the
    // reservation succeed without waiting, and the test would show nothing.
    ASSERT_EQ(1u, observed->AwaitWaits(1).size());
    // The pending 500 bytes already count for the waiting query but not for the process, which
    // stays at 800.
    ExpectBooks(*manager, waiter, 800, 500);
    manager->ReleaseMemoryToken(held);
    thread.join();
    EXPECT_EQ("", error);
    ExpectBooks(*manager, waiter, 500, 500);
    EXPECT_EQ(5u, manager->AllocateBlocks(waiter, wanted, 5, 100, true));
    manager->ReleaseMemoryToken(wanted);
}

TEST(MemoryManagerWaits, EveryPassWaitsOnlyForWhatIsLeftOfOneDeadline)
{
    ObservedMemoryManager* observed = new ObservedMemoryManager(1000, 100);
    ScopedMemoryManager manager(observed);
    // The test drives the clock itself, in microseconds, so the remaining times can be compared
    // exactly.
    observed->SetClock(0);
    TestMemoryContext holder;
    // 400 seconds on the test's clock; real waits end by the wake-ups below.
    TestMemoryContext waiter(400000);
    const MemoryToken held = manager->GetUniqueMemoryToken();
    const MemoryToken wanted = manager->GetUniqueMemoryToken();
    manager->ReserveBlocks(holder, held, 8, 100);

    std::string error = "not run";
    std::thread thread([&]() { error = ErrorKeyOf([&]() { manager->ReserveBlocks(waiter, wanted, 5, 100); }); });
    for (size_t pass = 1; pass <= 3; ++pass)
    {
        ASSERT_EQ(pass, observed->AwaitWaits(pass).size());
        // The clock moves on by 100 seconds before the wake-up, so the woken thread computes its
        // next wait from the new time.
        observed->SetClock(pass * 100000000);
        // Wakes the waiter without giving it memory.
        manager->NotifyCancellation();
    }
    // Each pass subtracts the time gone since the first one. Starting the time-out anew on each
    // wake-up would give 400000 four times, and the request could wait for ever.
    EXPECT_EQ((std::vector<tolva_uint32>{400000, 300000, 200000, 100000}), observed->AwaitWaits(4));
    // Frees the memory but keeps the token, which reserves again below.
    manager->ReleaseMemoryResources(held);
    thread.join();
    EXPECT_EQ("", error);

    // The query has 100 seconds left for its next wait.
    manager->ReserveBlocks(holder, held, 5, 100);
    std::thread second([&]() { error = ErrorKeyOf([&]() { manager->ReserveBlocks(waiter, wanted, 1, 100); }); });
    // The fifth wait, made by a second reservation, still gets 100000: the deadline belongs to the
    // query and is not renewed by each request.
    EXPECT_EQ(100000u, observed->AwaitWaits(5)[4]);
    manager->ReleaseMemoryToken(held);
    second.join();
    EXPECT_EQ("", error);
    manager->ReleaseMemoryToken(wanted);
}

TEST(MemoryManagerWaits, AReservationFailsOnceItsQueryTimeoutHasPassed)
{
    ScopedMemoryManager manager(new MemoryManager(1000, 100));
    TestMemoryContext holder;
    TestMemoryContext waiter(100);
    const MemoryToken held = manager->GetUniqueMemoryToken();
    const MemoryToken wanted = manager->GetUniqueMemoryToken();
    manager->ReserveBlocks(holder, held, 8, 100);

    std::string error;
    // Measured inside the thread with a clock that never runs backwards, so starting and joining
    // the thread do not count.
    std::chrono::steady_clock::duration took{};
    std::thread thread([&]() {
        const auto start = std::chrono::steady_clock::now();
        error = ErrorKeyOf([&]() { manager->ReserveBlocks(waiter, wanted, 5, 100); });
        took = std::chrono::steady_clock::now() - start;
    });
    thread.join();
    EXPECT_EQ("DSIMemAllocErr", error);
    // Only the lower bound is checked, since a busy machine may wake the thread late.
    EXPECT_GE(took, std::chrono::milliseconds(100));
    ExpectBooks(*manager, waiter, 800, 0);
    // The failed request must not leave an empty record behind for its token.
    EXPECT_FALSE(manager->StatusMapContainsToken(wanted));
    manager->ReleaseMemoryToken(held);
    manager->ReleaseMemoryToken(wanted);
}

TEST(MemoryManagerWaits, CancellingTheStatementEndsItsWait)
{
    ObservedMemoryManager* observed = new ObservedMemoryManager(1000, 100);
    ScopedMemoryManager manager(observed);
    TestMemoryContext holder;
    TestMemoryContext waiter;
    const MemoryToken held = manager->GetUniqueMemoryToken();
    const MemoryToken wanted = manager->GetUniqueMemoryToken();
    manager->ReserveBlocks(holder, held, 8, 100);

    // An exception must not leave a thread, as that would end the process. A copy is kept on the
    // heap and read only after the join.
    ErrorException* caught = nullptr;
    std::thread thread([&]() {
        try
        {
            manager->ReserveBlocks(waiter, wanted, 5, 100);
        }
        catch (const ErrorException& e)
        {
            caught = new ErrorException(e);
        }
    });
    ASSERT_EQ(1u, observed->AwaitWaits(1).size());
    // The flag goes up before the wake-up. In the other order the waiter could wake, see no
    // cancellation and go back to waiting.
    waiter.m_canceled.Raise();
    manager->NotifyCancellation();
    thread.join();
    ASSERT_NE(nullptr, caught);
    EXPECT_EQ("OperationCanceled", caught->GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ(ODBC_ERROR, caught->GetComponentId());
    EXPECT_EQ(DIAG_OPER_CANCELED, caught->GetStateKey());
    delete caught;
    ExpectBooks(*manager, waiter, 800, 0);
    manager->ReleaseMemoryToken(held);
    manager->ReleaseMemoryToken(wanted);
}

TEST(MemoryManagerWaits, WithoutATimeoutTwoStatementsWaitingForEachOtherBothFail)
{
    ObservedMemoryManager* observed = new ObservedMemoryManager(1000, 100);
    ScopedMemoryManager manager(observed);
    // Bounds the wait of queries that have no time-out of their own, in milliseconds. Without it
    // the two threads below would block each other for good.
    manager->SetDefaultWaitTime(50);
    TestMemoryContext first;
    TestMemoryContext second;
    const MemoryToken a = manager->GetUniqueMemoryToken();
    const MemoryToken b = manager->GetUniqueMemoryToken();
    // Each query holds 400 and asks for 400 more. One query's 800 is within the limit, so the
    // request waits; but only 200 are free and neither side gives anything up.
    manager->ReserveBlocks(first, a, 4, 100);
    manager->ReserveBlocks(second, b, 4, 100);

    std::string errorA;
    std::string errorB;
    std::thread threadA([&]() { errorA = ErrorKeyOf([&]() { manager->ReserveBlocks(first, a, 4, 100); }); });
    std::thread threadB([&]() { errorB = ErrorKeyOf([&]() { manager->ReserveBlocks(second, b, 4, 100); }); });
    threadA.join();
    threadB.join();
    EXPECT_EQ("DSIMemAllocErr", errorA);
    EXPECT_EQ("DSIMemAllocErr", errorB);
    // Only the second request of each query is undone; the 400 bytes it held before stay with it.
    ExpectBooks(*manager, first, 800, 400);
    ExpectBooks(*manager, second, 800, 400);

    const std::vector<tolva_uint32> bounded = observed->AwaitWaits(2);
    // Stops the test before it reads two entries that might not be there.
    ASSERT_LE(2u, bounded.size());
    EXPECT_LE(bounded[0], 50u);
    EXPECT_LE(bounded[1], 50u);

    // A query whose first request was no reservation still waits no longer
    // than its time-out.
    TestMemoryContext third(100);
    const MemoryToken c = manager->GetUniqueMemoryToken();
    ASSERT_TRUE(manager->AllocateUnreservedBlock(third, c, 100));
    // The number of waits so far, so that the next one can be picked out of the list by its index.
    const size_t before = observed->AwaitWaits(0).size();
    std::string errorC;
    std::thread threadC([&]() { errorC = ErrorKeyOf([&]() { manager->ReserveBlocks(third, c, 5, 100); }); });
    threadC.join();
    EXPECT_EQ("DSIMemAllocErr", errorC);
    const std::vector<tolva_uint32> waits = observed->AwaitWaits(before + 1);
    ASSERT_LT(before, waits.size());
    // More than the default of 50, so the wait was taken from the query's own time-out of 100.
    EXPECT_GT(waits[before], 50u);
    EXPECT_LE(waits[before], 100u);
    for (MemoryToken token : {a, b, c})
    {
        manager->ReleaseMemoryToken(token);
    }
}

TEST(MemoryManagerWaits, StatusQueriesReadTheBooksUnderTheLock)
{
    ScopedMemoryManager manager(new MemoryManager(100000, 100));
    TestMemoryContext context;
    const MemoryToken token = manager->GetUniqueMemoryToken();
    std::atomic<bool> done(false);
    // Queries the books without pause while the main thread adds and removes records, so unguarded
    // access would meet them in the middle of a change.
    std::thread reader([&]() {
        while (!done.load())
        {
            manager->StatusMapContainsToken(token);
            manager->GetQueryMemoryUsage(context.GetQuerySpecificID());
        }
    });
    // Each round creates and removes a record for a new query and one for the token that the
    // reader asks about.
    for (int i = 0; i < 2000; ++i)
    {
        TestMemoryContext perQuery;
        const MemoryToken own = manager->GetUniqueMemoryToken();
        manager->ReserveBlocks(perQuery, own, 1, 10);
        manager->ReleaseMemoryToken(own);
        manager->ReserveBlocks(context, token, 1, 10);
        manager->ReleaseMemoryResources(token);
    }
    done.store(true);
    reader.join();
    manager->ReleaseMemoryToken(token);
    EXPECT_EQ(0u, manager->GetAllocatedMemorySize());
}

TEST(StatementMemoryContextBooks, TheQueryRecordGoesWithTheContextAndCancelWakesItsWait)
{
    ObservedMemoryManager* observed = new ObservedMemoryManager(1000, 100);
    ScopedMemoryManager manager(observed);
    DSITest::TestObjects objects;
    // Declared outside the block because it is needed after the context is gone.
    MemoryToken queryID = nullptr;
    {
        SharedPtr<StatementMemoryContext> context = StatementMemoryContext::Create(objects.m_statement.Get());
        queryID = context->GetQuerySpecificID();
        const MemoryToken token = manager->GetUniqueMemoryToken();
        manager->ReserveBlocks(*context, token, 2, 100);
        EXPECT_TRUE(manager->HasStatusRecord(queryID));
        manager->ReleaseMemoryToken(token);
        // The query's record survives the release of its last token; it goes only when the context
        // itself is destroyed.
        EXPECT_TRUE(manager->HasStatusRecord(queryID));
    }
    EXPECT_FALSE(manager->HasStatusRecord(queryID));

    // Cancelling through the context alone ends a wait for memory.
    TestMemoryContext holder;
    const MemoryToken held = manager->GetUniqueMemoryToken();
    // Leaves 100 bytes free, so the 500 requested by the statement have to wait.
    manager->ReserveBlocks(holder, held, 9, 100);
    SharedPtr<StatementMemoryContext> context = StatementMemoryContext::Create(objects.m_statement.Get());
    const MemoryToken wanted = manager->GetUniqueMemoryToken();
    std::string error;
    std::thread waiter([&]() { error = ErrorKeyOf([&]() { manager->ReserveBlocks(*context, wanted, 5, 100); }); });
    ASSERT_EQ(1u, observed->AwaitWaits(1).size());
    // No separate notification follows, so setting the flag must itself wake the waiting thread.
    context->SetCancelFlag(true);
    waiter.join();
    EXPECT_EQ("OperationCanceled", error);
    manager->ReleaseMemoryToken(wanted);
    manager->ReleaseMemoryToken(held);
}
