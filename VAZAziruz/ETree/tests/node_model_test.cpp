// The node model: shared value nodes, child holders, casts, the iterator,
// the walker, the visitor, the tree log and the listeners of relations.
#include "etree_test_support.h"

#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"
#include "VAZAziruz/ETree/Boolean/ETNot.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"
#include "VAZAziruz/ETree/ETNodeIterator.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/ETStatement.h"
#include "VAZAziruz/ETree/ETTreeLog.h"
#include "VAZAziruz/ETree/ETTreeWalker.h"
#include "VAZAziruz/ETree/Relational/ETProject.h"
#include "VAZAziruz/ETree/Relational/ETSelect.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETDefault.h"
#include "VAZAziruz/ETree/Value/ETNull.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/ETree/Value/ETVariableLiteral.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace ETreeTest;

namespace {

class ETNodeModelTest : public ::testing::Test
{
protected:
    // No test reads this member; its lifetime is what counts. It is built before the test body and
    // destroyed after the body's locals, so the nodes, tables and types of a test live inside it.
    ETreeServices m_services;
};

// Counts its own destruction.
class CountedValue : public ETTestValueExpr
{
public:
    // The counter is held by reference, so it must outlive the value; the test declares it before
    // any holder of the value.
    explicit CountedValue(int& io_destroyed) : ETTestValueExpr(TestCell::Null()), m_destroyed(io_destroyed) {}
    ~CountedValue() override { ++m_destroyed; }

    int& m_destroyed;
};

// A one-column table and the list of its column references.
struct Projection
{
    SharedPtr<ETTestTable> m_store;
    SharedPtr<AEValueList> m_selectList;
    // Declared last and so destroyed first: the tree goes while the store and the select list
    // still have a holder here.
    AutoPtr<ETRelationalExpr> m_root;
};

// Builds a project over a select over a table, with a column reference and a NULL as the projected
// values. That gives seven nodes on three levels, enough to tell pre-order from other walks.
Projection NewProjectionOverSelect()
{
    Projection projection;
    projection.m_store = NewTable({{"n", SQL_INTEGER}}, {{TestCell::Of<tolva_int32>(1)}});
    AutoPtr<ETRelationalExpr> table(new ETTable(SharedPtr<DSIExtResultSet>(projection.m_store.Get()), false));
    // Kept because the select takes the table out of its holder on the next line, while the column
    // reference below still has to name the table node.
    ETRelationalExpr* tableNode = table.Get();
    AutoPtr<ETRelationalExpr> select(new ETSelect(table, AutoPtr<ETBooleanExpr>(new ETBooleanTrue())));
    AutoPtr<ETValueList> list(new ETValueList());
    list->AddNode(SharedPtr<ETValueExpr>(new ETColumnRef(tableNode, 0)));
    // The second output column has no counterpart in the store, so the value list gets two leaves
    // of different kinds.
    list->AddNode(SharedPtr<ETValueExpr>(new ETNull()));
    projection.m_selectList = SelectList({"n", "nothing"});
    projection.m_root = new ETProject(select, list, projection.m_selectList.Get());
    return projection;
}

} // namespace

TEST_F(ETNodeModelTest, AValueSharedByTwoParentsLivesUntilTheLastReleasesIt)
{
    int destroyed = 0;
    SharedPtr<ETValueExpr> value(new CountedValue(destroyed));
    AutoPtr<ETValueList> first(new ETValueList());
    AutoPtr<ETValueList> second(new ETValueList());
    first->AddNode(value);
    second->AddNode(value);
    // Drops the test's own reference. Otherwise the count below would be 3, and the value would
    // outlive both lists.
    value.Reset();
    EXPECT_EQ(2u, static_cast<ETValueExpr*>(first->GetChild(0))->GetReferenceCount());
    // Clearing the holder deletes the list, which releases its reference: the count goes from 2 to
    // 1 and the value stays.
    first.Clear();
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1u, static_cast<ETValueExpr*>(second->GetChild(0))->GetReferenceCount());
    second.Clear();
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETValueList().AddNode(SharedPtr<ETValueExpr>()); })));
}

