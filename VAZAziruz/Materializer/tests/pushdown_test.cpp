// Push-down containers: dependencies climb to the container of the operator
// that provides the relation; a container offers one order for its life; a
// delivered order satisfies a request when it begins with it.
#include "materializer_test_support.h"

#include "VAZAziruz/Materializer/ETPushDownContainer.h"
#include "VAZAziruz/Materializer/ETPushDownFilter.h"
#include "VAZAziruz/Materializer/ETPushDownSort.h"

using namespace MaterializerTest;

namespace {

// Relations and conjuncts are only compared by address here.
char s_nodes[4];
// The index picks an address inside s_nodes, so it must stay within 0 to 3, and equal indexes give
// equal identities. Nothing may dereference the result, since only a single char lies behind it.
AERelationalExpr* Relation(int in_index) { return reinterpret_cast<AERelationalExpr*>(&s_nodes[in_index]); }
AEBooleanExpr* Conjunct(int in_index) { return reinterpret_cast<AEBooleanExpr*>(&s_nodes[in_index]); }

// Each pair is a column number and its direction flag. The pairs keep their order, which matters
// because a sort is matched from its first column on.
std::vector<SESortSpec> Specs(std::initializer_list<std::pair<int, bool>> in_specs)
{
    std::vector<SESortSpec> specs;
    for (const auto& spec : in_specs)
    {
        specs.push_back(SESortSpec(static_cast<tolva_uint16>(spec.first), spec.second));
    }
    return specs;
}

TEST(PushDownContainerTest, DependenciesClimbUntilTheProvidingOperatorOnce)
{
    ETPushDownContainer root(nullptr);
    // The middle operator provides relation 1 itself.
    ETPushDownContainer middle(&root, {Relation(1)});
    // The parent passed to each constructor forms the chain leaf, middle, root, along which a
    // dependency travels upwards.
    ETPushDownContainer leaf(&middle);
    // Relation 1 is provided by the middle operator, so the climb ends below it: the leaf records
    // the dependency, while middle and root stay empty.
    leaf.AddSubtreeDependency(Relation(1));
    EXPECT_EQ(1u, leaf.GetSubTreeDependencies().size());
    EXPECT_TRUE(middle.GetSubTreeDependencies().empty());
    EXPECT_TRUE(root.GetSubTreeDependencies().empty());

    // Relation 2 arrives three times, twice in this list and once alone, yet is held once. Middle
    // does not provide 2 or 3, so both pass through it to the root.
    leaf.AddSubtreeDependencies({Relation(2), Relation(2), Relation(3)});
    leaf.AddSubtreeDependency(Relation(2));
    EXPECT_EQ((std::set<AERelationalExpr*>{Relation(2), Relation(3)}), middle.GetSubTreeDependencies());
    EXPECT_EQ((std::set<AERelationalExpr*>{Relation(2), Relation(3)}), root.GetSubTreeDependencies());
    EXPECT_EQ("InvalidArgument", EngineKeyOf(EngineErrorOf([&]() { leaf.AddSubtreeDependency(nullptr); })));
}

TEST(PushDownContainerTest, OffersFiltersInOrderAndOneSortForItsLife)
{
    ETPushDownContainer container(nullptr);
    // The container is given addresses of these locals, not copies, as the check on GetSort below
    // shows by comparing pointers.
    ETPushDownFilter first(Conjunct(0)), second(Conjunct(1));
    std::vector<IPushDownFilter*> filters{&first, &second};
    container.AddFilters(filters.begin(), filters.end());
    ASSERT_EQ(2u, container.GetFilters().size());
    EXPECT_EQ(Conjunct(1), container.GetFilters()[1]->GetFilter());
    EXPECT_EQ("InvalidArgument", EngineKeyOf(EngineErrorOf([&]() { container.AddFilter(nullptr); })));
    EXPECT_EQ("InvalidArgument", EngineKeyOf(EngineErrorOf([&]() { ETPushDownFilter none(nullptr); })));

    EXPECT_EQ(nullptr, container.GetSort());
    ETPushDownSort sort(Specs({{0, true}}), false, false);
    EXPECT_EQ("InvalidArgument", EngineKeyOf(EngineErrorOf([&]() { container.SetSort(nullptr); })));
    container.SetSort(&sort);
    // Even the very same sort is refused the second time, and the one set first stays in place.
    const ErrorException again = EngineErrorOf([&]() { container.SetSort(&sort); });
    EXPECT_EQ("InvalidOperation", EngineKeyOf(again));
    EXPECT_EQ(&sort, container.GetSort());

    // Marking a filter twice is allowed, unlike setting a sort twice. The mark belongs to the one
    // filter, so the second stays unmarked.
    first.SetIsPushedDown();
    first.SetIsPushedDown();
    EXPECT_TRUE(first.WasPushedDown());
    EXPECT_FALSE(second.WasPushedDown());
}

TEST(PushDownSortTest, ADeliveredOrderSatisfiesTheRequestItBeginsWith)
{
    struct Case
    {
        const char* m_name;
        std::vector<SESortSpec> m_requested;
        bool m_prefixAllowed;
        std::vector<SESortSpec> m_delivered;
        const char* m_error; // null: accepted
        // What WasFullyPushedDown must answer afterwards. It is also false for a refused order,
        // since nothing was recorded.
        bool m_full;
    };
    // With a prefix allowed, a request for columns 0 and 1 accepts an order on 0 alone, but does
    // not count as full. An order on 0, 1 and 2 covers both requested columns and is full. An
    // empty order is refused where no prefix is allowed.
    const Case cases[] = {
        {"longer order", Specs({{0, true}}), false, Specs({{0, true}, {1, true}}), nullptr, true},
        {"equal order", Specs({{0, true}, {1, false}}), false, Specs({{0, true}, {1, false}}), nullptr, true},
        {"shorter order", Specs({{0, true}, {1, true}}), false, Specs({{0, true}}), "InvalidArgument", false},
        {"other direction", Specs({{0, true}}), false, Specs({{0, false}}), "InvalidArgument", false},
        {"empty order", Specs({{0, true}}), false, Specs({}), "InvalidArgument", false},
        {"prefix allowed", Specs({{0, true}, {1, true}}), true, Specs({{0, true}}), nullptr, false},
        {"prefix allowed, longer", Specs({{0, true}, {1, true}}), true, Specs({{0, true}, {1, true}, {2, true}}),
         nullptr, true},
        {"prefix of other direction", Specs({{0, true}, {1, true}}), true, Specs({{0, false}}), "InvalidArgument",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case needs a sort of its own, because a delivered order can be recorded only once.
        ETPushDownSort sort(c.m_requested, false, c.m_prefixAllowed);
        if (nullptr == c.m_error)
        {
            sort.SetPushedDownSort(c.m_delivered);
            ASSERT_NE(nullptr, sort.GetPushedDownSort());
            // The delivered order is kept, not the requested one: in the first case it has two
            // columns against one requested.
            EXPECT_EQ(c.m_delivered.size(), sort.GetPushedDownSort()->size());
            EXPECT_EQ("InvalidOperation",
                      EngineKeyOf(EngineErrorOf([&]() { sort.SetPushedDownSort(c.m_delivered); })));
        }
        else
        {
            // A refused order must leave no trace, so the pushed-down sort is still null after the
            // error.
            EXPECT_EQ(c.m_error, EngineKeyOf(EngineErrorOf([&]() { sort.SetPushedDownSort(c.m_delivered); })));
            EXPECT_EQ(nullptr, sort.GetPushedDownSort());
        }
        EXPECT_EQ(c.m_full, sort.WasFullyPushedDown());
    }
}

TEST(PushDownSortTest, RefusesAnEmptyRequestAndReportsATopRowCountOnlyWhenGiven)
{
    EXPECT_EQ("InvalidArgument", EngineKeyOf(EngineErrorOf([&]() { ETPushDownSort sort(Specs({}), false, false); })));
    EXPECT_EQ("InvalidArgument",
              EngineKeyOf(EngineErrorOf([&]() { ETPushDownSort sort(Specs({}), 5, false, false); })));
    // The 77 is a marker: without a top row count the call must return false and leave the
    // caller's variable untouched.
    tolva_uint64 count = 77;
    EXPECT_FALSE(ETPushDownSort(Specs({{0, true}}), true, false).GetTopRowCount(count));
    EXPECT_EQ(77u, count);
    // This constructor takes the row count between the specs and the two flags, and both flags are
    // read back below.
    ETPushDownSort top(Specs({{0, true}}), 5, true, true);
    EXPECT_TRUE(top.GetTopRowCount(count));
    EXPECT_EQ(5u, count);
    EXPECT_TRUE(top.CanTakeAdvantageOfTotalSort());
    EXPECT_TRUE(top.CanPushDownSortPrefix());
}

} // namespace
