// The operation pass-down against the test data store: the rows are the
// same with and without it, only the clauses the data store accepted leave
// the tree, and a DELETE keeps its condition when the handler fails.
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AEOptimizerUtils.h"
#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"

#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"

#include <algorithm>
#include <cctype>

using namespace PassdownTest;

namespace {

FilterPolicy EqualOnly()
{
    FilterPolicy policy;
    policy.m_ops = {SE_COMP_EQ};
    return policy;
}

FilterPolicy OneOffer()
{
    FilterPolicy policy;
    policy.m_maxOffers = 2;
    policy.m_isNull = false;
    return policy;
}

bool IsRefusal(const Rows& in_rows)
{
    return (1 == in_rows.size()) && (1 == in_rows[0].size()) && (5 == in_rows[0][0].size()) &&
           std::all_of(in_rows[0][0].begin(), in_rows[0][0].end(), [](char ch) { return std::isupper(ch) || std::isdigit(ch); });
}

TEST(PassdownRowsTest, EveryQueryGivesTheSameRowsWithAndWithoutPassdown)
{
    // Queries the engine runs today: the rows must be the same.
    const char* const running[] = {
        "SELECT a, b FROM s WHERE a = 1",
        "SELECT a, b FROM s WHERE a > 1 AND b = 'x'",
        "SELECT a FROM s WHERE a >= 2 AND c IS NOT NULL AND b LIKE '%'",
        "SELECT a FROM s WHERE a IN (1, 3, 4) AND c IS NOT NULL",
        "SELECT a FROM s WHERE NOT (a = 1) AND b <> 'y'",
        "SELECT a, b, c FROM s WHERE b IS NULL",
        "SELECT a FROM s WHERE a <> 2 AND c >= 30 AND b = 'y'",
        "SELECT a, c FROM s WHERE 3 > a AND c IS NULL",
        "SELECT a FROM s WHERE a < 0",
        "SELECT a FROM s WHERE b = 'nothing'",
    };
    // Queries whose operators the engine refuses today: the answer, the
    // refusal, is the same, and the pass-down never aborts on them.
    const char* const refused[] = {
        "SELECT a FROM s WHERE -5 = a OR b = 'z'",
        "SELECT a FROM s WHERE a + 1 = 3",
        "SELECT b, COUNT(*) FROM s WHERE a < 4 GROUP BY b",
        "SELECT b, SUM(a) FROM s GROUP BY b HAVING SUM(a) > 1",
        "SELECT DISTINCT b FROM s WHERE c > 10",
        "SELECT TOP 2 a FROM s WHERE b = 'x' ORDER BY a",
        "SELECT a, b FROM s WHERE b = 'x' ORDER BY a DESC",
        "SELECT d.a FROM (SELECT a, b FROM s WHERE b = 'x') d WHERE d.a > 1",
        "SELECT d.x FROM (SELECT a AS x FROM s WHERE a = 3) AS d",
        "SELECT s.a, u.v FROM s JOIN u ON s.a = u.k WHERE s.b = 'x'",
        "SELECT s.a, u.k FROM s, u WHERE s.a = u.k AND u.k = 3",
        "SELECT a FROM s WHERE a = 1 UNION SELECT k FROM u WHERE k = 4",
        "SELECT a FROM s WHERE a IN (SELECT k FROM u WHERE k > 1)",
        "SELECT a, (SELECT MAX(k) FROM u WHERE k = 4) FROM s WHERE a = 2",
        "WITH w AS (SELECT a FROM s WHERE b = 'x') SELECT a FROM w WHERE a = 3",
        "SELECT DISTINCT 1",
        "SELECT COUNT(*) FROM s WHERE c = 60",
    };
    const FilterPolicy policies[] = {FilterPolicy(), EqualOnly(), OneOffer()};
    for (const FilterPolicy& policy : policies)
    {
        PassdownObjects plain(false);
        PassdownObjects passdown(true, policy);
        for (const char* sql : running)
        {
            const Rows expected = plain.SortedRows(sql);
            EXPECT_FALSE(IsRefusal(expected)) << sql;
            EXPECT_EQ(expected, passdown.SortedRows(sql)) << sql;
        }
        for (const char* sql : refused)
        {
            EXPECT_EQ(plain.SortedRows(sql), passdown.SortedRows(sql)) << sql;
        }
        EXPECT_FALSE(passdown.m_log.empty());
    }
}

// A DISTINCT or aggregation over the one-row relation of a query without
// FROM is left alone (the grammar has no WHERE without FROM).
TEST(PassdownTreeTest, OperatorsOverTheFromlessRowStay)
{
    const std::pair<std::string, AENodeType> cases[] = {
        {"SELECT DISTINCT 1", AE_NT_RX_DISTINCT},
        {"SELECT COUNT(*)", AE_NT_RX_AGGREGATE},
    };
    for (const auto& c : cases)
    {
        PassdownObjects objects(true);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        TestFactory factory(objects.m_store, FilterPolicy(), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(c.second, statement.Get())) << c.first;
        EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_DUMMYTABLE, statement.Get())) << c.first;
        EXPECT_TRUE(objects.m_log.empty()) << c.first;
    }
}


