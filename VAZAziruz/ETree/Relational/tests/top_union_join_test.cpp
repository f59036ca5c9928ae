// TOP and LIMIT windows (counts, skips, percentages, the row limit handed
// down, NULL and negative counts refused), UNION ALL with its composed
// bookmarks, the dummy table, VALUES, and the nested-loop joins including
// a full outer join run twice over rows that changed between the passes.
#include "relational_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/ETree/Relational/ETCrossJoin.h"
#include "VAZAziruz/ETree/Relational/ETDummyTable.h"
#include "VAZAziruz/ETree/Relational/ETFullOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETInnerJoin.h"
#include "VAZAziruz/ETree/Relational/ETLeftOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETRightOuterJoin.h"
#include "VAZAziruz/ETree/Relational/ETTableConstructor.h"
#include "VAZAziruz/ETree/Relational/ETTop.h"
#include "VAZAziruz/ETree/Relational/ETUnionAll.h"

#include <cstring>
#include <sqlext.h>

using namespace RelTest;

namespace TopUnionJoinTests {

TextRows Numbers(int in_count)
{
    TextRows rows;
    for (int i = 1; i <= in_count; ++i)
    {
        rows.push_back(TextRow{std::to_string(i)});
    }
    return rows;
}

// Builds a constant from its text; the tests pass NUL as the text for an SQL NULL.
SharedPtr<ETValueExpr> Value(tolva_int16 in_type, const std::string& in_text)
{
    return SharedPtr<ETValueExpr>(new TextValue(in_type, in_text));
}

class TopWindowTest : public ::testing::Test
{
protected:
    // TOP (no skip given) or LIMIT over rows 1..in_rows.
    AutoPtr<ETTop> TopOf(int in_rows, const std::string& in_count, const char* in_skip, bool in_isPercent)
    {
        // The operator returned below owns the relation, so m_input may be read only while that
        // operator lives, and the next call replaces it.
        m_input = new TestRelation({{"n", SQL_INTEGER}}, Numbers(in_rows));
        AutoPtr<ETRelationalExpr> input(m_input);
        // A null pointer means no skip at all, which is not the same as a skip of "0" or a NULL
        // skip. The percent flag counts for nothing once a skip is given.
        if (nullptr != in_skip)
        {
            return AutoPtr<ETTop>(new ETTop(input, Value(SQL_BIGINT, in_skip),
                                            Value(SQL_BIGINT, in_count)));
        }
        // A percentage travels as a DOUBLE so that fractions such as 99.9 survive; plain counts
        // are BIGINT.
        return AutoPtr<ETTop>(new ETTop(input,
                                        Value(in_isPercent ? SQL_DOUBLE : SQL_BIGINT, in_count), in_isPercent));
    }