TEST_F(ETNodeModelTest, ChildHoldersAnswerTheirChildrenAndRefuseOtherIndexes)
{
    std::string journal;
    // The raw pointers serve only to compare identities; the conjunction owns both predicates once
    // it is constructed.
    ETTestPredicate* left = new ETTestPredicate({ET_TRUE}, &journal, "l");
    ETTestPredicate* right = new ETTestPredicate({ET_TRUE}, &journal, "r");
    ETAnd conjunction{AutoPtr<ETBooleanExpr>(left), AutoPtr<ETBooleanExpr>(right)};
    EXPECT_EQ(2u, conjunction.GetChildCount());
    EXPECT_EQ(left, conjunction.GetChild(0));
    EXPECT_EQ(right, conjunction.GetChild(1));
    // Two children make 0 and 1 the valid indexes, so 2 is the first one refused; for the negation
    // below, with its one child, it is 1.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { conjunction.GetChild(2); })));
    ETNot negation{AutoPtr<ETBooleanExpr>(new ETBooleanTrue())};
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { negation.GetChild(1); })));

    // Leaves without children refuse as invalid operations.
    ETBooleanTrue always;
    const ErrorException leaf = ErrorOf([&] { always.GetChild(0); });
    EXPECT_EQ("InvalidOperation", KeyOf(leaf));
    // The error's first parameter is the name of the method that refused; later tests tell
    // refusals apart by it.
    EXPECT_EQ("GetChild", FirstParameterOf(leaf));
    EXPECT_EQ("InvalidOperation", KeyOf(ErrorOf([] { ETDefault().GetChild(0); })));
    // The literal refuses index 0 as well, but as an invalid argument, so callers cannot expect
    // one error key from every node.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETVariableLiteral(tolva_wstring("x")).GetChild(0); })));
}

TEST_F(ETNodeModelTest, ARefusedOperandLeavesNothingBehind)
{
    int destroyed = 0;
    // The left predicate is taken and destroyed; both holders are empty.
    struct CountedPredicate : ETTestPredicate
    {
        explicit CountedPredicate(int& io_destroyed) : ETTestPredicate({ET_TRUE}), m_destroyed(io_destroyed) {}
        ~CountedPredicate() override { ++m_destroyed; }
        int& m_destroyed;
    };
    AutoPtr<ETBooleanExpr> left(new CountedPredicate(destroyed));
    AutoPtr<ETBooleanExpr> right;
    // The constructor takes left out of its holder and then fails on the empty right. No
    // conjunction comes to exist, so what it had taken must be released while the error
    // propagates.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { ETAnd conjunction(left, right); })));
    EXPECT_TRUE(left.IsNull());
    // Exactly one: 0 would mean that the operand leaked, 2 that it was deleted twice.
    EXPECT_EQ(1, destroyed);
}

TEST_F(ETNodeModelTest, CastsRefuseWithTheirOwnNames)
{
    ETVariableLiteral literal(tolva_wstring("x"));
    // The same node through a const reference, which selects the const overloads; these add "
    // const" to the name they report.
    const ETVariableLiteral& constant = literal;
    struct Case
    {
        const char* m_name;
        std::function<void()> m_cast;
    };
    // Each name is both the label of the case and the exact text expected as the error's first
    // parameter.
    const Case cases[] = {
        {"GetAsColumnRef", [&] { literal.GetAsColumnRef(); }},
        {"GetAsColumnRef const", [&] { constant.GetAsColumnRef(); }},
        {"GetAsParameter", [&] { literal.GetAsParameter(); }},
        {"GetAsParameter const", [&] { constant.GetAsParameter(); }},
        {"GetAsETConvertBase", [&] { literal.GetAsETConvertBase(); }},
        {"GetAsNativeValueExpr", [&] { literal.GetAsNativeValueExpr(); }},
        {"GetAsHashAggrFnWrapper const", [&] { constant.GetAsHashAggrFnWrapper(); }},
    };
    for (const Case& c : cases)
    {
        const ErrorException error = ErrorOf(c.m_cast);
        EXPECT_EQ("InvalidOperation", KeyOf(error)) << c.m_name;
        EXPECT_EQ(c.m_name, FirstParameterOf(error));
    }
    Projection projection = NewProjectionOverSelect();
    EXPECT_EQ("GetAsTable", FirstParameterOf(ErrorOf([&] { projection.m_root->GetAsTable(); })));
    EXPECT_EQ("GetColumns", FirstParameterOf(ErrorOf([&] { projection.m_root->GetColumns(); })));
    // Down the first children: the project's is the select, the select's is the table. GetChild
    // answers plain nodes, hence the cast.
    ETRelationalExpr* table = static_cast<ETRelationalExpr*>(projection.m_root->GetChild(0)->GetChild(0));
    // The cast that fits returns the node itself, not a copy or a wrapper.
    EXPECT_EQ(table, table->GetAsTable());
    EXPECT_EQ("GetAsJoin", FirstParameterOf(ErrorOf([&] { table->GetAsJoin(); })));

    // It reports the node type of a query and is still refused as one: GetAsQuery depends on an
    // override, not on GetNodeType.
    struct TestStatement : ETStatement
    {
        void AcceptVisitor(ETNodeVisitor*) override {}
        ETNodeType GetNodeType() const override { return ET_NODE_QUERY; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { return nullptr; }
        tolva_wstring GetLogString() const override { return tolva_wstring("s"); }
    };
    SharedPtr<ETStatement> statement(new TestStatement());
    EXPECT_EQ("GetAsQuery", FirstParameterOf(ErrorOf([&] { statement->GetAsQuery(); })));
}

TEST_F(ETNodeModelTest, TheIteratorWalksChildrenInOrder)
{
    ETBooleanTrue leaf;
    ETNodeIterator none = leaf.GetChildren();
    EXPECT_FALSE(none.HasMore());
    // Stepping past the end is an error, not a null node, so callers have to ask HasMore first.
    EXPECT_EQ("GetNext", FirstParameterOf(ErrorOf([&] { none.GetNext(); })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETNodeIterator iterator(nullptr); })));

    Projection projection = NewProjectionOverSelect();
    ETNodeIterator children = projection.m_root->GetChildren();
    // Fatal if it fails, since the GetNext that follows would throw on an exhausted iterator.
    ASSERT_TRUE(children.HasMore());
    EXPECT_EQ(ET_NODE_SELECT, children.GetNext()->GetNodeType());
    ASSERT_TRUE(children.HasMore());
    EXPECT_EQ(ET_NODE_VALUE_LIST, children.GetNext()->GetNodeType());
    EXPECT_FALSE(children.HasMore());
}

