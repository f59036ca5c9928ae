// PIVOT into grouping: the derived table and conditional aggregates the
// conversion builds, and the rows PIVOT queries give with the pass-down on
// and off.
#include "passdown_test_support.h"

#include "VAZAziruz/AEManipulator/AETreeManipulator.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/DSIExt/IAggregationHandler.h"

using namespace PassdownTest;

namespace {

AEPivot* ConvertedPivotIn(AEStatement* in_statement)
{
    AENode* node = AETreeSearcher::FindSubTreeOfType(in_statement, AE_NT_RX_PIVOT);
    return (nullptr == node) ? nullptr : node->GetAsRelationalExpr()->GetAsPivot();
}

// A value in short: SUM(DISTINCT CASE WHEN (a = 1 AND b = x) THEN c END),
// proxy 0, a column by its name, a literal by its text.
std::string PivotValueText(AENode* in_node)
{
    switch (in_node->GetNodeType())
    {
    case AE_NT_VX_AGGR_FN:
    {
        AEAggrFunction* function = in_node->GetAsValueExpr()->GetAsAggrFunction();
        return function->GetFunctionName().GetAsUTF8() + "(" +
               ((SE_SQ_DISTINCT == function->GetSetQuantifier()) ? "DISTINCT " : "") + PivotValueText(in_node->GetChild(0)) +
               ")";
    }
    case AE_NT_VX_RENAME:
    case AE_NT_VALUELIST:
        return PivotValueText(in_node->GetChild(0));
    case AE_NT_VX_SEARCHEDCASE:
    {
        std::string text = "CASE";
        AENode* whens = in_node->GetChild(0);
        for (size_t i = 0; i < whens->GetChildCount(); ++i)
        {
            text += " WHEN " + PivotValueText(whens->GetChild(i)->GetChild(0)) + " THEN " + PivotValueText(whens->GetChild(i)->GetChild(1));
        }
        return text + ((in_node->GetChildCount() > 1) ? " ELSE ..." : "") + " END";
    }
    case AE_NT_BX_COMPARISON:
        return PivotValueText(in_node->GetChild(0)) + ((SE_COMP_EQ == in_node->GetAsBooleanExpr()->GetAsComparison()->GetComparisonOp()) ? " = " : " ? ") +
               PivotValueText(in_node->GetChild(1));
    case AE_NT_BX_AND:
        return "(" + PivotValueText(in_node->GetChild(0)) + " AND " + PivotValueText(in_node->GetChild(1)) + ")";
    case AE_NT_VX_COLUMN:
    {
        tolva_wstring name;
        in_node->GetAsValueExpr()->GetName(name);
        return name.GetAsUTF8();
    }
    case AE_NT_VX_LITERAL:
        return in_node->GetAsValueExpr()->GetAsLiteral()->GetLiteralValue().GetAsUTF8();
    case AE_NT_VX_PROXYCOLUMN:
        return "proxy " + std::to_string(in_node->GetAsValueExpr()->GetAsProxyColumn()->GetColNum());
    default:
        return "kind " + std::to_string(in_node->GetNodeType());
    }
}

// Every element of the list, named: "name: text".
std::vector<std::string> PivotListElements(AEValueList* in_list)
{
    std::vector<std::string> elements;
    for (size_t i = 0; i < in_list->GetChildCount(); ++i)
    {
        tolva_wstring name;
        in_list->GetNode(i)->GetName(name);
        elements.push_back(name.GetAsUTF8() + ": " + PivotValueText(in_list->GetNode(i)));
    }
    return elements;
}

// Counts the tables the aggregation handler is asked for; declines them,
// or, given rows, answers every grouping with them as (c, x).
class AggregationAskedFactory : public DSIExtOperationHandlerFactory
{
public:
    AggregationAskedFactory() = default;
    AggregationAskedFactory(TestStore& io_store, std::vector<TestRow> in_rows, int& io_asked)
        : m_store(&io_store), m_rows(std::move(in_rows)), m_asked(&io_asked)
    {
    }