    RelObjects m_objects;
    TestRelation* m_input = nullptr;
};

TEST_F(TopWindowTest, WindowsOfCountsSkipsAndPercentages)
{
    // 2^63 - 1, the largest BIGINT. Used as both skip and count it adds up to 2^64 - 2, which fits
    // an unsigned 64-bit number but not a signed one.
    const char* const most = "9223372036854775807";
    struct Case
    {
        const char* m_what;
        int m_rows;
        std::string m_count;
        const char* m_skip;
        bool m_isPercent;
        TextRows m_expected;
        tolva_uint64 m_rowCount;
        // Moves of the input for the rows and one move more.
        int m_inputMoves;
    };
    // The last number counts the read up to its failing move plus one extra move. TOP 3 over 2
    // rows: two rows, the failing move and the extra one give 4, because the window is not full
    // and the input is asked again. Skip 2, count 3 over 10 rows: two skipped and three read give
    // 5, and both later moves stop at the full window.
    const Case cases[] = {
        {"TOP 0", 5, "0", nullptr, false, {}, 0, 0},
        {"TOP 3 over 2 rows", 2, "3", nullptr, false, Numbers(2), 2, 4},
        {"skip 5 over 3 rows", 3, "4", "5", false, {}, 0, 5},
        {"skip 2, count 3 over 10 rows", 10, "3", "2", false, {{"3"}, {"4"}, {"5"}}, 3, 5},
        {"skip 0, count 0", 4, "0", "0", false, {}, 0, 0},
        {"largest skip and count do not wrap", 3, most, most, false, {}, 0, 5},
        {"largest count after a skip of 1", 3, most, "1", false, {{"2"}, {"3"}}, 2, 5},
        {"50 percent of 5 rows", 5, "50", nullptr, true, Numbers(2), 2, 2},
        {"15 percent of 10 rows, truncated", 10, "15", nullptr, true, Numbers(1), 1, 1},
        {"99.9 percent of 10 rows", 10, "99.9", nullptr, true, Numbers(9), 9, 9},
        {"100 percent", 5, "100", nullptr, true, Numbers(5), 5, 5},
        {"0 percent", 5, "0", nullptr, true, {}, 0, 0},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ETTop> top = TopOf(c.m_rows, c.m_count, c.m_skip, c.m_isPercent);
        EXPECT_EQ(c.m_expected, OpenAndRead(*top)) << c.m_what;
        EXPECT_FALSE(top->Move(ETMoveRequest())) << c.m_what << ": past the window";
        tolva_uint64 count = 99;
        EXPECT_TRUE(top->GetRowCount(count)) << c.m_what;
        EXPECT_EQ(c.m_rowCount, count) << c.m_what;
        // The input is moved no further than the window's last row.
        EXPECT_EQ(c.m_inputMoves, m_input->m_moves) << c.m_what;
        // A reset rewinds without evaluating again and yields the same rows.
        top->Reset();
        EXPECT_EQ(c.m_expected, ReadRows(*top)) << c.m_what << " after a reset";
    }
}

TEST_F(TopWindowTest, TheWindowGoesDownAsTheInputsRowLimit)
{
    struct Case
    {
        const char* m_what;
        std::string m_count;
        const char* m_skip;
        bool m_outerLimit;
        tolva_uint64 m_limit;
    };
    // The smaller limit wins: 10 under 4 gives 4. A skip counts in, since skipped rows must be
    // read too: 2 + 3 = 5.
    const Case cases[] = {
        {"TOP 10", "10", nullptr, false, 10},
        {"TOP 10 under an outer limit of 4", "10", nullptr, true, 4},
        {"skip 2, count 3", "3", "2", false, 5},
        {"largest skip and count: saturated", "9223372036854775807", "9223372036854775807", false,
         18446744073709551614ull},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ETTop> top = TopOf(3, c.m_count, c.m_skip, false);
        top->Open(c.m_outerLimit ? ETRelationalExpr::Context(DSI_FORWARD_ONLY, 4) : ETRelationalExpr::Context());
        ASSERT_EQ(1u, m_input->m_contexts.size()) << c.m_what;
        EXPECT_TRUE(m_input->m_contexts[0].HasRowLimit()) << c.m_what;
        EXPECT_EQ(c.m_limit, m_input->m_contexts[0].GetRowLimit()) << c.m_what;
    }
}

// NULL and negative counts and skips are data exceptions; a percentage out
// of 0..100 (or NaN) is refused; a failing count expression is reported as
// an invalid TOP value. The input is never opened.
TEST_F(TopWindowTest, BadCountsAreErrorsBeforeTheInputOpens)
{
    struct Case
    {
        const char* m_what;
        std::string m_count;
        // The NULL skip passes NUL.c_str(), because a null pointer would select the form without a
        // skip.
        const char* m_skip;
        bool m_isPercent;
        bool m_throws;
        std::string m_key;
        // The five-character SQLSTATE: 22003 for numeric value out of range, 42000 for syntax
        // error or access violation.
        std::string m_state;
    };
    // NULL and NaN part ways for a percentage: NULL is a missing count, reported as
    // TopCountOutOfRange, while "nan" is a value outside 0 to 100.
    const Case cases[] = {
        {"NULL count", NUL, nullptr, false, false, "TopCountOutOfRange", "22003"},
        {"negative count", "-1", nullptr, false, false, "TopCountOutOfRange", "22003"},
        {"NULL skip", "3", NUL.c_str(), false, false, "TopCountOutOfRange", "22003"},
        {"negative skip", "3", "-2", false, false, "TopCountOutOfRange", "22003"},
        {"NULL count with a skip", NUL, "0", false, false, "TopCountOutOfRange", "22003"},
        {"NULL percentage", NUL, nullptr, true, false, "TopCountOutOfRange", "22003"},
        {"100.5 percent", "100.5", nullptr, true, false, "InvalidValueForTopPercent", "42000"},
        {"-1 percent", "-1", nullptr, true, false, "InvalidValueForTopPercent", "42000"},
        {"NaN percent", "nan", nullptr, true, false, "InvalidValueForTopPercent", "42000"},
        {"a count that fails", "1", nullptr, false, true, "InvalidValueForTopN", "42000"},
        {"a percentage that fails", "1", nullptr, true, true, "InvalidValueForTopPercent", "42000"},
    };
    for (const Case& c : cases)
    {
        AutoPtr<ETTop> top = TopOf(3, c.m_count, c.m_skip, c.m_isPercent);
        if (c.m_throws)
        {
            // The cast holds because TopOf builds every count with Value, which makes a TextValue.
            // The flag has to be set before Open, where the expression is evaluated.
            static_cast<TextValue*>(top->GetTopValueExpr())->m_throws = true;
        }
        const ErrorException error = RelErrorOf([&] { top->Open(ETRelationalExpr::Context()); });
        EXPECT_EQ(c.m_key, KeyOf(error)) << c.m_what;
        EXPECT_EQ(c.m_state, StateOf(error)) << c.m_what;
        EXPECT_EQ(0, m_input->m_opens) << c.m_what;
    }
}

TEST_F(TopWindowTest, PercentNeedsTheInputsRowCount)
{
    AutoPtr<ETTop> top = TopOf(3, "50", nullptr, true);
    // With 50 percent of an unknown total there is no window to compute, so Open itself fails; the
    // flag has to be cleared before it.
    m_input->m_knowsRowCount = false;
    const ErrorException error = RelErrorOf([&] { top->Open(ETRelationalExpr::Context()); });
    EXPECT_EQ("TopPercentCantComputeRowCount", KeyOf(error));
}

TEST_F(TopWindowTest, ScrollingStaysInsideTheWindow)
{
    // skip 2, count 3 over 10 rows: input rows 3, 4, 5.
    AutoPtr<ETTop> top = TopOf(10, "3", "2", false);
    top->Open(ETRelationalExpr::Context());
    ASSERT_TRUE(top->Move(ETMoveRequest()));
    EXPECT_EQ("3", ReadText(*top, 0));
    // None of the four refused moves shifts the position: the RELATIVE 2 after them still starts
    // at row 3 and lands on row 5.
    EXPECT_FALSE(top->Move(ETMoveRequest(DSI_DIR_PRIOR))) << "before the window";
    EXPECT_FALSE(top->Move(ETMoveRequest(DSI_DIR_RELATIVE, 3))) << "past the window";
    // The extreme offsets check the arithmetic: the smallest 64-bit number has no positive
    // counterpart, and adding the largest to the current position would overflow a signed sum.
    EXPECT_FALSE(top->Move(ETMoveRequest(DSI_DIR_RELATIVE, -9223372036854775807ll - 1)));
    EXPECT_FALSE(top->Move(ETMoveRequest(DSI_DIR_RELATIVE, 9223372036854775807ll)));
    ASSERT_TRUE(top->Move(ETMoveRequest(DSI_DIR_RELATIVE, 2)));
    EXPECT_EQ("5", ReadText(*top, 0));
    ASSERT_TRUE(top->Move(ETMoveRequest(DSI_DIR_PRIOR)));
    EXPECT_EQ("4", ReadText(*top, 0));
    // Six is past the end whether it is counted in the window's three rows or in the input, where
    // the window ends at row 5.
    EXPECT_FALSE(top->Move(ETMoveRequest(DSI_DIR_ABSOLUTE, 6)));
    const ErrorException error = RelErrorOf([&] { top->Move(ETMoveRequest(DSI_DIR_LAST)); });
    EXPECT_EQ("InvalidArgument", KeyOf(error));
}

AutoPtr<IColumns> ColumnsOf(ETRelationalExpr& in_relation)
{
    return BorrowColumns(in_relation);
}

TEST(UnionAllTaggedTest, ConcatenatesAndCrossesOnlyOnce)
{
    RelObjects objects;
    struct Case
    {
        const char* m_what;
        TextRows m_left;
        TextRows m_right;
    };
    const Case cases[] = {
        {"both with rows", {{"1"}, {"2"}}, {{"3"}}},
        {"left empty", {}, {{"3"}, {"4"}}},
        {"right empty", {{"1"}}, {}},
        {"both empty", {}, {}},
    };
    for (const Case& c : cases)
    {
        TestRelation* left = new TestRelation({{"n", SQL_INTEGER}}, c.m_left);
        TestRelation* right = new TestRelation({{"n", SQL_INTEGER}}, c.m_right);
        AutoPtr<IColumns> columns = ColumnsOf(*left);
        ETUnionAll all{AutoPtr<ETRelationalExpr>(left), AutoPtr<ETRelationalExpr>(right), columns};
        TextRows expected = c.m_left;
        expected.insert(expected.end(), c.m_right.begin(), c.m_right.end());
        EXPECT_EQ(expected, OpenAndRead(all)) << c.m_what;
        // Taken after the end was reached, so the next move must raise it by exactly one. A union
        // that forgot it had crossed would ask the left input again.
        const int rightMoves = right->m_moves;
        EXPECT_FALSE(all.Move(ETMoveRequest())) << c.m_what;
        EXPECT_EQ(rightMoves + 1, right->m_moves) << c.m_what << ": the left input is not asked again";
        tolva_uint64 count = 0;
        EXPECT_TRUE(all.GetRowCount(count));
        EXPECT_EQ(expected.size(), count) << c.m_what;
        all.Reset();
        EXPECT_EQ(expected, ReadRows(all)) << c.m_what << " after a reset";
    }
}

TEST(UnionAllTaggedTest, BookmarksLeadBackToTheRightInput)
{
    RelObjects objects;
    TestRelation* left = new TestRelation({{"n", SQL_INTEGER}}, {{"1"}, {"2"}});
    TestRelation* right = new TestRelation({{"n", SQL_INTEGER}}, {{"3"}, {"4"}});
    AutoPtr<IColumns> columns = ColumnsOf(*left);
    ETUnionAll all{AutoPtr<ETRelationalExpr>(left), AutoPtr<ETRelationalExpr>(right), columns};
    // The larger of the two input sizes, 8, plus one byte that tells which input the row came
    // from.
    ASSERT_EQ(9, all.GetBookmarkSize());
    all.Open(ETRelationalExpr::Context());
    tolva_byte first[9];
    tolva_byte fourth[9];
    ASSERT_TRUE(all.Move(ETMoveRequest()));
    all.GetBookmark(first);
    // The last byte is 1 for the left input and 0 for the right one, as the fourth row shows
    // below.
    EXPECT_EQ(1, first[8]);
    // Rows 2, 3 and 4: the second of these moves crosses into the right input.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(all.Move(ETMoveRequest()));
    }
    all.GetBookmark(fourth);
    EXPECT_EQ(0, fourth[8]);
    // The union stands in the right input now, so the bookmark has to switch it back to the left
    // one as well as restore the position there.
    ASSERT_TRUE(all.GotoBookmark(first));
    EXPECT_EQ("1", ReadText(all, 0));
    EXPECT_EQ((TextRows{{"2"}, {"3"}, {"4"}}), ReadRows(all)) << "continues in the left input, then crosses";
    ASSERT_TRUE(all.GotoBookmark(fourth));
    EXPECT_EQ("4", ReadText(all, 0));

