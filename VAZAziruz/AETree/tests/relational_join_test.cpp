// Joins: the columns of both operands side by side, data-needed marks,
// qualified column look-up and caching.
#include "relational_test_support.h"

#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"

using namespace RelationalTest;

namespace {

// A cross join numbers its columns left to right and must translate a number back to the operand
// it belongs to.
TEST_F(RelationalNodes, CrossJoinPutsTheRightColumnsAfterTheLeft)
{
    // With three columns on the left and two on the right, join column 3 is right column 0, and 5
    // is the first number refused.
    AECrossJoin join(Table("l", {"a", "b", "c"}), Table("r", {"d", "e"}));
    EXPECT_EQ(5, join.GetColumnCount());
    EXPECT_EQ(join.GetRightOperand()->GetColumn(0), join.GetColumn(3));
    EXPECT_EQ(join.GetLeftOperand()->GetColumn(2), join.GetColumn(2));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { join.GetColumn(5); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { join.GetChild(2); }));

    // Column 4 lies past the left operand's three, so it reaches the right one as 4 - 3 = 1.
    // Column 0 stays on the left, and its false value is passed on too, leaving an entry there.
    join.SetDataNeeded(4, true);
    join.SetDataNeeded(0, false);
    const TestTable& left = AsTestTable(*join.GetLeftOperand());
    const TestTable& right = AsTestTable(*join.GetRightOperand());
    ASSERT_EQ(1u, right.m_needed.size());
    EXPECT_EQ(1, right.m_needed[0].first);
    ASSERT_EQ(1u, left.m_needed.size());
    EXPECT_EQ(0, left.m_needed[0].first);

    // With an operand taken out the width is unknown, so the count raises an error until an
    // operand is set again.
    AutoPtr<AERelationalExpr> right2 = join.TakeRightOperand();
    EXPECT_TRUE(Raises([&] { join.GetColumnCount(); }, "InvalidAET"));
    join.SetRightOperand(right2);

    // The right operand may cache; the left one and the join stay as they were.
    join.EvaluateUseCaching();
    EXPECT_TRUE(join.GetRightOperand()->CanUseCache());
    EXPECT_FALSE(join.GetLeftOperand()->CanUseCache());
    EXPECT_FALSE(join.CanUseCache());
}

// Cloning keeps flags set on an operand, such as the outer join mark, and the copy counts as
// equivalent to its source.
TEST_F(RelationalNodes, CrossJoinOfCopiesKeepsItsMarksAndOperands)
{
    AECrossJoin join(Table("l", {"a"}), Table("r", {"b"}));
    join.GetLeftOperand()->SetIsOuterJoinExpr(true);
    AutoPtr<AECrossJoin> copy(join.Clone());
    EXPECT_EQ(&join, copy->GetOrigin());
    EXPECT_TRUE(copy->GetLeftOperand()->IsOuterJoinExpr());
    EXPECT_EQ(copy.Get(), copy->GetRightOperand()->GetParent());
    EXPECT_EQ(2, copy->GetColumnCount());
    EXPECT_TRUE(join.IsEquivalent(copy.Get()));
}

// A table that resolves a bare column name among its columns.
class LookupTable : public TestTable
{
public:
    LookupTable(const std::string& in_name, const std::vector<std::string>& in_columns) : TestTable(in_name, in_columns)
    {
    }
    // Matches on the column part of the name and ignores both flags. When nothing matches,
    // out_info is left untouched.
    bool FindQColumn(const AEQColumnName& in_name, bool, bool, AEColumnInfo& out_info) override
    {
        tolva_uint16 column = 0;
        if (!FindColumn(in_name.m_column, column, false))
        {
            return false;
        }
        // The answer names this table and the position within it, not a position in the join
        // above.
        out_info.SetNamedRelationalExpr(this);
        out_info.SetColumnNumberInNamedRelationalExpr(column);
        return true;
    }
};