    AutoPtr<IAggregationHandler> CreateAggregationHandler(SharedPtr<DSIExtResultSet>) override
    {
        ++*m_asked;
        if (nullptr == m_store)
        {
            return AutoPtr<IAggregationHandler>();
        }
        return AutoPtr<IAggregationHandler>(new Grouped(*m_store, m_rows));
    }

    int m_aggregationAsked = 0;

private:
    struct Grouped : IAggregationHandler
    {
        Grouped(TestStore& io_store, const std::vector<TestRow>& in_rows) : m_store(io_store), m_rows(in_rows) {}
        SharedPtr<DSIExtResultSet> Passdown(AEAggregate*) override
        {
            return m_store.Open("grouped", {{"c", SQL_INTEGER}, {"x", SQL_INTEGER}}, m_rows);
        }
        TestStore& m_store;
        const std::vector<TestRow> m_rows;
    };

    TestStore* m_store = nullptr;
    std::vector<TestRow> m_rows;
    int* m_asked = &m_aggregationAsked;
};

struct PivotConversion
{
    const char* m_sql;
    // The aggregation list, then the grouping list, as Elements gives them.
    std::vector<std::string> m_aggregates;
    std::vector<std::string> m_grouping;
};

// The derived table takes the pivot's place under its name, over a grouping
// of the pivot's operand: the grouping columns first, then one conditional
// aggregate per aggregate and IN item, aggregate-major, named after the
// pivot's columns; DISTINCT kept, aliases of aggregates unused.
TEST(PivotConversionTest, TheDerivedTableGroupsTheOperandWithConditionalAggregates)
{
    const std::vector<PivotConversion> cases{
        {"SELECT * FROM s PIVOT (SUM(a) FOR b IN ('x')) AS p",
         {"c: c", "x: SUM(CASE WHEN b = x THEN a END)"},
         {"c: proxy 0"}},
        {"SELECT * FROM s PIVOT (SUM(a) AS t, MAX(a) AS m FOR b IN ('x', 'y' AS yy, 'z')) AS p",
         {"c: c", "x_t: SUM(CASE WHEN b = x THEN a END)", "yy_t: SUM(CASE WHEN b = y THEN a END)",
          "z_t: SUM(CASE WHEN b = z THEN a END)", "x_m: MAX(CASE WHEN b = x THEN a END)",
          "yy_m: MAX(CASE WHEN b = y THEN a END)", "z_m: MAX(CASE WHEN b = z THEN a END)"},
         {"c: proxy 0"}},
        {"SELECT * FROM s PIVOT (SUM(DISTINCT c) FOR (a, b) IN ((1, 'x') AS one, (2, 'y'))) AS p",
         {"one: SUM(DISTINCT CASE WHEN (a = 1 AND b = x) THEN c END)",
          "2_y: SUM(DISTINCT CASE WHEN (a = 2 AND b = y) THEN c END)"},
         {}},
        {"SELECT * FROM s PIVOT (MIN(c) FOR (a, b, c) IN ((1, 'x', 10))) AS p",
         {"1_x_10: MIN(CASE WHEN ((a = 1 AND b = x) AND c = 10) THEN c END)"},
         {}},
        {"SELECT * FROM u PIVOT (COUNT(v) FOR k IN (1)) AS p(ones)",
         {"ones: COUNT(CASE WHEN k = 1 THEN v END)"},
         {}},
    };
    for (const PivotConversion& conversion : cases)
    {
        PassdownObjects objects(false);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(conversion.m_sql);
        ASSERT_FALSE(statement.IsNull()) << conversion.m_sql;
        AEProject* project = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_PROJECT)->GetAsRelationalExpr()->GetAsProject();
        ASSERT_NE(nullptr, ConvertedPivotIn(statement.Get())) << conversion.m_sql;
        AETreeManipulator::ConvertPivotToAggregate(*ConvertedPivotIn(statement.Get()), nullptr);

        EXPECT_EQ(nullptr, ConvertedPivotIn(statement.Get())) << conversion.m_sql;
        ASSERT_EQ(AE_NT_RX_SUBQUERY, project->GetOperand()->GetNodeType()) << conversion.m_sql;
        AESubQuery* derived = project->GetOperand()->GetAsSubQuery();
        EXPECT_EQ("p", derived->GetCorName().GetAsUTF8());
        EXPECT_TRUE(derived->IsInPivotClause());
        EXPECT_FALSE(derived->IsCorrelated());
        ASSERT_EQ(AE_NT_RX_AGGREGATE, derived->GetOperand()->GetNodeType());
        AEAggregate* aggregate = derived->GetOperand()->GetAsAggregate();
        EXPECT_EQ(AE_NT_RX_TABLE, aggregate->GetOperand()->GetNodeType());
        EXPECT_EQ(conversion.m_aggregates, PivotListElements(aggregate->GetAggregationList())) << conversion.m_sql;
        EXPECT_EQ(conversion.m_grouping, (nullptr == aggregate->GetGroupingList())
                                             ? std::vector<std::string>()
                                             : PivotListElements(aggregate->GetGroupingList()))
            << conversion.m_sql;
        // The grouping proxies read the new aggregation.
        for (size_t i = 0; aggregate->HasGroupingList() && (i < aggregate->GetGroupingList()->GetChildCount()); ++i)
        {
            EXPECT_EQ(aggregate, aggregate->GetGroupingList()->GetNode(i)->GetAsProxyColumn()->GetRelationalExpr());
        }
        // The SELECT list reads the derived table, column for column.
        AEValueList* selectList = project->GetProjectionList();
        ASSERT_EQ(aggregate->GetAggregationList()->GetChildCount(), selectList->GetChildCount());
        for (size_t k = 0; k < selectList->GetChildCount(); ++k)
        {
            AEValueExpr* item = selectList->GetNode(k);
            if (AE_NT_VX_RENAME == item->GetNodeType())
            {
                item = item->GetAsUnaryValueExpr()->GetOperand();
            }
            ASSERT_EQ(AE_NT_VX_COLUMN, item->GetNodeType());
            EXPECT_EQ(derived, item->GetAsColumn()->GetNamedRelationalExpr()) << k;
            EXPECT_EQ(k, item->GetAsColumn()->GetColumnNum()) << k;
        }
    }
}

