// Grouped and aggregating queries: the grouping list and its ordinals, the
// aggregation node with its grouping expressions and aggregates, select
// lists and HAVING conditions that read only the aggregation's columns,
// and sub-queries whose references to a grouped enclosing query read that
// query's grouping.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"

namespace BuilderTest {
namespace {

// A value in short: a proxy as #n (its aggregation column), a column by its
// name, a literal by its text, a marker as ?, and any other node as the
// head of its log string with its children in parentheses. Renames are
// passed through.
std::string Short(const AENode* in_node)
{
    switch (in_node->GetNodeType())
    {
    case AE_NT_VX_PROXYCOLUMN:
        return "#" + std::to_string(in_node->GetAsValueExpr()->GetAsProxyColumn()->GetColNum());
    case AE_NT_VX_RENAME: return Short(in_node->GetChild(0));
    case AE_NT_VX_COLUMN:
    case AE_NT_VX_LITERAL:
    case AE_NT_VX_PARAMETER: return ShapeOf(in_node);
    default: break;
    }
    std::string text = in_node->GetLogString().GetAsUTF8();
    const size_t colon = text.find(": ");
    if ((std::string::npos != colon) && (colon + 2 < text.size()))
    {
        text = text.substr(colon + 2);
    }
    else if (std::string::npos != colon)
    {
        text = text.substr(0, colon);
    }
    if (0 == in_node->GetChildCount())
    {
        return text;
    }
    std::string children;
    for (size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        const AENode* child = in_node->GetChild(i);
        const bool isList = (AE_NT_VALUELIST == child->GetNodeType());
        for (size_t j = 0; j < (isList ? child->GetChildCount() : 1); ++j)
        {
            children += (children.empty() ? "" : ", ") + Short(isList ? child->GetChild(j) : child);
        }
    }
    return text + "(" + children + ")";
}

std::vector<std::string> ShortList(const AENode* in_list)
{
    std::vector<std::string> items;
    for (size_t i = 0; (nullptr != in_list) && (i < in_list->GetChildCount()); ++i)
    {
        items.push_back(Short(in_list->GetChild(i)));
    }
    return items;
}

// The first aggregation node of the tree, outside sub-queries first.
const AEAggregate* AggregationOf(AENode* in_tree)
{
    AETreeWalker walker(in_tree);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_AGGREGATE == node->GetNodeType())
        {
            return node->GetAsRelationalExpr()->GetAsAggregate();
        }
    }
    return nullptr;
}

// What a grouped query is made of: its aggregation's entries (grouping
// expressions, then aggregates), its grouping list and its select list.
struct GroupedQuery
{
    std::vector<std::string> m_aggregation;
    std::vector<std::string> m_grouping;
    std::vector<std::string> m_selectList;
};

struct GroupedCase
{
    const char* m_sql;
    GroupedQuery m_query;
};

struct GroupingErrorCase
{
    const char* m_sql;
    const char* m_key;
    std::vector<std::string> m_parameters;
};

class Grouping : public TreeBuilder
{
protected:
    GroupedQuery QueryOf(const std::string& in_sql)
    {
        GroupedQuery query;
        AutoPtr<AEStatement> statement(Build(in_sql));
        if (statement.IsNull())
        {
            return query;
        }
        const AEAggregate* aggregate = AggregationOf(statement.Get());
        if (nullptr == aggregate)
        {
            ADD_FAILURE() << in_sql << ": no aggregation";
            return query;
        }
        query.m_aggregation = ShortList(aggregate->GetAggregationList());
        query.m_grouping = ShortList(aggregate->GetGroupingList());
        query.m_selectList = ShortList(ProjectionOf(statement.Get()));
        return query;
    }

    void Expect(const std::vector<GroupedCase>& in_cases)
    {
        for (const GroupedCase& c : in_cases)
        {
            const GroupedQuery query = QueryOf(c.m_sql);
            EXPECT_EQ(c.m_query.m_aggregation, query.m_aggregation) << c.m_sql;
            EXPECT_EQ(c.m_query.m_grouping, query.m_grouping) << c.m_sql;
            EXPECT_EQ(c.m_query.m_selectList, query.m_selectList) << c.m_sql;
        }
    }