    right->m_knowsRowCount = false;
    tolva_uint64 count = 0;
    EXPECT_FALSE(all.GetRowCount(count));
}

TEST(UnionAllTaggedTest, BookmarkSizes)
{
    RelObjects objects;
    struct Case
    {
        tolva_uint16 m_left;
        tolva_uint16 m_right;
        tolva_uint16 m_union;
    };
    // Larger size plus one: 8 and 4 give 9. An input without bookmarks (0) leaves the union
    // without them. 0xFFFD + 1 = 0xFFFE is still given out; 0xFFFE + 1 = 0xFFFF is not, and the
    // answer is 0.
    const Case cases[] = {{8, 4, 9}, {4, 8, 9}, {0, 8, 0}, {8, 0, 0}, {0xFFFE, 2, 0}, {0xFFFD, 2, 0xFFFE}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_union, ETUnionAll::ComputeBookmarkSize(c.m_left, c.m_right)) << c.m_left << "," << c.m_right;
    }
    // 0xFFFF as an input size is refused with an error, not answered with 0.
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([] { ETUnionAll::ComputeBookmarkSize(0xFFFF, 8); })));
}

TEST(UnionAllTaggedTest, ColumnsMustMatchBothInputs)
{
    RelObjects objects;
    TestRelation* left = new TestRelation({{"n", SQL_INTEGER}}, {});
    TestRelation* right = new TestRelation({{"n", SQL_INTEGER}, {"m", SQL_INTEGER}}, {});
    AutoPtr<IColumns> columns = ColumnsOf(*left);
    // The list has one column, as the left input does, but the right input has two; the
    // constructor refuses this before anything is opened.
    const ErrorException error = RelErrorOf([&] {
        ETUnionAll all(AutoPtr<ETRelationalExpr>(left), AutoPtr<ETRelationalExpr>(right), columns);
    });
    EXPECT_EQ("InvalidArgument", KeyOf(error));
}

