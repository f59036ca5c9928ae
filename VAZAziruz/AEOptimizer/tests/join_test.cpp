// The join pass-down against the test data store: a taken join becomes one
// table whose columns the query reads, what the join handler leaves goes to
// the filter handler over the joined table and then stays as a selection;
// outer joins are taken whole or not at all.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"

using namespace PassdownTest;

namespace {

FilterPolicy Joining()
{
    FilterPolicy policy;
    policy.m_join = true;
    return policy;
}


TEST(JoinPassdownTest, ATakenJoinBecomesOneTableAndTheRestStaysAbove)
{
    struct Case
    {
        std::string sql;
        bool joinStays;
        std::string left;
        Rows rows;
    };
    const Case cases[] = {
        {"SELECT s.a, u.v FROM s JOIN u ON s.a = u.k", false, "", Rows{{"1", "one"}, {"3", "three"}, {"4", "four"}}},
        // The join handler takes the equality, the filter handler over the
        // joined table the comparison; the LIKE stays above the table.
        {"SELECT s.a, u.v FROM s JOIN u ON s.a = u.k AND s.c > 5 AND s.b LIKE 'x%'", false, "kind 6",
         Rows{{"1", "one"}, {"3", "three"}}},
        {"SELECT u.v, s.c FROM u JOIN s ON u.k = s.a WHERE s.c = 30", false, "", Rows{{"three", "30"}}},
        // A left outer join taken whole.
        {"SELECT s.a, u.v FROM s LEFT OUTER JOIN u ON s.a = u.k", false, "",
         Rows{{"-5", "<NULL>"}, {"1", "one"}, {"2", "<NULL>"}, {"3", "three"}, {"4", "four"}, {"<NULL>", "<NULL>"}}},
        // Refused whole, though its clauses one by one would be taken.
        {"SELECT s.a, u.v FROM s LEFT OUTER JOIN u ON s.a = u.k AND u.v = 'one'", true, "", Rows{}},
        // A cross join is a join on TRUE; the WHERE goes to the joined table.
        {"SELECT s.a, u.k FROM s, u WHERE s.a = u.k AND u.k = 3", false, "a = k", Rows{{"3", "3"}}},
    };
    for (const Case& c : cases)
    {
        PassdownObjects objects(true, Joining());
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.sql);
        ASSERT_FALSE(statement.IsNull()) << c.sql;
        TestFactory factory(objects.m_store, Joining(), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        EXPECT_EQ(c.joinStays, AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_JOIN, statement.Get()) ||
                                   AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_CROSSJOIN, statement.Get()))
            << c.sql;
        EXPECT_EQ(c.left, SelectConditions(statement.Get())) << c.sql;
        if (!c.joinStays)
        {
            EXPECT_EQ(c.rows, objects.SortedRows(c.sql)) << c.sql;
        }
    }
}

TEST(JoinPassdownTest, WithoutAJoinHandlerTheJoinKeepsItsCondition)
{
    PassdownObjects objects(true);
    AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT s.a FROM s JOIN u ON s.a = u.k AND s.c > 5");
    ASSERT_FALSE(statement.IsNull());
    TestFactory factory(objects.m_store, FilterPolicy(), objects.m_log);
    AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
    AENode* join = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_JOIN);
    ASSERT_NE(nullptr, join);
    EXPECT_EQ("a = k AND c > 5", DescribeClauses(join->GetAsRelationalExpr()->GetAsJoin()->GetJoinCond()));
}

TEST(JoinPassdownTest, AJoinedTableThatCannotPlaceAColumnIsALogicError)
{
    FilterPolicy unmapped = Joining();
    unmapped.m_joinUnmapped = true;
    PassdownObjects objects(true, unmapped);
    AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT s.a, u.v FROM s JOIN u ON s.a = u.k");
    ASSERT_FALSE(statement.IsNull());
    TestFactory factory(objects.m_store, unmapped, objects.m_log);
    EXPECT_EQ("LogicError", EngineKeyOf(ErrorOf([&]() { AEPassdownOpOptimizer(&factory).Optimize(statement.Get()); })));
}

} // namespace
