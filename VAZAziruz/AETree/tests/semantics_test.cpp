// Tests of the semantic checks: aggregates, ORDER BY keys, subquery values and set operations.
#include "AETreeTestPredicates.h"

#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"

#include <functional>
#include <memory>

using namespace AETreeTest;

namespace {

// A value node of any kind over one owned node: a value sub-query over its
// relation, or an expression whose inside does not count.
class TestValueOver : public AEUnaryExprT<AEValueExpr, AENode>
{
public:
    // The kind is written after the base constructor has run, so the node carries in_kind whatever
    // the macro below names as its kind. The operand is owned, so it goes away with this node.
    TestValueOver(AENodeType in_kind, AutoPtr<AENode> in_operand) : AEUnaryExprT(in_operand) { m_kind = in_kind; }
    AE_TEST_NODE_COMMON(TestValueOver, AE_NT_VX_VALUESUBQUERY);
};

// A value node of any kind over one shared value: aggregates and renames
// stand as their kinds.
SharedPtr<AEValueExpr> Over(AENodeType in_kind, SharedPtr<AEValueExpr> in_operand)
{
    // The node stays a raw pointer until its kind is set, because m_kind is reached through
    // TestUnaryValue and the returned pointer only knows AEValueExpr. The shared pointer owns it
    // from the return on.
    TestUnaryValue* node = new TestUnaryValue(in_operand);
    node->m_kind = in_kind;
    return SharedPtr<AEValueExpr>(node);
}

// The kind alone makes this an aggregate; no function name is given. Checks that pass with it
// depend on the kind, and the last test of this group repeats the main ones over AEAggrFunction.
SharedPtr<AEValueExpr> Sum(SharedPtr<AEValueExpr> in_operand)
{
    return Over(AE_NT_VX_AGGR_FN, in_operand);
}

SharedPtr<AEValueExpr> Plus(SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
{
    return SharedPtr<AEValueExpr>(new TestBinaryValue(in_left, in_right));
}

// Builds a number literal used as an ORDER BY key. The digits travel as text, so "0" and "3" are
// as easy to pass as a position that exists.
SharedPtr<AEValueExpr> Position(const char* in_text)
{
    return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, tolva_wstring(in_text), false, true));
}

// The columns are moved into the sub-query, and Detach hands it over from a pointer to a relation
// to the pointer to a plain node that TestValueOver takes. Exactly one owner holds it at each
// step.
SharedPtr<AEValueExpr> ValueSubQuery(std::vector<SharedPtr<AEValueExpr> > in_columns)
{
    return SharedPtr<AEValueExpr>(
        new TestValueOver(AE_NT_VX_VALUESUBQUERY, AutoPtr<AENode>(SubQueryOf(std::move(in_columns)).Detach())));
}

// Two nested queries over a table t(a, b) each: the outer one's and the
// inner one's column references.
class Semantics : public PredicateTest
{
protected:
    // The inner scope is created from the outer one, so the outer must exist first. This link is
    // what makes o a table of the enclosing query and t a table of the current one in the tests
    // below.
    void SetUp() override
    {
        m_outer = AEQueryScope::CreateQueryScope(Engine());
        m_inner = AEQueryScope::CreateQueryScope(m_outer);
        m_outerTable.reset(new TestTable("o", {"x", "y"}));
        m_innerTable.reset(new TestTable("t", {"a", "b"}));
    }
    // Releases in the reverse order of SetUp: tables first, then the inner scope, then the outer.
    // Columns are built on a raw pointer to their table, so they must be gone by now; those held
    // in the test bodies are locals and end before this runs.
    void TearDown() override
    {
        m_innerTable.reset();
        m_outerTable.reset();
        m_inner.Reset();
        m_outer.Reset();
    }
    // Columns count from zero: Inner(0) is t.a and Inner(1) is t.b. Each call makes a new node, so
    // a test that compares addresses has to keep the node it passed in.
    SharedPtr<AEValueExpr> Inner(tolva_uint16 in_column)
    {
        return SharedPtr<AEValueExpr>(new AEColumn(m_innerTable.get(), in_column, m_inner));
    }
    // The column is tied to m_outer, so within the inner query it acts as a correlated reference.
    // Outer(0) is o.x and Outer(1) is o.y.
    SharedPtr<AEValueExpr> Outer(tolva_uint16 in_column)
    {
        return SharedPtr<AEValueExpr>(new AEColumn(m_outerTable.get(), in_column, m_outer));
    }

