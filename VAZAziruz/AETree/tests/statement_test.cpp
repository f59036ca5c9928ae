// The statement base and list, the tree errors and the clause kinds.
#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"

#include "Support/SQLState.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AEBuilder/AEQSClauseType.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Statement/AEStatements.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace {

// A statement over a selection of a table, whose condition is a value list.
AutoPtr<TestStatement> SelectionStatement()
{
    // The tree has three relations, conditioned over filter over table, beside a value list that
    // holds one value. The Reset test counts on exactly these numbers, so a change here must be
    // carried over there.
    AutoPtr<AEValueList> condition(new AEValueList());
    condition->AddNode(Value("condition"));
    AutoPtr<AERelationalExpr> selection(new TestConditioned(
        AutoPtr<AERelationalExpr>(new TestFilter(AutoPtr<AERelationalExpr>(new TestTable("t", {"a"})))),
        AutoPtr<AENode>(condition.Detach())));
    // Ownership moves down to the statement by detaching the raw pointer and wrapping it again as
    // the base type the constructor takes, so at each moment one holder owns the node.
    return AutoPtr<TestStatement>(new TestStatement(AutoPtr<AENode>(selection.Detach())));
}

// A refused cast throws InvalidOperation with three parameters: the operation, the unit and a line
// number as text. The const and the mutable overload carry different lines, such as 50 and 56 for
// GetAsAlterTable, so a mix-up between the two shows.
TEST(AETreeStatement, CastsToAnotherKindReportTheirFixedLines)
{
    TestStatement insert(Leaf("x"));
    // Calling through a const reference picks the const overloads; the same calls on the object
    // itself pick the mutable ones.
    const AEStatement& node = insert;
    struct Case
    {
        // The calls capture both names by reference, which holds because the table is used up
        // inside this test.
        const char* m_operation;
        std::function<void()> m_call;
        const char* m_line;
    };
    const Case cases[] = {
        {"GetAsAlterTable", [&] { insert.GetAsAlterTable(); }, "50"},
        {"GetAsAlterTable", [&] { node.GetAsAlterTable(); }, "56"},
        {"GetAsProcedure", [&] { insert.GetAsProcedure(); }, "206"},
        {"GetAsQuery", [&] { insert.GetAsQuery(); }, "218"},
        {"GetAsQuery", [&] { node.GetAsQuery(); }, "224"},
        {"GetAsSetSchema", [&] { insert.GetAsSetSchema(); }, "302"},
        {"GetAsSetSchema", [&] { node.GetAsSetSchema(); }, "308"},
    };
    for (const Case& test : cases)
    {
        const ThrownError thrown = ThrownBy(test.m_call);
        EXPECT_EQ("InvalidOperation", thrown.m_key);
        EXPECT_EQ((std::vector<std::string>{test.m_operation, "AETree/Statement/AEStatement", test.m_line}),
                  thrown.m_params);
    }
    // The casts that do fit give back the same object, so they are compared by address and not by
    // equivalence.
    EXPECT_EQ(&insert, insert.GetAsRowCountStatement());
    EXPECT_EQ(&insert, node.GetAsStatement());
    EXPECT_EQ(DSI::ExecutedSQLInfo::INSERT.GetCode(), node.GetExecutedSQLInfo().GetCode());
}