// With a factory the derived table is offered at once: the aggregation over
// the table (which this store declines) is asked for, and the derived table
// stays.
TEST(PivotConversionTest, WithAFactoryTheGroupingIsOffered)
{
    PassdownObjects objects(false);
    AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT p.x FROM s PIVOT (SUM(a) FOR b IN ('x')) AS p");
    ASSERT_FALSE(statement.IsNull());
    AggregationAskedFactory factory;
    AETreeManipulator::ConvertPivotToAggregate(*ConvertedPivotIn(statement.Get()), &factory);
    EXPECT_EQ(1, factory.m_aggregationAsked);
    AENode* derived = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_SUBQUERY);
    ASSERT_NE(nullptr, derived);
    EXPECT_EQ(AE_NT_RX_AGGREGATE, derived->GetChild(0)->GetNodeType());
}

// A store that computes the grouping: its table takes the derived table's
// place under the pivot's name, and the query reads the store's rows.
TEST(PivotConversionTest, AGroupingTheStoreTakesBecomesItsTable)
{
    const std::vector<TestRow> grouped{{TestCell::Int(10), TestCell::Int(100)},
                                       {TestCell::Int(20), TestCell::Null()}};
    const char* const sql = "SELECT p.x, p.c FROM s PIVOT (SUM(a) FOR b IN ('x')) AS p";
    {
        PassdownObjects objects(false);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(sql);
        ASSERT_FALSE(statement.IsNull());
        int asked = 0;
        AggregationAskedFactory factory(objects.m_store, grouped, asked);
        AETreeManipulator::ConvertPivotToAggregate(*ConvertedPivotIn(statement.Get()), &factory);
        EXPECT_EQ(1, asked);
        AENode* project = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_PROJECT);
        ASSERT_NE(nullptr, project);
        AERelationalExpr* table = project->GetAsRelationalExpr()->GetAsProject()->GetOperand();
        ASSERT_EQ(AE_NT_RX_TABLE, table->GetNodeType());
        EXPECT_EQ("p", table->GetAsNamedRelationalExpr()->GetCorName().GetAsUTF8());
        EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_SUBQUERY, statement.Get()));
        EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_AGGREGATE, statement.Get()));
    }
    PassdownObjects objects(false);
    int asked = 0;
    objects.m_sql.m_objects.m_engine->m_makeFactory = [&objects, &grouped, &asked]() {
        return AutoPtr<DSIExtOperationHandlerFactory>(new AggregationAskedFactory(objects.m_store, grouped, asked));
    };
    EXPECT_EQ((Rows{{"100", "10"}, {"<NULL>", "20"}}), objects.SortedRows(sql));
    EXPECT_EQ(1, asked);
}

