// The table leaf over an in-memory table of the data store's interface, and
// filters and projections over it.
#include "etree_test_support.h"

#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"
#include "VAZAziruz/DSIExt/DSIExtFunctorFactory.h"
#include "VAZAziruz/ETree/Boolean/ETNot.h"
#include "VAZAziruz/ETree/Boolean/ETOr.h"
#include "VAZAziruz/ETree/ETConvertFactory.h"
#include "VAZAziruz/ETree/Relational/ETProject.h"
#include "VAZAziruz/ETree/Relational/ETSelect.h"
#include "VAZAziruz/ETree/Relational/ETTable.h"
#include "VAZAziruz/ETree/Value/ETColumnRef.h"
#include "VAZAziruz/ETree/Value/ETConvert.h"
#include "VAZAziruz/ETree/Value/ETLiteral.h"
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

using namespace ETreeTest;

namespace {

// Runs table leaves, filters and projections over an in-memory store and checks the rows they
// give, the calls that reach the store and the errors they raise. Trees are built bottom up: a
// leaf wraps the store, a filter or projection takes the leaf over, and column references keep a
// raw pointer to the leaf to read its current row. A relation is opened, moved until a move finds
// nothing, then reset or closed. Raw pointers to nodes inside a tree are usable only while the
// tree's owner lives.
class ETRelationalTest : public ::testing::Test
{
protected:
    // Supplies the warning listener and the connection that conversion nodes are made with; the
    // listener keeps its posts, so a test can check that none came.
    ETreeObjects m_objects;
};

// Every row of a relation: each listed column read whole in its own type.
std::vector<std::vector<std::string>> Rows(ETRelationalExpr& in_relation, const std::vector<SqlTypeMetadata*>& in_types)
{
    std::vector<std::vector<std::string>> rows;
    // Starts from wherever the relation stands, so the caller opens or resets it first. It ends at
    // the first move that finds no row.
    while (in_relation.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
    {
        std::vector<std::string> row;
        // Column i is read with type i. A list shorter than the column count reads only the
        // leading columns, which some tests use on purpose.
        for (tolva_uint16 i = 0; i < in_types.size(); ++i)
        {
            row.push_back(ReadCell(in_relation, i, *in_types[i]));
        }
        rows.push_back(row);
    }
    return rows;
}

// A relation without rows that keeps the context it was opened with.
class ContextRecorder : public ETRelationalExpr
{
public:
    void AcceptVisitor(ETNodeVisitor*) override {}
    ETNodeType GetNodeType() const override { return ET_NODE_DUMMY_TABLE; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("recorder"); }
    void Close() override {}
    bool IsOpen() override { return true; }
    void Reset() override {}
    // The only call that leaves a trace. A test keeps a raw pointer to the node and looks at
    // m_context after opening the parent above it.
    void Open(const Context& in_context) override { m_context = in_context; }
    tolva_uint16 GetColumnCount() override { return 0; }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16, ETDataRequest&) override { return false; }
    bool MarkCell(tolva_uint16) override { return false; }
    // Reports no row at once, so a parent that moves over this node ends immediately and never
    // needs a column from it.
    bool DoMove(const ETMoveRequest&) override { return false; }
    tolva_uint16 GetBookmarkSize() override { return 0; }
    void GetBookmark(tolva_byte*) override {}
    bool GotoBookmark(const tolva_byte*) override { return false; }

    // Starts with a row limit of 999, so a context without a limit can only have arrived through
    // Open, and a limit of 3 can't be confused with the starting value.
    Context m_context{DSI_FORWARD_ONLY, 999};
};

std::string Text(const std::string& in_wide)
{
    // ReadCell gives this marker for a NULL cell instead of wide data, so it must be passed
    // through and not converted.
    return ("<NULL>" == in_wide) ? in_wide : FromWide(in_wide);
}

} // namespace