    void ExpectErrors(const std::vector<GroupingErrorCase>& in_cases)
    {
        for (const GroupingErrorCase& c : in_cases)
        {
            const BuildError error = ErrorOf(c.m_sql);
            EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
            EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
            EXPECT_EQ("42000", error.m_state) << c.m_sql;
        }
    }
};

TEST_F(Grouping, SelectListsReadTheAggregation)
{
    Expect({
        {"SELECT a, COUNT(*) FROM t GROUP BY a", {{"a", "AECountStarAggrFunction"}, {"#0"}, {"#0", "#1"}}},
        // A select item equal to a grouping expression is read whole.
        {"SELECT a + 1 FROM t GROUP BY a + 1", {{"AEAdd(a, 1)"}, {"#0"}, {"#0"}}},
        {"SELECT a + c FROM u GROUP BY a, c", {{"a", "c"}, {"#0", "#1"}, {"AEAdd(#0, #1)"}}},
        {"SELECT CAST(a AS INTEGER) FROM t GROUP BY CAST(a AS INTEGER)", {{"AECastFn(a, INTEGER)"}, {"#0"}, {"#0"}}},
        // Equivalent aggregates share their column; the rename keeps its name.
        {"SELECT a AS x, SUM(a), SUM(a) + 1 FROM t GROUP BY a",
         {{"a", "SUM ALL(a)"}, {"#0"}, {"#0", "#1", "AEAdd(#1, 1)"}}},
        // Constants, markers and scalar sub-queries stay as they are.
        {"SELECT 1, ?, NULL, (SELECT MAX(c) FROM u) FROM t GROUP BY a",
         {{"a"}, {"#0"}, {"1", "?", "AENull", "AEValueSubQuery(AEProject(AEAggregate(db.u, MAX ALL(c)), #0))"}}},
        // A condition inside a value is composed too.
        {"SELECT CASE WHEN SUM(a) > 0 THEN b ELSE 'x' END FROM t GROUP BY b",
         {{"b", "SUM ALL(a)"}, {"#0"}, {"AESearchedCase(AESearchedWhenClause(GT(#1, 0), #0), x)"}}},
        // Without GROUP BY an aggregating query is one group.
        {"SELECT COUNT(*), MAX(a) FROM t", {{"AECountStarAggrFunction", "MAX ALL(a)"}, {}, {"#0", "#1"}}},
        {"SELECT COUNT(*) FROM t HAVING SUM(a) > 1", {{"SUM ALL(a)", "AECountStarAggrFunction"}, {}, {"#1"}}},
    });
}

TEST_F(Grouping, ColumnsOutsideTheGroupingAreRefused)
{
    ExpectErrors({
        {"SELECT b FROM t GROUP BY a", "NonGroupingColInSelList", {"db..t.b"}},
        {"SELECT a + 1, b FROM t GROUP BY a + 1, a", "NonGroupingColInSelList", {"db..t.b"}},
        {"SELECT MAX(a + 1) - COUNT(*), b FROM t", "NonGroupingColInSelList", {"db..t.b"}},
        {"SELECT COUNT(*) FROM t HAVING a > 1", "NonGroupingColInSelList", {"db..t.a"}},
        {"SELECT a FROM t GROUP BY a HAVING b = 'x'", "NonGroupingColInSelList", {"db..t.b"}},
        // A column of the grouping inside another expression is no match.
        {"SELECT a FROM t GROUP BY a + 1", "NonGroupingColInSelList", {"db..t.a"}},
    });
}

