// WITH clauses, their scope node and the references to their definitions.
#include "relational_test_support.h"

#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Value/AENegate.h"
#include "VAZAziruz/AETree/Statement/AEWithClause.h"

using namespace RelationalTest;

namespace {

// A named table serves as the definition of a common table expression; the column names tell
// definitions apart in the checks.
AutoPtr<AENamedRelationalExpr> Definition(const std::string& in_name, const std::vector<std::string>& in_columns)
{
    return AutoPtr<AENamedRelationalExpr>(new TestTable(in_name, in_columns));
}

// Names are compared by exact spelling when added, so a and A can stand side by side. The price is
// paid on look-up, where ignoring case may match both.
TEST_F(RelationalNodes, WithClauseRefusesTheSameNameTwiceButNotAnotherCase)
{
    AEWithClause with;
    with.AddCommonTableExpression(Definition("a", {"x"}));
    EXPECT_TRUE(Raises([&] { with.AddCommonTableExpression(Definition("a", {"y"})); },
                       "CteNameNotUniqueWithinWithClause", {"a"}));
    // The refused second a leaves the clause as it was, with one definition.
    EXPECT_EQ(1u, with.GetChildCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { with.AddCommonTableExpression(AutoPtr<AENamedRelationalExpr>()); }));

    // A quoted A beside a: both are kept, in order.
    with.AddCommonTableExpression(Definition("A", {"y", "z"}));
    ASSERT_EQ(2u, with.GetChildCount());
    EXPECT_EQ(&with, with.GetChild(1)->GetParent());

    // The second argument asks for an exact match. A then finds index 1, and its two columns, y
    // and z, tell it from the one-column a.
    std::optional<AEWithClause::CTERef> exact = with.ResolveCommonTableExpression(tolva_wstring("A"), true);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(1u, exact->GetIndex());
    EXPECT_EQ(2, exact->GetCommonTableExpr().GetColumnCount());
    // A name that matches nothing gives an empty result and no error, with or without regard to
    // case.
    EXPECT_FALSE(with.ResolveCommonTableExpression(tolva_wstring("b"), false).has_value());
    EXPECT_FALSE(with.ResolveCommonTableExpression(tolva_wstring("B"), true).has_value());
    // Without regard to case the name is ambiguous.
    EXPECT_TRUE(Raises([&] { with.ResolveCommonTableExpression(tolva_wstring("a"), false); },
                       "TableRefMatchesMultipleCtes", {"a"}));
}

// Follows one reference from a bare clause into a scope node: what it reads from its definition,
// what it keeps for itself, and what it can report once the clause has a parent.
TEST_F(RelationalNodes, ReferenceReadsItsDefinitionAndMarksItsOwnColumns)
{
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(Definition("cte", {"x", "y"}));
    // The clause is later handed to the scope node; this reference keeps it reachable after that.
    AEWithClause& clause = *with;
    // CTE finds the definition cte because the look-up ignores case. The name reported below is
    // the definition's spelling, not the one asked for.
    AutoPtr<AECommonTableExpr> reference(new AECommonTableExpr(*clause.ResolveCommonTableExpression(tolva_wstring("CTE"), false)));
    EXPECT_EQ(2, reference->GetColumnCount());
    EXPECT_EQ("y", ColumnName(reference->GetColumn(1)));
    tolva_wstring name;
    reference->GetTableName(name);
    EXPECT_EQ("cte", Text(name));
    // No schema was given to the reference, so the one it reports is its definition's.
    reference->GetSchemaName(name);
    EXPECT_EQ("sch", Text(name));

    // The log string needs the scope node.
    EXPECT_TRUE(Raises([&] { reference->GetLogString(); }, "LogicError", {"AETree/Statement/AEWithClause", "41"}));

    // Marks are stored in the reference. The definition's own list stays empty, as checked below.
    reference->SetDataNeeded(1, true);
    EXPECT_TRUE(reference->GetDataNeeded(1));
    EXPECT_FALSE(reference->GetDataNeeded(0));
    EXPECT_TRUE(AsTestTable(*clause.GetNode(0)).m_needed.empty());
    // Two columns make 2 the first invalid position, and the setter and the getter both refuse it.
    EXPECT_TRUE(Raises([&] { reference->SetDataNeeded(2, true); }, "InvalidArgument",
                       {"AETree/Relational/AECommonTableExpr", "103"}));
    EXPECT_TRUE(Raises([&] { reference->GetDataNeeded(2); }, "InvalidArgument",
                       {"AETree/Relational/AECommonTableExpr", "110"}));

    // An alias names the reference.
    reference->SetCorName(tolva_wstring("r"));
    reference->GetTableName(name);
    EXPECT_EQ("r", Text(name));

    // Detach passes the reference on under its base type. The scope node then owns both clause and
    // reference, with 7 as its identifier.
    AECommonTableExprScope scope(with, AutoPtr<AERelationalExpr>(reference.Detach()), 7);
    EXPECT_EQ(&scope, clause.GetParent());
    // Child 0 of the scope is the clause and child 1 the body.
    const AECommonTableExpr& inScope = static_cast<const AECommonTableExpr&>(*scope.GetChild(1));
    // The alias r comes first, then the definition's name in quotes. The scope number is found
    // through the clause's parent, which is why the same call failed before the scope existed.
    EXPECT_EQ("AECommonTableExpr: r (CTE=\"cte\" Scope=7)", Text(inScope.GetLogString()));
    EXPECT_EQ("AECommonTableExprScope 7", Text(scope.GetLogString()));
    EXPECT_EQ(2, scope.GetColumnCount());
    // The scope shows the body's own column objects, and the mark set on it next is passed on to
    // the body.
    EXPECT_EQ(inScope.GetColumn(0), scope.GetColumn(0));
    scope.SetDataNeeded(0, true);
    EXPECT_TRUE(inScope.GetDataNeeded(0));
}

