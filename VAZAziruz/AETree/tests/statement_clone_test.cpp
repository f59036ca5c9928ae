// The clone validator: a copied tree's references point at the copies of
// their targets; kinds it cannot walk and references that leave the copy
// are refused.
#include "statement_test_support.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanValueExpr.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Relational/AEUnpivot.h"
#include "VAZAziruz/AETree/Statement/AECloneValidator.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"

using namespace StatementTest;

namespace {

// Shared pieces for the tests: each builds a query by hand, copies it, and then follows the copy's
// children down to a reference to see which table it reads.
class CloneValidator : public StatementNodes
{
protected:
    // column = 1 over a column reference.
    AutoPtr<AEBooleanExpr> EqualsOne(SharedPtr<AEValueExpr> in_column)
    {
        // A comparison takes a list on each side, even for one value. In the tests below the
        // column is therefore found at the first child of the condition's first child.
        std::vector<SharedPtr<AEValueExpr> > left{in_column};
        std::vector<SharedPtr<AEValueExpr> > right{Literal(PS_LITERAL_USINT, "1")};
        return AutoPtr<AEBooleanExpr>(new AEComparison(Context(), SE_COMP_GT, ValueListOf(left), ValueListOf(right)));
    }

    // The copy of a query, which its Clone completes through the validator.
    static AutoPtr<AEQuery> CopyOf(const AEQuery& in_query) { return AutoPtr<AEQuery>(in_query.Clone()); }
};

// SELECT a FROM t WHERE a > 1
TEST_F(CloneValidator, ColumnReferencesReadTheCopiedTable)
{
    AutoPtr<AETable> table = Target({{"a", SQL_INTEGER}});
    // Taken before the table is handed to the tree, since the pointer is empty after Detach. It
    // stays usable only as long as the original query lives.
    AETable& source = *table;
    SharedPtr<AEValueExpr> filtered = ColumnOf(source, 0);
    std::vector<SharedPtr<AEValueExpr> > selected{ColumnOf(source, 0)};
    AutoPtr<AERelationalExpr> select(new AESelect(AutoPtr<AERelationalExpr>(table.Detach()), EqualsOne(filtered)));
    AutoPtr<AEQuery> query(new AEQuery(
        AutoPtr<AEQueryOperation>(new AEProject(select, ValueListOf(selected)))));

    AutoPtr<AEQuery> copy = CopyOf(*query);
    AEProject& project = *copy->GetOperand()->GetAsQueryOperation()->GetAsRelationalExpr()->GetAsProject();
    AESelect& copiedSelect = *project.GetOperand()->GetAsSelect();
    const AERelationalExpr* copiedTable = copiedSelect.GetOperand();
    EXPECT_NE(&source, copiedTable);
    // The copy remembers the node it was made from. This is how the validator can lead a reference
    // from the old table to the new one.
    EXPECT_EQ(&source, copiedTable->GetOrigin());
    const AEColumn* projected = project.GetProjectionList()->GetNode(0)->GetAsColumn();
    EXPECT_EQ(copiedTable, projected->GetNamedRelationalExpr());
    const AENode* comparison = copiedSelect.GetSelectCond();
    const AEColumn* compared = comparison->GetChild(0)->GetChild(0)->GetAsValueExpr()->GetAsColumn();
    EXPECT_EQ(copiedTable, compared->GetNamedRelationalExpr());
    // Both references, the one in the condition and the one in the select list, are registered
    // with the copied table, though they read the same column.
    EXPECT_EQ(2u, copiedTable->GetReferencedColumns().size());

    // With the original gone, a reference that still pointed at the old table would now read freed
    // memory. The name must come from the copied table.
    query.Clear();
    tolva_wstring name;
    projected->GetName(name);
    EXPECT_EQ("a", Text(name));
}

// SELECT a > 1 FROM t: a condition read as a value is walked too, as a
// statement with markers is copied for each parameter set.
TEST_F(CloneValidator, ConditionReadAsAValueReadsTheCopiedTable)
{
    AutoPtr<AETable> table = Target({{"a", SQL_INTEGER}});
    AETable& source = *table;
    std::vector<SharedPtr<AEValueExpr> > selected{
        SharedPtr<AEValueExpr>(new AEBooleanValueExpr(EqualsOne(ColumnOf(source, 0))))};
    AutoPtr<AEQuery> query(new AEQuery(AutoPtr<AEQueryOperation>(
        new AEProject(AutoPtr<AERelationalExpr>(table.Detach()), ValueListOf(selected)))));

    AutoPtr<AEQuery> copy = CopyOf(*query);
    AEProject& project = *copy->GetOperand()->GetAsQueryOperation()->GetAsRelationalExpr()->GetAsProject();
    // The path runs from the value in the select list to the condition it wraps, and from there
    // through the left list to the column.
    const AENode* condition = project.GetProjectionList()->GetNode(0)->GetChild(0);
    const AEColumn* compared = condition->GetChild(0)->GetChild(0)->GetAsValueExpr()->GetAsColumn();
    EXPECT_EQ(project.GetOperand(), compared->GetNamedRelationalExpr());
    EXPECT_NE(&source, project.GetOperand());
}

// SELECT * FROM t WHERE EXISTS (SELECT * FROM u WHERE t.a > 1)
TEST_F(CloneValidator, CorrelatedReferenceReadsTheCopiedOuterTable)
{
    AutoPtr<AETable> outer = Target({{"a", SQL_INTEGER}});
    AETable& outerTable = *outer;
    // The inner query selects from its own table, but its condition reads a column of the outer
    // one. The reference thus crosses the sub-query's border, and its target lies outside the
    // inner tree.
    AutoPtr<AERelationalExpr> inner(new AESelect(AutoPtr<AERelationalExpr>(Target({{"x", SQL_INTEGER}}).Detach()),
                                                 EqualsOne(ColumnOf(outerTable, 0))));
    AutoPtr<AERelationalExpr> subQuery(new AESubQuery(inner, tolva_wstring(), true, false));
    AutoPtr<AEBooleanExpr> exists(new AEExistsPredicate(subQuery));
    AutoPtr<AEQuery> query(new AEQuery(AutoPtr<AEQueryOperation>(
        new AESelect(AutoPtr<AERelationalExpr>(outer.Detach()), exists))));

    AutoPtr<AEQuery> copy = CopyOf(*query);
    AESelect& copiedOuter = *copy->GetOperand()->GetAsQueryOperation()->GetAsRelationalExpr()->GetAsSelect();
    // From the condition, EXISTS leads to the sub-query and that to its select. The select's child
    // 0 is its operand and child 1 its condition, which is why the next path starts at 1.
    const AENode* copiedInner = copiedOuter.GetSelectCond()->GetChild(0)->GetChild(0);
    const AEColumn* reference =
        copiedInner->GetChild(1)->GetChild(0)->GetChild(0)->GetAsValueExpr()->GetAsColumn();
    EXPECT_EQ(copiedOuter.GetOperand(), reference->GetNamedRelationalExpr());

    // The inner query alone does not hold the table its reference reads.
    AutoPtr<AERelationalExpr> innerCopy(static_cast<const AERelationalExpr*>(query->GetOperand()
                                                                                 ->GetChild(1)
                                                                                 ->GetChild(0))
                                            ->Clone());
    // The clone was made before this call, so the error comes from the validator: the reference
    // reads the outer table, and no copy of that table was registered while walking the inner
    // tree.
    EXPECT_TRUE(Raises([&] { AECloneValidator().Validate(innerCopy.Get()); }, "LogicError"));
}

// WITH a AS (SELECT * FROM t) SELECT * FROM a, a
TEST_F(CloneValidator, CommonTableExpressionReferencesReadTheCopiedClause)
{
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(AutoPtr<AENamedRelationalExpr>(
        new AESubQuery(AutoPtr<AERelationalExpr>(Target({{"x", SQL_INTEGER}}).Detach()), tolva_wstring("a"), false,
                       static_cast<AEQSClauseType>(-1))));
    // The clause is about to pass into the scope node, but both references need it first. The
    // object itself stays in place when its owner changes, so this reference remains good.
    AEWithClause& clause = *with;
    // Both sides refer to entry 0 of the one clause, but through separate nodes, so the copy has
    // to redirect each of them.
    AutoPtr<AERelationalExpr> body(new AECrossJoin(
        AutoPtr<AERelationalExpr>(new AECommonTableExpr(AEWithClause::CTERef(clause, 0))),
        AutoPtr<AERelationalExpr>(new AECommonTableExpr(AEWithClause::CTERef(clause, 0)))));
    AutoPtr<AEQuery> query(new AEQuery(
        AutoPtr<AEQueryOperation>(new AECommonTableExprScope(with, body, 1))));

    AutoPtr<AEQuery> copy = CopyOf(*query);
    const AECommonTableExprScope& scope =
        static_cast<const AECommonTableExprScope&>(*copy->GetOperand());
    for (size_t side = 0; side < 2; ++side)
    {
        const AECommonTableExpr& reference = static_cast<const AECommonTableExpr&>(*scope.GetBody()->GetChild(side));
        // Compares addresses: it isn't enough for the clause to look the same, it has to be the
        // one that the copied scope owns.
        EXPECT_EQ(scope.GetWithClause(), &reference.GetCTERef().GetWithClause()) << side;
    }
    query.Clear();
    // The original clause is gone by now. Each side shows the single column x of the common table
    // expression, so the join has two, counted through the copied clause.
    EXPECT_EQ(2, copy->GetOperand()->GetColumnCount());
}

// SELECT COUNT(*) FROM t: the proxy of the aggregate reads the copied
// aggregation.
TEST_F(CloneValidator, ProxyColumnsReadTheCopiedAggregation)
{
    // The aggregate and the proxy get this scope as a raw pointer, so it is held here until both
    // queries are gone.
    SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(*Context()->GetDataEngine());
    // The same COUNT(*) node goes into the aggregate's list and into the proxy, so the proxy
    // stands for exactly the value that the aggregation computes.
    std::vector<SharedPtr<AEValueExpr> > aggregates{SharedPtr<AEValueExpr>(new AECountStarAggrFunction())};
    AutoPtr<AERelationalExpr> aggregate(new AEAggregate(AutoPtr<AERelationalExpr>(Target({{"a", SQL_INTEGER}}).Detach()),
                                                        AutoPtr<AEValueList>(), {}, ValueListOf(aggregates),
                                                        scope.Get()));
    AERelationalExpr& source = *aggregate;
    std::vector<SharedPtr<AEValueExpr> > selected{
        SharedPtr<AEValueExpr>(new AEProxyColumn(aggregates[0], scope.Get(), &source, 0))};
    AutoPtr<AEQuery> query(new AEQuery(AutoPtr<AEQueryOperation>(new AEProject(aggregate, ValueListOf(selected)))));

    AutoPtr<AEQuery> copy = CopyOf(*query);
    const AEProject& project = *copy->GetOperand()->GetAsQueryOperation()->GetAsRelationalExpr()->GetAsProject();
    const AEProxyColumn* proxy = project.GetProjectionList()->GetNode(0)->GetAsProxyColumn();
    // The proxy holds two links, to the value and to the relation that delivers it. The relation
    // must be the aggregation below the copied project, as the original one doesn't outlive its
    // query.
    EXPECT_EQ(project.GetOperand(), proxy->GetRelationalExpr());
    EXPECT_NE(&source, proxy->GetRelationalExpr());
}

// SELECT * FROM t UNPIVOT (m FOR p IN (a, b)) AS u: the columns of the
// groups read the copied table (a statement with a marker is copied for its
// execution).
TEST_F(CloneValidator, UnpivotGroupsReadTheCopiedOperand)
{
    AutoPtr<AERelationalExpr> source(Target({{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}).Detach());
    // Kept for the comparisons below, because source is empty once the unpivot has taken it. The
    // columns must likewise be made before that.
    const AERelationalExpr* table = source.Get();
    std::vector<SharedPtr<AEValueExpr> > first{ColumnOf(*source, 0)};
    std::vector<SharedPtr<AEValueExpr> > second{ColumnOf(*source, 1)};
    // One group for each column in the IN list, a first and b second. Neither has values of its
    // own for p, so the second list stays null.
    AutoPtr<AEUnpivotGroupDefinitionList> groups(new AEUnpivotGroupDefinitionList());
    groups->AddNode(SharedPtr<AEUnpivotGroupDefinition>(
        new AEUnpivotGroupDefinition(ValueListOf(first), AutoPtr<AEValueList>())));
    groups->AddNode(SharedPtr<AEUnpivotGroupDefinition>(
        new AEUnpivotGroupDefinition(ValueListOf(second), AutoPtr<AEValueList>())));
    AutoPtr<AEQuery> unpivot(new AEQuery(AutoPtr<AEQueryOperation>(
        new AEUnpivot(source, {tolva_wstring("m")}, {tolva_wstring("p")}, groups, Handler(), false, tolva_wstring("u")))));

    AutoPtr<AEQuery> copy = CopyOf(*unpivot);
    AENode* copied = copy->GetOperand()->GetAsQueryOperation()->GetAsRelationalExpr();
    // Checked first, as the child positions used below hold only for an unpivot node: child 0 is
    // its operand and child 1 the list of groups.
    ASSERT_EQ(AE_NT_RX_UNPIVOT, copied->GetNodeType());
    const AERelationalExpr* copiedTable = copied->GetChild(0)->GetAsRelationalExpr();
    EXPECT_NE(table, copiedTable);
    EXPECT_EQ(table, copiedTable->GetOrigin());
    AENode* list = copied->GetChild(1);
    ASSERT_EQ(2u, list->GetChildCount());
    for (size_t i = 0; i < 2; ++i)
    {
        // The path goes from a group to its list of columns and on to the one column in it. Both
        // groups are checked, so redirecting only the first would not pass.
        const AEColumn* column = list->GetChild(i)->GetChild(0)->GetChild(0)->GetAsValueExpr()->GetAsColumn();
        EXPECT_EQ(copiedTable, column->GetNamedRelationalExpr()) << i;
    }
    unpivot.Clear();
    // Two columns remain, m for the value and p for the name, and they can still be counted after
    // the original tree is released.
    EXPECT_EQ(2, copied->GetAsRelationalExpr()->GetColumnCount());
}

TEST_F(CloneValidator, RefusesUnknownKindsAndNodesThatAreNoCopies)
{
    // A node that was not copied has no origin to register.
    AutoPtr<AEQuery> original(new AEQuery(AutoPtr<AEQueryOperation>(Target({{"a", SQL_INTEGER}}).Detach())));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AECloneValidator().Validate(original.Get()); }));

    // A second registration of one origin.
    AECloneValidator validator;
    // Cloning ran its own validation, while the validator above is still empty. The first
    // registration therefore succeeds, and the copy must stay alive as long as the validator is
    // used.
    AutoPtr<AEQuery> plain = CopyOf(*original);
    AERelationalExpr* copiedTable = plain->GetOperand()->GetAsQueryOperation()->GetAsRelationalExpr();
    validator.CacheClone(copiedTable);
    // The lookup goes by the original node and returns its copy.
    EXPECT_EQ(copiedTable, validator.GetClone(*original->GetOperand()->GetAsQueryOperation()->GetAsRelationalExpr()));
    // One original can have only one copy in a validator. A second entry would leave open which of
    // the two a reference should read.
    EXPECT_TRUE(Raises([&] { validator.CacheClone(copiedTable); }, "LogicError"));
    // The copy was registered as a result and not as an original, so asking for its own copy finds
    // nothing and is an error rather than null.
    EXPECT_TRUE(Raises([&] { validator.GetClone(*copiedTable); }, "LogicError"));
}

} // namespace