TEST_F(Grouping, GroupByItemsAndOrdinals)
{
    Expect({
        // An ordinal names a select-list item, built from its parse tree.
        {"SELECT a, b || 'x' FROM t GROUP BY 1, 2", {{"a", "AEAdd(b, x)"}, {"#0", "#1"}, {"#0", "#1"}}},
        // Duplicates are registered once (data-engine property 5 is "Y").
        {"SELECT a FROM t GROUP BY a, a", {{"a"}, {"#0"}, {"#0"}}},
        {"SELECT a FROM t GROUP BY 1, 1", {{"a"}, {"#0"}, {"#0"}}},
        {"SELECT a FROM t GROUP BY a, 1", {{"a"}, {"#0"}, {"#0"}}},
    });
    ExpectErrors({
        {"SELECT * FROM t GROUP BY 1", "GroupByPositionNumberWithStar", {}},
        // Even an item before the star.
        {"SELECT a, * FROM t GROUP BY 1", "GroupByPositionNumberWithStar", {}},
        {"SELECT a FROM t GROUP BY 0", "GroupByPositionNumberOutOfRange", {}},
        {"SELECT a FROM t GROUP BY 70000", "GroupByPositionNumberOutOfRange", {}},
        {"SELECT a, b FROM t GROUP BY 3", "GroupByPositionNumberOutOfRange", {}},
        {"SELECT a FROM t GROUP BY ?", "DynParamNotAllowed", {"GROUP BY"}},
        {"SELECT a + ? FROM t GROUP BY 1", "DynParamNotAllowed", {"GROUP BY"}},
        {"SELECT SUM(a) FROM t GROUP BY 1", "AggrFnAndSubQueryInGroupBy", {}},
        {"SELECT a FROM t GROUP BY (SELECT MAX(c) FROM u)", "AggrFnAndSubQueryInGroupBy", {}},
        // Neither a string nor a signed number is an ordinal; neither has a column.
        {"SELECT a FROM t GROUP BY 'x'", "ExprInGroupByNotRowBased", {}},
        {"SELECT a FROM t GROUP BY -1", "ExprInGroupByNotRowBased", {}},
    });
    // A GROUP BY does not look outwards for its names.
    EXPECT_EQ("MultiPartColNameNotBound", ErrorOf("SELECT a FROM t WHERE EXISTS (SELECT c FROM u GROUP BY t.a)").m_key);

    RenewEngine();
    m_engine->SetProperty(DSIEXT_DATAENGINE_PROP_UNIQUE_GROUPING_EXPRS,
                          AttributeData::MakeNewWStringAttributeData(tolva_wstring("N")));
    Expect({{"SELECT a FROM t GROUP BY a, a", {{"a", "a"}, {"#0", "#1"}, {"#0"}}}});
}

TEST_F(Grouping, TheOrdinalMapTiesGroupingToSelectPositions)
{
    AutoPtr<AEStatement> statement(Build("SELECT b || 'x', a + 1 FROM t GROUP BY 2, b || 'x', 1"));
    ASSERT_FALSE(statement.IsNull());
    const AEAggregate* aggregate = AggregationOf(statement.Get());
    ASSERT_TRUE(aggregate);
    // The third item is the second again: it adds nothing to the list or the map.
    EXPECT_EQ((std::map<size_t, size_t>{{0, 1}}), aggregate->GetGroupingListOrdinalReferenceMap());
    EXPECT_EQ(std::vector<std::string>({"AEAdd(a, 1)", "AEAdd(b, x)"}), ShortList(aggregate->GetAggregationList()));
    EXPECT_EQ(std::vector<std::string>({"db..t.a"}),
              ErrorOf("SELECT b || 'x', a + 1, a FROM t GROUP BY 2, 1").m_parameters);
}

// A select item that GROUP BY names by position reads the grouping column:
// it is computed once, by the aggregation, whatever its value.
TEST_F(Grouping, AnOrdinalItemIsTheGroupingColumn)
{
    Expect({
        {"SELECT a + RAND() AS r FROM t GROUP BY 1", {{"AEAdd(a, RAND)"}, {"#0"}, {"#0"}}},
        {"SELECT CAST(b AS VARCHAR(5) FORMAT 'x') FROM t GROUP BY 1",
         {{"FORMAT: \"x\"(b, VARCHAR, 5)"}, {"#0"}, {"#0"}}},
    });
    AutoPtr<AEStatement> statement(Build("SELECT a + RAND() AS r FROM t GROUP BY 1"));
    ASSERT_FALSE(statement.IsNull());
    const AEValueExpr* item = ProjectionOf(statement.Get())->GetNode(0);
    ASSERT_EQ(AE_NT_VX_RENAME, item->GetNodeType());
    const AEValueExpr* read = item->GetAsUnaryValueExpr()->GetOperand();
    ASSERT_EQ(AE_NT_VX_PROXYCOLUMN, read->GetNodeType());
    EXPECT_EQ(AggregationOf(statement.Get()), read->GetAsProxyColumn()->GetRelationalExpr());
    EXPECT_EQ(AggregationOf(statement.Get())->GetAggregationList()->GetNode(0),
              read->GetAsProxyColumn()->GetRefVal());
}

