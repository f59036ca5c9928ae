// The UNION ALL operator over scripted relations: the left rows then the
// right ones (either side empty), row counts, and bookmarks that name their
// input and lead back across the two.
#include "relational_test_support.h"

#include "VAZAziruz/ETree/Relational/ETUnionAll.h"

#include <sqlext.h>

#include <cstring>

using namespace RelTest;

namespace {

TestRelation* Of(const std::vector<std::string>& in_values)
{
    return new TestRelation({{"v", SQL_VARCHAR, 10}}, Column(in_values));
}

AutoPtr<ETUnionAll> UnionOf(TestRelation* in_left, TestRelation* in_right)
{
    AutoPtr<ETRelationalExpr> left(in_left);
    AutoPtr<IColumns> columns = BorrowColumns(*left);
    return AutoPtr<ETUnionAll>(new ETUnionAll(left, AutoPtr<ETRelationalExpr>(in_right), columns));
}

class UnionAllTest : public ::testing::Test
{
protected:
    RelObjects m_objects;
};

TEST_F(UnionAllTest, DeliversTheLeftRowsThenTheRightOnesAndAddsTheirCounts)
{
    struct Case
    {
        std::vector<std::string> m_left;
        std::vector<std::string> m_right;
    };
    const Case cases[] = {
        {{"a", "b"}, {"c"}}, {{}, {"c", "d"}}, {{"a"}, {}}, {{}, {}}, {{"a", "a"}, {"a"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_left.size() * 10 + c.m_right.size());
        TestRelation* left = Of(c.m_left);
        TestRelation* right = Of(c.m_right);
        AutoPtr<ETUnionAll> both = UnionOf(left, right);
        std::vector<std::string> all = c.m_left;
        all.insert(all.end(), c.m_right.begin(), c.m_right.end());
        EXPECT_EQ(Column(all), OpenAndRead(*both));
        // Exhausted, it stays so.
        EXPECT_FALSE(both->Move(ETMoveRequest()));
        tolva_uint64 count = 0;
        EXPECT_TRUE(both->GetRowCount(count));
        EXPECT_EQ(all.size(), count);
        // A reset starts from the left again.
        both->Reset();
        EXPECT_EQ(Column(all), ReadRows(*both));
        // An unknown count on either side is unknown.
        right->m_knowsRowCount = false;
        EXPECT_FALSE(both->GetRowCount(count));
    }
}

TEST_F(UnionAllTest, ABookmarkNamesItsInputAndLeadsBackAcrossTheTwo)
{
    TestRelation* left = Of({"a", "b"});
    TestRelation* right = Of({"c", "d"});
    AutoPtr<ETUnionAll> both = UnionOf(left, right);
    ASSERT_EQ(9, both->GetBookmarkSize());
    both->Open(ETRelationalExpr::Context());
    std::vector<std::vector<tolva_byte>> marks;
    while (both->Move(ETMoveRequest()))
    {
        std::vector<tolva_byte> mark(9, 0xAA);
        both->GetBookmark(mark.data());
        marks.push_back(mark);
    }
    ASSERT_EQ(4u, marks.size());
    EXPECT_EQ(1, marks[1][8]);
    EXPECT_EQ(0, marks[2][8]);
    // Back into the left input: the next moves cross to the right again.
    ASSERT_TRUE(both->GotoBookmark(marks[1].data()));
    EXPECT_EQ("b", ReadText(*both, 0));
    EXPECT_EQ(Column({"c", "d"}), ReadRows(*both));
    ASSERT_TRUE(both->GotoBookmark(marks[2].data()));
    EXPECT_EQ("c", ReadText(*both, 0));
    // Without bookmarks on one side the union has none.
    TestRelation* plain = Of({"x"});
    plain->m_bookmarks = false;
    EXPECT_EQ(0, UnionOf(Of({"y"}), plain)->GetBookmarkSize());
}

TEST_F(UnionAllTest, ColumnsMustBeAsManyAsEachInputs)
{
    AutoPtr<ETRelationalExpr> left(Of({"a"}));
    AutoPtr<ETRelationalExpr> right(new TestRelation({{"v", SQL_VARCHAR, 10}, {"w", SQL_INTEGER}}, {}));
    AutoPtr<IColumns> columns = BorrowColumns(*left);
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { ETUnionAll refused(left, right, columns); })));
}

} // namespace