// Each relation and value is given a made-up link into the execution tree, and Reset must clear
// the links and the cached values while the statement tree stays as it was.
TEST(AETreeStatement, ResetUnlinksEveryNodeFromTheExecutionTree)
{
    AutoPtr<TestStatement> statement = SelectionStatement();
    // Reset on a statement never materialized changes nothing.
    statement->Reset();

    // Any addresses will do: the links are only recorded.
    int operators = 0;
    // The nodes are remembered by address during the walk, so they can be asked again after Reset
    // without a second walk. That works because Reset frees none of them.
    std::vector<AERelationalExpr*> relations;
    std::vector<AEValueExpr*> values;
    AETreeWalker walker(statement.Get());
    while (walker.HasMore())
    {
        // Relations and values keep separate link types, so the walk sorts the nodes by kind. The
        // value list and the statement fall in neither group.
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            relations.push_back(node->GetAsRelationalExpr());
            relations.back()->SetMaterializedExpr(reinterpret_cast<ETRelationalExpr*>(&operators));
        }
        else if (node->IsValueExpr())
        {
            values.push_back(node->GetAsValueExpr());
            values.back()->SetMaterializedExpr(reinterpret_cast<ETValueExpr*>(&operators));
        }
    }
    // Three relations are the conditioned node, the filter and the table; the one value sits
    // inside the condition list. The checks are fatal because values[0] is read later.
    ASSERT_EQ(3u, relations.size());
    ASSERT_EQ(1u, values.size());

    int destroyed = 0;
    // The temporary holder goes away after the call, which leaves the statement as the sole owner.
    // Reset dropping its reference therefore destroys the value at once.
    statement->CacheValueExpr(SharedPtr<AEValueExpr>(new CountedValue("counted", destroyed)));
    // An empty pointer is accepted without an error but not stored, so the count stays at 1.
    statement->CacheValueExpr(SharedPtr<AEValueExpr>());
    EXPECT_EQ(1u, statement->GetCachedValueExprCount());
    // A copy takes the tree but not the cached values. It is made before Reset so that the tree
    // can be compared with it afterwards.
    AutoPtr<TestStatement> copy(statement->Clone());
    EXPECT_EQ(0u, copy->GetCachedValueExprCount());

    statement->Reset();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(0u, statement->GetCachedValueExprCount());
    for (AERelationalExpr* relation : relations)
    {
        EXPECT_EQ(nullptr, relation->GetMaterializedExpr());
    }
    EXPECT_EQ(nullptr, values[0]->GetMaterializedExpr());
    // The tree itself stays.
    EXPECT_TRUE(statement->IsEquivalent(copy.Get()));
}

TEST(AETreeStatement, CachedValuesAreReleasedWithTheStatement)
{
    int destroyed = 0;
    // The test holds a reference of its own, so this value outlives the statement, while the
    // second one below belongs to the statement alone.
    SharedPtr<AEValueExpr> kept(new CountedValue("counted", destroyed));
    {
        TestStatement statement(Leaf("x"));
        statement.CacheValueExpr(kept);
        statement.CacheValueExpr(SharedPtr<AEValueExpr>(new CountedValue("counted", destroyed)));
    }
    // Two values share the counter and one is gone: the one held only by the statement. The kept
    // one must not name the freed statement as its parent.
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(nullptr, kept->GetParent());
}

// A relation is listed while at least one column reference is registered with it. Of three joined
// relations only the first has one.
TEST(AETreeStatement, ReferencedRelationsAreThoseColumnsRead)
{
    AutoPtr<AERelationalExpr> read(new TestTable("read", {"a"}));
    AutoPtr<AERelationalExpr> unread(new TestTable("unread", {"b"}));
    AutoPtr<AERelationalExpr> table(new TestTable("table", {"c"}));
    // The kind is overridden so that this relation reports itself as a table, which gives
    // GetReferencedTables a candidate that it has to leave out.
    static_cast<TestTable&>(*table).m_kind = AE_NT_RX_TABLE;
    // The join takes over the relation, so its address is kept here for registering the column and
    // for the later comparisons.
    AERelationalExpr* readNode = read.Get();
    // Only the address is kept, and it is gone before the relation is.
    int slot = 0;
    AEColumn* column = reinterpret_cast<AEColumn*>(&slot);
    readNode->AddReferencedColumn(column);

    AutoPtr<AERelationalExpr> joined(new TestJoin(AutoPtr<AERelationalExpr>(new TestJoin(read, unread)), table));
    TestStatement statement(AutoPtr<AENode>(joined.Detach()));
    // The second round shows that the result is not added to the one before: a list that kept
    // growing would hold two entries by then.
    for (int call = 0; call < 2; ++call)
    {
        const std::vector<AENamedRelationalExpr*>& named = statement.GetReferencedNamedRelations();
        ASSERT_EQ(1u, named.size());
        EXPECT_EQ(readNode, named[0]);
        // A table nothing reads is not listed, and none of its columns is marked.
        EXPECT_TRUE(statement.GetReferencedTables().empty());
    }
    // With the last reference gone the relation drops out, so the answer follows the present
    // references and not an earlier result.
    readNode->RemoveReferencedColumn(column);
    EXPECT_TRUE(statement.GetReferencedNamedRelations().empty());
}

