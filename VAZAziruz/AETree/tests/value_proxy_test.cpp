// Proxy columns and renames: answering through the expression stood for or
// the relation's column, equality, copies, and the output name.
#include "value_test_support.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"
#include "VAZAziruz/AETree/Value/AERename.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

using namespace ValueTest;

namespace {

// Fixture for proxies over one query scope. Nodes in these tests receive the scope as a raw
// pointer or through m_scope, and compare it by address afterwards.
class Proxies : public ValueEngineNodes
{
protected:
    void SetUp() override
    {
        // The scope is created from Engine(), so the base fixture has to be set up before it.
        // TearDown undoes the two steps in reverse.
        ValueEngineNodes::SetUp();
        m_scope = AEQueryScope::CreateQueryScope(Engine());
    }
    void TearDown() override
    {
        // The scope goes before the base fixture it was built on. One test has already emptied
        // m_scope when this runs, so the reset must also be fine on an empty pointer.
        m_scope.Reset();
        ValueEngineNodes::TearDown();
    }

    // An expression named in_name of type DECIMAL, as an aggregate would be.
    static SharedPtr<AEValueExpr> Aggregate(const std::string& in_name)
    {
        // The static_cast below relies on TypedValue handing back a TestValue; a helper returning
        // another class would make it undefined behaviour.
        SharedPtr<AEValueExpr> value = TypedValue(SQL_DECIMAL, 0, in_name);
        static_cast<TestValue&>(*value).Named(in_name);
        return value;
    }

