// Tests of the sort and top-N sort nodes.
#include "AETreeTestPredicates.h"

#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETopNSort.h"

#include <functional>

using namespace AETreeTest;

namespace {

// Adds nothing to its base; it gives these tests a group name of their own.
class Sorts : public TypeRulesTest::TypeRules
{
};

// Makes a table of INTEGER columns named c0, c1 and so on. With io_destroyed given, c0 becomes a
// counting value instead, so a test can tell when the table has been released.
AutoPtr<AERelationalExpr> SortedTableOf(size_t in_columns, int* io_destroyed = nullptr)
{
    std::vector<SharedPtr<AEValueExpr> > columns;
    for (size_t i = 0; i < in_columns; ++i)
    {
        if ((0 == i) && (nullptr != io_destroyed))
        {
            columns.push_back(SharedPtr<AEValueExpr>(new CountedValue("c0", *io_destroyed)));
        }
        else
        {
            columns.push_back(ValueOf(SQL_INTEGER, -1, -1, -1, false, "c" + std::to_string(i)));
        }
    }
    return AutoPtr<AERelationalExpr>(new TypedTable(columns));
}

// The sort nodes take over their list of keys, so each call makes a new one on the heap.
AutoPtr<std::vector<SESortSpec> > Specs(std::initializer_list<SESortSpec> in_specs)
{
    return AutoPtr<std::vector<SESortSpec> >(new std::vector<SESortSpec>(in_specs));
}

// Notes which visit method a node calls, in order, so that a top-N sort visited as a plain sort
// would show up.
class SortVisits : public AENodeVisitor
{
public:
    void VisitSort(AESort*) override { m_visits.push_back("Sort"); }
    void VisitTopNSort(AETopNSort*) override { m_visits.push_back("TopNSort"); }
    std::vector<std::string> m_visits;
};

} // namespace

TEST_F(Sorts, TheRestrictedCountHidesTheColumnsKeptForTheKeys)
{
    // A count of 0 means no restriction: all five columns of the operand are visible.
    AESort all(SortedTableOf(5), Specs({{4, false}}), 0);
    EXPECT_EQ(5, all.GetColumnCount());
    // Only columns 0 to 2 are shown, yet the first key is column 4. Keys are indexes into the
    // operand and may point at columns that the sort hides.
    AESort shown(SortedTableOf(5), Specs({{4, false}, {0, true}}), 3);
    EXPECT_EQ(3, shown.GetColumnCount());
    EXPECT_EQ(shown.GetOperand()->GetColumn(2), shown.GetColumn(2));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { shown.GetColumn(3); })) << "the operand's fourth column is hidden";
    ASSERT_EQ(2u, shown.GetSortSpecs().size());
    EXPECT_EQ(4, shown.GetSortSpecs()[0].m_column);
    EXPECT_FALSE(shown.GetSortSpecs()[0].m_isAscending);
    EXPECT_EQ(0, shown.GetSortedPrefix());
    // Column 4 is hidden, but the request for its data still has to reach the operand, since the
    // sort reads it as a key.
    shown.SetDataNeeded(4, true);
    EXPECT_EQ((std::vector<std::pair<tolva_uint16, bool> >{{4, true}}),
              static_cast<TypedTable*>(shown.GetOperand())->m_needed);

    // The sort gives its operand away and is left without one. Asking for columns then raises an
    // error instead of reading through a null pointer. The local keeps the operand alive
    // meanwhile.
    AutoPtr<AERelationalExpr> operand = shown.TakeOperand();
    EXPECT_EQ("InvalidAET", ThrownBy([&] { shown.GetColumnCount(); }).m_key);
    EXPECT_EQ("InvalidAET", ThrownBy([&] { shown.GetColumn(0); }).m_key);
}