// The search asks the left operand first and turns to the right one when the left finds nothing.
TEST_F(RelationalNodes, CrossJoinFindsAQualifiedNameLeftFirst)
{
    AECrossJoin join(AutoPtr<AERelationalExpr>(new LookupTable("l", {"a", "k"})),
                     AutoPtr<AERelationalExpr>(new LookupTable("r", {"k", "b"})));
    // The starting value is the left table's column 0. The first answer expected is column 1, so a
    // result that was not written would show.
    AEColumnInfo info(join.GetLeftOperand()->GetAsNamedRelationalExpr(), 0);
    AEQColumnName name;
    name.m_column = tolva_wstring("k");
    // Both sides have k: the left one answers.
    ASSERT_TRUE(join.FindQColumn(name, false, false, info));
    // k is column 1 on the left and column 0 on the right, so both the operand and the number tell
    // which side answered.
    EXPECT_EQ(join.GetLeftOperand(), info.GetNamedRelationalExpr());
    EXPECT_EQ(1, info.GetColumnNumberInNamedRelationalExpr());
    name.m_column = tolva_wstring("b");
    ASSERT_TRUE(join.FindQColumn(name, false, false, info));
    EXPECT_EQ(join.GetRightOperand(), info.GetNamedRelationalExpr());
    // b is column 3 of the join, but the number reported is its place in the right table, 1.
    EXPECT_EQ(1, info.GetColumnNumberInNamedRelationalExpr());
    name.m_column = tolva_wstring("z");
    EXPECT_FALSE(join.FindQColumn(name, false, false, info));
    // An empty column name is refused as an argument and not treated as a name that was not found.
    name.m_column = tolva_wstring();
    EXPECT_TRUE(ThrowsInvalidArgument([&] { join.FindQColumn(name, false, false, info); }));
}

} // namespace

namespace {

// A fresh condition for each call, since a join takes ownership of the one it gets.
AutoPtr<AEBooleanExpr> True()
{
    return AutoPtr<AEBooleanExpr>(new AEBooleanTrue());
}

// Covers a join's condition: its place as a child, taking and replacing it, and what fails while
// it is absent.
TEST_F(RelationalNodes, JoinHoldsItsConditionAsThirdChild)
{
    AEJoin join(AE_LEFT_OUTER_JOIN, Table("l", {"a", "b", "c"}), Table("r", {"d", "e"}), True());
    EXPECT_EQ(3u, join.GetChildCount());
    EXPECT_EQ(join.GetJoinCond(), join.GetChild(2));
    EXPECT_EQ(&join, join.GetJoinCond()->GetParent());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { join.GetChild(3); }));
    std::vector<AENode*> dependencies;
    join.GetDirectDependencies(dependencies);
    // The condition is a child but not a direct dependency; those are the two operands.
    EXPECT_EQ((std::vector<AENode*>{join.GetLeftOperand(), join.GetRightOperand()}), dependencies);
    EXPECT_EQ(5, join.GetColumnCount());
    EXPECT_EQ(join.GetRightOperand()->GetColumn(0), join.GetColumn(3));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { join.GetColumn(5); }));
    join.SetDataNeeded(4, true);
    ASSERT_EQ(1u, AsTestTable(*join.GetRightOperand()).m_needed.size());
    EXPECT_EQ(1, AsTestTable(*join.GetRightOperand()).m_needed[0].first);
    EXPECT_EQ("AEJoin: AE_LEFT_OUTER_JOIN", Text(join.GetLogString()));
    join.Validate();

    // One condition at a time.
    AEBooleanExpr* first = join.GetJoinCond();
    // Setting a condition over an existing one is refused and leaves the first in place, so it
    // must be taken out before another is set.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { join.SetJoinCond(True()); }, "SetJoinCond"));
    EXPECT_EQ(first, join.GetJoinCond());
    AutoPtr<AEBooleanExpr> taken = join.TakeJoinCond();
    EXPECT_EQ(first, taken.Get());
    EXPECT_EQ(nullptr, taken->GetParent());
    // The child slot remains while it is empty: child 2 reads as null, whereas child 3 is out of
    // range.
    EXPECT_EQ(nullptr, join.GetChild(2));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { join.TakeJoinCond(); }, "TakeJoinCond"));
    // A join without its condition can be held, but neither validated nor cloned.
    EXPECT_TRUE(Raises([&] { join.Validate(); }, "InvalidAET"));
    EXPECT_TRUE(Raises([&] { join.Clone(); }, "InvalidAET"));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { join.SetJoinCond(AutoPtr<AEBooleanExpr>()); }));
    // Puts the condition back, because the clone below needs a complete join.
    join.SetJoinCond(taken);

    AutoPtr<AEJoin> copy(join.Clone());
    EXPECT_EQ(AE_LEFT_OUTER_JOIN, copy->GetJoinType());
    EXPECT_NE(first, copy->GetJoinCond());
    EXPECT_EQ(copy.Get(), copy->GetJoinCond()->GetParent());
    EXPECT_EQ(&join, copy->GetOrigin());
    // The type takes no part in equivalence.
    AEJoin inner(AE_INNER_JOIN, Table("l", {"a", "b", "c"}), Table("r", {"d", "e"}), True());
    EXPECT_TRUE(join.IsEquivalent(&inner));
}