TEST(DummyTableTest, OneRowPerPassAndNoCells)
{
    RelObjects objects;
    ETDummyTable dummy;
    dummy.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(dummy.Move(ETMoveRequest()));
    EXPECT_FALSE(dummy.Move(ETMoveRequest()));
    // The end is stable: a further move keeps returning false until a reset.
    EXPECT_FALSE(dummy.Move(ETMoveRequest()));
    dummy.Reset();
    EXPECT_TRUE(dummy.Move(ETMoveRequest()));
    // Close rewinds as well: the row is delivered again without another Open.
    dummy.Close();
    EXPECT_TRUE(dummy.Move(ETMoveRequest()));
    EXPECT_EQ(0, dummy.GetColumnCount());
    tolva_uint64 count = 0;
    EXPECT_TRUE(dummy.GetRowCount(count));
    EXPECT_EQ(1u, count);
    ETDataRequest request(SQL_INTEGER, false);
    const ErrorException error = RelErrorOf([&] { dummy.RetrieveData(0, request); });
    EXPECT_EQ("InvalidOperation", KeyOf(error));
}

class TableConstructorTest : public ::testing::Test
{
protected:
    RelObjects m_objects;
    // VALUES (1, 'a'), (2, NULL), (3, 'c') as (INTEGER, VARCHAR).
    AutoPtr<ETTableConstructor> Values()
    {
        m_shape.reset(new TestRelation({{"n", SQL_INTEGER}, {"t", SQL_VARCHAR, 10}}, {}));
        AutoPtr<ETTableConstructor> values(new ETTableConstructor(MakeColumns({{"n", SQL_INTEGER},
                                                                               {"t", SQL_VARCHAR, 10}})));
        const TextRows rows = {{"1", "a"}, {"2", NUL}, {"3", "c"}};
        for (const TextRow& row : rows)
        {
            values->AddRow({Value(SQL_INTEGER, row[0]), Value(SQL_VARCHAR, row[1])});
        }
        return values;
    }

