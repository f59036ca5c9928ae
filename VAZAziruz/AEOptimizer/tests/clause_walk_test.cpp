// The clause walker and the filter pass-down over built WHERE conditions:
// the clause order, what a removal leaves, and which clauses a handler's
// answers cut out of the condition. The builder puts the last conjunct of
// "x AND y AND z" first, so the tree's left-to-right order is z, x, y; a
// parenthesised conjunction keeps its own order.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AECNFWalker.h"
#include "VAZAziruz/AEOptimizer/AEPassdownFilter.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"

using namespace PassdownTest;

namespace {

// The WHERE condition of the query, taken out of its selection.
struct BuiltCondition
{
    explicit BuiltCondition(PassdownObjects& io_objects, const std::string& in_where)
    {
        m_statement = io_objects.m_sql.Build("SELECT * FROM s WHERE " + in_where);
        m_select = AETreeSearcher::FindSubTreeOfType(m_statement.Get(), AE_NT_RX_SELECT)->GetAsRelationalExpr()->GetAsSelect();
        m_condition = m_select->TakeSelectCond();
    }

    AutoPtr<AEStatement> m_statement;
    AESelect* m_select = nullptr;
    AutoPtr<AEBooleanExpr> m_condition;
};

std::string Walk(AECNFWalker& io_walker)
{
    std::string clauses;
    while (io_walker.HasMoreClauses())
    {
        clauses += (clauses.empty() ? "" : ", ") + Describe(io_walker.GetNextClause());
    }
    return clauses;
}

TEST(ClauseWalkerTest, WalksTheLeavesOfTheAndsLeftToRight)
{
    PassdownObjects objects(false);
    struct Case
    {
        std::string where;
        size_t count;
        std::string clauses;
    };
    const Case cases[] = {
        {"a = 1", 1, "a = 1"},
        {"a = 1 OR b = 'x'", 1, "(a = 1 OR b = x)"},
        {"(a = 1 AND b = 'x') AND c = 10", 3, "c = 10, a = 1, b = x"},
        {"a = 1 AND (b = 'x' AND c = 10)", 3, "a = 1, b = x, c = 10"},
        {"NOT (a = 1 AND b = 'x') AND c IS NULL", 2, "NOT (a = 1 AND b = x), c IS NULL"},
    };
    for (const Case& c : cases)
    {
        BuiltCondition built(objects, c.where);
        AECNFWalker walker(built.m_condition);
        EXPECT_EQ(c.count, walker.GetClauseCount()) << c.where;
        EXPECT_EQ(c.clauses, Walk(walker)) << c.where;
        EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { walker.GetNextClause(); }))) << c.where;
    }
}

TEST(ClauseWalkerTest, RemovingAClauseKeepsTheOthersInOrderAndTheWalkGoesOn)
{
    PassdownObjects objects(false);
    struct Case
    {
        std::string where;
        size_t removed;
        std::string next;
        std::string left;
    };
    const Case cases[] = {
        // The middle clause of the inner AND: its sibling takes the AND's place.
        {"(a = 1 AND b = 'x') AND c = 10", 1, "b = x", "c = 10 AND b = x"},
        // The right clause of the inner AND.
        {"(a = 1 AND b = 'x') AND c = 10", 2, "", "c = 10 AND a = 1"},
        // The left clause of the root: the inner AND becomes the root.
        {"(a = 1 AND b = 'x') AND c = 10", 0, "a = 1", "a = 1 AND b = x"},
        {"a = 1 AND c = 10", 1, "", "a = 1"},
        {"a = 1", 0, "", ""},
    };
    for (const Case& c : cases)
    {
        BuiltCondition built(objects, c.where);
        AECNFWalker walker(built.m_condition);
        for (size_t i = 0; i <= c.removed; ++i)
        {
            walker.GetNextClause();
        }
        AutoPtr<AEBooleanExpr> removed = walker.RemoveCurClause();
        EXPECT_FALSE(removed.IsNull());
        EXPECT_FALSE(walker.HasCurClause());
        EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { walker.RemoveCurClause(); }))) << c.where;
        EXPECT_EQ(c.next, walker.HasMoreClauses() ? Describe(walker.GetNextClause()) : std::string()) << c.where;
        EXPECT_EQ(c.left, built.m_condition.IsNull() ? std::string() : DescribeClauses(built.m_condition.Get()))
            << c.where;
        if (!built.m_condition.IsNull())
        {
            EXPECT_EQ(nullptr, built.m_condition->GetParent()) << c.where;
        }
    }
}

