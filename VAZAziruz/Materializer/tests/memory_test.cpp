// The statement's memory: scopes deal a budget to their consumers (their
// requirements first, then equal shares, 1 MiB pieces or the remainder,
// round robin), agents ask for more and give back, and the statement's
// manager reserves once per Allocate, gives back what its consumers do not
// hold and reserves it again, by the process's offer rule, when they ask.
#include "materializer_test_support.h"

#include "DSI/MemoryManager.h"
#include "DSI/tests/memory_support.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryConsumer.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/ETree/MemManager/IMemManagerAgent.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"

#include <string>
#include <vector>

using namespace MaterializerTest;

namespace {

const size_t MiB = static_cast<size_t>(1) << 20;

// Requires a fixed amount and accepts offers up to a cap; records offers.
class TestConsumer : public IMemoryConsumer
{
public:
    TestConsumer(size_t in_required, size_t in_cap) : m_required(in_required), m_cap(in_cap) {}

    void RegisterManagerAgent(IMemManagerAgent* in_agent) override { m_agent = in_agent; }
    size_t Assign(size_t in_memory) override
    {
        m_offers.push_back(in_memory);
        const size_t room = (m_cap > m_held) ? (m_cap - m_held) : 0;
        const size_t accepted = std::min(room, in_memory);
        m_held += accepted;
        return accepted;
    }
    size_t GetRequiredMemory() const override { return m_required; }