// COUNT(*) counts the rows of each IN item: COUNT of a constant under the
// item's condition, beside the other aggregates, with and without a store
// that could take the grouping.
TEST(PivotConversionTest, CountStarCountsTheRowsOfEachItem)
{
    const char* const sql = "SELECT * FROM s PIVOT (SUM(a) AS t, COUNT(*) AS n FOR b IN ('x', 'y')) AS p";
    {
        PassdownObjects objects(false);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(sql);
        ASSERT_FALSE(statement.IsNull());
        AETreeManipulator::ConvertPivotToAggregate(*ConvertedPivotIn(statement.Get()), nullptr);
        EXPECT_EQ(nullptr, ConvertedPivotIn(statement.Get()));
        AENode* aggregate = AETreeSearcher::FindSubTreeOfType(statement.Get(), AE_NT_RX_AGGREGATE);
        ASSERT_NE(nullptr, aggregate);
        EXPECT_EQ((std::vector<std::string>{"c: c", "x_t: SUM(CASE WHEN b = x THEN a END)",
                                            "y_t: SUM(CASE WHEN b = y THEN a END)",
                                            "x_n: COUNT(CASE WHEN b = x THEN 1 END)",
                                            "y_n: COUNT(CASE WHEN b = y THEN 1 END)"}),
                  PivotListElements(aggregate->GetAsRelationalExpr()->GetAsAggregate()->GetAggregationList()));
    }
    const char* const N = "<NULL>";
    for (bool withFactory : {false, true})
    {
        PassdownObjects running(withFactory);
        EXPECT_EQ((Rows{{"10", "1", N, "1", "0"},
                        {"30", "3", N, "1", "0"},
                        {"40", N, N, "0", "0"},
                        {"50", N, N, "0", "0"},
                        {"60", N, "-5", "0", "1"},
                        {N, N, "2", "0", "1"}}),
                  running.SortedRows(sql))
            << withFactory;
    }
}

// A sub-query among the IN values would serve every aggregate from one
// node: refused as not supported, with the pivot left whole.
TEST(PivotConversionTest, ASubQueryServingSeveralAggregatesIsNotSupported)
{
    const char* const sql = "SELECT * FROM s PIVOT (SUM(c) AS t, MAX(c) AS m FOR a IN ((SELECT MAX(k) FROM u), 1)) AS p";
    PassdownObjects objects(false);
    AutoPtr<AEStatement> statement = objects.m_sql.Build(sql);
    ASSERT_FALSE(statement.IsNull());
    AEPivot* pivot = ConvertedPivotIn(statement.Get());
    EXPECT_EQ("FeatureNotSupported",
              EngineKeyOf(ErrorOf([&]() { AETreeManipulator::ConvertPivotToAggregate(*pivot, nullptr); })));
    EXPECT_EQ(pivot, ConvertedPivotIn(statement.Get()));
    for (bool withFactory : {false, true})
    {
        PassdownObjects running(withFactory);
        EXPECT_EQ((Rows{{"HYC00"}}), running.SortedRows(sql)) << withFactory;
    }
}

struct PivotRowsQuery
{
    const char* m_sql;
    Rows m_rows;
};