// What is left of the tree after the pass-down: the conditions of the
// selections, without those the data store took whole.
TEST(PassdownTreeTest, OnlyTheAcceptedClausesLeaveTheSelection)
{
    struct Case
    {
        std::string sql;
        std::string left;
    };
    const Case cases[] = {
        {"SELECT a FROM s WHERE a = 1", ""},
        {"SELECT a FROM s WHERE a = 1 AND b LIKE 'x%' AND c > 5", "kind 6"},
        {"SELECT a FROM s WHERE a = 1 OR b = 'x'", "(a = 1 OR b = x)"},
        {"SELECT a FROM s WHERE a + 1 = 3 AND b IS NULL", "kind 32 = 3"},
        // The derived table's own selection; the derived table stays over
        // the projection the data store was not offered.
        {"SELECT d.a FROM (SELECT a FROM s WHERE c = 10) d", ""},
        // A column of a derived table is not the data store's.
        {"SELECT d.a FROM (SELECT a FROM s WHERE c = 10 AND b LIKE 'x') d WHERE d.a = 1", "a = 1 | kind 6"},
    };
    for (const Case& c : cases)
    {
        PassdownObjects objects(true);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.sql);
        ASSERT_FALSE(statement.IsNull()) << c.sql;
        TestFactory factory(objects.m_store, FilterPolicy(), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        EXPECT_EQ(c.left, SelectConditions(statement.Get())) << c.sql;
        EXPECT_EQ(std::string::npos != c.sql.find("(SELECT"),
                  AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_SUBQUERY, statement.Get()))
            << c.sql;
    }
}

TEST(PassdownTreeTest, AReferenceToACommonTableExpressionStaysForTheEngine)
{
    PassdownObjects objects(true);
    AutoPtr<AEStatement> statement =
        objects.m_sql.Build("WITH w AS (SELECT a FROM s WHERE b = 'x') SELECT a FROM w WHERE a = 3");
    ASSERT_FALSE(statement.IsNull());
    TestFactory factory(objects.m_store, FilterPolicy(), objects.m_log);
    AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
    EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_COMMONTABLEEXPR, statement.Get()));
    EXPECT_TRUE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_SELECT, statement.Get()));
}

// The search condition of a DELETE or UPDATE: the table reads the rows the
// data store filtered, the statement keeps the rest, TRUE when nothing is
// left; without WHERE no handler is asked for.
TEST(PassdownStatementTest, TheSearchConditionKeepsWhatTheDataStoreDidNotTake)
{
    struct Case
    {
        std::string sql;
        std::string left;
        bool filtered;
    };
    const Case cases[] = {
        {"DELETE FROM s WHERE a = 1 AND b LIKE 'x%'", "kind 6", true},
        {"DELETE FROM s WHERE a = 1", "kind 2", true},
        {"DELETE FROM s WHERE b LIKE 'x%'", "kind 6", false},
        {"DELETE FROM s", "kind 2", false},
        {"UPDATE s SET c = 1 WHERE a = 2 AND a + c = 3", "kind 32 = 3", true},
    };
    for (const Case& c : cases)
    {
        PassdownObjects objects(true);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.sql);
        ASSERT_FALSE(statement.IsNull()) << c.sql;
        AETable* table = statement->GetChild(0)->GetAsRelationalExpr()->GetAsTable();
        ASSERT_NE(nullptr, table) << c.sql;
        const DSIExtResultSet* before = table->GetTable().Get();
        TestFactory factory(objects.m_store, FilterPolicy(), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        const size_t condition = (AE_NT_STMT_SEARCHEDDELETE == statement->GetNodeType()) ? 1 : 2;
        EXPECT_EQ(c.left, DescribeClauses(statement->GetChild(condition)->GetAsBooleanExpr())) << c.sql;
        EXPECT_EQ(c.filtered, before != table->GetTable().Get()) << c.sql;
        if (std::string::npos == c.sql.find("WHERE"))
        {
            EXPECT_TRUE(objects.m_log.empty()) << c.sql;
        }
    }
}

