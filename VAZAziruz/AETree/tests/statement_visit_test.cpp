// Every relational and statement node of this family calls its own entry
// of the visitor and answers its own cast; the refused statement kinds
// cannot be made.
#include "statement_test_support.h"

#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExpr.h"
#include "VAZAziruz/AETree/Relational/AECommonTableExprScope.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEDistinct.h"
#include "VAZAziruz/AETree/Relational/AEExcept.h"
#include "VAZAziruz/AETree/Relational/AEInsertionTable.h"
#include "VAZAziruz/AETree/Relational/AEIntersect.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"
#include "VAZAziruz/AETree/Relational/AETop.h"
#include "VAZAziruz/AETree/Relational/AEUnion.h"
#include "VAZAziruz/AETree/Statement/AEAlterTable.h"
#include "VAZAziruz/AETree/Statement/AECreateTableAsSelect.h"
#include "VAZAziruz/AETree/Statement/AECreateView.h"
#include "VAZAziruz/AETree/Statement/AEDropTable.h"
#include "VAZAziruz/AETree/Statement/AEDropView.h"
#include "VAZAziruz/AETree/Statement/AEGrant.h"
#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"
#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/AETree/Statement/AERevoke.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"
#include "VAZAziruz/AETree/Statement/AESetCatalog.h"
#include "VAZAziruz/AETree/Statement/AESetSchema.h"

#include <type_traits>

using namespace StatementTest;