// s: (1, x, 10), (2, y, NULL), (3, x, 30), (4, NULL, 40), (NULL, z, 50),
// (-5, y, 60); u: (1, one), (3, three), (4, four), (NULL, none). The same
// rows whether the engine computes everything, or the store may filter,
// project, join and group (it declines the conditional aggregates).
TEST(PivotConversionTest, PivotQueriesGiveTheSameRowsWithAndWithoutPassdown)
{
    const std::vector<PivotRowsQuery> queries{
        {"SELECT * FROM s PIVOT (SUM(a) FOR b IN ('x', 'y' AS yy)) AS p",
         {{"10", "1", "<NULL>"}, {"30", "3", "<NULL>"}, {"40", "<NULL>", "<NULL>"}, {"50", "<NULL>", "<NULL>"},
          {"60", "<NULL>", "-5"}, {"<NULL>", "<NULL>", "2"}}},
        {"SELECT * FROM s PIVOT (SUM(a) AS t, MAX(c) AS m FOR b IN ('x', 'y', 'z')) AS p",
         {{"4", "-3", "<NULL>", "30", "60", "50"}}},
        {"SELECT * FROM s PIVOT (SUM(c) FOR (a, b) IN ((1, 'x'), (2, 'y'), (3, 'y'))) AS p",
         {{"10", "<NULL>", "<NULL>"}}},
        {"SELECT * FROM s PIVOT (COUNT(DISTINCT b) AS n FOR a IN (1, 3, 4)) AS p",
         {{"10", "1", "0", "0"}, {"30", "0", "1", "0"}, {"40", "0", "0", "0"}, {"50", "0", "0", "0"},
          {"60", "0", "0", "0"}, {"<NULL>", "0", "0", "0"}}},
        {"SELECT * FROM s PIVOT (SUM(a) FOR c IN (10, 30, 60)) AS p",
         {{"<NULL>", "<NULL>", "<NULL>", "<NULL>"}, {"x", "1", "3", "<NULL>"}, {"y", "<NULL>", "<NULL>", "-5"},
          {"z", "<NULL>", "<NULL>", "<NULL>"}}},
        {"SELECT p.yy, p.c FROM s PIVOT (MAX(a) FOR b IN ('x', 'y' AS yy)) AS p WHERE p.c > 20",
         {{"-5", "60"}, {"<NULL>", "30"}, {"<NULL>", "40"}, {"<NULL>", "50"}}},
        {"SELECT COUNT(*), SUM(p.x) FROM s PIVOT (MAX(a) FOR b IN ('x')) AS p", {{"6", "4"}}},
        {"SELECT * FROM (SELECT a, b FROM s WHERE a > 1) AS d PIVOT (SUM(a) FOR b IN ('x', 'y')) AS d2",
         {{"3", "2"}}},
        {"SELECT p.c, u.v FROM s PIVOT (MIN(a) FOR b IN ('x')) AS p JOIN u ON p.x = u.k",
         {{"10", "one"}, {"30", "three"}}},
        {"SELECT u.k, (SELECT MAX(p.x) FROM s PIVOT (SUM(a) FOR b IN ('x')) AS p WHERE p.c > u.k) FROM u",
         {{"1", "3"}, {"3", "3"}, {"4", "3"}, {"<NULL>", "<NULL>"}}},
        // The inner PIVOT, inside the outer one's operand, goes first.
        {"SELECT * FROM (SELECT * FROM s PIVOT (SUM(a) FOR b IN ('x')) AS p) AS d PIVOT (MAX(x) FOR c IN (10, 30)) AS q",
         {{"1", "3"}}},
        {"SELECT q.r, q.one FROM s PIVOT (COUNT(a) FOR b IN ('x' AS one)) AS q(r, one) WHERE q.r < 40",
         {{"10", "1"}, {"30", "1"}}},
        // A joined table as the source: its columns, the left operand's then
        // the right's, each named by its table.
        {"SELECT * FROM s JOIN u ON s.a = u.k PIVOT (SUM(s.c) FOR s.b IN ('x', 'y')) AS p",
         {{"1", "1", "one", "10", "<NULL>"},
          {"3", "3", "three", "30", "<NULL>"},
          {"4", "4", "four", "<NULL>", "<NULL>"}}},
        {"SELECT p.v, p.ten_xx, p.six_xx FROM (s LEFT JOIN u ON s.a = u.k) "
         "PIVOT (MAX(u.k) AS xx FOR c IN (10 AS ten, 60 AS six)) AS p WHERE p.a > 0",
         {{"<NULL>", "<NULL>", "<NULL>"},
          {"four", "<NULL>", "<NULL>"},
          {"one", "1", "<NULL>"},
          {"three", "<NULL>", "<NULL>"}}},
        // IN values read from sub-queries, each serving one aggregate.
        {"SELECT * FROM s PIVOT (SUM(c) FOR a IN ((SELECT MAX(k) FROM u WHERE u.k < 4), (SELECT MIN(k) FROM u))) AS p",
         {{"<NULL>", "<NULL>", "<NULL>"}, {"x", "30", "10"}, {"y", "<NULL>", "<NULL>"}, {"z", "<NULL>", "<NULL>"}}},
    };
    FilterPolicy storing;
    storing.m_project = true;
    storing.m_join = true;
    storing.m_aggregate = true;
    storing.m_sort = true;
    for (const PivotRowsQuery& query : queries)
    {
        PassdownObjects engine(false);
        EXPECT_EQ(query.m_rows, engine.SortedRows(query.m_sql)) << query.m_sql;
        PassdownObjects store(true, storing);
        EXPECT_EQ(query.m_rows, store.SortedRows(query.m_sql)) << query.m_sql;
    }
}