TEST_F(ETNodeModelTest, TheWalkerIsPreOrderWithDepths)
{
    Projection projection = NewProjectionOverSelect();
    ETTreeWalker walker(projection.m_root.Get());
    std::vector<std::pair<tolva_uint64, ETNodeType>> walked;
    while (walker.HasMore())
    {
        // Read before GetNext, because it tells the depth of the node GetNext is about to return.
        // The other way round, each node would be paired with its successor's depth, and the last
        // one would throw.
        const tolva_uint64 level = walker.GetNextLevel();
        walked.push_back({level, walker.GetNext()->GetNodeType()});
    }
    // After the select's two children at depth 2 the walk comes back to depth 1 for the value
    // list, then goes down again to its two leaves.
    const std::vector<std::pair<tolva_uint64, ETNodeType>> expected = {
        {0, ET_NODE_PROJECT}, {1, ET_NODE_SELECT},    {2, ET_NODE_TABLE}, {2, ET_NODE_BOOLEAN_TRUE},
        {1, ET_NODE_VALUE_LIST}, {2, ET_NODE_COLUMN_REF}, {2, ET_NODE_NULL}};
    EXPECT_EQ(expected, walked);
    EXPECT_EQ("GetNext", FirstParameterOf(ErrorOf([&] { walker.GetNext(); })));
    EXPECT_EQ("GetNextLevel", FirstParameterOf(ErrorOf([&] { walker.GetNextLevel(); })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] { ETTreeWalker empty(nullptr); })));
}

TEST_F(ETNodeModelTest, TheTreeLogIndentsEveryNodeByItsDepth)
{
    Projection projection = NewProjectionOverSelect();
    // Four spaces for each level and a line break between nodes, with none after the last; a
    // single node is therefore one bare line.
    EXPECT_EQ("ETProject\n"
              "    ETSelect\n"
              "        ETTable: cat.sch.t\n"
              "        ETBooleanTrue\n"
              "    ETValueList\n"
              "        ETColumnRef: t.n\n"
              "        ETNull",
              ETTreeLog::DumpToString(projection.m_root.Get()).GetAsUTF8());
    ETBooleanTrue single;
    EXPECT_EQ("ETBooleanTrue", ETTreeLog::DumpToString(&single).GetAsUTF8());

    // A writable array, since mkstemp puts the name it chose in place of the X characters.
    char path[] = "/tmp/etree_log_XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_LE(0, descriptor);
    close(descriptor);
    {
        // The block ends the log's life before the file is read back.
        ETTreeLog log{tolva_string(path)};
        // Depth counts from the node given, not from the root of the tree: the table is indented
        // by four spaces here, by eight in the dump above.
        log.DumpToLog(projection.m_root->GetChild(0));
    }
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
    {
        lines.push_back(line);
    }
    // Removed before the assertions, so that a failing one does not leave the file behind.
    std::remove(path);
    ASSERT_EQ(3u, lines.size());
    // Position 0 means that the line starts with this text; the address after it differs from run
    // to run and is not compared.
    EXPECT_EQ(0u, lines[0].find("ETSelect (Node=0x")) << lines[0];
    EXPECT_EQ(0u, lines[1].find("    ETTable: cat.sch.t (Node=0x")) << lines[1];
    EXPECT_EQ(0u, lines[2].find("    ETBooleanTrue (Node=")) << lines[2];
}