TEST(ClauseWalkerTest, ResetCountsAgainOverWhatIsLeft)
{
    PassdownObjects objects(false);
    BuiltCondition built(objects, "a = 1 AND b = 'x' AND c = 10 AND a > 0");
    AECNFWalker walker(built.m_condition);
    walker.GetNextClause();
    walker.RemoveCurClause();
    walker.GetNextClause();
    walker.GetNextClause();
    walker.RemoveCurClause();
    walker.Reset();
    EXPECT_EQ(2u, walker.GetClauseCount());
    // The walk was a > 0, c = 10, a = 1, b = x; the first and third went.
    EXPECT_EQ("c = 10, b = x", Walk(walker));
    walker.RemoveAll();
    EXPECT_TRUE(built.m_condition.IsNull());
    walker.Reset();
    EXPECT_FALSE(walker.HasMoreClauses());

    AutoPtr<AEBooleanExpr> none;
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&]() { AECNFWalker empty(none); })));
}

// The filter pass-down over a handler of the test data store: what it was
// offered, what the condition keeps, and whether a result came back.
TEST(FilterPassdownTest, OnlyTheAcceptedClausesLeaveTheCondition)
{
    struct Case
    {
        std::string where;
        FilterPolicy policy;
        std::string left;
        bool result;
        std::vector<std::string> log;
    };
    FilterPolicy equalOnly;
    equalOnly.m_ops = {SE_COMP_EQ};
    FilterPolicy oneOffer;
    oneOffer.m_maxOffers = 2;
    FilterPolicy nullResult;
    nullResult.m_nullResult = true;
    const Case cases[] = {
        // Taken whole: the condition is gone.
        {"a = 1", FilterPolicy(), "", true, {"take: a = 1", "result: 1 rows"}},
        // Refused whole, then offered clause by clause; the refused one stays alone.
        {"a = 1 AND b LIKE 'x%' AND c > 5",
         FilterPolicy(),
         "kind 6",
         true,
         {"refuse: (c > 5 AND a = 1 AND kind 6)", "take: c > 5", "take: a = 1", "refuse: kind 6", "result: 1 rows"}},
        {"a > 1 AND b = 'x'", equalOnly, "a > 1", true,
         {"refuse: (a > 1 AND b = x)", "refuse: a > 1", "take: b = x", "result: 2 rows"}},
        // Every clause taken one by one: the whole condition goes.
        {"a = 1 AND b = 'x'", FilterPolicy(), "", true,
         {"refuse: (a = 1 AND b = x)", "take: a = 1", "take: b = x", "result: 1 rows"}},
        // The handler stops after the first clause: the later ones are never offered.
        {"a = 1 AND b = 'x' AND c = 10", oneOffer, "a = 1 AND b = x", true,
         {"refuse: (c = 10 AND a = 1 AND b = x)", "take: c = 10", "result: 1 rows"}},
        // Accepted clauses but no result: nothing is cut.
        {"a = 1 AND b = 'x'", nullResult, "a = 1 AND b = x", false,
         {"refuse: (a = 1 AND b = x)", "take: a = 1", "take: b = x", "result: none"}},
        // A single refused predicate is offered once, never clause by clause.
        {"a + 1 = 2", FilterPolicy(), "kind 32 = 2", false, {"refuse: kind 32 = 2", "result: none"}},
    };
    for (const Case& c : cases)
    {
        PassdownObjects objects(true, c.policy);
        BuiltCondition built(objects, c.where);
        TestFactory factory(objects.m_store, c.policy, objects.m_log);
        AETable* table = built.m_select->GetOperand()->GetAsTable();
        ASSERT_NE(nullptr, table) << c.where;
        AutoPtr<IBooleanExprHandler> handler = factory.CreateFilterHandler(table->GetTable());
        ASSERT_FALSE(handler.IsNull());
        SharedPtr<DSIExtResultSet> result = AEPassdownFilter(handler.Get()).Passdown(built.m_condition);
        EXPECT_EQ(c.result, !result.IsNull()) << c.where;
        EXPECT_EQ(c.left, built.m_condition.IsNull() ? std::string() : DescribeClauses(built.m_condition.Get()))
            << c.where;
        EXPECT_EQ(c.log, objects.m_log) << c.where;
    }
}

} // namespace