TEST_F(Grouping, SubQueriesReadTheGroupingOfTheirEnclosingQuery)
{
    // Inside the sub-query t.a is read from t's grouping.
    Expect({
        {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT * FROM u WHERE u.a = t.a)", {{"a"}, {"#0"}, {"#0"}}},
        {"SELECT a + 1 FROM t GROUP BY a + 1 HAVING EXISTS (SELECT * FROM u WHERE u.a = t.a + 1)",
         {{"AEAdd(a, 1)"}, {"#0"}, {"#0"}}},
        // An aggregate of t's columns is one of t's.
        {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT * FROM u WHERE u.c = MAX(t.b))",
         {{"a", "MAX ALL(b)"}, {"#0"}, {"#0"}}},
        {"SELECT a, (SELECT MAX(t.b) FROM u) FROM t GROUP BY a",
         {{"a", "MAX ALL(b)"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(db.u, #1))"}}},
        // COUNT(*) belongs to the query it is written in.
        // An operand that COALESCE tests and returns is one node: met twice, read once from t.
        {"SELECT a, (SELECT COALESCE(t.a + 1, 0) FROM u) FROM t GROUP BY a",
         {{"a"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(db.u, AESearchedCase(AESearchedWhenClause(AENot(AENullPredicate("
                                "AEAdd(#0, 1))), AEAdd(#0, 1)), AESearchedWhenClause(AENot(AENullPredicate(0)), 0))))"}}},
        {"SELECT a, (SELECT COUNT(*) FROM u) FROM t GROUP BY a",
         {{"a"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(AEAggregate(db.u, AECountStarAggrFunction), #0))"}}},
    });
    const std::string tree =
        TreeOf("SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT * FROM u WHERE u.a = t.a + 1 AND u.c = t.a)");
    const std::string subQuery = tree.substr(tree.find("AEExistsPredicate"));
    EXPECT_EQ(std::string::npos, subQuery.find("AEColumn: \"db\".\"t\"")) << "t read from its grouping\n" << subQuery;

    ExpectErrors({
        {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT * FROM u WHERE u.c = t.b)", "NonGroupingColInSelList",
         {"db..t.b"}},
        {"SELECT COUNT(*) FROM t HAVING EXISTS (SELECT * FROM u WHERE u.a = t.a)", "NonGroupingColInSelList",
         {"db..t.a"}},
        // A select-list sub-query's reference, refused once the list aggregates.
        {"SELECT (SELECT u.a FROM u WHERE u.c = t.a), COUNT(*) FROM t", "NonGroupingColInSelList", {"db..t.a"}},
        // Or once a later sub-query's aggregate of t makes it aggregate.
        {"SELECT (SELECT u.a FROM u WHERE u.c = t.a), (SELECT MAX(t.b) FROM u) FROM t", "NonGroupingColInSelList",
         {"db..t.a"}},
        {"SELECT a FROM t GROUP BY a HAVING EXISTS (SELECT * FROM u WHERE u.c = MAX(u.a + t.a))",
         "MultiColumnsInAggrFn", {}},
    });
    // In the WHERE clause the enclosing query reads its rows: a plain correlated column.
    const std::string where = TreeOf("SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.a = t.a) GROUP BY a");
    EXPECT_NE(std::string::npos, where.find("AEColumn: \"db\".\"t\".\"a\"")) << where;
}

TEST_F(Grouping, OrderBySubQueriesReadTheAggregation)
{
    // ORDER BY is evaluated over the aggregation's rows: inside its
    // sub-queries t's columns are read from t's grouping.
    Expect({
        {"SELECT a FROM t GROUP BY a ORDER BY (SELECT t.a FROM u) DESC",
         {{"a"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(db.u, #0))"}}},
        {"SELECT a + 1 FROM t GROUP BY a + 1 ORDER BY (SELECT t.a + 1 FROM u)",
         {{"AEAdd(a, 1)"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(db.u, #0))"}}},
        {"SELECT a FROM t GROUP BY a ORDER BY (SELECT MAX(u.c) FROM u WHERE u.a = t.a)",
         {{"a"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(AEAggregate(AESelect(db.u, EQ(a, #0)), MAX ALL(c)), #0))"}}},
        {"SELECT a FROM t GROUP BY a HAVING MAX(b) > 'x' ORDER BY (SELECT t.a FROM u)",
         {{"a", "MAX ALL(b)"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(db.u, #0))"}}},
        // Bound to the equivalent select item, the key adds no hidden item.
        {"SELECT a, (SELECT t.a) FROM t GROUP BY a ORDER BY (SELECT t.a) DESC",
         {{"a"}, {"#0"}, {"#0", "AEValueSubQuery(AEProject(AEDummyTable, #0))"}}},
    });
    ExpectErrors({
        {"SELECT a FROM t GROUP BY a ORDER BY (SELECT t.b FROM u)", "NonGroupingColInSelList", {"db..t.b"}},
        {"SELECT DISTINCT a FROM t GROUP BY a ORDER BY (SELECT t.b FROM u)", "NonGroupingColInSelList", {"db..t.b"}},
        // No grouping: an outer column, refused once the select list aggregates.
        {"SELECT COUNT(*) FROM t ORDER BY (SELECT u.c FROM u WHERE u.a = t.a)", "NonGroupingColInSelList",
         {"db..t.a"}},
        // A select-list sub-query's outer aggregate makes t aggregate before
        // its ORDER BY is built.
        {"SELECT (SELECT MAX(t.a) FROM u) FROM t ORDER BY (SELECT t.b FROM u)", "NonGroupingColInSelList",
         {"db..t.b"}},
        // An aggregate of the enclosing query stands in its own ORDER BY only.
        {"SELECT a FROM t GROUP BY a ORDER BY (SELECT MAX(t.b) FROM u)", "AggrFunctionNotInSelListOrHaving", {}},
    });
    // Without aggregation the sub-query reads the current row of t.
    const std::string plain = TreeOf("SELECT a FROM t ORDER BY (SELECT u.c FROM u WHERE u.a = t.a) DESC");
    EXPECT_EQ(std::string::npos, plain.find("AEAggregate")) << plain;
    EXPECT_NE(std::string::npos, plain.find("AEColumn: \"db\".\"t\".\"a\"")) << plain;
}

TEST_F(Grouping, AggregatingQueriesStackTheirNodes)
{
    EXPECT_EQ(Lines({"AEQuery", "    AEProject", "        AESelect", "            AEAggregate",
                     "                AETable: db.t", "                AEValueList",
                     "                    AEColumn: \"db\".\"t\".\"a\"", "                    AECountStarAggrFunction",
                     "                AEValueList", "                    AEProxyColumn: db.t.a",
                     "            AEComparison: GT", "                AEValueList",
                     "                    AEProxyColumn: AEAggregate - column #1", "                AEValueList",
                     "                    AELiteral: 1; Unsigned Integer Literal", "        AEValueList",
                     "            AEProxyColumn: db.t.a", "            AERename: EXPR_1",
                     "                AEProxyColumn: AEAggregate - column #1"}),
              TreeOf("SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1"));
    // Without grouping or aggregate a HAVING filters the one group.
    const std::string constant = TreeOf("SELECT a FROM t HAVING 1 = 1");
    EXPECT_EQ(std::string::npos, constant.find("AEAggregate")) << constant;
    EXPECT_NE(std::string::npos, constant.find("AESelect")) << constant;
}

} // namespace
} // namespace BuilderTest