    std::unique_ptr<TestRelation> m_shape;
};

TEST_F(TableConstructorTest, RowsInOrderAgainAfterAReset)
{
    AutoPtr<ETTableConstructor> values = Values();
    const TextRows expected = {{"1", "a"}, {"2", NUL}, {"3", "c"}};
    EXPECT_EQ(expected, OpenAndRead(*values));
    EXPECT_FALSE(values->Move(ETMoveRequest()));
    tolva_uint64 count = 0;
    EXPECT_TRUE(values->GetRowCount(count));
    EXPECT_EQ(3u, count);
    values->Reset();
    EXPECT_EQ(expected, ReadRows(*values));
    values->Close();
    EXPECT_EQ(expected, OpenAndRead(*values)) << "opened again after a close";
}

TEST_F(TableConstructorTest, BookmarksOfRowsThatExistOnly)
{
    AutoPtr<ETTableConstructor> values = Values();
    values->Open(ETRelationalExpr::Context());
    ASSERT_TRUE(values->Move(ETMoveRequest()));
    ASSERT_TRUE(values->Move(ETMoveRequest()));
    tolva_byte second[8];
    values->GetBookmark(second);
    ASSERT_TRUE(values->Move(ETMoveRequest()));
    // With three rows, 0 lies before the first, 4 just past the last, and ~0 is the largest 64-bit
    // number, which would wrap to 0 if 1 were added to it.
    for (tolva_uint64 row : {tolva_uint64(0), tolva_uint64(4), ~tolva_uint64(0)})
    {
        tolva_byte bookmark[8];
        std::memcpy(bookmark, &row, sizeof(row));
        EXPECT_FALSE(values->GotoBookmark(bookmark)) << row;
        EXPECT_EQ("3", ReadText(*values, 0)) << "the current row stays";
    }
    ASSERT_TRUE(values->GotoBookmark(second));
    EXPECT_EQ("2", ReadText(*values, 0));
    EXPECT_EQ(NUL, ReadText(*values, 1));
}