TEST_F(Sorts, AKeyBeyondTheOperandsColumnsIsRefused)
{
    int destroyed = 0;
    // With two columns the valid keys are 0 and 1, so 2 is the first one outside. The valid key
    // comes first in the list, which means the check has to look past it.
    const ErrorException error = EngineTest::ErrorOf([&] { AESort(SortedTableOf(2, &destroyed), Specs({{0, true}, {2, true}}), 0); });
    EXPECT_EQ("OrderByPositionNumberOutOfRange", EngineTest::EngineKeyOf(error));
    EXPECT_EQ("42000", EngineTest::EngineStateOf(error));
    EXPECT_EQ(1, destroyed) << "the refused sort lets go of its operand";
    // The limits themselves are allowed: the last column as key, and a restricted count equal to
    // the number of columns.
    EXPECT_NO_THROW(AESort(SortedTableOf(2), Specs({{1, true}}), 2));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AESort(AutoPtr<AERelationalExpr>(), Specs({}), 0); }));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AESort(SortedTableOf(1), AutoPtr<std::vector<SESortSpec> >(), 0); }));
}

TEST_F(Sorts, ASortAndATopNSortAreQueryOperationsOfTheirOwnKinds)
{
    AESort sort(SortedTableOf(2), Specs({{1, true}}), 0);
    AETopNSort top(SortedTableOf(2), ValueOf(SQL_INTEGER), true, Specs({{0, false}}), 0);
    // m_node is a pointer to the plain sort, so the top-N sort is tested through its base type and
    // has to report its own kind, name and visit from there.
    struct Case
    {
        AESort* m_node;
        AENodeType m_kind;
        const char* m_log;
        const char* m_visit;
    };
    const Case cases[] = {{&sort, AE_NT_SORT, "AESort", "Sort"}, {&top, AE_NT_TOPNSORT, "AETopNSort", "TopNSort"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_kind, c.m_node->GetNodeType());
        EXPECT_EQ(c.m_log, Text(c.m_node->GetLogString()));
        EXPECT_TRUE(c.m_node->IsQueryOperation());
        EXPECT_TRUE(c.m_node->IsRelationalExpr());
        EXPECT_EQ(c.m_node, c.m_node->GetAsQueryOperation()->GetAsSort());
        SortVisits visitor;
        c.m_node->AcceptVisitor(visitor);
        EXPECT_EQ(std::vector<std::string>{c.m_visit}, visitor.m_visits);
    }
    EXPECT_EQ(&top, top.GetAsTopNSort());
    // A plain sort refuses the cast with an error instead of returning null, so callers have to
    // check the kind first.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { sort.GetAsTopNSort(); }, "GetAsTopNSort"));
}

TEST_F(Sorts, TopNHasTheCountAndLimitAlsoTheSkip)
{
    SharedPtr<AEValueExpr> count = ValueOf(SQL_INTEGER, -1, -1, -1, false, "n");
    AETopNSort top(SortedTableOf(3), count, true, Specs({{0, true}}), 0);
    EXPECT_TRUE(top.IsPercent());
    // Without a skip there are two children, the operand and the count. The skip getters then give
    // null, and index 2 is out of range.
    ASSERT_EQ(2u, top.GetChildCount());
    EXPECT_EQ(top.GetOperand(), top.GetChild(0));
    EXPECT_EQ(count.Get(), top.GetChild(1));
    EXPECT_EQ(&top, count->GetParent());
    EXPECT_EQ(nullptr, top.GetSkipValueExpr());
    EXPECT_TRUE(top.GetSkipValueExprSharedPtr().IsNull());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { top.GetChild(2); }));

    SharedPtr<AEValueExpr> skip = ValueOf(SQL_INTEGER, -1, -1, -1, false, "skip");
    // The constructor takes the skip before the count, but the children come as operand, count,
    // skip. The labels tell the two apart, so swapping them would be noticed.
    AETopNSort limit(SortedTableOf(3), skip, ValueOf(SQL_INTEGER, -1, -1, -1, false, "count"), Specs({{2, false}}), 2);
    EXPECT_FALSE(limit.IsPercent());
    ASSERT_EQ(3u, limit.GetChildCount());
    EXPECT_EQ("count", LabelOf(limit.GetChild(1)));
    EXPECT_EQ(skip.Get(), limit.GetChild(2));
    EXPECT_EQ(skip.Get(), limit.GetSkipValueExprSharedPtr().Get());
    EXPECT_EQ("count", LabelOf(limit.GetTopValueExprSharedPtr().Get()));
    EXPECT_EQ(2, limit.GetColumnCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { limit.GetChild(3); }));

    // The count is required in both forms, and the form with a skip requires that too. A sort
    // without a skip has to use the other constructor rather than pass null.
    EXPECT_TRUE(ThrowsInvalidArgument([] { AETopNSort(SortedTableOf(1), SharedPtr<AEValueExpr>(), false, Specs({}), 0); }));
    EXPECT_TRUE(ThrowsInvalidArgument(
        [] { AETopNSort(SortedTableOf(1), SharedPtr<AEValueExpr>(), ValueOf(SQL_INTEGER), Specs({}), 0); }));
    EXPECT_TRUE(ThrowsInvalidArgument(
        [] { AETopNSort(SortedTableOf(1), ValueOf(SQL_INTEGER), SharedPtr<AEValueExpr>(), Specs({}), 0); }));
}