TEST_F(ETRelationalTest, TheTableLeafReadsForwardWithLongCellsInPieces)
{
    const std::string longText(1000, 'x');
    // The first row has a short text and a NULL, the second a long text and ten bytes, so whole
    // reads and reads in pieces are tried on different rows.
    SharedPtr<ETTestTable> store = NewTable({{"id", SQL_INTEGER}, {"doc", SQL_WLONGVARCHAR}, {"raw", SQL_LONGVARBINARY}},
                                            {{TestCell::Of<tolva_int32>(1), TestCell::Wide("short"), TestCell::Null()},
                                             {TestCell::Of<tolva_int32>(2), TestCell::Wide(longText),
                                              TestCell::Bytes(std::string(10, '\x07'))}});
    ETTable table(SharedPtr<DSIExtResultSet>(store.Get()), false);
    EXPECT_FALSE(table.IsOpen());
    table.Open(ETRelationalExpr::Context());
    EXPECT_TRUE(table.IsOpen());
    // Open told the store its cursor type exactly once.
    EXPECT_EQ(1, store->m_cursorTypeSets);
    EXPECT_EQ(3, table.GetColumnCount());
    tolva_uint64 count = 0;
    // Asserted, not just expected, because the count below means nothing if the call reports that
    // it has none.
    ASSERT_TRUE(table.GetRowCount(count));
    EXPECT_EQ(2u, count);

    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> wide(NewType(SQL_WLONGVARCHAR));
    AutoPtr<SqlTypeMetadata> binary(NewType(SQL_LONGVARBINARY));
    ASSERT_TRUE(table.Move(ETMoveRequest()));
    EXPECT_EQ(1, ValueOf<tolva_int32>(ReadCell(table, 0, *integer)));
    EXPECT_EQ("short", FromWide(ReadCell(table, 1, *wide)));
    EXPECT_EQ("<NULL>", ReadCell(table, 2, *binary));

    ASSERT_TRUE(table.Move(ETMoveRequest()));
    // Drops the reads of the first row, so that the indexes used below count the pieces of this
    // one cell.
    store->m_reads.clear();
    std::vector<size_t> pieces;
    EXPECT_EQ(longText, FromWide(ReadCellInPieces(table, 1, *wide, 256, &pieces)));
    // The 1000 characters take two bytes each, 2000 bytes in all: seven pieces of 256 make 1792
    // and the eighth brings the remaining 208.
    EXPECT_EQ((std::vector<size_t>{256, 256, 256, 256, 256, 256, 256, 208}), pieces);
    ASSERT_EQ(8u, store->m_reads.size());
    // The third piece starts at 2 * 256 = 512, which shows that offsets are counted in bytes and
    // not in characters.
    EXPECT_EQ(512, store->m_reads[2].m_offset) << "each piece at its byte offset";
    EXPECT_EQ(256, store->m_reads[2].m_maxSize);
    pieces.clear();
    EXPECT_EQ(std::string(10, '\x07'), ReadCellInPieces(table, 2, *binary, 4, &pieces));
    // Ten bytes in steps of four: two full pieces and a last one of two, so the final piece
    // reports its real length.
    EXPECT_EQ((std::vector<size_t>{4, 4, 2}), pieces);
    EXPECT_FALSE(table.Move(ETMoveRequest()));

    // Reset goes back before the first row with the cursor open.
    table.Reset();
    EXPECT_EQ(1, store->m_rewinds);
    // Both rows come back after the reset even though the scan had already run past the last one.
    EXPECT_EQ(2u, Rows(table, {integer.Get()}).size());
    table.Close();
    EXPECT_FALSE(table.IsOpen());
    // Exactly one close reaches the store, and the reset before it did not count as one.
    EXPECT_EQ(1, store->m_closes);
}