namespace {

// These kinds stay abstract, so no code can create one, and the compiler checks it. A class that
// gained its last missing override would stop the build here.
static_assert(std::is_abstract<AEAlterTable>::value && std::is_abstract<AECreateView>::value &&
                  std::is_abstract<AEDropView>::value && std::is_abstract<AEGrant>::value &&
                  std::is_abstract<AERevoke>::value && std::is_abstract<AESetCatalog>::value &&
                  std::is_abstract<AESetSchema>::value,
              "the refused statement kinds cannot be made");

// Each call builds a fresh one-column table, since every node that receives one takes ownership.
// The second operand of a join or set operation is named u to tell it apart.
AutoPtr<AERelationalExpr> Relation(const char* in_name = "t")
{
    return Table(in_name, {"a"});
}

// One node of each kind is built and sent through a recording visitor, which must report the entry
// of that very kind. The same nodes then serve for the casts, picked by position.
TEST_F(StatementNodes, EachNodeVisitsItsOwnEntry)
{
    // The aggregate is given only a plain pointer to this scope, so the holder stays in the test
    // for as long as the nodes are used.
    SharedPtr<AEQueryScope> scope = AEQueryScope::CreateQueryScope(*Context()->GetDataEngine());
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(AutoPtr<AENamedRelationalExpr>(new TestTable("c", {"x"})));
    // The reference is taken before the clause moves into its scope node, because the common table
    // reference is built from the clause and position 0, its one entry.
    AEWithClause& clause = *with;
    AutoPtr<AERelationalExpr> reference(new AECommonTableExpr(AEWithClause::CTERef(clause, 0)));
    AutoVector<AEValueList> rows;
    AutoPtr<DSI::DSIResultSetColumns> noColumns(new DSI::DSIResultSetColumns(true));
    AutoPtr<AETable> target = Target({{"a", SQL_INTEGER}});
    // Plain references to the table and the SET list survive the move of their holders: the UPSERT
    // below becomes the owner of both.
    AETable& table = *target;
    AutoPtr<AESetClauseList> setList(new AESetClauseList());
    setList->AddNode(SharedPtr<AESetClause>(new AESetClause(ColumnRef(table, 0), Literal(PS_LITERAL_USINT, "1"))));
    AESetClauseList& clauses = *setList;

    struct Visit
    {
        const char* m_entry;
        AutoPtr<AENode> m_node;
    };
    // The order of the entries is part of the test: positions 0 to 9 are the relational kinds the
    // cast table uses, and 15 is the UPSERT. New entries belong at the end.
    std::vector<Visit> visits;
    // The new node is wrapped in an owning pointer inside the call, and the vector then frees it
    // with the rest.
    auto add = [&](const char* in_entry, AENode* in_node) { visits.push_back({in_entry, AutoPtr<AENode>(in_node)}); };
    add("Distinct", new AEDistinct(Relation()));
    add("Top", new AETop(Relation(), Value(), false));
    add("CrossJoin", new AECrossJoin(Relation(), Relation("u")));
    add("Join", new AEJoin(AE_FULL_OUTER_JOIN, Relation(), Relation("u"), True()));
    add("Union", new AEUnion(&Handler(), Relation(), Relation("u"), true));
    add("Except", new AEExcept(&Handler(), Relation(), Relation("u"), true));
    add("Intersect", new AEIntersect(Handler(), Relation(), Relation("u"), true));
    add("TableConstructor", new AETableConstructor(AutoPtr<AEValueList>(new AEValueList())));
    add("InsertionTable", new AEInsertionTable(AutoPtr<DSI::IColumns>(noColumns.Detach()), rows));
    add("Aggregate", new AEAggregate(Relation(), AutoPtr<AEValueList>(), {}, AutoPtr<AEValueList>(new AEValueList()),
                                     scope.Get()));
    // The clause and the relation that refers to it go into the same node, so the reference does
    // not outlive what it points to.
    add("CommonTableExprScope", new AECommonTableExprScope(with, reference, 1));
    add("WithClause", new AEWithClause());
    // The clause, the list and the UPDATE each work on clones, which leaves the original list
    // whole for the UPSERT.
    add("SetClause", clauses.GetNode(0)->Clone());
    add("SetClauseList", clauses.Clone());
    add("SearchedUpdate", new AESearchedUpdate(Target({{"a", SQL_INTEGER}}), AutoPtr<AESetClauseList>(clauses.Clone()),
                                               True()));
    // Here the original table and list are handed over. Both holders are given up, so a later
    // entry has to build its own.
    add("SearchedUpsert", new AESearchedUpsert(target, setList, True()));
    add("SearchedDelete", new AESearchedDelete(Target({{"a", SQL_INTEGER}}), True()));
    add("InsertDefaults", new AEInsertDefaults(Target({{"a", SQL_INTEGER}})));
    // This node wraps another statement. The visitor must report the outer kind and not the
    // InsertDefaults inside it.
    add("ModifiedRows", new AEModifiedRows(AutoPtr<AEValueList>(new AEValueList()),
                                           AutoPtr<AERowCountStatement>(new AEInsertDefaults(Target({{"a", SQL_INTEGER}})))));
    add("CreateTableAsSelect", new AECreateTableAsSelect(tolva_wstring(), tolva_wstring(), tolva_wstring("t"), {},
                                                         Relation()));
    add("DropTable", new AEDropTable(tolva_wstring(), tolva_wstring(), tolva_wstring("t")));
    // An override missing in one class would show up as the entry of its base or of another kind.
    // The log string names the node in the failure message.
    for (Visit& visit : visits)
    {
        EXPECT_EQ(visit.m_entry, VisitedBy(*visit.m_node)) << Text(visit.m_node->GetLogString());
    }

    // The casts of the relational kinds answer the node itself.
    const std::pair<size_t, std::function<const AENode*(AERelationalExpr&)> > casts[] = {
        {0, [](AERelationalExpr& in_node) { return in_node.GetAsDistinct(); }},
        {1, [](AERelationalExpr& in_node) { return in_node.GetAsTop(); }},
        {2, [](AERelationalExpr& in_node) { return in_node.GetAsCrossJoin(); }},
        {3, [](AERelationalExpr& in_node) { return in_node.GetAsJoin(); }},
        {4, [](AERelationalExpr& in_node) { return in_node.GetAsUnion(); }},
        {5, [](AERelationalExpr& in_node) { return in_node.GetAsExcept(); }},
        {6, [](AERelationalExpr& in_node) { return in_node.GetAsIntersect(); }},
        {7, [](AERelationalExpr& in_node) { return in_node.GetAsTableConstructor(); }},
        {8, [](AERelationalExpr& in_node) { return in_node.GetAsInsertionTable(); }},
        {9, [](AERelationalExpr& in_node) { return in_node.GetAsAggregate(); }},
    };
    // The first number selects the node and the function applies the one cast that fits it.
    // Comparing addresses shows that the cast gives back the node and not a copy.
    for (const auto& cast : casts)
    {
        AERelationalExpr& node = *visits[cast.first].m_node->GetAsRelationalExpr();
        EXPECT_EQ(&node, cast.second(node)) << visits[cast.first].m_entry;
    }
    // A cast to another relational kind throws and names the cast that was asked for.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { visits[0].m_node->GetAsRelationalExpr()->GetAsTop(); }, "GetAsTop"));
    // UPSERT and UPDATE hold the same three operands, so it matters that an UPSERT answers its own
    // cast and refuses the one for UPDATE.
    EXPECT_EQ(visits[15].m_node.Get(), visits[15].m_node->GetAsStatement()->GetAsSearchedUpsert());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { visits[15].m_node->GetAsStatement()->GetAsSearchedUpdate(); },
                                       "GetAsSearchedUpdate"));
}

} // namespace