TEST_F(Sorts, ACloneCopiesTheKeysTheCountsAndTheExpressions)
{
    AETopNSort limit(SortedTableOf(3), ValueOf(SQL_INTEGER, -1, -1, -1, false, "skip"),
                     ValueOf(SQL_INTEGER, -1, -1, -1, false, "count"), Specs({{2, false}, {1, true}}), 2);
    // A sort starts with a sorted prefix of 0, so it is set to 1 here; a clone that forgot the
    // field would otherwise look right.
    limit.SetSortedPrefix(1);
    AutoPtr<AETopNSort> copy(limit.Clone());
    EXPECT_EQ(2, copy->GetColumnCount());
    EXPECT_EQ(1, copy->GetSortedPrefix());
    ASSERT_EQ(2u, copy->GetSortSpecs().size());
    EXPECT_EQ(2, copy->GetSortSpecs()[0].m_column);
    EXPECT_FALSE(copy->GetSortSpecs()[0].m_isAscending);
    // The copy needs its own list of keys; a shared one would tie the two sorts together.
    EXPECT_NE(&limit.GetSortSpecs(), &copy->GetSortSpecs());
    // The three children are the operand, the count and the skip. Each must be a new node whose
    // parent is the copy, not the sort it was copied from.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(limit.GetChild(i), copy->GetChild(i));
        EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
    }
    EXPECT_EQ("skip", LabelOf(copy->GetSkipValueExpr()));
    EXPECT_TRUE(copy->IsEquivalent(&limit));

    AESort sort(SortedTableOf(3), Specs({{2, false}, {1, true}}), 2);
    AutoPtr<AESort> sortCopy(sort.Clone());
    EXPECT_TRUE(sortCopy->IsEquivalent(&sort));
    // Each of these differs from the sort above in one point: the direction of the first key, a
    // missing second key, or the number of columns shown. They are functions because each result
    // is a new node, owned by the loop that calls it.
    const std::function<AESort*()> others[] = {
        [] { return new AESort(SortedTableOf(3), Specs({{2, true}, {1, true}}), 2); },
        [] { return new AESort(SortedTableOf(3), Specs({{2, false}}), 2); },
        [] { return new AESort(SortedTableOf(3), Specs({{2, false}, {1, true}}), 0); },
    };
    for (const std::function<AESort*()>& make : others)
    {
        AutoPtr<AESort> other(make());
        EXPECT_FALSE(sort.IsEquivalent(other.Get())) << "other keys or other columns shown sort otherwise";
    }
    // Same count and same keys; only the percent flag differs, and that is enough to make them
    // unequal.
    AETopNSort percent(SortedTableOf(3), ValueOf(SQL_INTEGER, -1, -1, -1, false, "count"), true, Specs({{0, true}}), 0);
    AETopNSort rows(SortedTableOf(3), ValueOf(SQL_INTEGER, -1, -1, -1, false, "count"), false, Specs({{0, true}}), 0);
    EXPECT_FALSE(percent.IsEquivalent(&rows));
}