    SharedPtr<AEQueryScope> m_outer;
    SharedPtr<AEQueryScope> m_inner;
    std::unique_ptr<TestTable> m_outerTable;
    std::unique_ptr<TestTable> m_innerTable;
};

} // namespace

// Where an aggregate may stand, by the clause of the query it is met in and
// the query its argument refers to.
TEST_F(Semantics, AnAggregateBelongsWhereItsClauseAndItsColumnsAllowIt)
{
    // Which query the aggregate's argument takes its columns from; this also decides which scope
    // the check has to return.
    enum Refers
    {
        NOTHING,
        THIS_QUERY,
        OUTER_QUERY
    };
    // One row of the rule table. m_clause is where the inner query meets the aggregate,
    // m_outerClause is where the outer query stands at that moment, and a null m_error means the
    // aggregate is accepted.
    struct Case
    {
        AEQSClauseType m_clause;
        Refers m_refers;
        AEQSClauseType m_outerClause;
        const char* m_error;
    };
    // An aggregate over outer columns belongs to the outer query, so the outer clause can rescue
    // it: in an inner WHERE it passes when the outer query is in its select list or HAVING, and
    // fails when that is in WHERE too. GROUP BY refuses it even with the outer query in HAVING,
    // while PIVOT accepts it with the outer query in WHERE. The error key follows the inner
    // clause, not the outer.
    const Case cases[] = {
        {AE_QS_WHERE, THIS_QUERY, AE_QS_SELECT_LIST, "AggrFunctionInWhere"},
        {AE_QS_WHERE, NOTHING, AE_QS_SELECT_LIST, "AggrFunctionInWhere"},
        {AE_QS_WHERE, OUTER_QUERY, AE_QS_SELECT_LIST, nullptr},
        {AE_QS_WHERE, OUTER_QUERY, AE_QS_HAVING, nullptr},
        {AE_QS_WHERE, OUTER_QUERY, AE_QS_WHERE, "AggrFunctionInWhere"},
        {AE_QS_GROUP_BY, THIS_QUERY, AE_QS_SELECT_LIST, "AggrFnAndSubQueryInGroupBy"},
        {AE_QS_GROUP_BY, OUTER_QUERY, AE_QS_HAVING, "AggrFnAndSubQueryInGroupBy"},
        {AE_QS_FROM, THIS_QUERY, AE_QS_SELECT_LIST, "AggrFunctionInOn"},
        {AE_QS_FROM, OUTER_QUERY, AE_QS_HAVING, nullptr},
        {AE_QS_FROM, OUTER_QUERY, AE_QS_GROUP_BY, "AggrFunctionInOn"},
        {AE_QS_PIVOT, OUTER_QUERY, AE_QS_WHERE, nullptr},
        {AE_QS_SELECT_LIST, THIS_QUERY, AE_QS_WHERE, nullptr},
        {AE_QS_HAVING, OUTER_QUERY, AE_QS_SELECT_LIST, nullptr},
        {AE_QS_SELECT_LIST, OUTER_QUERY, AE_QS_WHERE, "AggrFunctionNotInSelListOrHaving"},
        {AE_QS_ORDER_BY, OUTER_QUERY, AE_QS_FROM, "AggrFunctionNotInSelListOrHaving"},
        {AE_QS_SELECT_LIST, NOTHING, AE_QS_WHERE, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_clause) + " " + std::to_string(c.m_refers) + " " +
                     std::to_string(c.m_outerClause));
        // Both scopes are shared by the whole loop, so both clauses are set again for each row;
        // otherwise a row would be judged by the clauses of the one before.
        m_inner->SetCurrentClause(c.m_clause);
        m_outer->SetCurrentClause(c.m_outerClause);
        // The outer case adds o.x and o.y, so two references to one query must still count as a
        // single query. The last case has no column in it at all.
        SharedPtr<AEValueExpr> argument = (THIS_QUERY == c.m_refers)    ? Inner(0)
                                          : (OUTER_QUERY == c.m_refers) ? Plus(Outer(0), Outer(1))
                                                                        : ValueOf(SQL_INTEGER);
        if (nullptr != c.m_error)
        {
            // A refused row ends here, since a call that throws leaves no scope to compare.
            ExpectEngineError([&] { AESemantics::CheckAggrFnColRefs(argument.Get(), m_inner.Get()); }, c.m_error,
                           "42000");
            continue;
        }
        // The check returns the scope that the aggregate belongs to. An argument without columns
        // belongs to none, hence null, although the clause may still accept it.
        AEQueryScope* const expected = (THIS_QUERY == c.m_refers)    ? m_inner.Get()
                                       : (OUTER_QUERY == c.m_refers) ? m_outer.Get()
                                                                     : nullptr;
        EXPECT_EQ(expected, AESemantics::CheckAggrFnColRefs(argument.Get(), m_inner.Get()));
    }
}