TEST_F(ETRelationalTest, OtherDirectionsReachTheStoreAndAreRefused)
{
    SharedPtr<ETTestTable> store = NewTable({{"n", SQL_INTEGER}}, {{TestCell::Of<tolva_int32>(1)}});
    ETTable table(SharedPtr<DSIExtResultSet>(store.Get()), false);
    table.Open(ETRelationalExpr::Context());
    for (DSIDirection direction : {DSI_DIR_PRIOR, DSI_DIR_FIRST, DSI_DIR_ABSOLUTE})
    {
        const ErrorException refused = ErrorOf([&] { table.Move(ETMoveRequest(direction, 0)); });
        // The error comes from the store's side of the interface, with the numeric direction as
        // its first parameter, so the leaf hands the direction on without judging it.
        EXPECT_EQ("ResultSetTraverseDirNotSupported", KeyOf(refused)) << direction;
        EXPECT_EQ(std::to_string(direction), FirstParameterOf(refused));
    }
    // Through a filter and a projection too: the request travels unchanged.
    ETTable* leaf = new ETTable(SharedPtr<DSIExtResultSet>(store.Get()), false);
    // The filter lets all rows through, so whatever is refused below is refused because of the
    // direction alone.
    ETSelect select(AutoPtr<ETRelationalExpr>(leaf), Predicate(ET_TRUE));
    select.Open(ETRelationalExpr::Context());
    EXPECT_EQ("ResultSetTraverseDirNotSupported",
              KeyOf(ErrorOf([&] { select.Move(ETMoveRequest(DSI_DIR_PRIOR, 1)); })));
    // A refused move leaves the relation usable: the next forward move still finds the only row.
    EXPECT_TRUE(select.Move(ETMoveRequest(DSI_DIR_NEXT, 1)));
    // A missing result set is refused in the constructor, before there is anything to open.
    EXPECT_EQ("InvalidArgument",
              KeyOf(ErrorOf([] { ETTable missing(SharedPtr<DSIExtResultSet>(), false); })));
}

TEST_F(ETRelationalTest, AnOuterJoinOperandWithoutRowShowsNulls)
{
    SharedPtr<ETTestTable> store = NewTable({{"n", SQL_INTEGER}}, {{TestCell::Of<tolva_int32>(5)}});
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    // The same steps run with and without the outer join flag. Reading with no current row is
    // tried only with the flag set.
    for (bool outer : {true, false})
    {
        // Both rounds share one store, so the log of the first round has to go before reads are
        // checked again.
        store->m_reads.clear();
        ETTable table(SharedPtr<DSIExtResultSet>(store.Get()), outer);
        table.Open(ETRelationalExpr::Context());
        table.Reset();
        if (outer)
        {
            // There is no current row yet, and with the flag set the leaf itself answers NULL.
            EXPECT_EQ("<NULL>", ReadCell(table, 0, *integer));
            EXPECT_FALSE(table.MarkCell(0));
            EXPECT_TRUE(store->m_reads.empty()) << "the store is not asked";
            // The column index is still checked while the leaf shows NULLs: the table has one
            // column, so index 1 is an error and not another NULL.
            EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { ReadCell(table, 1, *integer); })));
        }
        ASSERT_TRUE(table.Move(ETMoveRequest()));
        // Once on a row, the leaf gives the stored value under either setting; the NULLs belong
        // only to the state without a row.
        EXPECT_EQ(5, ValueOf<tolva_int32>(ReadCell(table, 0, *integer)));
        EXPECT_FALSE(table.Move(ETMoveRequest()));
        if (outer)
        {
            EXPECT_EQ("<NULL>", ReadCell(table, 0, *integer)) << "after a move that found nothing";
        }
        table.Reset();
        // Going back before the first row clears the current row whatever the outer join flag
        // says.
        EXPECT_FALSE(table.HasRow());
    }
}