    SharedPtr<AEQueryScope> m_scope;
};

TEST_F(Proxies, AnswerThroughTheExpressionUntilTheRelationIsSet)
{
    SharedPtr<AEValueExpr> sum = Aggregate("SUM");
    // Column number 2 is accepted without a relation to check it against. It is stored and first
    // gets a meaning when SetRelationalExpr is called below.
    AEProxyColumn proxy(sum, m_scope.Get(), nullptr, 2);
    tolva_wstring name;
    proxy.GetName(name);
    EXPECT_EQ("SUM", Text(name));
    EXPECT_EQ(sum->GetMetadata(), proxy.GetMetadata());
    EXPECT_EQ(sum.Get(), proxy.GetRefVal());
    // The expression is cast to its IColumn base so that both sides are pointers of the same type;
    // the addresses of the two bases may differ within one object.
    EXPECT_EQ(static_cast<IColumn*>(sum.Get()), proxy.GetColumn());
    EXPECT_EQ("AEProxyColumn: TestValue: SUM", Text(proxy.GetLogString())) << "a proxy not yet placed shows its expression";

    TestTable relation("t", {"a", "b", "c"});
    // The relation's column is BIGINT while the expression is DECIMAL, so the type answered below
    // shows which of the two the proxy asked.
    relation.ColumnAt(2).Typed(SQL_BIGINT);
    // Placing the proxy switches its source. Column numbers start at 0, so number 2 of a, b, c is
    // "c", and the name changes from "SUM" to "c" although the expression is still held.
    proxy.SetRelationalExpr(&relation);
    proxy.GetName(name);
    EXPECT_EQ("c", Text(name));
    EXPECT_EQ(SQL_BIGINT, proxy.GetMetadata()->GetSqlType());
    // Comparing addresses shows that the proxy hands out the relation's own description, not a
    // copy. That is why the change to m_unnamed below shows up in the proxy's next log string.
    EXPECT_EQ(&relation.ColumnAt(2).GetColumnMetadata(), &proxy.GetColumnMetadata());
    EXPECT_EQ("AEProxyColumn: t.c", Text(proxy.GetLogString()));
    // Without a column name there is no "t.c" to write, so the log string falls back to the
    // relation's own log string followed by the column number.
    relation.ColumnAt(2).Description().m_unnamed = true;
    EXPECT_EQ("AEProxyColumn: TestTable: t - column #2", Text(proxy.GetLogString()));

    std::vector<AENode*> dependencies;
    proxy.GetDirectDependencies(dependencies);
    // The expression stays a dependency after the relation is set, and it comes first. A pass that
    // walks dependencies reaches both.
    EXPECT_EQ((std::vector<AENode*>{sum.Get(), &relation}), dependencies);
    EXPECT_EQ("ProxyColumn", VisitedBy(proxy));
    EXPECT_EQ(&proxy, proxy.GetAsValueExpr()->GetAsProxyColumn());
    EXPECT_EQ(m_scope.Get(), proxy.GetQueryScopeResolved());
}

TEST_F(Proxies, TheColumnNumberMustLieInTheRelation)
{
    TestTable relation("t", {"a", "b", "c"});
    // Three columns allow numbers 0 to 2, so 3 is the first one refused. The same relation with
    // number 2 is accepted further down.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEProxyColumn proxy(Aggregate("x"), m_scope.Get(), &relation, 3); }));
    // The relation and column 0 are valid here, so the exception can come from the null expression
    // alone.
    EXPECT_TRUE(ThrowsInvalidArgument(
        [&] { AEProxyColumn proxy(SharedPtr<AEValueExpr>(), m_scope.Get(), &relation, 0); }));
    AEProxyColumn last(Aggregate("x"), m_scope.Get(), &relation, 2);
    EXPECT_EQ(2u, last.GetColNum());
    EXPECT_EQ(&relation, last.GetRelationalExpr());
    EXPECT_EQ(nullptr, last.GetMaterializedRelationalExpr());
}

TEST_F(Proxies, EqualByRelationAndColumnAndCopiesLoseTheExpression)
{
    TestTable relation("t", {"a", "b"});
    // The first two proxies stand for different expressions at the same place, t column 1. The
    // third shares the name "x" with the first but sits at column 0, so equality has to follow the
    // place.
    SharedPtr<AEProxyColumn> first(new AEProxyColumn(Aggregate("x"), m_scope.Get(), &relation, 1));
    SharedPtr<AEProxyColumn> second(new AEProxyColumn(Aggregate("y"), m_scope.Get(), &relation, 1));
    SharedPtr<AEProxyColumn> other(new AEProxyColumn(Aggregate("x"), m_scope.Get(), &relation, 0));
    EXPECT_TRUE(first->IsEqual(second.Get())) << "the expressions stood for are not compared";
    EXPECT_FALSE(first->IsEqual(other.Get()));
    TestValue notAProxy;
    EXPECT_FALSE(first->IsEqual(&notAProxy));

    // Clone returns a bare pointer, which the SharedPtr takes over. The copy keeps relation,
    // column number and scope but drops the expression, so it must answer from the relation:
    // column 1 of a, b is "b".
    SharedPtr<AEProxyColumn> copy(first->Clone());
    EXPECT_EQ(nullptr, copy->GetRefVal());
    EXPECT_TRUE(copy->IsEquivalent(first.Get()));
    EXPECT_EQ(m_scope.Get(), copy->GetQueryScopeResolved());
    tolva_wstring name;
    copy->GetName(name);
    EXPECT_EQ("b", Text(name));

    // Not placed yet: the same expression object, or nothing.
    SharedPtr<AEValueExpr> shared = Aggregate("z");
    // Without a relation the invalid column number is accepted, and equality falls back to the
    // identity of the expression object. A second Aggregate("z") has the same name and type but is
    // another object, so it does not match.
    AEProxyColumn loose(shared, m_scope.Get(), nullptr, SE_INVALID_COLUMN_NUMBER);
    AEProxyColumn sameExpression(shared, m_scope.Get(), nullptr, SE_INVALID_COLUMN_NUMBER);
    AEProxyColumn otherExpression(Aggregate("z"), m_scope.Get(), nullptr, SE_INVALID_COLUMN_NUMBER);
    EXPECT_TRUE(loose.IsEqual(&sameExpression));
    EXPECT_FALSE(loose.IsEqual(&otherExpression));
    // A copy made then has nothing to answer with: an internal error.
    AutoPtr<AEProxyColumn> orphan(loose.Clone());
    // The clone lost the expression and there was no relation to copy, so neither source is left.
    // Even the log string throws, which matters to code that logs a node while handling an error.
    EXPECT_EQ("LogicError", ThrownBy([&] { orphan->GetMetadata(); }).m_key);
    EXPECT_EQ("LogicError", ThrownBy([&] { orphan->GetLogString(); }).m_key);
}

TEST_F(Proxies, ProxiesAndColumnsKeepTheirScopeAlive)
{
    TestTable relation("t", {"a"});
    AEProxyColumn proxy(Aggregate("x"), m_scope.Get(), &relation, 0);
    // Three routes to a scope are covered: a proxy given a raw pointer, a column built from an
    // AEColumnInfo, and a column given the SharedPtr itself.
    AEColumnInfo info(&relation, 0);
    info.SetQueryScopeResolved(m_scope.Get());
    EXPECT_TRUE(info.IsValid());
    AEColumn resolved(info);
    AEColumn scoped(&relation, 0, m_scope);
    // A raw pointer is kept for comparison because it adds no reference that could keep the scope
    // alive by itself.
    AEQueryScope* scope = m_scope.Get();
    m_scope.Reset();
    // Read after the builder's reference is gone (the sanitizer would see
    // a freed scope).
    EXPECT_TRUE(proxy.GetQueryScopeResolved()->IsTopMost());
    EXPECT_EQ(scope, resolved.GetQueryScopeResolved());
    EXPECT_EQ(scope, scoped.GetQueryScopeResolved());
    EXPECT_TRUE(scoped.GetQueryScopeResolved()->IsTopMost());
}

TEST_F(ValueNodes, RenameNamesTheOperandsDescription)
{
    // The operand gets a name, table, type, nullability and label, so that the checks below can
    // tell which parts of its description pass through the rename and which are replaced.
    SharedPtr<AEValueExpr> column = NamedValue("A", "t");
    TestValue& described = static_cast<TestValue&>(*column);
    described.Typed(SQL_VARCHAR, 12);
    described.Description().m_nullable = DSI_NO_NULLS;
    described.Description().m_label = tolva_wstring("A label");
    AERename rename(column, tolva_wstring("B"));
    // Reading through IColumn checks the interface other code sees, not just the methods of the
    // node class.
    DSI::IColumn& asColumn = rename;
    tolva_wstring text;
    asColumn.GetName(text);
    EXPECT_EQ("B", Text(text));
    EXPECT_EQ(column->GetMetadata(), asColumn.GetMetadata());
    EXPECT_EQ(DSI_NO_NULLS, asColumn.IsNullable());
    EXPECT_EQ(12u, asColumn.GetColumnSize());
    EXPECT_FALSE(asColumn.IsUnnamed());
    const DSIColumnMetadata& description = asColumn.GetColumnMetadata();
    // The label stays the operand's even though the name is now "B". Code that wants the new name
    // must read m_name or GetName, not the label.
    EXPECT_EQ("A label", Text(description.m_label));
    EXPECT_EQ("B", Text(description.m_name));
    EXPECT_EQ("t", Text(description.m_tableName));
    EXPECT_FALSE(description.m_unnamed);
    EXPECT_EQ("AERename: B", Text(rename.GetLogString()));
    EXPECT_EQ("Rename", VisitedBy(rename));
    EXPECT_EQ(&rename, rename.GetAsUnaryValueExpr()->GetAsRename());

    rename.SetName(tolva_wstring("C"));
    rename.GetName(text);
    EXPECT_EQ("C", Text(text));
    AutoPtr<AERename> copy(rename.Clone());
    copy->GetName(text);
    EXPECT_EQ("C", Text(text));
    // The copy clones its operand too, so retyping one tree leaves the other alone.
    EXPECT_NE(column.Get(), copy->GetOperand());
    EXPECT_EQ(SQL_VARCHAR, copy->GetMetadata()->GetSqlType());
}

TEST_F(ValueNodes, RenameNeedsANameAndAnOperand)
{
    EXPECT_TRUE(ThrowsInvalidArgument([] { AERename rename(NamedValue("A"), tolva_wstring()); }));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AERename rename(SharedPtr<AEValueExpr>(), tolva_wstring("B")); }));
    AERename rename(NamedValue("A"), tolva_wstring("B"));
    // A refused name is an argument error in SetName as in the constructor, so a rename cannot
    // lose its name later.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { rename.SetName(tolva_wstring("")); }));
    TestUnaryValue negation(NamedValue("A"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { negation.GetAsRename(); }, "GetAsRename"));
}

} // namespace
