// The registry of a query specification's grouping expressions and
// aggregates: each registered once, grouping expressions first, proxies
// handed out for every occurrence, registrations in clause order.
#include "builder_test_support.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"

namespace BuilderTest {
namespace {

// Gives each test a new scope that knows the one table t, whose column 0 is a and column 1 is b.
// The helpers make a new expression node per call, so where two registrations coincide it is by
// equivalence and not by identity.
class AggregateRegistry : public TreeBuilder
{
protected:
    AggregateRegistry()
        : m_table(new AETable(m_engine->OpenTable(tolva_wstring(), tolva_wstring(), tolva_wstring("t"),
                                                  TABLE_OPEN_READ_ONLY)))
    {
        m_scope = AEQueryScope::CreateQueryScope(*m_engine);
        // The scope gets the bare pointer; m_table stays the owner.
        m_scope->AddTableSymbol(m_table.Get());
    }
    ~AggregateRegistry() override
    {
        // The registered expressions refer to the scope: the list goes first.
        if (nullptr != m_scope->GetAggrList())
        {
            // Taken only while the list is still there: a second TakeAggrList raises
            // InvalidOperation, and an exception leaving a destructor would end the program.
            m_scope->TakeAggrList();
        }
    }

    SharedPtr<AEValueExpr> Column(tolva_uint16 in_column)
    {
        return SharedPtr<AEValueExpr>(new AEColumn(m_table.Get(), in_column, m_scope));
    }

    SharedPtr<AEValueExpr> Sum(tolva_uint16 in_column)
    {
        return SharedPtr<AEValueExpr>(new AEAggrFunction(
            SE_FUNCT_SUM, SE_SQ_ALL, Column(in_column),
            m_engine->GetContext()->GetCustomBehaviorProvider()->GetCoercionHandler()));
    }

    static tolva_uint16 PositionOf(const SharedPtr<AEValueExpr>& in_proxy)
    {
        // Valid only for a proxy the registry handed out; its column number is the expression's
        // place in the aggregate list.
        return in_proxy->GetAsProxyColumn()->GetColNum();
    }

    static std::string KeyOf(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        // No error gives an empty string, so a call that should have failed shows up as a mismatch
        // with the expected key.
        return std::string();
    }

    // Declared before the scope, so the fixture's reference to the scope is released before the
    // table is destroyed.
    AutoPtr<AETable> m_table;
    SharedPtr<AEQueryScope> m_scope;
};

TEST_F(AggregateRegistry, EquivalentAggregatesShareOnePosition)
{
    // HAVING is registered ahead of the select list, and ORDER BY after both; the last step goes
    // back from ORDER BY and is refused.
    m_scope->SetCurrentClause(AE_QS_HAVING);
    SharedPtr<AEValueExpr> first(m_scope->AddAggrFunction(Sum(0)));
    m_scope->SetCurrentClause(AE_QS_SELECT_LIST);
    SharedPtr<AEValueExpr> second(m_scope->AddAggrFunction(Sum(0)));
    SharedPtr<AEValueExpr> count(m_scope->AddAggrFunction(SharedPtr<AEValueExpr>(new AECountStarAggrFunction())));
    EXPECT_NE(first.Get(), second.Get()) << "a proxy for each occurrence";
    EXPECT_EQ(0, PositionOf(first));
    EXPECT_EQ(0, PositionOf(second));
    EXPECT_EQ(1, PositionOf(count));
    // Two proxies for the sum of column 0 and one for the count make three, over a list of two
    // expressions.
    EXPECT_EQ(3u, m_scope->GetProxyColumns().size());
    EXPECT_EQ(2u, m_scope->GetAggrList()->GetChildCount());
    EXPECT_FALSE(m_scope->HasGroupBy());
    EXPECT_TRUE(m_scope->HasAggregation());
    EXPECT_FALSE(m_scope->IsProjectionNeeded()) << "the select list needs no column of its own";
    m_scope->SetCurrentClause(AE_QS_ORDER_BY);
    EXPECT_EQ(0, PositionOf(m_scope->AddAggrFunction(Sum(0))));
    EXPECT_FALSE(m_scope->IsProjectionNeeded()) << "an equivalent ORDER BY aggregate reads its column";
    m_scope->AddAggrFunction(SharedPtr<AEValueExpr>(new AEAggrFunction(
        SE_FUNCT_MAX, SE_SQ_ALL, Column(0), m_engine->GetContext()->GetCustomBehaviorProvider()->GetCoercionHandler())));
    EXPECT_TRUE(m_scope->IsProjectionNeeded()) << "a new ORDER BY aggregate needs a column";
    // Back to an earlier clause, or GROUP BY, is out of order.
    m_scope->SetCurrentClause(AE_QS_SELECT_LIST);
    EXPECT_EQ("LogicError", KeyOf([&] { m_scope->AddAggrFunction(Sum(0)); }));
}

TEST_F(AggregateRegistry, GroupingExpressionsComeFirstAndCoalesce)
{
    m_scope->SetCurrentClause(AE_QS_GROUP_BY);
    SharedPtr<AEValueExpr> a(m_scope->AddGroupingExpr(Column(0)));
    ASSERT_FALSE(a.IsNull());
    EXPECT_EQ(0, PositionOf(a));
    EXPECT_TRUE(m_scope->AddGroupingExpr(Column(0)).IsNull()) << "data-engine property 5 is Y by default";
    // The repeated column took no place, so this one gets position 1 and not 2.
    SharedPtr<AEValueExpr> b(m_scope->AddGroupingExpr(Column(1)));
    EXPECT_EQ(1, PositionOf(b));
    EXPECT_TRUE(m_scope->HasGroupBy());
    m_scope->SetCurrentClause(AE_QS_SELECT_LIST);
    // The lookup is by equivalence: this Column(1) is a new node, yet it finds the one registered
    // at position 1.
    SharedPtr<AEValueExpr> proxy(m_scope->ProxyGroupingExpr(Column(1).Get()));
    ASSERT_FALSE(proxy.IsNull());
    EXPECT_EQ(1, PositionOf(proxy));
    EXPECT_TRUE(m_scope->ProxyGroupingExpr(Sum(0).Get()).IsNull());
    // Positions 0 and 1 belong to the grouping expressions, so the first aggregate gets 2.
    EXPECT_EQ(2, PositionOf(m_scope->AddAggrFunction(Sum(0))));
    // A grouping expression after an aggregate is out of order.
    m_scope->SetCurrentClause(AE_QS_GROUP_BY);
    EXPECT_EQ("LogicError", KeyOf([&] { m_scope->GetQuerySpecInfo().AddGroupingExpr(Column(0)); }));
}

// Once the aggregation node took the list, the registry has no answer: a
// malformed tree, not a null list read.
TEST_F(AggregateRegistry, NoAnswersOnceTheListIsTaken)
{
    m_scope->SetCurrentClause(AE_QS_SELECT_LIST);
    m_scope->AddAggrFunction(Sum(0));
    // The test owns the list from here on; the sum registered above is its one child.
    AutoPtr<AEValueList> list(m_scope->TakeAggrList());
    EXPECT_EQ(1u, list->GetChildCount());
    EXPECT_EQ("InvalidAET", KeyOf([&] { m_scope->HasAggregation(); }));
    EXPECT_EQ("InvalidOperation", KeyOf([&] { m_scope->TakeAggrList(); }));
    // Adding fails with the same key as reading does, while taking the list again has a key of its
    // own.
    EXPECT_EQ("InvalidAET", KeyOf([&] { m_scope->AddAggrFunction(Sum(0)); }));
}

} // namespace
} // namespace BuilderTest