TEST(AETreeStatement, StatementListOwnsAndHandsOut)
{
    int destroyed = 0;
    {
        AEStatements statements;
        EXPECT_EQ(0u, statements.GetCount());
        AutoPtr<TestStatement> first = SelectionStatement();
        AEStatement* firstNode = first.Get();
        statements.AddStatement(AutoPtr<AEStatement>(first.Detach()));
        // The raw pointer stays usable after the list takes ownership, because the list keeps the
        // statement alive to the end of the block.
        TestStatement* second = new TestStatement(Leaf("x"));
        second->CacheValueExpr(SharedPtr<AEValueExpr>(new CountedValue("counted", destroyed)));
        statements.AddStatement(AutoPtr<AEStatement>(second));
        EXPECT_EQ(2u, statements.GetCount());
        EXPECT_EQ(firstNode, statements.GetStatement(0));
        EXPECT_EQ(second, statements.GetStatement(1));
        // With two statements, index 2 is the first one past the end. An invalid argument carries
        // just the unit and the line, with no operation name.
        const ThrownError past = ThrownBy([&] { statements.GetStatement(2); });
        EXPECT_EQ("InvalidArgument", past.m_key);
        EXPECT_EQ((std::vector<std::string>{"AETree/Statement/AEStatements", "37"}), past.m_params);
        EXPECT_TRUE(ThrowsInvalidArgument([&] { statements.AddStatement(AutoPtr<AEStatement>()); }));
        EXPECT_EQ(2u, statements.GetCount());
    }
    // Freeing the list frees its statements, and the second statement frees the value it had
    // cached: one destruction through two levels of ownership.
    EXPECT_EQ(1, destroyed);
}

TEST(AETreeErrors, InvalidTreeIsAGeneralErrorOfTheEngine)
{
    // The exception is caught by type here, since the test looks at its SQL state, row and column
    // as well as the key and the parameters.
    try
    {
        AETHROW_INVALID_AET("AETree/Relational/AEJoin");
        FAIL() << "nothing thrown";
    }
    catch (const AEInvalidAetException& e)
    {
        EXPECT_STREQ("HY000", SQLState::GetSQLStateText(e.GetStateKey()));
        EXPECT_EQ(4, e.GetComponentId());
        EXPECT_EQ("InvalidAET", Text(e.GetMessageKeyOrText()));
        ASSERT_EQ(2u, e.GetMessageParams()->size());
        EXPECT_EQ("AETree/Relational/AEJoin", Text((*e.GetMessageParams())[0]));
        // The macro was given the unit alone and adds this second parameter itself, so the test
        // asks only that it is not empty.
        EXPECT_FALSE((*e.GetMessageParams())[1].IsEmpty());
        EXPECT_EQ(-1, e.GetRowNumber());
        EXPECT_EQ(-1, e.GetColumnNumber());
    }
    // The same error can be built with parameters of the caller's choosing, which then arrive
    // unchanged and in order.
    const ThrownError localized = ThrownBy([] {
        TOLVA_THROW(AEInvalidAetException(AE_EK_INVALID_AET, std::vector<LocalizableString>{
                                                                 LocalizableString(tolva_wstring("unit")),
                                                                 LocalizableString(tolva_wstring("7"))}));
    });
    EXPECT_EQ("InvalidAET", localized.m_key);
    EXPECT_EQ(4, localized.m_component);
    EXPECT_EQ((std::vector<std::string>{"unit", "7"}), localized.m_params);
}

TEST(AETreeErrors, ClauseKindsCompareAsNumbers)
{
    // The position in this array is the expected number: AE_QS_NONE is 0, AE_QS_GROUP_BY is 4 and
    // AE_QS_ORDER_BY is 8. A new kind put in the middle would shift those after it and fail here.
    const AEQSClauseType order[] = {AE_QS_NONE,   AE_QS_FROM,  AE_QS_UNPIVOT,     AE_QS_WHERE,   AE_QS_GROUP_BY,
                                    AE_QS_HAVING, AE_QS_PIVOT, AE_QS_SELECT_LIST, AE_QS_ORDER_BY};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(i, static_cast<int>(order[i]));
    }
    // The kinds are also compared with each other directly: 5 is above 4, and 7 and 8 are above 5.
    EXPECT_GT(AE_QS_HAVING, AE_QS_GROUP_BY);
    EXPECT_GT(AE_QS_SELECT_LIST, AE_QS_HAVING);
    EXPECT_GT(AE_QS_ORDER_BY, AE_QS_HAVING);
}

} // namespace