TEST_F(ETRelationalTest, TheTableLogsItsQualifiedName)
{
    SharedPtr<ETTestTable> store = NewTable({{"n", SQL_INTEGER}}, {}, "orders");
    ETTable table(SharedPtr<DSIExtResultSet>(store.Get()), false);
    EXPECT_EQ("ETTable: cat.sch.orders", table.GetLogString().GetAsUTF8());
    // The names are changed after the leaf was built and still show up in the next log string, so
    // they are fetched at the time of the call.
    store->m_catalog.clear();
    store->m_schema.clear();
    // Empty catalog and schema keep their dots, so the table name always stands in the third
    // place.
    EXPECT_EQ("ETTable: ..orders", table.GetLogString().GetAsUTF8());
}

// Rows (a, b) with a filter over the truth of two scripted conditions.
TEST_F(ETRelationalTest, TheFilterKeepsOnlyTrueRowsInThreeValuedLogic)
{
    // Short names keep the two columns of truth values below readable as a table.
    const ETBooleanValue T = ET_TRUE;
    const ETBooleanValue F = ET_FALSE;
    const ETBooleanValue U = ET_UNKNOWN;
    // The nine combinations of (a, b), one per row.
    const std::vector<ETBooleanValue> as = {T, T, T, F, F, F, U, U, U};
    const std::vector<ETBooleanValue> bs = {T, F, U, T, F, U, T, F, U};
    enum Form
    {
        AND,
        OR,
        NOT_AND
    };
    struct Case
    {
        Form m_form;
        // Row numbers from 0 to 8, which are also the values stored in the column and the
        // positions in as and bs.
        std::vector<int> m_kept;
    };
    // Only a true condition keeps a row. AND is true for row 0 alone. OR is true where either side
    // is true: rows 0, 1, 2, 3 and 6. NOT AND keeps the rows where AND is false, 1, 3, 4, 5 and 7.
    // Row 2 (true, unknown) makes AND unknown, and NOT leaves it unknown, so the row is dropped
    // both ways.
    const Case cases[] = {
        {AND, {0}},
        {OR, {0, 1, 2, 3, 6}},
        {NOT_AND, {1, 3, 4, 5, 7}},
    };
    for (const Case& c : cases)
    {
        std::vector<TestRow> rows;
        for (tolva_int32 i = 0; i < 9; ++i)
        {
            rows.push_back({TestCell::Of(i)});
        }
        SharedPtr<ETTestTable> store = NewTable({{"i", SQL_INTEGER}}, rows);
        // The raw pointers stay usable after the condition takes the predicates over, since the
        // filter that ends up owning them lives to the end of the loop body.
        ETTestPredicate* a = new ETTestPredicate(as, nullptr, "a");
        ETTestPredicate* b = new ETTestPredicate(bs, nullptr, "b");
        AutoPtr<ETBooleanExpr> condition;
        if (OR == c.m_form)
        {
            condition = new ETOr(AutoPtr<ETBooleanExpr>(a), AutoPtr<ETBooleanExpr>(b));
        }
        else
        {
            condition = new ETAnd(AutoPtr<ETBooleanExpr>(a), AutoPtr<ETBooleanExpr>(b));
            if (NOT_AND == c.m_form)
            {
                // The AND moves into the new node first, then the variable takes the NOT, so the
                // old tree is not lost in the assignment.
                condition = new ETNot(condition);
            }
        }
        // b is scripted per row, so it must be asked exactly when a does not decide.
        b->m_answers.clear();
        for (size_t i = 0; i < 9; ++i)
        {
            // A true left side settles OR and a false one settles AND; an unknown left side
            // settles neither. For OR this leaves rows 3 to 8, six answers for b to give.
            const bool decided = (OR == c.m_form) ? (T == as[i]) : (F == as[i]);
            if (!decided)
            {
                // Answers are used up one per evaluation, so a row where b is not asked must have
                // no entry, or all later answers would slip by one row.
                b->m_answers.push_back(bs[i]);
            }
        }
        ETSelect select(AutoPtr<ETRelationalExpr>(new ETTable(SharedPtr<DSIExtResultSet>(store.Get()), false)),
                        condition);
        select.Open(ETRelationalExpr::Context());
        AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
        std::vector<int> kept;
        for (const std::vector<std::string>& row : Rows(select, {integer.Get()}))
        {
            kept.push_back(ValueOf<tolva_int32>(row[0]));
        }
        EXPECT_EQ(c.m_kept, kept) << c.m_form;
        EXPECT_EQ(9u, a->m_evaluations);
        EXPECT_EQ(b->m_answers.size(), b->m_evaluations) << "the right side only when the left does not decide";
    }
}

