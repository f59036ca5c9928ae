// The subquery marker (a correlated subquery opened by its resets, NULLs
// before the first row on the NULL-supplying side of an outer join, the
// caller's context for a derived table) and the relational cache (the
// input read once per open, served again after resets, read again after a
// close).
#include "relational_test_support.h"

#include "Support/AutoVector.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"
#include "VAZAziruz/ETree/Relational/ETRelationalCache.h"
#include "VAZAziruz/ETree/Relational/ETRelationalConvert.h"
#include "VAZAziruz/ETree/Relational/ETSubQuery.h"

#include <sqlext.h>

using namespace RelTest;

namespace {

// The scope is a fixture member because the subqueries take it as a raw pointer: each test's
// subquery is a local and dies before the fixture does. It has no children and is assigned 0.
class SubQueryTest : public ::testing::Test
{
protected:
    SubQueryTest()
    {
        AutoVector<MemScopeManager> children;
        m_scope.reset(new MemScopeManager({}, children));
        m_scope->Assign(0);
    }

    RelObjects m_objects;
    std::unique_ptr<MemScopeManager> m_scope;
};

TEST_F(SubQueryTest, ACorrelatedSubqueryIsOpenedByEachReset)
{
    // The subquery takes ownership through the AutoPtr, while the test keeps the raw pointer to
    // read the counters. That pointer is good only as long as the subquery lives.
    TestRelation* input = new TestRelation({{"n", SQL_INTEGER}}, {{"1"}, {"2"}});
    ETSubQuery subquery(AutoPtr<ETRelationalExpr>(input), true, false, false, m_scope.get());
    subquery.Open(ETRelationalExpr::Context());
    EXPECT_EQ(0, input->m_opens) << "opened by the first reset only";
    EXPECT_TRUE(subquery.IsOpen());
    for (int pass = 1; pass <= 2; ++pass)
    {
        // Each reset closes the input and then opens it. After the first pass both counts are 1,
        // so the close comes even before the first open. It has to precede the open, because the
        // input expects to be open when its cells are read below.
        subquery.Reset();
        EXPECT_EQ(pass, input->m_opens);
        EXPECT_EQ(pass, input->m_closes);
        EXPECT_FALSE(input->m_contexts.back().HasRowLimit());
        EXPECT_EQ((TextRows{{"1"}, {"2"}}), ReadRows(subquery)) << pass;
    }
}

TEST_F(SubQueryTest, TheNullSupplyingSideReadsNullWithoutARow)
{
    TestRelation* input = new TestRelation({{"n", SQL_INTEGER}}, {{"7"}});
    ETSubQuery subquery(AutoPtr<ETRelationalExpr>(input), false, true, false, nullptr);
    subquery.Open(ETRelationalExpr::Context());
    // The relation stands at -1 here and would itself record a failure if it were read. The
    // subquery therefore has to answer NULL on its own, which the read count of 0 confirms.
    EXPECT_EQ(NUL, ReadText(subquery, 0)) << "before the first move";
    EXPECT_FALSE(subquery.MarkCell(0));
    EXPECT_EQ(0, input->m_reads);
    ASSERT_TRUE(subquery.Move(ETMoveRequest()));
    EXPECT_EQ("7", ReadText(subquery, 0));
    EXPECT_FALSE(subquery.Move(ETMoveRequest()));
    EXPECT_EQ(NUL, ReadText(subquery, 0)) << "past the last row";
    ETDataRequest request(SQL_INTEGER, false);
    // With one column, index 1 is the first one out of range. The subquery is past its last row at
    // this point, so the index is checked before the NULL answer is given; otherwise this call
    // would return NULL instead of throwing.
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { subquery.RetrieveData(1, request); })));
}