TEST_F(TableConstructorTest, RowsOfTheWrongWidthAndNoColumnsAreRefused)
{
    AutoPtr<ETTableConstructor> values = Values();
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { values->AddRow({Value(SQL_INTEGER, "1")}); })));
    // The width is right here, but the second expression is a null pointer, which is refused when
    // the row is added and not when it is read.
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] {
                  values->AddRow({Value(SQL_INTEGER, "1"), SharedPtr<ETValueExpr>()});
              })));
    tolva_uint64 count = 0;
    values->GetRowCount(count);
    EXPECT_EQ(3u, count) << "a refused row adds nothing";
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([] { ETTableConstructor none(MakeColumns({})); })));
}

// Left (a) and right (b) one-column relations; the condition a = b.
class JoinTest : public ::testing::Test
{
protected:
    RelObjects m_objects;
    // Join takes ownership of both relations, so each call of Inputs serves one join; the raw
    // pointers stay behind for the condition and for checks while the join lives.
    void Inputs(const TextRows& in_left, const TextRows& in_right)
    {
        m_left = new TestRelation({{"a", SQL_INTEGER}}, in_left);
        m_right = new TestRelation({{"b", SQL_INTEGER}}, in_right);
    }

    AutoPtr<ETBooleanExpr> Equal() { return AutoPtr<ETBooleanExpr>(new EqualColumns(*m_left, 0, *m_right, 0)); }

    AutoPtr<ETRelationalExpr> Join(const std::string& in_kind)
    {
        AutoPtr<ETRelationalExpr> left(m_left);
        AutoPtr<ETRelationalExpr> right(m_right);
        if ("cross" == in_kind)
        {
            return AutoPtr<ETRelationalExpr>(new ETCrossJoin(left, right));
        }
        if ("inner" == in_kind)
        {
            return AutoPtr<ETRelationalExpr>(new ETInnerJoin(left, right, Equal()));
        }
        if ("left" == in_kind)
        {
            return AutoPtr<ETRelationalExpr>(new ETLeftOuterJoin(left, right, Equal()));
        }
        if ("right" == in_kind)
        {
            return AutoPtr<ETRelationalExpr>(new ETRightOuterJoin(left, right, Equal()));
        }
        // Any other kind falls through to the full join, so a misspelt one would test that instead
        // of failing.
        return AutoPtr<ETRelationalExpr>(new ETFullOuterJoin(left, right, Equal()));
    }

    TestRelation* m_left = nullptr;
    TestRelation* m_right = nullptr;
};

TEST_F(JoinTest, EveryKindOverTwoSmallInputs)
{
    struct Case
    {
        const char* m_kind;
        TextRows m_left;
        TextRows m_right;
        TextRows m_expected;
    };
    const TextRows left = {{"1"}, {"2"}};
    const TextRows right = {{"2"}, {"3"}};
    // Rows follow the outer side: left rows in order for the left join, right rows for the right
    // join; the full join gives the left join's rows first and then the right rows that matched
    // nothing. NULL = NULL is not true, so a NULL key pairs with nothing. Unmatched rows are
    // tracked one by one: the two right rows "3" both appear, while the right row "2", matched
    // twice, is not added again.
    const Case cases[] = {
        {"cross", left, right, {{"1", "2"}, {"1", "3"}, {"2", "2"}, {"2", "3"}}},
        {"cross", {{"1"}, {"2"}, {"3"}}, {}, {}},
        {"inner", left, right, {{"2", "2"}}},
        {"inner", {{NUL}, {"2"}}, {{NUL}, {"2"}, {"2"}}, {{"2", "2"}, {"2", "2"}}},
        {"left", left, right, {{"1", NUL}, {"2", "2"}}},
        {"left", {{"2"}, {NUL}}, {{"2"}, {"2"}}, {{"2", "2"}, {"2", "2"}, {NUL, NUL}}},
        {"left", left, {}, {{"1", NUL}, {"2", NUL}}},
        {"right", left, right, {{"2", "2"}, {NUL, "3"}}},
        {"right", {}, right, {{NUL, "2"}, {NUL, "3"}}},
        {"full", left, right, {{"1", NUL}, {"2", "2"}, {NUL, "3"}}},
        {"full", {}, right, {{NUL, "2"}, {NUL, "3"}}},
        {"full", left, {}, {{"1", NUL}, {"2", NUL}}},
        {"full", {{"2"}, {"2"}}, {{"2"}, {"3"}, {"3"}}, {{"2", "2"}, {"2", "2"}, {NUL, "3"}, {NUL, "3"}}},
    };
    for (const Case& c : cases)
    {
        Inputs(c.m_left, c.m_right);
        AutoPtr<ETRelationalExpr> join = Join(c.m_kind);
        EXPECT_EQ(2, join->GetColumnCount());
        EXPECT_EQ(c.m_expected, OpenAndRead(*join)) << c.m_kind;
        // The end holds after the last row; for the full join that means the pass over unmatched
        // right rows is not started again.
        EXPECT_FALSE(join->Move(ETMoveRequest())) << c.m_kind;
        join->Reset();
        EXPECT_EQ(c.m_expected, ReadRows(*join)) << c.m_kind << ", run again";
        join->Close();
        EXPECT_EQ(c.m_expected, OpenAndRead(*join)) << c.m_kind << ", opened again";
    }
}