// A statement run first for two parameter sets is copied for each; once the
// copies are gone, the statement itself still converts and runs.
TEST(PivotConversionTest, AStatementRunsAgainAfterItsCopiesAreGone)
{
    const Rows once{{"<NULL>", "<NULL>", "<NULL>"}, {"x", "10", "30"}, {"y", "<NULL>", "<NULL>"},
                    {"z", "<NULL>", "<NULL>"}};
    Rows twice;
    for (const std::vector<std::string>& row : once)
    {
        twice.push_back(row);
        twice.push_back(row);
    }
    for (bool withFactory : {false, true})
    {
        PassdownObjects objects(withFactory);
        objects.m_sql.Prepare("SELECT * FROM s PIVOT (SUM(c) FOR a IN (1, 3)) AS p");
        Rows first = objects.m_sql.Run(2);
        std::sort(first.begin(), first.end());
        EXPECT_EQ(twice, first) << withFactory;
        Rows again = objects.m_sql.Run();
        std::sort(again.begin(), again.end());
        EXPECT_EQ(once, again) << withFactory;
        Rows both = objects.m_sql.Run(2);
        std::sort(both.begin(), both.end());
        EXPECT_EQ(twice, both) << withFactory;
    }
}

// A statement with parameters runs on a copy of its tree per set: the copy
// of the PIVOT groups by the same columns, and the parameters reach the IN
// values, the aggregates and the conditions above.
TEST(PivotConversionTest, ParametersReachEveryCopy)
{
    struct ParameterCase
    {
        const char* m_sql;
        std::vector<tolva_int32> m_values;
        Rows m_rows;
    };
    const std::vector<ParameterCase> cases{
        {"SELECT * FROM s PIVOT (SUM(c) FOR a IN (?, 3)) AS p",
         {1, 2},
         {{"<NULL>", "<NULL>", "<NULL>"}, {"<NULL>", "<NULL>", "<NULL>"}, {"x", "10", "30"}, {"x", "<NULL>", "30"},
          {"y", "<NULL>", "<NULL>"}, {"y", "<NULL>", "<NULL>"}, {"z", "<NULL>", "<NULL>"}, {"z", "<NULL>", "<NULL>"}}},
        {"SELECT p.a, p.x FROM s PIVOT (SUM(c) FOR b IN ('x')) AS p WHERE p.a > ?",
         {2},
         {{"3", "30"}, {"4", "<NULL>"}}},
        {"SELECT p.c, p.y_m FROM s PIVOT (SUM(a) AS t, MAX(a + ?) AS m FOR b IN ('x', 'y')) AS p",
         {1},
         {{"10", "<NULL>"}, {"30", "<NULL>"}, {"40", "<NULL>"}, {"50", "<NULL>"}, {"60", "-4"}, {"<NULL>", "3"}}},
    };
    for (const ParameterCase& c : cases)
    {
        for (bool withFactory : {false, true})
        {
            PassdownObjects objects(withFactory);
            objects.m_sql.Prepare(c.m_sql);
            Rows rows = objects.m_sql.RunEach(c.m_values);
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(c.m_rows, rows) << c.m_sql << " " << withFactory;
        }
    }
}

} // namespace