TEST(PassdownStatementTest, AFailingHandlerLeavesTheWholeConditionInPlace)
{
    FilterPolicy failing;
    failing.m_failResult = true;
    const std::pair<std::string, std::string> cases[] = {
        {"DELETE FROM s WHERE a = 1 AND b LIKE 'x%'", "a = 1 AND kind 6"},
        {"UPDATE s SET c = 1 WHERE a = 1", "a = 1"},
        {"SELECT a FROM s WHERE a = 1 AND c = 10", "a = 1 AND c = 10"},
    };
    for (const auto& c : cases)
    {
        PassdownObjects objects(true, failing);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        TestFactory factory(objects.m_store, failing, objects.m_log);
        EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() {
                      AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
                  })))
            << c.first;
        const AEBooleanExpr* condition = nullptr;
        if (AE_NT_STMT_QUERY == statement->GetNodeType())
        {
            condition = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_SELECT)
                            ->GetAsRelationalExpr()
                            ->GetAsSelect()
                            ->GetSelectCond();
        }
        else
        {
            const size_t index = (AE_NT_STMT_SEARCHEDDELETE == statement->GetNodeType()) ? 1 : 2;
            condition = statement->GetChild(index)->GetAsBooleanExpr();
        }
        ASSERT_NE(nullptr, condition) << c.first;
        EXPECT_EQ(c.second, DescribeClauses(condition)) << c.first;
        EXPECT_EQ(statement.Get(), AEFindQueryRoot(const_cast<AEBooleanExpr*>(condition))) << c.first;
    }
}

TEST(PassdownDriverTest, TheOptimiserTellsTheFactoryTheParameterSetsAndPassesDown)
{
    PassdownObjects objects(true);
    EXPECT_EQ((Rows{{"1", "x"}}), objects.SortedRows("SELECT a, b FROM s WHERE a = 1 AND c = 10"));
    EXPECT_EQ((std::vector<std::string>{"sets: 1", "refuse: (a = 1 AND c = 10)", "take: a = 1", "take: c = 10",
                                        "result: 1 rows"}),
              objects.m_log);
}

// The optimise switch: exactly "Y" runs the logical rewrites, so the data
// store is offered a <> 1 for NOT (a = 1); any other value ("y", "N")
// leaves the NOT, which the store refuses. The pass-down runs either way
// and the rows are the same.
TEST(PassdownDriverTest, OnlyExactlyYRunsTheLogicalRewrites)
{
    const std::pair<const char*, const char*> cases[] = {{"Y", "take: a <> 1"}, {"y", "refuse: NOT a = 1"},
                                                         {"N", "refuse: NOT a = 1"}};
    for (const auto& c : cases)
    {
        const std::string value = c.first;
        PassdownObjects objects(true, FilterPolicy(), [&](EngineTestDataEngine& io_engine) {
            io_engine.SetProperty(DSIEXT_DATAENGINE_PROP_OPTIMIZE,
                                  AttributeData::MakeNewWStringAttributeData(tolva_wstring::CreateFromUTF8(value)));
        });
        EXPECT_EQ((Rows{{"-5"}, {"2"}, {"3"}, {"4"}}), objects.SortedRows("SELECT a FROM s WHERE NOT (a = 1)")) << value;
        EXPECT_NE(objects.m_log.end(), std::find(objects.m_log.begin(), objects.m_log.end(), c.second)) << value;
    }
}

} // namespace
