// The filter optimiser: each clause of a WHERE or ON condition moves to the
// lowest join operand, or onto the inner join, that holds every relation
// it reads; outer joins take a clause only on the side where it keeps the
// rows; afterwards joins on TRUE, selections on TRUE and selections over
// cross joins are tidied. The rows stay those of the unmoved tree.
#include "passdown_test_support.h"

#include <algorithm>

#include "VAZAziruz/AEOptimizer/AEFilterOptimizer.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/DSIExtPassdownInformation.h"

using namespace PassdownTest;

namespace {

std::string Condition(const AEBooleanExpr* in_condition)
{
    return (AE_NT_BX_BOOLEANTRUE == in_condition->GetNodeType()) ? std::string("TRUE") : DescribeClauses(in_condition);
}

// The relational tree in short: "σ[c > 20](s)", "join[a = k](s, u)",
// "left join[...]", "cross(s, u)", "sub(...)" for a derived table; other
// one-operand nodes (projections, groupings) are left out.
std::string Shape(AENode* in_node)
{
    static const char* const JOIN_NAMES[] = {"join", "left join", "right join", "full join"};
    if (in_node->IsStatement())
    {
        return Shape(in_node->GetChild(0));
    }
    AERelationalExpr* relation = in_node->GetAsRelationalExpr();
    switch (relation->GetNodeType())
    {
    case AE_NT_RX_SELECT:
        return "σ[" + Condition(relation->GetAsSelect()->GetSelectCond()) + "](" +
               Shape(relation->GetAsSelect()->GetOperand()) + ")";
    case AE_NT_RX_JOIN:
    {
        AEJoin* join = relation->GetAsJoin();
        return std::string(JOIN_NAMES[join->GetJoinType()]) + "[" + Condition(join->GetJoinCond()) + "](" +
               Shape(join->GetLeftOperand()) + ", " + Shape(join->GetRightOperand()) + ")";
    }
    case AE_NT_RX_CROSSJOIN:
        return "cross(" + Shape(relation->GetAsBinaryRelationalExpr()->GetLeftOperand()) + ", " +
               Shape(relation->GetAsBinaryRelationalExpr()->GetRightOperand()) + ")";
    case AE_NT_RX_SUBQUERY:
        return "sub(" + Shape(relation->GetChild(0)) + ")";
    default:
        break;
    }
    if (relation->IsUnaryRelationalExpr())
    {
        return Shape(relation->GetAsUnaryRelationalExpr()->GetOperand());
    }
    tolva_wstring name;
    relation->GetAsNamedRelationalExpr()->GetTableName(name);
    return name.GetAsUTF8();
}

// A data store that could take the joins but none of the filters.
class DecliningFilters : public DSIExtPassdownInformation
{
public:
    bool CanHandlePassdown(AEBooleanExpr*) override { return false; }
    bool CanHandlePassdown(AERelationalExpr*) override { return true; }
};

std::string Optimized(PassdownObjects& io_objects, const std::string& in_sql,
                      DSIExtPassdownInformation* in_info = nullptr)
{
    AutoPtr<AEStatement> statement = io_objects.m_sql.Build(in_sql);
    if (statement.IsNull())
    {
        return "not built";
    }
    AEFilterOptimizer(in_info).Optimize(statement.Get());
    return Shape(statement.Get());
}

TEST(FilterOptimizerTest, ClausesMoveToTheRelationsTheyRead)
{
    PassdownObjects objects(false);
    const std::pair<const char*, const char*> cases[] = {
        // Into the operand of an inner join, onto the join, or both.
        {"SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.c > 20", "join[a = k](σ[c > 20](s), u)"},
        {"SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.c = u.k AND u.v <> 'x'",
         "join[c = k AND a = k](s, σ[v <> x](u))"},
        // An ON clause on one relation leaves the join on TRUE: a cross join.
        {"SELECT s.a FROM s JOIN u ON s.c > 20 AND u.v = 'one'", "cross(σ[c > 20](s), σ[v = one](u))"},
        // Over a left outer join only the preserved side receives a clause.
        {"SELECT s.a FROM s LEFT JOIN u ON s.a = u.k WHERE s.c > 20 AND u.v = 'one'",
         "σ[v = one](left join[a = k](σ[c > 20](s), u))"},
        {"SELECT s.a FROM s RIGHT JOIN u ON s.a = u.k WHERE s.c > 20 AND u.v = 'one'",
         "σ[c > 20](right join[a = k](s, σ[v = one](u)))"},
        // Its own ON condition goes only to the null-supplying side.
        {"SELECT s.a FROM s LEFT JOIN u ON s.a = u.k AND u.v = 'one' AND s.c > 20",
         "left join[c > 20 AND a = k](s, σ[v = one](u))"},
        {"SELECT s.a FROM s RIGHT JOIN u ON s.a = u.k AND u.v = 'one' AND s.c > 20",
         "right join[a = k AND v = one](σ[c > 20](s), u)"},
        // A nested right join keeps the clause out of its own left operand.
        {"SELECT s.a FROM s LEFT JOIN (u RIGHT JOIN s AS x ON u.k = x.a) ON s.a = x.a AND x.c > 20 AND u.v = 'one'",
         "left join[a = a](s, σ[v = one](right join[k = a](u, σ[c > 20](x))))"},
        // Nothing moves below a full outer join.
        {"SELECT s.a FROM s FULL JOIN u ON s.a = u.k WHERE s.c > 20", "σ[c > 20](full join[a = k](s, u))"},
        // OR and NOT travel whole: to the one relation, or onto the join.
        {"SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.c > 20 OR s.b = 'x'",
         "join[a = k](σ[(c > 20 OR b = x)](s), u)"},
        {"SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.c > 20 OR u.v = 'one'",
         "join[(c > 20 OR v = one) AND a = k](s, u)"},
        {"SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.a IN (1, 3)", "join[a = k](σ[a IN (1, 3)](s), u)"},
        // A comma-separated FROM list: the linking clause makes an inner join.
        {"SELECT s.a FROM s, u WHERE s.a = u.k AND s.c > 20", "join[a = k](σ[c > 20](s), u)"},
        {"SELECT s.a FROM s, u WHERE s.a = u.k", "join[a = k](s, u)"},
        // A clause without columns goes to the first relation.
        {"SELECT 1 FROM s, u WHERE 1 = 1", "cross(σ[1 = 1](s), u)"},
        // A derived table gets the clause above it, never inside.
        {"SELECT d.a FROM (SELECT a, c FROM s) AS d JOIN u ON d.a = u.k WHERE d.c > 20",
         "join[a = k](σ[c > 20](sub(s)), u)"},
        // Sub-query clauses stay; the sub-query's inside is a query of its own.
        {"SELECT s.a FROM s JOIN u ON s.a = u.k WHERE EXISTS (SELECT 1 FROM u AS w WHERE w.k = s.a)",
         "σ[kind 4](join[a = k](s, u))"},
        {"SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.a IN (SELECT w.k FROM u AS w)",
         "σ[a IN sub-query](join[a = k](s, u))"},
        // Without a join there is nowhere to go.
        {"SELECT a FROM s WHERE a = 1 AND c > 0", "σ[a = 1 AND c > 0](s)"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, Optimized(objects, c.first)) << c.first;
    }
}

// A store that takes the join but not the filter is offered the filter
// together with the join: the clause stays above it.
TEST(FilterOptimizerTest, AClauseTheStoreDeclinesStaysWithTheJoinItTakes)
{
    PassdownObjects objects(false);
    DecliningFilters declining;
    EXPECT_EQ("σ[c > 20](join[a = k](s, u))",
              Optimized(objects, "SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.c > 20", &declining));
    EXPECT_EQ("join[a = k](σ[c > 20](s), u)",
              Optimized(objects, "SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.c > 20"));
    // Left over a cross join, a clause that does not link its operands
    // keeps the cross join, which the store can take as a join on TRUE.
    EXPECT_EQ("σ[1 = 1](cross(s, u))", Optimized(objects, "SELECT 1 FROM s, u WHERE 1 = 1", &declining));
}

// The rows are those of the tree the optimiser leaves alone (optimise
// switch "N"), with and without a data store that filters and joins; the
// store's filter handler still removes only the clauses it took. Where the
// unmoved tree needs a join the store cannot take and the engine cannot
// run itself, both are refused alike as not supported.
TEST(FilterOptimizerTest, TheRowsStayTheSame)
{
    const char* const queries[] = {
        "SELECT s.a, u.v FROM s JOIN u ON s.a = u.k WHERE s.c > 20",
        "SELECT s.a, u.v FROM s LEFT JOIN u ON s.a = u.k WHERE s.c > 20 AND u.v IS NULL",
        "SELECT s.a, u.v FROM s LEFT JOIN u ON s.a = u.k AND u.v = 'one' AND s.c > 5",
        "SELECT s.a, u.v FROM s RIGHT JOIN u ON s.a = u.k AND s.c > 20",
        "SELECT s.a, u.v FROM s RIGHT JOIN u ON s.a = u.k WHERE s.c > 20 OR u.k IS NULL",
        "SELECT s.a, u.v FROM s FULL JOIN u ON s.a = u.k WHERE s.c > 20",
        "SELECT s.a, u.v FROM s, u WHERE s.a = u.k AND (s.b = 'x' OR u.v = 'four')",
        "SELECT s.a, x.b FROM s LEFT JOIN (u RIGHT JOIN s AS x ON u.k = x.a) ON s.a = x.a AND x.c > 20 AND u.v = 'three'",
        "SELECT d.a, u.v FROM (SELECT a, c FROM s WHERE c < 50) AS d JOIN u ON d.a = u.k WHERE d.c > 5",
        "SELECT s.a FROM s JOIN u ON s.a = u.k WHERE EXISTS (SELECT 1 FROM u AS w JOIN s AS y ON w.k = y.a "
        "WHERE y.c > 20 AND w.k = s.a)",
        "SELECT s.b, COUNT(*) FROM s JOIN u ON s.a = u.k WHERE u.v <> 'one' GROUP BY s.b HAVING COUNT(*) > 0",
        "SELECT s.a FROM s, u, s AS x WHERE x.a = u.k AND s.a = x.a AND s.c > 20",
        "SELECT 1 FROM s, u WHERE 1 = 1",
        "WITH w AS (SELECT a, c FROM s) SELECT w.a, u.v FROM w JOIN u ON w.a = u.k WHERE w.c > 20",
        "SELECT s.a FROM s JOIN u ON s.a = u.k WHERE s.c > 20 UNION SELECT u.k FROM u, s AS x WHERE u.k = x.a AND x.b = 'x'",
        "SELECT s.a, (SELECT COUNT(*) FROM u, s AS y WHERE u.k = y.a AND y.c > s.c) FROM s WHERE s.c > 10",
        "SELECT DISTINCT 1 FROM s WHERE 1 = 1",
    };
    FilterPolicy joining;
    joining.m_join = true;
    const std::pair<bool, FilterPolicy> stores[] = {{false, FilterPolicy()}, {true, FilterPolicy()}, {true, joining}};
    for (const auto& store : stores)
    {
        for (const char* query : queries)
        {
            // One set of engine objects at a time: they share the driver's singletons.
            auto rowsOf = [&](bool in_withStore, bool in_optimize) {
                PassdownObjects objects(in_withStore, store.second, [&](EngineTestDataEngine& io_engine) {
                    io_engine.SetProperty(DSIEXT_DATAENGINE_PROP_OPTIMIZE,
                                          AttributeData::MakeNewWStringAttributeData(
                                              tolva_wstring(in_optimize ? L"Y" : L"N")));
                });
                return objects.SortedRows(query);
            };
            Rows expected = rowsOf(store.first, false);
            if (Rows{{"HYC00"}} == expected)
            {
                expected = rowsOf(false, false);
            }
            const Rows optimized = rowsOf(store.first, true);
            EXPECT_LT(1u, expected.front().size() + expected.size()) << query;
            EXPECT_EQ(expected, optimized) << query << " (store " << store.first << ")";
        }
    }
}

// An inner join on clauses that each read one relation, which neither the
// engine nor a store that joins on column equalities can run as it is
// written, runs once both clauses moved to their tables.
TEST(FilterOptimizerTest, AJoinWithoutLinkRunsOnceItsClausesMoved)
{
    const Rows expected{{"-5", "four"},     {"-5", "none"},     {"-5", "three"}, {"3", "four"},
                        {"3", "none"},      {"3", "three"},     {"4", "four"},   {"4", "none"},
                        {"4", "three"},     {"<NULL>", "four"}, {"<NULL>", "none"}, {"<NULL>", "three"}};
    FilterPolicy joining;
    joining.m_join = true;
    const char* const query = "SELECT s.a, u.v FROM s JOIN u ON s.c > 20 AND u.v <> 'one'";
    PassdownObjects objects(true, joining);
    EXPECT_EQ(expected, objects.SortedRows(query));
}

// Unmoved, the engine's nested-loop join runs it itself, to the same rows.
TEST(FilterOptimizerTest, AJoinWithoutLinkRunsUnmovedInTheEngine)
{
    const Rows expected{{"-5", "four"},     {"-5", "none"},     {"-5", "three"}, {"3", "four"},
                        {"3", "none"},      {"3", "three"},     {"4", "four"},   {"4", "none"},
                        {"4", "three"},     {"<NULL>", "four"}, {"<NULL>", "none"}, {"<NULL>", "three"}};
    FilterPolicy joining;
    joining.m_join = true;
    PassdownObjects unmoved(true, joining, [](EngineTestDataEngine& io_engine) {
        io_engine.SetProperty(DSIEXT_DATAENGINE_PROP_OPTIMIZE,
                              AttributeData::MakeNewWStringAttributeData(tolva_wstring(L"N")));
    });
    EXPECT_EQ(expected, unmoved.SortedRows("SELECT s.a, u.v FROM s JOIN u ON s.c > 20 AND u.v <> 'one'"));
}

// Moving a clause next to its table lets the store take it: with the
// clause on s moved out of the WHERE over the join, the store filters s
// and then joins the filtered table.
TEST(FilterOptimizerTest, AMovedClauseReachesTheStore)
{
    FilterPolicy joining;
    joining.m_join = true;
    PassdownObjects objects(true, joining);
    EXPECT_EQ((Rows{{"3", "three"}, {"4", "four"}}),
              objects.SortedRows("SELECT s.a, u.v FROM s JOIN u ON s.a = u.k WHERE s.c > 20"));
    EXPECT_NE(objects.m_log.end(), std::find(objects.m_log.begin(), objects.m_log.end(), "take: c > 20"));
}

} // namespace