TEST_F(ETRelationalTest, TheFilterPassesTheProtocolAndNotTheRowLimit)
{
    // Collects the calls made on the scripted predicate in order, each as its name and the call.
    std::string journal;
    SharedPtr<ETTestTable> store = NewTable({{"n", SQL_INTEGER}}, {});
    ETTestPredicate* condition = new ETTestPredicate({ET_TRUE}, &journal, "c");
    ETSelect select(AutoPtr<ETRelationalExpr>(new ETTable(SharedPtr<DSIExtResultSet>(store.Get()), false)),
                    AutoPtr<ETBooleanExpr>(condition));
    select.Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY, 3));
    // Opening the filter opens its condition too, and nothing has been evaluated at this point.
    EXPECT_EQ("c.open ", journal);
    EXPECT_FALSE(select.Move(ETMoveRequest()));
    EXPECT_EQ(0u, condition->m_evaluations) << "an empty input asks nothing";
    // A value the store could not have given, to show that the refused count leaves the output
    // untouched.
    tolva_uint64 count = 99;
    EXPECT_FALSE(select.GetRowCount(count)) << "a filter does not know how many rows pass";
    EXPECT_EQ(99u, count);
    // Forgets the opening, so the next check sees exactly the reset and the close and their order.
    journal.clear();
    select.Reset();
    select.Close();
    EXPECT_EQ("c.reset c.close ", journal);
    EXPECT_EQ(1, store->m_rewinds);
    EXPECT_EQ(1, store->m_closes);
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([] {
                  ETSelect refused(AutoPtr<ETRelationalExpr>(), Predicate(ET_TRUE));
              })));

    // The limit reaches the input through a projection, not through a filter.
    ContextRecorder* filtered = new ContextRecorder();
    ETSelect filter(AutoPtr<ETRelationalExpr>(filtered), Predicate(ET_TRUE));
    filter.Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY, 3));
    // A filter can't pass the limit down: if it asked its input for 3 rows and dropped one, it
    // would return 2 although later rows might qualify. A projection gives one row for each input
    // row, so there the limit stays correct.
    EXPECT_FALSE(filtered->m_context.HasRowLimit());
    ContextRecorder* projected = new ContextRecorder();
    SharedPtr<AEValueList> none = SelectList({});
    // With no columns on either side, the empty value list and the empty select list agree.
    ETProject projection(AutoPtr<ETRelationalExpr>(projected), AutoPtr<ETValueList>(new ETValueList()), none.Get());
    projection.Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY, 3));
    ASSERT_TRUE(projected->m_context.HasRowLimit());
    EXPECT_EQ(3u, projected->m_context.GetRowLimit());
    EXPECT_FALSE(projection.Move(ETMoveRequest())) << "no input rows, no output rows";
}

