// The EXCEPT and INTERSECT operator over inputs already sorted: copies per
// form, long values told apart whole, rewinding by reset, cancellation and
// the requests it refuses.
#include "relational_test_support.h"

#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "VAZAziruz/ETree/Relational/ETSortedSetOperation.h"

#include <sqlext.h>

using namespace RelTest;

namespace {

// Feeds pairs of scripted inputs to the set operator and compares the rows it gives with those the
// set rules call for. No sort stands in between, so each test must list its rows in ascending
// order with NULL first. The one helper builds the operator and hands both inputs over to it; a
// test that checks their reset counters keeps plain pointers and reads them while the operator
// lives. The cancel flag comes from the fixture's RelObjects.
class SortedSetOperationTest : public ::testing::Test
{
protected:
    // Both inputs take the rows as given: the tests script them sorted.
    AutoPtr<ETSortedSetOperation> Of(ETSortedSetOperation::Kind in_kind, bool in_isAll, TestRelation* in_left,
                                     TestRelation* in_right)
    {
        // The result is described by the left input's columns; the right input has to fit them.
        AutoPtr<IColumns> columns = BorrowColumns(*in_left);
        return AutoPtr<ETSortedSetOperation>(
            new ETSortedSetOperation(in_kind, in_isAll, AutoPtr<ETRelationalExpr>(in_left),
                                     AutoPtr<ETRelationalExpr>(in_right), columns, m_objects.Cancel(),
                                     m_objects.EngineContext()));
    }