TEST_F(Semantics, AnAggregatesArgumentRefersToOneQueryOutsideItsSubQueries)
{
    // t.a + o.y reads two queries. The flag passed to FindUniqueQueryScope decides the outcome:
    // with true the mix raises an error, with false it just gives null.
    SharedPtr<AEValueExpr> mixed = Plus(Inner(0), Outer(1));
    ExpectEngineError([&] { AESemantics::FindUniqueQueryScope(mixed.Get(), true); }, "MultiColumnsInAggrFn", "42000");
    EXPECT_EQ(nullptr, AESemantics::FindUniqueQueryScope(mixed.Get(), false));
    // The select list accepts aggregates over either query alone when the outer clause allows it,
    // so with this clause set the refusal below comes from the mixed columns and not from the
    // place.
    m_inner->SetCurrentClause(AE_QS_SELECT_LIST);
    ExpectEngineError([&] { AESemantics::CheckAggrFnColRefs(mixed.Get(), m_inner.Get()); }, "MultiColumnsInAggrFn",
                   "42000");

    // The sub-query node wraps o.x directly. If the search went inside it, t.b + (sub-query) would
    // mix two queries and raise the error, so getting the inner scope back proves that it stops at
    // the node.
    SharedPtr<AEValueExpr> hidden(
        new TestValueOver(AE_NT_VX_VALUESUBQUERY, AutoPtr<AENode>(new AEColumn(m_outerTable.get(), 0, m_outer))));
    SharedPtr<AEValueExpr> withSubQuery = Plus(Inner(1), hidden);
    EXPECT_EQ(m_inner.Get(), AESemantics::FindUniqueQueryScope(withSubQuery.Get(), true))
        << "a reference inside a sub-query does not count";
    // Null is also the answer when there is no column to find, even with the flag that raises
    // errors on a mix.
    EXPECT_EQ(nullptr, AESemantics::FindUniqueQueryScope(ValueOf(SQL_INTEGER).Get(), true));
}