TEST_F(ETRelationalTest, AProjectionComputesLiteralsParametersAndConversions)
{
    SharedPtr<ETTestTable> store =
        NewTable({{"id", SQL_INTEGER}, {"name", SQL_VARCHAR}},
                 {{TestCell::Of<tolva_int32>(7), TestCell::Narrow("ann")}, {TestCell::Of<tolva_int32>(-3), TestCell::Null()}});
    // Kept as a raw pointer because the column references need it before and after the projection
    // takes ownership.
    ETTable* table = new ETTable(SharedPtr<DSIExtResultSet>(store.Get()), false);

    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    AutoPtr<SqlTypeMetadata> wide(NewType(SQL_WVARCHAR));
    AutoPtr<SqlTypeMetadata> bigint(NewType(SQL_BIGINT));
    IWarningListener& listener = m_objects.Listener();
    IConnection& connection = m_objects.Connection();

    const tolva_int64 parameterValue = 42;
    // Eight bytes of data, read back below as a BIGINT. The test keeps its own reference, so it
    // can change the value between two executions.
    SharedPtr<ETParameterData> parameter(new ETParameterData(&parameterValue, sizeof(parameterValue), false, nullptr));
    AutoPtr<ETValueList> list(new ETValueList());
    // id, 'lit', ?, CAST(id AS WVARCHAR), CAST(name AS WVARCHAR)
    list->AddNode(SharedPtr<ETValueExpr>(new ETColumnRef(table, 0)));
    list->AddNode(SharedPtr<ETValueExpr>(ETLiteralFactory::MakeNewLiteral(tolva_wstring("lit"), varchar.Get())));
    list->AddNode(SharedPtr<ETValueExpr>(new ETParameter(parameter)));
    // Built from the source type, the operand and the target type; the source metadata must
    // describe what the column reference really delivers.
    list->AddNode(SharedPtr<ETValueExpr>(ETConvertFactory::MakeNewConvertNode(
        *integer, SharedPtr<ETValueExpr>(new ETColumnRef(table, 0)), *wide, listener, connection)));
    list->AddNode(SharedPtr<ETValueExpr>(ETConvertFactory::MakeNewConvertNode(
        *varchar, SharedPtr<ETValueExpr>(new ETColumnRef(table, 1)), *wide, listener, connection)));
    // One name for each of the five computed columns, in the same order as the nodes in the list.
    SharedPtr<AEValueList> selectList = SelectList({"id", "lit", "p", "id_text", "name_text"});
    ETProject project(AutoPtr<ETRelationalExpr>(table), list, selectList.Get());
    project.Open(ETRelationalExpr::Context(DSI_FORWARD_ONLY, 10));
    EXPECT_EQ(5, project.GetColumnCount());
    tolva_wstring name;
    project.GetColumn(3)->GetName(name);
    EXPECT_EQ("id_text", name.GetAsUTF8()) << "described by the algebraic select list";
    // The last valid index is 4, so 5 is the first one past the end.
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] { project.GetColumn(5); })));
    EXPECT_EQ("InvalidArgument", KeyOf(ErrorOf([&] {
                  ETProject refused(AutoPtr<ETRelationalExpr>(new ContextRecorder()), AutoPtr<ETValueList>(new ETValueList()),
                                    nullptr);
              })));
    EXPECT_TRUE(project.GetDataNeeded(4));
    tolva_uint64 count = 0;
    // Unlike a filter, a projection neither adds nor drops rows, so it can report the two rows of
    // its input.
    ASSERT_TRUE(project.GetRowCount(count));
    EXPECT_EQ(2u, count);

    const std::vector<std::vector<std::string>> rows =
        Rows(project, {integer.Get(), varchar.Get(), bigint.Get(), wide.Get(), wide.Get()});
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(7, ValueOf<tolva_int32>(rows[0][0]));
    EXPECT_EQ("lit", rows[0][1]);
    EXPECT_EQ(42, ValueOf<tolva_int64>(rows[0][2]));
    EXPECT_EQ("7", Text(rows[0][3]));
    EXPECT_EQ("ann", Text(rows[0][4]));
    EXPECT_EQ(-3, ValueOf<tolva_int32>(rows[1][0]));
    EXPECT_EQ("-3", Text(rows[1][3]));
    EXPECT_EQ("<NULL>", rows[1][4]) << "a converted NULL is NULL";
    // None of these conversions loses anything, so no warning may have been posted.
    EXPECT_TRUE(m_objects.Listener().m_posts.empty());

    // The next execution reads the parameter's new value.
    const tolva_int64 nextValue = -1;
    parameter->SetInputData(&nextValue, sizeof(nextValue));
    // Needed because the first run is at its end; the second run starts over with the same tree
    // and the same parameter object.
    project.Reset();
    const std::vector<std::vector<std::string>> again = Rows(project, {integer.Get(), varchar.Get(), bigint.Get()});
    ASSERT_EQ(2u, again.size());
    // Taken from the second row, to show that the new value holds for the whole run. Only three
    // types are given this time, so the converted columns are not read.
    EXPECT_EQ(-1, ValueOf<tolva_int64>(again[1][2]));
    project.Close();
    EXPECT_EQ(1, store->m_closes);
}