TEST_F(ETNodeModelTest, TheDefaultVisitRefuses)
{
    // The plain visitor overrides nothing, so visiting a NULL ends in DefaultVisit, which throws.
    ETNodeVisitor visitor;
    ETNull null;
    EXPECT_EQ("DefaultVisit", FirstParameterOf(ErrorOf([&] { null.AcceptVisitor(&visitor); })));

    struct Kinds : ETNodeVisitor
    {
        void VisitNull(ETNull*) override { m_seen += "null "; }
        void VisitDefault(ETDefault*) override { m_seen += "default "; }
        // Takes the kinds without an override here: the boolean constant arrives as "other".
        void DefaultVisit(ETNode*) override { m_seen += "other "; }
        std::string m_seen;
    } kinds;
    ETDefault byDefault;
    ETBooleanTrue always;
    null.AcceptVisitor(&kinds);
    byDefault.AcceptVisitor(&kinds);
    always.AcceptVisitor(&kinds);
    EXPECT_EQ("null default other ", kinds.m_seen);
}

TEST_F(ETNodeModelTest, ListenersLearnOfEveryMoveOnce)
{
    SharedPtr<ETTestTable> store = NewTable({{"n", SQL_INTEGER}}, {{TestCell::Of<tolva_int32>(1)}});
    ETTable table(SharedPtr<DSIExtResultSet>(store.Get()), false);
    table.Open(ETRelationalExpr::Context());
    EXPECT_FALSE(table.HasCacheInvalidationListeners());
    // Moves to the only row, before any listener is registered; the next move is thus the one that
    // runs off the end.
    EXPECT_TRUE(table.Move(ETMoveRequest()));

    ETCacheInvalidationListener listener;
    table.RegisterCacheInvalidationListener(&listener);
    table.RegisterCacheInvalidationListener(&listener);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { table.RegisterCacheInvalidationListener(nullptr); })));
    // Registering alone does not mark the listener; only a move does.
    EXPECT_FALSE(listener.IsInvalid());
    EXPECT_FALSE(table.Move(ETMoveRequest())) << "past the last row";
    EXPECT_TRUE(listener.IsInvalid()) << "also after a move that found nothing";
    // Without this the mark left by Move would still stand, and the check after DoMove would show
    // nothing.
    listener.ClearInvalid();
    table.DoMove(ETMoveRequest());
    EXPECT_FALSE(listener.IsInvalid()) << "DoMove leaves the notification to its caller";
}

TEST_F(ETNodeModelTest, ReopenMarksEveryRelationBelowOnce)
{
    Projection projection = NewProjectionOverSelect();
    ETRelationalExpr* select = static_cast<ETRelationalExpr*>(projection.m_root->GetChild(0));
    ETRelationalExpr* table = static_cast<ETRelationalExpr*>(select->GetChild(0));
    // The mark goes down to the table but not up to the project, which is checked before it is
    // marked itself.
    select->SetCanReopenAfterClose();
    EXPECT_TRUE(select->CanReopenAfterClose());
    EXPECT_TRUE(table->CanReopenAfterClose());
    EXPECT_FALSE(projection.m_root->CanReopenAfterClose());
    projection.m_root->SetCanReopenAfterClose();
    EXPECT_TRUE(projection.m_root->CanReopenAfterClose());
}

TEST_F(ETNodeModelTest, ARowLimitIsReadOnlyWhenSet)
{
    ETRelationalExpr::Context context;
    EXPECT_EQ(DSI_FORWARD_ONLY, context.GetCursorType());
    EXPECT_FALSE(context.HasRowLimit());
    EXPECT_EQ("GetRowLimit", FirstParameterOf(ErrorOf([&] { context.GetRowLimit(); })));
    // Zero is a real limit: HasRowLimit tells whether one was set, not whether it is above zero.
    context.SetRowLimit(0);
    EXPECT_TRUE(context.HasRowLimit());
    EXPECT_EQ(0u, context.GetRowLimit());
}