// A second pass over changed rows (a parameter or an outer value would do
// the same): right rows matched in the first pass only are unmatched now.
TEST_F(JoinTest, AFullOuterJoinForgetsTheLastPasssMatches)
{
    Inputs({{"1"}, {"2"}, {"3"}}, {{"2"}, {"3"}});
    AutoPtr<ETRelationalExpr> join = Join("full");
    EXPECT_EQ((TextRows{{"1", NUL}, {"2", "2"}, {"3", "3"}}), OpenAndRead(*join));
    // The relation owned by the join is changed in place, so the reset alone must bring in the new
    // rows.
    m_left->m_rows = {{"1"}, {"2"}};
    join->Reset();
    // Right row "3" lost its partner, left row "3". Marks kept from the first pass would hide it,
    // and the result would be a row short.
    EXPECT_EQ((TextRows{{"1", NUL}, {"2", "2"}, {NUL, "3"}}), ReadRows(*join));
    join->Close();
    m_left->m_rows = {};
    // With no left row at all, even right row "2", matched in both earlier passes, comes back
    // unmatched.
    EXPECT_EQ((TextRows{{NUL, "2"}, {NUL, "3"}}), OpenAndRead(*join));
}

TEST_F(JoinTest, AFullOuterJoinOverAnEmptyLeftReturnsManyUncountedRightRows)
{
    m_left = new TestRelation({{"a", SQL_INTEGER}}, {});
    // The rows are made on demand from their number, which starts at 0: row 0 gives "0" and the
    // last of 1500 gives "1499".
    GeneratedRelation* right = new GeneratedRelation({{"b", SQL_INTEGER}}, 1500, [](tolva_uint64 in_row, tolva_uint16,
                                                                                     SqlData& io_data) {
        const tolva_int32 value = static_cast<tolva_int32>(in_row);
        io_data.SetNull(false);
        std::memcpy(io_data.GetBuffer(), &value, sizeof(value));
    });
    // The join cannot learn from GetRowCount how many right rows to expect, so all 1500 must come
    // through without that number.
    right->m_knowsRowCount = false;
    // The condition is never asked: there is no left row.
    AutoPtr<ETBooleanExpr> never(new EqualColumns(*m_left, 0, *m_left, 0));
    ETFullOuterJoin join(AutoPtr<ETRelationalExpr>(m_left), AutoPtr<ETRelationalExpr>(right), never);
    const TextRows rows = OpenAndRead(join);
    ASSERT_EQ(1500u, rows.size());
    EXPECT_EQ((TextRow{NUL, "1499"}), rows.back());
}