    size_t m_required;
    size_t m_cap;
    size_t m_held = 0;
    std::vector<size_t> m_offers;
    IMemManagerAgent* m_agent = nullptr;
};

const size_t UNLIMITED = static_cast<size_t>(-1);

AutoPtr<MemScopeManager> Scope(const std::vector<TestConsumer*>& in_consumers,
                               AutoVector<MemScopeManager>& io_children)
{
    std::vector<IMemoryConsumer*> consumers(in_consumers.begin(), in_consumers.end());
    return AutoPtr<MemScopeManager>(new MemScopeManager(consumers, io_children));
}

AutoPtr<MemScopeManager> Scope(const std::vector<TestConsumer*>& in_consumers)
{
    AutoVector<MemScopeManager> none;
    return Scope(in_consumers, none);
}

// Consumers a, b and c want all they can get; r takes its requirement
// and then gives an amount back, which the scope deals to a, b and c.
TEST(MemScopeTest, DealsReturnedMemoryAsSharesPiecesOrTheRemainderRoundRobin)
{
    struct Case
    {
        const char* m_name;
        size_t m_returned;
        std::vector<size_t> m_a, m_b, m_c;
    };
    const Case cases[] = {
        // At least 1 MiB per consumer: equal shares; the 2 bytes left over
        // go to the first again, where the cursor has wrapped.
        {"shares", 7 * MiB + 1, {0, 2446677, 2}, {0, 2446677}, {0, 2446677}},
        // Between 1 MiB and 1 MiB per consumer: 1 MiB pieces in turn, then
        // the remainder to the consumer at the cursor.
        {"pieces", 2 * MiB + MiB / 2, {0, MiB}, {0, MiB}, {0, MiB / 2}},
        // Less than 1 MiB: all of it to the consumer at the cursor.
        {"remainder", 1000, {0, 1000}, {0}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TestConsumer a(0, UNLIMITED), b(0, UNLIMITED), d(0, UNLIMITED), r(c.m_returned, c.m_returned);
        AutoPtr<MemScopeManager> scope = Scope({&a, &b, &d, &r});
        scope->Assign(0);
        EXPECT_EQ(c.m_returned, scope->GetTotal());
        scope->Allocate();
        EXPECT_EQ(0u, scope->GetAvailable());
        EXPECT_EQ(4u, scope->GetPendingCount());

        r.m_agent->RecycleMemory(c.m_returned);
        EXPECT_EQ(c.m_a, a.m_offers);
        EXPECT_EQ(c.m_b, b.m_offers);
        EXPECT_EQ(c.m_c, d.m_offers);
        EXPECT_EQ(0u, scope->GetAvailable());
    }
}

TEST(MemScopeTest, OffersRequirementsFirstThenTheSurplusAndForgetsConsumersThatTakeLess)
{
    // The requirement of 10 MiB first, then the surplus of 6 MiB as one share.
    TestConsumer big(10 * MiB, UNLIMITED);
    AutoPtr<MemScopeManager> one = Scope({&big});
    one->Assign(6 * MiB);
    EXPECT_EQ(16 * MiB, one->GetTotal());
    one->Allocate();
    EXPECT_EQ((std::vector<size_t>{10 * MiB, 6 * MiB}), big.m_offers);

    // A consumer that takes less than offered leaves the dealing for good;
    // the other one gets the rest, and what comes back later.
    TestConsumer modest(0, MiB / 2), greedy(0, UNLIMITED), giver(MiB, MiB);
    AutoPtr<MemScopeManager> scope = Scope({&modest, &greedy, &giver});
    scope->Assign(2 * MiB);
    scope->Allocate();
    EXPECT_EQ(MiB / 2, modest.m_held);
    EXPECT_EQ(5 * MiB + MiB / 2, greedy.m_held);
    giver.m_agent->RecycleMemory(MiB);
    EXPECT_EQ(MiB / 2, modest.m_held);
    EXPECT_EQ(6 * MiB + MiB / 2, greedy.m_held);
    EXPECT_EQ(0u, scope->GetAvailable());
}

TEST(MemScopeTest, RequireIsAllOrNothingAndRecyclingWithoutPendingConsumersOnlyAddsToTheBudget)
{
    TestConsumer taker(MiB, MiB);
    AutoPtr<MemScopeManager> scope = Scope({&taker});
    scope->Assign(0);
    scope->Allocate();
    // The consumer took its requirement and then refused the empty surplus
    // dealing never offered: it is still pending with nothing available.
    EXPECT_EQ(0u, taker.m_agent->Require(1));
    taker.m_agent->RecycleMemory(MiB);
    // Giving back removes it from the dealing; the memory stays available.
    EXPECT_EQ(MiB, scope->GetAvailable());
    EXPECT_EQ(0u, scope->GetPendingCount());
    EXPECT_EQ(0u, taker.m_agent->Require(MiB + 1));
    EXPECT_EQ(MiB, taker.m_agent->Require(MiB));
    EXPECT_EQ(0u, scope->GetAvailable());
    taker.m_agent->RecycleMemory(10);
    EXPECT_EQ(10u, scope->GetAvailable());
}

TEST(MemScopeTest, ChildScopesShareTheBudgetButAreDealtByTheirOwners)
{
    TestConsumer outer(MiB, UNLIMITED), inner(2 * MiB, UNLIMITED), deeper(3 * MiB, UNLIMITED);
    AutoVector<MemScopeManager> deepest;
    deepest.push_back(Scope({&deeper}).Detach());
    AutoVector<MemScopeManager> children;
    children.push_back(Scope({&inner}, deepest).Detach());
    children.push_back(nullptr);
    AutoPtr<MemScopeManager> root = Scope({&outer}, children);
    EXPECT_EQ(1u, root->GetChildCount());
    EXPECT_EQ(3u, root->GetNumConsumer());
    EXPECT_EQ(MiB, root->GetScopeReqMem());
    EXPECT_EQ(6 * MiB, root->GetRequiredMemory());

    root->Assign(100);
    EXPECT_EQ(MiB + 100, root->GetTotal());
    EXPECT_EQ(2 * MiB + 100, root->GetChild(0)->GetTotal());
    EXPECT_EQ(3 * MiB + 100, root->GetChild(0)->GetChild(0)->GetTotal());
    root->Allocate();
    EXPECT_EQ(MiB + 100, outer.m_held);
    EXPECT_TRUE(inner.m_offers.empty());
    root->GetChild(0)->Allocate();
    EXPECT_EQ(2 * MiB + 100, inner.m_held);
    EXPECT_TRUE(deeper.m_offers.empty());
}

TEST(ETMemoryManagerTest, ReservesOncePerAllocateAndNothingWithoutConsumers)
{
    ExecutorObjects objects;
    {
        ETMemoryManager empty(objects.Context(), AutoPtr<MemScopeManager>());
        empty.Allocate();
        EXPECT_EQ(0u, empty.GetReservedMemory());
        empty.Allocate();
        empty.Free();
    }
    {
        ETMemoryManager none(objects.Context(), Scope({}));
        none.Allocate();
        none.Allocate();
        EXPECT_EQ(0u, none.GetReservedMemory());
    }
    TestConsumer consumer(MiB, UNLIMITED);
    ETMemoryManager manager(objects.Context(), Scope({&consumer}));
    manager.Allocate();
    EXPECT_GE(manager.GetReservedMemory(), MiB);
    ASSERT_FALSE(consumer.m_offers.empty());
    EXPECT_EQ(MiB, consumer.m_offers[0]);
    EXPECT_EQ(manager.GetReservedMemory(), consumer.m_held);
    const ErrorException error = ErrorOf([&]() { manager.Allocate(); });
    EXPECT_EQ("InvalidOperation", EngineKeyOf(error));
    manager.Free();
    EXPECT_EQ(0u, manager.GetReservedMemory());
    consumer.m_held = 0;
    const size_t offersBefore = consumer.m_offers.size();
    manager.Allocate();
    ASSERT_LT(offersBefore, consumer.m_offers.size());
    EXPECT_EQ(MiB, consumer.m_offers[offersBefore]);
    manager.Free();
}

// Two operators' shares of a 30 MiB process: after ReturnUnused the
// statement keeps what its consumers hold (or require), so that a second
// statement's reservation fits at once; a consumer that needs more later
// gets it only as the offer rule (a third of what is free) allows and
// within what it gave up; what its operator releases it keeps.
TEST(ETMemoryManagerTest, ReturnUnusedKeepsWhatIsHeldAndReclaimsByTheOfferRule)
{
    const tolva_uint64 limit = 30 * MiB;
    MemoryTest::ScopedMemoryManager process(new DSI::MemoryManager(limit, 100));
    ExecutorObjects objects;
    const DSI::IMemoryContext& statement = objects.Context().GetMemoryContext();
    ETMemoryConsumer join(statement, MiB);
    ETMemoryConsumer sort(statement, 0);
    AutoVector<MemScopeManager> none;
    ETMemoryManager manager(objects.Context(),
                            AutoPtr<MemScopeManager>(new MemScopeManager({&join, &sort}, none)));
    manager.Allocate();
    EXPECT_EQ(MiB + (limit - MiB) / 3, process->GetAllocatedMemorySize());

    // Each operator's storage charges its own token under its consumer's context.
    const DSI::MemoryToken joinToken = process->GetUniqueMemoryToken();
    const DSI::MemoryToken sortToken = process->GetUniqueMemoryToken();
    auto charge = [&](ETMemoryConsumer& in_consumer, DSI::MemoryToken in_token, tolva_uint64 in_bytes) {
        return process->AllocateUnreservedBlock(const_cast<DSI::IMemoryContext&>(in_consumer.GetContext()),
                                                in_token, in_bytes);
    };
    ASSERT_TRUE(charge(join, joinToken, 3 * MiB));
    ASSERT_TRUE(charge(sort, sortToken, MiB / 2));
    const tolva_uint64 sortGrant = sort.GetGranted();

    manager.ReturnUnused();
    EXPECT_EQ(3 * MiB + MiB / 2, manager.GetReservedMemory());
    EXPECT_EQ(3 * MiB + MiB / 2, process->GetAllocatedMemorySize());
    EXPECT_EQ(3 * MiB, join.GetGranted());
    EXPECT_EQ(sortGrant - MiB / 2, sort.GetReturned());
    // What the sort may still count on: what it gave up, the offer allowing.
    EXPECT_EQ(sort.GetReturned(), sort.GetAvailable());

    // Another statement's reservation fits at once and leaves 4.5 MiB free.
    MemoryTest::TestMemoryContext other;
    const DSI::MemoryToken otherToken = process->GetUniqueMemoryToken();
    process->ReserveBlocks(other, otherToken, 1, 22 * MiB);

    // Each step charges more than the consumer's grant has left: granted
    // only when a third of what is free covers it, and only up to what the
    // consumer gave up; a refusal changes no books.
    struct Step
    {
        const char* m_name;
        ETMemoryConsumer* m_consumer;
        DSI::MemoryToken m_token;
        tolva_uint64 m_bytes;
        bool m_granted;
    };
    const std::vector<Step> whileOtherHolds = {
        {"1 MiB with 1.5 MiB offered", &sort, sortToken, MiB, true},
        {"2 MiB with 1.17 MiB offered", &sort, sortToken, 2 * MiB, false},
    };
    const tolva_uint64 joinReturned = join.GetReturned();
    const std::vector<Step> afterOther = {
        {"all the join gave up", &join, joinToken, joinReturned, true},
        {"beyond what the join gave up", &join, joinToken, MiB, false},
    };
    auto run = [&](const std::vector<Step>& in_steps) {
        for (const Step& step : in_steps)
        {
            SCOPED_TRACE(step.m_name);
            const tolva_uint64 before = process->GetAllocatedMemorySize();
            const tolva_uint64 used = step.m_consumer->GetUsed();
            EXPECT_EQ(step.m_granted, charge(*step.m_consumer, step.m_token, step.m_bytes));
            const tolva_uint64 added = step.m_granted ? step.m_bytes : 0;
            EXPECT_EQ(before + added, process->GetAllocatedMemorySize());
            EXPECT_EQ(used + added, step.m_consumer->GetUsed());
        }
    };
    run(whileOtherHolds);
    // What an operator releases stays in its grant for its next charge.
    process->ReleaseBlock(sortToken, MiB);
    const tolva_uint64 afterRelease = process->GetAllocatedMemorySize();
    EXPECT_TRUE(charge(sort, sortToken, MiB));
    EXPECT_EQ(afterRelease, process->GetAllocatedMemorySize());
    process->ReleaseMemoryToken(otherToken);
    run(afterOther);

    process->ReleaseMemoryToken(joinToken);
    process->ReleaseMemoryToken(sortToken);
    manager.Free();
    EXPECT_EQ(0u, process->GetAllocatedMemorySize());
}

} // namespace