// Exactly one operand of each join may cache: the left one for a right outer join and the right
// one for the other three types.
TEST_F(RelationalNodes, JoinTypesNameTheirLogAndTheSideThatMayCache)
{
    // A join type, its log text, and whether the left operand is the one that may cache.
    struct Case
    {
        AEJoinType m_type;
        const char* m_log;
        bool m_leftCaches;
    };
    const Case cases[] = {
        {AE_INNER_JOIN, "AEJoin: AE_INNER_JOIN", false},
        {AE_LEFT_OUTER_JOIN, "AEJoin: AE_LEFT_OUTER_JOIN", false},
        {AE_RIGHT_OUTER_JOIN, "AEJoin: AE_RIGHT_OUTER_JOIN", true},
        {AE_FULL_OUTER_JOIN, "AEJoin: AE_FULL_OUTER_JOIN", false},
    };
    for (const Case& c : cases)
    {
        AEJoin join(c.m_type, Table("l", {"a"}), Table("r", {"b"}), True());
        EXPECT_EQ(c.m_log, Text(join.GetLogString()));
        // The cache flags are set by this call, so it must come before they are read.
        join.EvaluateUseCaching();
        EXPECT_EQ(c.m_leftCaches, join.GetLeftOperand()->CanUseCache()) << c.m_log;
        EXPECT_EQ(!c.m_leftCaches, join.GetRightOperand()->CanUseCache()) << c.m_log;
        EXPECT_FALSE(join.CanUseCache());
    }
    int destroyed = 0;
    // Bad input of each kind: a type out of range, a missing operand, a missing condition, and a
    // log name for an unknown type.
    const std::function<void()> refused[] = {
        [] { AEJoin bad(static_cast<AEJoinType>(4), Table("l", {"a"}), Table("r", {"b"})); },
        [&] {
            AEJoin bad(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(new CountedTable("l", destroyed)),
                       AutoPtr<AERelationalExpr>(), True());
        },
        [&] {
            AEJoin bad(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(new CountedTable("l", destroyed)),
                       Table("r", {"b"}), AutoPtr<AEBooleanExpr>());
        },
        [] { AEJoinType bad = static_cast<AEJoinType>(7); AEJoin::GetJoinTypeLogString(bad); },
    };
    for (const std::function<void()>& call : refused)
    {
        EXPECT_TRUE(ThrowsInvalidArgument(call));
    }
    // Two of the refused joins had been given a counted left table, and both tables must have been
    // freed although no join came into being.
    EXPECT_EQ(2, destroyed);
}

} // namespace