TEST_F(JoinTest, OuterSidesReadNullAndMarkNothing)
{
    Inputs({{"1"}}, {{"2"}});
    AutoPtr<ETRelationalExpr> join = Join("left");
    join->Open(ETRelationalExpr::Context());
    ASSERT_TRUE(join->Move(ETMoveRequest()));
    // Taken before the cell is read, so the later comparison shows whether reading or marking
    // column 1 reached the right input.
    const int reads = m_right->m_reads;
    EXPECT_EQ(NUL, ReadText(*join, 1));
    EXPECT_FALSE(join->MarkCell(1));
    EXPECT_EQ(reads, m_right->m_reads) << "the right input is not asked for a NULL-extended cell";
}

TEST_F(JoinTest, RowCountsAndBookmarkSizes)
{
    // 2^33 rows: 3 * 2^33 = 25769803776 fits 64 bits, while 2^33 * 2^33 = 2^66 does not. A wrapped
    // product would come out as 0.
    const tolva_uint64 big = tolva_uint64(1) << 33;
    auto generated = [](tolva_uint64 in_rows) {
        return new GeneratedRelation({{"x", SQL_INTEGER}}, in_rows, [](tolva_uint64, tolva_uint16, SqlData&) {});
    };
    ETCrossJoin small{AutoPtr<ETRelationalExpr>(generated(3)), AutoPtr<ETRelationalExpr>(generated(big))};
    tolva_uint64 count = 0;
    EXPECT_TRUE(small.GetRowCount(count));
    EXPECT_EQ(3 * big, count);
    ETCrossJoin huge{AutoPtr<ETRelationalExpr>(generated(big)), AutoPtr<ETRelationalExpr>(generated(big))};
    EXPECT_FALSE(huge.GetRowCount(count)) << "the product does not fit";
    EXPECT_EQ(0, huge.GetBookmarkSize()) << "generated relations have no bookmarks";

    Inputs({{"1"}, {"2"}}, {{"2"}, {"3"}});
    AutoPtr<ETRelationalExpr> join = Join("full");
    // Both inputs have 8-byte bookmarks, and the join puts them together: 8 + 8.
    EXPECT_EQ(16, join->GetBookmarkSize());
}

// A restored pair reads its right cells again even when the join stood on
// a NULL-extended row: the condition is asked again for the restored pair.
TEST_F(JoinTest, BookmarksRestoreTheMatchedState)
{
    for (const std::string kind : {"left", "full"})
    {
        // The matching left row comes first, so the bookmark is taken on a real pair and the next
        // move leaves the join on a NULL-extended row.
        Inputs({{"2"}, {"1"}}, {{"2"}, {"3"}});
        AutoPtr<ETRelationalExpr> join = Join(kind);
        ASSERT_EQ(16, join->GetBookmarkSize());
        join->Open(ETRelationalExpr::Context());
        ASSERT_TRUE(join->Move(ETMoveRequest()));
        tolva_byte matched[16];
        join->GetBookmark(matched);
        ASSERT_TRUE(join->Move(ETMoveRequest()));
        EXPECT_EQ("1", ReadText(*join, 0)) << kind;
        EXPECT_EQ(NUL, ReadText(*join, 1)) << kind;
        // A join that kept the NULL-extended state from row "1" would give NULL for the right cell
        // here.
        ASSERT_TRUE(join->GotoBookmark(matched));
        EXPECT_EQ("2", ReadText(*join, 0)) << kind;
        EXPECT_EQ("2", ReadText(*join, 1)) << kind << ": the restored row has its pair";
    }
}

TEST_F(JoinTest, TheRightOuterJoinListsTheLeftColumnsFirst)
{
    // Two left columns against one right make a swapped order visible: the right column must be
    // number 2.
    m_left = new TestRelation({{"a", SQL_INTEGER}, {"name", SQL_VARCHAR, 10}}, {{"2", "two"}});
    m_right = new TestRelation({{"b", SQL_INTEGER}}, {{"3"}, {"2"}});
    AutoPtr<ETRelationalExpr> join = Join("right");
    ASSERT_EQ(3, join->GetColumnCount());
    EXPECT_EQ(m_left->GetColumn(1), join->GetColumn(1));
    EXPECT_EQ(m_right->GetColumn(0), join->GetColumn(2));
    // Right rows set the order, so the unmatched "3" comes first with both left columns NULL.
    EXPECT_EQ((TextRows{{NUL, NUL, "3"}, {"2", "two", "2"}}), OpenAndRead(*join));
    // The columns are 0 to 2, so 3 is the first number out of range.
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { join->GetDataNeeded(3); })));
}

} // namespace TopUnionJoinTests
