// The executable statements: the query owns its tree and memory manager;
// a row-count statement runs its parameter sets in one execution and, when
// a set fails, ends that execution and begins one for the sets left.
#include "materializer_test_support.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"
#include "VAZAziruz/ETree/Statement/ETRowCountStatement.h"

#include <string>

using namespace MaterializerTest;

namespace {

// Journals its protocol calls; fails the parameter sets it is told to.
class TestRowCountStatement : public ETRowCountStatement
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
    ETNodeType GetNodeType() const override { return ET_NODE_INSERT; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("TestRowCountStatement"); }
    // The count covers every set attempted, including one that failed, because m_sets goes up
    // before the throw.
    bool GetRowCount(tolva_uint64& out_rowCount) override
    {
        out_rowCount = m_sets;
        return true;
    }

    // Each entry ends with a space, so the expected strings in the tests end with one too.
    std::string m_journal;
    // Numbers of the sets that fail, starting at 1. They count over the life of the object, not
    // per execution, since m_sets is not reset when an execution begins.
    std::set<int> m_failing;
    int m_sets = 0;

protected:
    void DoBeginExecution(size_t in_numParamSets) override { m_journal += "begin" + std::to_string(in_numParamSets) + " "; }
    void DoExecuteCurrentParamSet() override
    {
        // Counting and journaling come before the throw, so a failing set still shows in the
        // journal and the next call gets the next number instead of failing again.
        ++m_sets;
        m_journal += "set" + std::to_string(m_sets) + " ";
        if (m_failing.count(m_sets))
        {
            SETHROW_INVALID_ARG("statement_test");
        }
    }
    void DoEndExecution() override { m_journal += "end "; }
};

TEST(ETRowCountStatementTest, AFailedSetEndsTheExecutionAndBeginsOneForTheSetsLeft)
{
    TestRowCountStatement statement;
    statement.m_failing = {2};
    statement.BeginExecution(3);
    statement.ExecuteCurrentParamSet();
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&]() { statement.ExecuteCurrentParamSet(); })));
    EXPECT_TRUE(statement.IsExecuting());
    // Three sets were announced, one ran and one failed. The failed set counts as used, which
    // leaves 1.
    EXPECT_EQ(1u, statement.GetRemainingParamSets());
    statement.ExecuteCurrentParamSet();
    statement.EndExecution();
    // Set 2 throws, so "end" closes the execution of three and "begin1" opens one for the single
    // set left. That set is journaled as set3, and the last "end" comes from the explicit
    // EndExecution.
    EXPECT_EQ("begin3 set1 set2 end begin1 set3 end ", statement.m_journal);

    // A failure in the last set leaves the statement idle.
    TestRowCountStatement last;
    last.m_failing = {1};
    last.BeginExecution(1);
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&]() { last.ExecuteCurrentParamSet(); })));
    EXPECT_FALSE(last.IsExecuting());
    // With no set left after the failure there is an "end" but no second "begin".
    EXPECT_EQ("begin1 set1 end ", last.m_journal);
}

TEST(ETRowCountStatementTest, RefusesSetsOutsideAnExecutionAndAnEmptyExecution)
{
    TestRowCountStatement statement;
    // The refusal comes before DoExecuteCurrentParamSet is reached: the journal checked at the end
    // has no entry for this call.
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { statement.ExecuteCurrentParamSet(); })));
    statement.BeginExecution(1);
    // Zero sets is refused and leaves the open execution open.
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&]() { statement.BeginExecution(0); })));
    EXPECT_TRUE(statement.IsExecuting());
    statement.ExecuteCurrentParamSet();
    // The one announced set is used up, so a further call is refused even though EndExecution has
    // not been called.
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { statement.ExecuteCurrentParamSet(); })));
    // Beginning again ends the open execution first.
    statement.BeginExecution(2);
    statement.EndExecution();
    // Ending an idle statement does nothing: the journal shows a single "end" after "begin2".
    statement.EndExecution();
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { statement.ExecuteCurrentParamSet(); })));
    EXPECT_EQ("begin1 set1 end begin2 end ", statement.m_journal);
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { statement.GetAsQuery(); })));
}

TEST(ETQueryTest, OwnsItsTreeAndMemoryManagerAndHasOneChild)
{
    ExecutorObjects objects;
    SharedPtr<DSIExtResultSet> table = MakeMemoryTable({{"a", SQL_INTEGER}});
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&]() {
                  // The tree is valid here, so the refusal is due to the null memory manager
                  // alone. The next case swaps the two, with a null tree and a valid manager.
                  ETQuery query(AutoPtr<ETRelationalExpr>(new ETTable(table, false)), AutoPtr<ETMemoryManager>());
              })));
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&]() {
                  ETQuery query(AutoPtr<ETRelationalExpr>(),
                                AutoPtr<ETMemoryManager>(new ETMemoryManager(objects.Context(), AutoPtr<MemScopeManager>())));
              })));
    // The raw pointer is kept only to compare it with GetChild(0) below. The query owns the node,
    // so the test must not delete it.
    ETTable* leaf = new ETTable(table, false);
    SharedPtr<ETQuery> query(new ETQuery(AutoPtr<ETRelationalExpr>(leaf),
                                         AutoPtr<ETMemoryManager>(new ETMemoryManager(objects.Context(), AutoPtr<MemScopeManager>()))));
    EXPECT_EQ(ET_NODE_QUERY, query->GetNodeType());
    EXPECT_EQ(query.Get(), query->GetAsQuery());
    EXPECT_EQ(1u, query->GetChildCount());
    EXPECT_EQ(leaf, query->GetChild(0));
    // The relational tree is the only child, so index 1 is already out of range.
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&]() { query->GetChild(1); })));
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { query->GetAsRowCountStatement(); })));
    EXPECT_NE(nullptr, query->GetMemoryManager());
}

} // namespace