TEST_F(SubQueryTest, ADerivedTableGetsTheCallersContext)
{
    for (bool correlated : {false, true})
    {
        TestRelation* input = new TestRelation({{"n", SQL_INTEGER}}, {{"1"}});
        ETSubQuery subquery(AutoPtr<ETRelationalExpr>(input), correlated, false, true, m_scope.get());
        subquery.Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY, 3));
        // Here Open reaches the input at once even when the subquery is correlated, unlike a
        // correlated subquery without the derived table flag, which waits for its first reset. The
        // row limit of 3 has to arrive unchanged.
        ASSERT_EQ(1, input->m_opens) << correlated;
        EXPECT_EQ(3u, input->m_contexts[0].GetRowLimit()) << correlated;
        subquery.Reset();
        // The correlated form opens its input again on a reset, giving 2 opens. The other form
        // only goes back to the start and stays at 1. Both must deliver the row afterwards.
        EXPECT_EQ(correlated ? 2 : 1, input->m_opens) << correlated;
        EXPECT_EQ((TextRows{{"1"}}), ReadRows(subquery)) << correlated;
    }
}

// A correlated subquery is read anew for every outer row and may read long
// without reaching a cache or a sort: each of its moves notices a cancel.
TEST_F(SubQueryTest, ACancelStopsTheMovesOfASubquery)
{
    for (bool correlated : {false, true})
    {
        SCOPED_TRACE(correlated);
        // Fresh objects for each pass, since the cancel set at the end of the first would
        // otherwise stop the second at its first move. They are declared before the subquery so
        // that the flag it refers to outlives it.
        RelObjects objects;
        TestRelation* input = new TestRelation({{"n", SQL_INTEGER}}, {{"1"}, {"2"}, {"3"}});
        ETSubQuery subquery(AutoPtr<ETRelationalExpr>(input), correlated, false, false,
                            correlated ? m_scope.get() : nullptr);
        subquery.SetCancelFlag(objects.Context().IsCanceled());
        subquery.Open(ETRelationalExpr::Context());
        // The correlated form needs this reset to open its input; for the other it is a plain
        // rewind. Both then start from the same state.
        subquery.Reset();
        ASSERT_TRUE(subquery.Move(ETMoveRequest()));
        objects.SetCanceled(true);
        // The count is 1 after the one successful move. It must still be 1 after the canceled one,
        // which shows that the flag is tested before the input is called.
        const int moves = input->m_moves;
        EXPECT_EQ("OperationCanceled", KeyOf(RelErrorOf([&] { subquery.Move(ETMoveRequest()); })));
        EXPECT_EQ(moves, input->m_moves) << "the input is not moved once canceled";
    }
}

TEST(RelationalCacheTest, TheInputIsReadOncePerOpen)
{
    // The empty input matters as much as the filled one: a cache that took "no rows" for "not read
    // yet" would go back to the input after the reset, and the move count would rise.
    for (const TextRows& rows : {TextRows{}, TextRows{{"1", "a"}, {"2", NUL}, {"3", "c"}}})
    {
        RelObjects objects;
        TestRelation* input = new TestRelation({{"n", SQL_INTEGER}, {"t", SQL_VARCHAR, 10}}, rows);
        // The list does not own the columns, which stay with the input that the cache takes over
        // on the next line. Nothing is deleted twice.
        AutoPtr<IColumns> columns = BorrowColumns(*input);
        ETRelationalCache cache(AutoPtr<ETRelationalExpr>(input), columns, objects.Context(), false);
        EXPECT_EQ(rows, OpenAndRead(cache));
        const int moves = input->m_moves;
        tolva_uint64 count = 0;
        EXPECT_TRUE(cache.GetRowCount(count));
        EXPECT_EQ(rows.size(), count);
        cache.Reset();
        EXPECT_EQ(rows, ReadRows(cache)) << "served from the table";
        // An open of an open cache has to rewind it as well as keep its rows: the read before has
        // left it at the end, and all rows are expected again.
        cache.Open(ETRelationalExpr::Context());
        EXPECT_EQ(rows, ReadRows(cache)) << "a second open without a close";
        EXPECT_EQ(moves, input->m_moves) << "the input is not read again";
        EXPECT_EQ(1, input->m_opens);
        cache.Close();
        EXPECT_FALSE(cache.IsOpen());
        EXPECT_EQ(rows, OpenAndRead(cache)) << "after a close the input is read again";
        EXPECT_EQ(2, input->m_opens);
    }
}