TEST_F(Semantics, ASelectListMixingAggregatesWithRowsIsRefusedNamingTheColumn)
{
    // The list is held as a function, so it is built only when its row runs. m_type counts only
    // where m_named is null; the refused rows leave it at 0 and it is not read.
    struct Case
    {
        const char* m_what;
        std::function<AutoPtr<AEValueList>()> m_list;
        int m_type;
        const char* m_named;
    };
    // The result is -1 for rows of this query's own columns, 1 for aggregates and 0 when neither
    // is met, as for o.x alone. In a mix the error names the last own column: a + b with SUM(a)
    // names t.b, and in b + o.x the outer column does not displace t.b. The order of the items
    // makes no difference, as a and SUM(b) are refused both ways round.
    const Case cases[] = {
        {"a, b", [&] { return RowOf({Inner(0), Inner(1)}); }, -1, nullptr},
        {"SUM(a), SUM(b)", [&] { return RowOf({Sum(Inner(0)), Sum(Inner(1))}); }, 1, nullptr},
        {"SUM(b) + 1", [&] { return RowOf({Plus(Sum(Inner(1)), ValueOf(SQL_INTEGER))}); }, 1, nullptr},
        {"an outer column", [&] { return RowOf({Outer(0)}); }, 0, nullptr},
        {"a, SUM(b)", [&] { return RowOf({Inner(0), Sum(Inner(1))}); }, 0, "t.a"},
        {"SUM(b), a", [&] { return RowOf({Sum(Inner(1)), Inner(0)}); }, 0, "t.a"},
        {"a + b, SUM(a)", [&] { return RowOf({Plus(Inner(0), Inner(1)), Sum(Inner(0))}); }, 0, "t.b"},
        {"b + o.x, SUM(a)", [&] { return RowOf({Plus(Inner(1), Outer(0)), Sum(Inner(0))}); }, 0, "t.b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AutoPtr<AEValueList> list = c.m_list();
        // Reset for each row, so a column named in an error can only come from the list under
        // test.
        AEColumn* column = nullptr;
        if (nullptr == c.m_named)
        {
            EXPECT_EQ(c.m_type, AESemantics::DetermineExprType(list.Get(), m_inner.Get(), column));
        }
        else
        {
            ExpectEngineError([&] { AESemantics::DetermineExprType(list.Get(), m_inner.Get(), column); },
                           "NonGroupingColInSelList", "42000", {c.m_named});
        }
    }
    // This variable is kept across the two calls on purpose. The first leaves t.a in it, and the
    // second must clear it; starting again from null would hide a column left behind.
    AEColumn* column = nullptr;
    SharedPtr<AEValueExpr> a = Inner(0);
    EXPECT_EQ(-1, AESemantics::DetermineExprType(a.Get(), m_inner.Get(), column));
    EXPECT_EQ(a->GetAsColumn(), column) << "the last column seen";
    SharedPtr<AEValueExpr> x = Outer(0);
    EXPECT_EQ(0, AESemantics::DetermineExprType(x.Get(), m_inner.Get(), column));
    EXPECT_EQ(nullptr, column) << "a column of another query is forgotten";
}

TEST_F(Semantics, AnOrderByKeyIsAPositionOrASortableExpression)
{
    // Two items: position 1 is a plain t.a, and position 2 is a rename whose child is t.b.
    AutoPtr<AEValueList> selectList = RowOf({Inner(0), Over(AE_NT_VX_RENAME, Inner(1))});
    // Positions count from one, so with two items these are the nearest numbers outside on either
    // side.
    for (const char* outside : {"0", "3"})
    {
        SharedPtr<AEValueExpr> key = Position(outside);
        ExpectEngineError([&] { AESemantics::CheckSortKey(selectList.Get(), key); }, "OrderByPositionNumberOutOfRange",
                       "42000");
    }
    // The key is passed by reference and replaced, which is why it has to be a variable. Position
    // 1 becomes the node at index 0 of the list, the same object and not a copy.
    SharedPtr<AEValueExpr> first = Position("1");
    AESemantics::CheckSortKey(selectList.Get(), first);
    EXPECT_EQ(selectList->GetNode(0), first.Get()) << "a position sorts by that element";
    SharedPtr<AEValueExpr> second = Position("2");
    AESemantics::CheckSortKey(selectList.Get(), second);
    EXPECT_EQ(selectList->GetNode(1)->GetChild(0), second.Get()) << "an alias sorts by what it renames";

    // A key that is no position stays as it is. The second pointer keeps the original node, so
    // that a replacement would show.
    SharedPtr<AEValueExpr> sum = Sum(Inner(0));
    SharedPtr<AEValueExpr> key = sum;
    AESemantics::CheckSortKey(selectList.Get(), key);
    EXPECT_EQ(sum.Get(), key.Get());

    // The flag sits on the table's column and so holds for the rest of the test. It is cleared
    // only after the position checks, which therefore ran with t.b still sortable.
    m_innerTable->ColumnAt(1).Description().m_sortable = false;
    SharedPtr<AEValueExpr> unsortable = Inner(1);
    ExpectEngineError([&] { AESemantics::CheckSortKey(selectList.Get(), unsortable); }, "InvalidOrderByColumn", "42000",
                   {"t.b"});
    SharedPtr<AEValueExpr> parameter = Over(AE_NT_VX_PARAMETER, ValueOf(SQL_INTEGER));
    ExpectEngineError([&] { AESemantics::CheckSortKey(selectList.Get(), parameter); }, "InvalidOrderByExpression",
                   "42000");
    // A value that can't be sorted and isn't a column gets the general expression error, as there
    // is no column name to report; the unsortable t.b above got the column error with its name.
    SharedPtr<AEValueExpr> text = ValueOf(SQL_VARCHAR, 3);
    AsTyped(text.Get()).m_kind = AE_NT_VX_SCALAR_FN;
    AsTyped(text.Get()).Description().m_sortable = false;
    ExpectEngineError([&] { AESemantics::CheckSortKey(selectList.Get(), text); }, "InvalidOrderByExpression", "42000");
}

TEST_F(Semantics, LongBinaryKeysAndDynamicParametersOfListsAreRefused)
{
    // Only the binary long type is refused. The long character value in the next check has the
    // same length of 9 and passes, so the type decides and not the size.
    ExpectEngineError([] { AESemantics::RejectLongVarBinInValExpr(ValueOf(SQL_LONGVARBINARY, 9).Get()); },
                   "LOBInOrderByOrGroupBy", "22018");
    EXPECT_NO_THROW(AESemantics::RejectLongVarBinInValExpr(ValueOf(SQL_LONGVARCHAR, 9).Get()));

    // This vector owns the parse nodes, while the tree links them by plain pointers. It therefore
    // has to outlive the checks on the list, and a node is made through the helper below before it
    // is added anywhere.
    std::vector<std::unique_ptr<PSParseNode> > nodes;
    const auto make = [&](PSParseNode* in_node) {
        nodes.emplace_back(in_node);
        return in_node;
    };
    PSParseNode* list = make(new PSNonTerminalParseNode(PS_NT_ORDER_COLUMN_LIST));
    PSParseNode* plain = make(new PSNonTerminalParseNode(PS_NT_ORDER_COLUMN));
    plain->AddChild(make(new PSIdentifierParseNode(tolva_wstring("a"), false)));
    list->AddChild(plain);
    // The list is checked once before the parameter goes in, so the later refusal can only come
    // from the branch added in between.
    EXPECT_NO_THROW(AESemantics::RejectDynParamsInList(list, tolva_wstring("ORDER BY")));
    // The parameter sits two levels below the list item, so the check has to search the whole
    // branch and not only the direct children of an item.
    PSParseNode* withParameter = make(new PSNonTerminalParseNode(PS_NT_ORDER_COLUMN));
    PSParseNode* nested = make(new PSNonTerminalParseNode(PS_NT_ORDER_COLUMN));
    nested->AddChild(make(new PSParameterParseNode(1, false)));
    withParameter->AddChild(nested);
    list->AddChild(withParameter);
    ExpectEngineError([&] { AESemantics::RejectDynParamsInList(list, tolva_wstring("ORDER BY")); }, "DynParamNotAllowed",
                   "42000", {"ORDER BY"});
    // The same list with another clause name gives the same error key, with the name from the call
    // as its parameter.
    ExpectEngineError([&] { AESemantics::RejectDynParamsInList(list, tolva_wstring("GROUP BY")); }, "DynParamNotAllowed",
                   "42000", {"GROUP BY"});
}

TEST_F(Semantics, ASubQueryUsedAsAValueYieldsOneColumn)
{
    SharedPtr<AEValueExpr> one = ValueSubQuery({ValueOf(SQL_INTEGER)});
    EXPECT_NO_THROW(AESemantics::RejectSQWithMultiExprs(one.Get()));
    SharedPtr<AEValueExpr> two = ValueSubQuery({ValueOf(SQL_INTEGER), ValueOf(SQL_DOUBLE)});
    ExpectEngineError([&] { AESemantics::RejectSQWithMultiExprs(two.Get()); }, "MultiExprsInSubQuery", "42000");
    // The check also takes the relation itself, without a value node around it, and the same limit
    // of one column applies.
    AutoPtr<AERelationalExpr> subQuery = SubQueryOf({ValueOf(SQL_INTEGER), ValueOf(SQL_DOUBLE)});
    ExpectEngineError([&] { AESemantics::RejectSQWithMultiExprs(subQuery.Get()); }, "MultiExprsInSubQuery", "42000");
    AutoPtr<AERelationalExpr> single = SubQueryOf({ValueOf(SQL_INTEGER)});
    EXPECT_NO_THROW(AESemantics::RejectSQWithMultiExprs(single.Get()));
    // A node that is neither kind of sub-query is a wrong argument rather than an error in the
    // query. The error is caught and kept so that its first parameter can be read as well.
    const ThrownError other = ThrownBy([] { AESemantics::RejectSQWithMultiExprs(ValueOf(SQL_INTEGER).Get()); });
    EXPECT_EQ("InvalidArgument", other.m_key);
    // Stops the test here when there are no parameters, as the next line reads the first one.
    ASSERT_FALSE(other.m_params.empty());
    EXPECT_EQ("AETree/AESemantics", other.m_params[0]);

    // The search reports a value sub-query, an aggregate below another expression, and COUNT(*).
    // Plain columns are not enough, and a null node is accepted and simply gives false.
    EXPECT_TRUE(AESemantics::FindSetFnsAndSubQueries(one.Get()));
    EXPECT_TRUE(AESemantics::FindSetFnsAndSubQueries(Plus(ValueOf(SQL_INTEGER), Sum(Inner(0))).Get()));
    EXPECT_TRUE(AESemantics::FindSetFnsAndSubQueries(Over(AE_NT_VX_COUNTSTAR, ValueOf(SQL_INTEGER)).Get()));
    EXPECT_FALSE(AESemantics::FindSetFnsAndSubQueries(Plus(Inner(0), Inner(1)).Get()));
    EXPECT_FALSE(AESemantics::FindSetFnsAndSubQueries(nullptr));
}

TEST_F(Semantics, TheSelectListsOfASetOperationMatchInLengthAndConvertibleTypes)
{
    // Conversions are pairs of a left and a right type. At first only INTEGER to DOUBLE is
    // allowed, so each later step can open exactly the pair it needs.
    ScriptedConversions conversions;
    conversions.m_allowed.insert(std::make_pair(SQL_INTEGER, SQL_DOUBLE));
    // The first columns match by the allowed pair, but DATE against VARBINARY does not, so a
    // refusal of these two tables must come from the second column.
    TypedTable left({ValueOf(SQL_INTEGER), ValueOf(SQL_TYPE_DATE)});
    TypedTable right({ValueOf(SQL_DOUBLE), ValueOf(SQL_VARBINARY, 4)});
    TypedTable longer({ValueOf(SQL_DOUBLE), ValueOf(SQL_DOUBLE), ValueOf(SQL_DOUBLE)});
    // Two columns against three. DATE to DOUBLE isn't allowed either, yet the error is about the
    // number of columns, so the length is judged before the types.
    ExpectEngineError([&] { AESemantics::ValidateSetOpSelLists(conversions, left, longer, tolva_wstring("UNION")); },
                   "InvalidNumberColumnsSet", "42000", {"UNION"});
    // The expected type names are asked of the engine's own utility, so the test doesn't depend on
    // how they are spelled.
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    ExpectEngineError([&] { AESemantics::ValidateSetOpSelLists(conversions, left, right, tolva_wstring("EXCEPT")); },
                   "IncompatibleSetColumnTypes", "42000",
                   {"EXCEPT", Text(types.GetStringForSqlType(SQL_TYPE_DATE)), Text(types.GetStringForSqlType(SQL_VARBINARY))});
    // With this one pair added the same two tables pass, which shows that nothing else stood in
    // their way.
    conversions.m_allowed.insert(std::make_pair(SQL_TYPE_DATE, SQL_VARBINARY));
    EXPECT_NO_THROW(AESemantics::ValidateSetOpSelLists(conversions, left, right, tolva_wstring("UNION")));
}

// The same rules over the engine's own aggregate, COUNT(*), rename and
// proxy-column nodes.
TEST_F(Semantics, TheRulesHoldForTheEnginesOwnNodes)
{
    const auto sum = [](SharedPtr<AEValueExpr> in_operand) {
        return SharedPtr<AEValueExpr>(new AEAggrFunction(SE_FUNCT_SUM, SE_SQ_ALL, in_operand, nullptr));
    };
    const auto countStar = [] { return SharedPtr<AEValueExpr>(new AECountStarAggrFunction()); };
    AEColumn* column = nullptr;
    AutoPtr<AEValueList> mixed = RowOf({Inner(0), sum(Inner(1))});
    ExpectEngineError([&] { AESemantics::DetermineExprType(mixed.Get(), m_inner.Get(), column); },
                      "NonGroupingColInSelList", "42000", {"t.a"});
    // COUNT(*) + b mixes inside a single expression, with the aggregate first, so the check can't
    // just compare whole list items with each other.
    AutoPtr<AEValueList> counted = RowOf({Plus(countStar(), Inner(1))});
    ExpectEngineError([&] { AESemantics::DetermineExprType(counted.Get(), m_inner.Get(), column); },
                      "NonGroupingColInSelList", "42000", {"t.b"});
    AutoPtr<AEValueList> aggregates = RowOf({sum(Inner(1)), countStar()});
    EXPECT_EQ(1, AESemantics::DetermineExprType(aggregates.Get(), m_inner.Get(), column));
    EXPECT_TRUE(AESemantics::FindSetFnsAndSubQueries(Plus(ValueOf(SQL_INTEGER), sum(Inner(0))).Get()));
    EXPECT_TRUE(AESemantics::FindSetFnsAndSubQueries(countStar().Get()));

    AutoPtr<AEValueList> selectList = RowOf({SharedPtr<AEValueExpr>(new AERename(Inner(1), tolva_wstring("alias")))});
    SharedPtr<AEValueExpr> key = Position("1");
    // The literal in key is replaced by the node below the rename. The checks that follow test
    // both its kind and its address, so a copy of the column would fail.
    AESemantics::CheckSortKey(selectList.Get(), key);
    EXPECT_EQ(AE_NT_VX_COLUMN, key->GetNodeType()) << "the alias sorts by the column it renames";
    EXPECT_EQ(selectList->GetNode(0)->GetChild(0), key.Get());

    // Proxy columns stand for grouped expressions of the scope they belong to.
    TypedTable grouped({ValueOf(SQL_INTEGER)});
    // Each proxy wraps t.a, a column of the inner query, whatever scope it is given. Results that
    // change with in_scope therefore show that the proxy's own scope counts and not that of the
    // wrapped column.
    const auto proxy = [&](AEQueryScope* in_scope) {
        return SharedPtr<AEValueExpr>(new AEProxyColumn(Inner(0), in_scope, &grouped, 0));
    };
    EXPECT_EQ(m_inner.Get(), AESemantics::FindUniqueQueryScope(Plus(proxy(m_inner.Get()), Inner(1)).Get(), true));
    // Here the proxy belongs to the outer query and t.b to the inner, so the two make a mix
    // although both were built from columns of t.
    ExpectEngineError([&] { AESemantics::FindUniqueQueryScope(Plus(proxy(m_outer.Get()), Inner(1)).Get(), true); },
                      "MultiColumnsInAggrFn", "42000");
    // Alone, a proxy is judged as a column would be: -1 when it belongs to the query being
    // checked, 0 when it belongs to another.
    EXPECT_EQ(-1, AESemantics::DetermineExprType(proxy(m_inner.Get()).Get(), m_inner.Get(), column));
    EXPECT_EQ(0, AESemantics::DetermineExprType(proxy(m_outer.Get()).Get(), m_inner.Get(), column));
    // Without a column to name the mix is still refused, not a broken tree.
    column = nullptr;
    AutoPtr<AEValueList> proxies = RowOf({proxy(m_inner.Get()), countStar()});
    ExpectEngineError([&] { AESemantics::DetermineExprType(proxies.Get(), m_inner.Get(), column); },
                      "NonGroupingColInSelList", "42000", {""});
}