TEST_F(ETRelationalTest, AProjectionOverAFilterOverAComparison)
{
    // SELECT name FROM t WHERE id > 2 AND NOT (name = 'b')
    std::vector<TestRow> rows;
    const char* names[] = {"a", "b", "c", "d"};
    for (tolva_int32 i = 0; i < 4; ++i)
    {
        rows.push_back({TestCell::Of<tolva_int32>(i + 1), TestCell::Narrow(names[i])});
    }
    // Passes the test on id with 9, so only the unknown result for its NULL name can remove it.
    rows.push_back({TestCell::Of<tolva_int32>(9), TestCell::Null()});
    SharedPtr<ETTestTable> store = NewTable({{"id", SQL_INTEGER}, {"name", SQL_VARCHAR}}, rows);
    ETTable* table = new ETTable(SharedPtr<DSIExtResultSet>(store.Get()), false);
    AutoPtr<SqlTypeMetadata> integer(NewType(SQL_INTEGER));
    AutoPtr<SqlTypeMetadata> varchar(NewType(SQL_VARCHAR));
    DSIExtFunctorFactory functors;
    DSIColumnMetadata columnMetadata;
    SharedPtr<ETValueExpr> id(new ETColumnRef(table, 0));
    // One node serves both the comparison in the filter and the projection's output, reading
    // whatever row the leaf stands on.
    SharedPtr<ETValueExpr> name(new ETColumnRef(table, 1));
    AutoPtr<ETBooleanExpr> greater(ETComparisonFactory::MakeNewComparison(
        SE_COMP_GT, integer.Get(), columnMetadata, id,
        SharedPtr<ETValueExpr>(ETLiteralFactory::MakeNewLiteral(tolva_wstring("1"), integer.Get())), &functors, false));
    AutoPtr<ETBooleanExpr> isB(ETComparisonFactory::MakeNewComparison(
        SE_COMP_EQ, varchar.Get(), columnMetadata, name,
        SharedPtr<ETValueExpr>(ETLiteralFactory::MakeNewLiteral(tolva_wstring("b"), varchar.Get())), &functors, false));
    // The literal is 1, so id 1 fails the first condition. Id 2 passes it but is named b, which
    // NOT turns to false. Ids 3 and 4 pass both.
    AutoPtr<ETBooleanExpr> condition(new ETAnd(greater, AutoPtr<ETBooleanExpr>(new ETNot(isB))));
    // Takes over the leaf and the condition. The column references still point at the leaf, which
    // now lives as long as the tree.
    AutoPtr<ETRelationalExpr> select(new ETSelect(AutoPtr<ETRelationalExpr>(table), condition));
    AutoPtr<ETValueList> list(new ETValueList());
    list->AddNode(name);
    SharedPtr<AEValueList> selectList = SelectList({"name"});
    ETProject project(select, list, selectList.Get());
    project.Open(ETRelationalExpr::Context());
    std::vector<std::string> kept;
    for (const std::vector<std::string>& row : Rows(project, {varchar.Get()}))
    {
        kept.push_back(row[0]);
    }
    // id 9 has a NULL name: NOT (NULL = 'b') is unknown, so the row goes.
    EXPECT_EQ((std::vector<std::string>{"c", "d"}), kept);
}