TEST(RelationalCacheTest, ACancelStopsItsMoves)
{
    RelObjects objects;
    TestRelation* input = new TestRelation({{"n", SQL_INTEGER}}, {{"1"}});
    AutoPtr<IColumns> columns = BorrowColumns(*input);
    ETRelationalCache cache(AutoPtr<ETRelationalExpr>(input), columns, objects.Context(), false);
    cache.Open(ETRelationalExpr::Context());
    // The cancel comes after a successful open and before any move, so the very first move must
    // report it.
    objects.SetCanceled(true);
    EXPECT_EQ("OperationCanceled", KeyOf(RelErrorOf([&] { cache.Move(ETMoveRequest()); })));
}

} // namespace

namespace {

// (n INTEGER, t VARCHAR) converted to (BIGINT, unchanged) and to (VARCHAR, -).
TEST(RelationalConvertTest, ConvertsEachColumnOrPassesItThrough)
{
    RelObjects objects;
    TestRelation* input = new TestRelation({{"n", SQL_INTEGER}, {"t", SQL_VARCHAR, 10}},
                                           {{"12", "a"}, {NUL, "b"}, {"-3", NUL}});
    AutoPtr<SqlTypeMetadata> bigint(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIGINT, false));
    AutoPtr<SqlTypeMetadata> text(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR, false));
    // A null entry passes its column through unchanged. The target types are handed over as raw
    // pointers, so they are declared before the operator and outlive it.
    ETRelationalConvert convert({bigint.Get(), nullptr}, AutoPtr<ETRelationalExpr>(input),
                                &objects.m_warnings, objects.m_objects.m_connection.Get());
    EXPECT_EQ(2, convert.GetColumnCount());
    convert.Open(ETRelationalExpr::Context());
    // Column 0 is read through a BIGINT holder and column 1 through one of the input's own type.
    // The NULLs in both columns must survive.
    EXPECT_EQ((TextRows{{"12", "a"}, {NUL, "b"}, {"-3", NUL}}),
              ReadRows(convert, {bigint.Get(), input->GetColumn(1)->GetMetadata()}));
    ETDataRequest request(SQL_BIGINT, false);
    EXPECT_EQ("InvalidArgument", KeyOf(RelErrorOf([&] { convert.RetrieveData(2, request); })));
}

// The input delivers each cell in the target type; the caller's holder of
// yet another type gets it through the converter, whose errors surface.
TEST(RelationalConvertTest, AConversionThatFailsIsAnError)
{
    RelObjects objects;
    TestRelation* input = new TestRelation({{"n", SQL_INTEGER}}, {{"12"}, {"300"}});
    AutoPtr<SqlTypeMetadata> bigint(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIGINT, false));
    AutoPtr<SqlTypeMetadata> tinyint(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(SQL_TINYINT, false));
    ETRelationalConvert convert({bigint.Get()}, AutoPtr<ETRelationalExpr>(input), &objects.m_warnings,
                                objects.m_objects.m_connection.Get());
    convert.Open(ETRelationalExpr::Context());
    ASSERT_TRUE(convert.Move(ETMoveRequest()));
    EXPECT_EQ("12", ReadText(convert, 0, tinyint.Get()));
    ASSERT_TRUE(convert.Move(ETMoveRequest()));
    // 300 lies outside the TINYINT range of -128 to 127. Had the input been asked for a TINYINT
    // directly, WriteText would have cast 300 to 44 without an error. State 22003 (numeric value
    // out of range) thus shows that the value went through BIGINT and the converter.
    const ErrorException error = RelErrorOf([&] { ReadText(convert, 0, tinyint.Get()); });
    EXPECT_EQ("22003", StateOf(error));
}

} // namespace