// A sort over a projection marks every output column of it, and the
// projection has more columns than the reference below it: each output
// marks the reference's columns its expression reads, not its own position.
TEST_F(RelationalNodes, ProjectionOverAReferenceMarksWhatItsExpressionsRead)
{
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(Definition("cte", {"x", "y"}));
    AutoPtr<AERelationalExpr> reference(new AECommonTableExpr(AEWithClause::CTERef(*with, 0)));
    // Taken before the reference moves into the projection, so its marks can be read afterwards.
    const AECommonTableExpr& read = static_cast<const AECommonTableExpr&>(*reference);
    SharedPtr<AEValueExpr> negated(new AENegate(ColumnOf(*reference, 1)));
    // Three outputs stand over two columns. k and m read nothing, and the third reads column 1 of
    // the reference.
    AEProject project(std::move(reference), ValueListOf({NamedValue("k"), NamedValue("m"), negated}));

    // Outputs 0 and 1 share their numbers with real columns below, so passing positions down
    // unchanged would mark both. Nothing may be marked here.
    for (tolva_uint16 column = 0; column < 2; ++column)
    {
        project.SetDataNeeded(column, true);
    }
    EXPECT_FALSE(read.GetDataNeeded(0));
    EXPECT_FALSE(read.GetDataNeeded(1));
    // Output 2 has no column of that number below; its expression leads to column 1 instead.
    project.SetDataNeeded(2, true);
    EXPECT_FALSE(read.GetDataNeeded(0));
    EXPECT_TRUE(read.GetDataNeeded(1));
    // Past the list, and a column no longer needed: nothing changes.
    project.SetDataNeeded(3, true);
    // Withdrawing the need does not clear a mark already set on the reference.
    project.SetDataNeeded(2, false);
    EXPECT_TRUE(read.GetDataNeeded(1));
}

// The definition's name holds a quote. The log gives the name plain in front and, inside the
// quoted CTE part, with the quote doubled: a"b becomes "a""b".
TEST_F(RelationalNodes, ReferenceLogDoublesTheDefinitionsQuotes)
{
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(Definition("a\"b", {"x"}));
    AEWithClause& clause = *with;
    AutoPtr<AERelationalExpr> reference(new AECommonTableExpr(AEWithClause::CTERef(clause, 0)));
    AECommonTableExprScope scope(with, reference, 3);
    EXPECT_EQ("AECommonTableExpr: a\"b (CTE=\"a\"\"b\" Scope=3)", Text(scope.GetChild(1)->GetLogString()));

    // The clause's parent must be a scope node.
    AEWithClause orphan;
    orphan.AddCommonTableExpression(Definition("o", {"x"}));
    // The copy of the clause gets a parent that is not a scope node. This is a different failure
    // from having no parent at all: the error carries 42 here and 41 there.
    TestUnary holder(AutoPtr<AENode>(orphan.Clone()));
    AEWithClause& held = static_cast<AEWithClause&>(*holder.GetOperand());
    EXPECT_TRUE(Raises([&] { AEWithClause::CTERef(held, 0).GetScopeIdentifier(); }, "LogicError",
                       {"AETree/Statement/AEWithClause", "42"}));
}

// Cloning a scope copies the clause and the body, and the copied clause remembers which clause it
// came from.
TEST_F(RelationalNodes, CopiedScopeOwnsACopiedClauseThatKnowsItsSource)
{
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(Definition("a", {"x"}));
    with->AddCommonTableExpression(Definition("b", {"y"}));
    AEWithClause& clause = *with;
    // The body refers to the second definition, so a copy that lost the index and fell back to 0
    // would be noticed.
    AutoPtr<AERelationalExpr> body(new AECommonTableExpr(AEWithClause::CTERef(clause, 1)));
    AECommonTableExprScope scope(with, body, 5);
    // A scope without a clause is refused, even with a valid body.
    EXPECT_TRUE(ThrowsInvalidArgument([] {
        AECommonTableExprScope bad(AutoPtr<AEWithClause>(), Table("t", {"a"}), 1);
    }));

    AutoPtr<AECommonTableExprScope> copy(scope.Clone());
    EXPECT_EQ(&scope, copy->GetOrigin());
    EXPECT_EQ(5u, copy->GetScopeIdentifier());
    const AEWithClause& copiedClause = *copy->GetWithClause();
    EXPECT_NE(&clause, &copiedClause);
    // The link runs from the copy to its source; a clause that was not cloned reports null.
    EXPECT_EQ(&clause, copiedClause.GetClonedFrom());
    EXPECT_EQ(nullptr, clause.GetClonedFrom());
    ASSERT_EQ(2u, copiedClause.GetChildCount());
    EXPECT_EQ(&copiedClause, copiedClause.GetChild(0)->GetParent());
    // The copied clause belongs to the copied scope, and its definitions to the copied clause, so
    // no parent pointer leads back to the source tree.
    EXPECT_EQ(copy.Get(), copiedClause.GetParent());
    // Until the clone validator re-points it, the copied reference reads the
    // source clause.
    const AECommonTableExpr& copiedReference = static_cast<const AECommonTableExpr&>(*copy->GetBody());
    EXPECT_EQ(&clause, &copiedReference.GetCTERef().GetWithClause());
    // The index is the same in both clauses because the copy keeps the order of the definitions.
    EXPECT_EQ(1u, copiedReference.GetCTERef().GetIndex());
}

} // namespace