namespace {

// The deepest AND or OR nesting under in_node, and the clauses below it as
// "a <> 3".
void Connectives(const AENode* in_node, size_t in_depth, size_t& io_deepest, std::vector<std::string>& out_leaves)
{
    const bool connective = (AE_NT_BX_AND == in_node->GetNodeType()) || (AE_NT_BX_OR == in_node->GetNodeType());
    if (!connective)
    {
        out_leaves.push_back(DescribeClauses(in_node->GetAsBooleanExpr()));
        return;
    }
    io_deepest = std::max(io_deepest, in_depth + 1);
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        Connectives(in_node->GetChild(i), in_depth + 1, io_deepest, out_leaves);
    }
}

} // namespace

// Thousands of clauses moved one by one to the one table they read are
// added to its selection one at a time; the chain they make is balanced
// again.
TEST(FilterOptimizerTest, ThousandsOfMovedClausesMakeAShallowCondition)
{
    for (const char* connective : {" AND ", " OR "})
    {
        SCOPED_TRACE(connective);
        std::string where;
        for (int i = 0; i < 3000; ++i)
        {
            where += (0 == i ? "" : connective) + std::string("s.a <> ") + std::to_string(i);
        }
        PassdownObjects objects(false);
        AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT s.a FROM s JOIN u ON s.a = u.k WHERE " + where);
        ASSERT_FALSE(statement.IsNull());
        AEFilterOptimizer(nullptr).Optimize(statement.Get());
        // The selection over s holds the clauses now.
        AENode* join = statement->GetChild(0);
        while (AE_NT_RX_JOIN != join->GetNodeType())
        {
            join = join->GetChild(0);
        }
        AENode* select = join->GetChild(0);
        ASSERT_EQ(AE_NT_RX_SELECT, select->GetNodeType());
        size_t deepest = 0;
        std::vector<std::string> leaves;
        Connectives(select->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond(), 0, deepest, leaves);
        EXPECT_LT(deepest, 20u);
        // Each clause once (the moves put them in an order of their own).
        std::vector<std::string> expected;
        for (int i = 0; i < 3000; ++i)
        {
            expected.push_back("a <> " + std::to_string(i));
        }
        std::sort(expected.begin(), expected.end());
        std::sort(leaves.begin(), leaves.end());
        EXPECT_EQ(expected, leaves);
    }
}