    RelObjects m_objects;
};

TEST_F(SortedSetOperationTest, EachFormKeepsItsCopiesOfEveryGroup)
{
    // Left groups (NULL x2, 1 x3, 2, 4), right (NULL, 1 x2, 3 x2, 4 x2, 5).
    const TextRows left = Column({NUL, NUL, "1", "1", "1", "2", "4"});
    // The 3s and the 5 have no match on the left and must be passed over, the 5 after the left
    // input has run out.
    const TextRows right = Column({NUL, "1", "1", "3", "3", "4", "4", "5"});
    struct Case
    {
        ETSortedSetOperation::Kind m_kind;
        bool m_isAll;
        TextRows m_rows;
    };
    // With l copies on the left and r on the right, EXCEPT ALL keeps l - r but not less than none,
    // and INTERSECT ALL the smaller of the two. Without ALL a group gives one row: for EXCEPT if r
    // is 0, for INTERSECT if neither is 0. So 1, with l = 3 and r = 2, gives one row for EXCEPT
    // ALL, two for INTERSECT ALL and none for plain EXCEPT. NULLs match each other.
    const Case cases[] = {
        {ETSortedSetOperation::SET_EXCEPT, false, Column({"2"})},
        {ETSortedSetOperation::SET_EXCEPT, true, Column({NUL, "1", "2"})},
        {ETSortedSetOperation::SET_INTERSECT, false, Column({NUL, "1", "4"})},
        {ETSortedSetOperation::SET_INTERSECT, true, Column({NUL, "1", "1", "4"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_kind) + (c.m_isAll ? " ALL" : ""));
        AutoPtr<ETSortedSetOperation> op =
            Of(c.m_kind, c.m_isAll, new TestRelation({{"k", SQL_INTEGER}}, left),
               new TestRelation({{"k", SQL_INTEGER}}, right));
        EXPECT_EQ(c.m_rows, OpenAndRead(*op));
        // Past the end it stays there.
        EXPECT_FALSE(op->Move(ETMoveRequest()));
    }
    // An empty side.
    AutoPtr<ETSortedSetOperation> op = Of(ETSortedSetOperation::SET_EXCEPT, true,
                                          new TestRelation({{"k", SQL_INTEGER}}, left),
                                          new TestRelation({{"k", SQL_INTEGER}}, TextRows()));
    // With nothing to take away, EXCEPT ALL gives the left rows unchanged, duplicates included.
    EXPECT_EQ(left, OpenAndRead(*op));
    op = Of(ETSortedSetOperation::SET_INTERSECT, false, new TestRelation({{"k", SQL_INTEGER}}, TextRows()),
            new TestRelation({{"k", SQL_INTEGER}}, right));
    EXPECT_EQ(TextRows(), OpenAndRead(*op));
}

// Values sharing their first 300 characters differ further on: they are
// different rows, read back whole and in pieces.
TEST_F(SortedSetOperationTest, LongValuesAreComparedWhole)
{
    const std::string common(300, 'q');
    // One of the two "b" values is taken away by the right side's single one, and "c" matches
    // nothing, which leaves three rows. If only the first 300 characters counted, all would be one
    // group of four against two, and two rows would be left.
    AutoPtr<ETSortedSetOperation> op =
        Of(ETSortedSetOperation::SET_EXCEPT, true,
           new TestRelation({{"t", SQL_WLONGVARCHAR}}, Column({common, common + "a", common + "b", common + "b"})),
           new TestRelation({{"t", SQL_WLONGVARCHAR}}, Column({common + "b", common + "c"})));
    op->Open(ETRelationalExpr::Context());
    std::vector<std::string> whole;
    std::vector<std::string> pieces;
    while (op->Move(ETMoveRequest()))
    {
        whole.push_back(ReadText(*op, 0));
        // A second read of the same row, in parts of 50.
        pieces.push_back(ReadText(*op, 0, nullptr, 50));
    }
    const std::vector<std::string> expected{common, common + "a", common + "b"};
    EXPECT_EQ(expected, whole);
    EXPECT_EQ(expected, pieces);
}

TEST_F(SortedSetOperationTest, AResetStartsBothInputsAgain)
{
    // Whole rows are compared: (3, NULL) matches its like on the right, NULL included. Of the two
    // (1, a) rows one is kept, as the right side has one, and (2, b) drops out.
    TestRelation* left = new TestRelation({{"k", SQL_INTEGER}, {"v", SQL_VARCHAR, 8}},
                                          {{"1", "a"}, {"1", "a"}, {"2", "b"}, {"3", NUL}});
    TestRelation* right = new TestRelation({{"k", SQL_INTEGER}, {"v", SQL_VARCHAR, 8}}, {{"1", "a"}, {"3", NUL}});
    AutoPtr<ETSortedSetOperation> op = Of(ETSortedSetOperation::SET_INTERSECT, true, left, right);
    op->Open(ETRelationalExpr::Context());
    // One row only, so that the first reset comes in mid-walk and the second after the end.
    ASSERT_TRUE(op->Move(ETMoveRequest()));
    EXPECT_EQ("1", ReadText(*op, 0));
    // Mid-walk and after the end: every row comes again.
    op->Reset();
    EXPECT_EQ((TextRows{{"1", "a"}, {"3", NUL}}), ReadRows(*op));
    op->Reset();
    EXPECT_EQ((TextRows{{"1", "a"}, {"3", NUL}}), ReadRows(*op));
    // Each reset of the operator reaches both inputs exactly once.
    EXPECT_EQ(2, left->m_resets);
    EXPECT_EQ(2, right->m_resets);
}

TEST_F(SortedSetOperationTest, RefusesOtherMovesBookmarksAndACancelledStatement)
{
    AutoPtr<ETSortedSetOperation> op =
        Of(ETSortedSetOperation::SET_EXCEPT, false, new TestRelation({{"k", SQL_INTEGER}}, Column({"1", "2"})),
           new TestRelation({{"k", SQL_INTEGER}}, Column({"2"})));
    op->Open(ETRelationalExpr::Context());
    // A size of 0 says there are no bookmarks, in line with the refusal of GotoBookmark below.
    EXPECT_EQ(0, op->GetBookmarkSize());
    EXPECT_THROW(op->Move(ETMoveRequest(DSI_DIR_PRIOR)), ErrorException);
    tolva_byte bookmark[8] = {};
    EXPECT_THROW(op->GotoBookmark(bookmark), SEInvalidOperationException);
    m_objects.SetCanceled(true);
    const ErrorException error = RelErrorOf([&] { op->Move(ETMoveRequest()); });
    EXPECT_EQ("HY008", StateOf(error));
    m_objects.SetCanceled(false);
    // None of the refused calls moved the operator on: once the flag is cleared, the next move
    // still gives the first row. The 2 is on both sides, so the move after that finds the end.
    EXPECT_TRUE(op->Move(ETMoveRequest()));
    EXPECT_EQ("1", ReadText(*op, 0));
    EXPECT_FALSE(op->Move(ETMoveRequest()));
}

TEST_F(SortedSetOperationTest, RefusesColumnsThatDoNotFitItsInputs)
{
    TestRelation* left = new TestRelation({{"k", SQL_INTEGER}, {"v", SQL_INTEGER}}, TextRows());
    TestRelation* right = new TestRelation({{"k", SQL_INTEGER}}, TextRows());
    // Two columns on the left against one on the right. The constructor itself refuses them,
    // before any Open.
    EXPECT_THROW(Of(ETSortedSetOperation::SET_EXCEPT, false, left, right), SEInvalidArgumentException);
}

} // namespace
