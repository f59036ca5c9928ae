// The sorted result set: a source read whole and given back in the order of
// its sort keys, NULLs placed by the null collation, text by its collation.
#include "resultset_support.h"
#include "test_data_store.h"

#include "DSI/MemoryManager.h"
#include "DSI/StatementMemoryContext.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "VAZAziruz/DSIExt/DSIExtSortedResultSet.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ResultSetTest;

namespace {

// Rows of (INTEGER n, WVARCHAR name, DOUBLE x).
MemoryTable* NewSortedSource(const std::vector<TestRow>& in_rows)
{
    // The columns get the indexes 0, 1 and 2, which the sort specs in the tests refer to. The
    // caller takes over the raw pointer; the tests put it into an AutoPtr<IResult>.
    return new MemoryTable({NewColumn("n", SQL_INTEGER), NewColumn("name", SQL_WVARCHAR), NewColumn("x", SQL_DOUBLE)},
                           in_rows);
}

// Moves before it reads, so a fresh result is listed from its first row. The result is left past
// its end, and a second call without a rewind would find nothing.
std::vector<std::string> SortedColumnValues(IResult& in_result, tolva_uint16 in_column)
{
    std::vector<std::string> values;
    while (in_result.Move(DSI_DIR_NEXT, 1))
    {
        values.push_back(ReadCellText(in_result, in_column));
    }
    return values;
}

const std::vector<TestRow>& SortedRowsFixture()
{
    // Two rows share n = 3 and two share the name "apple", so ties occur in both columns, and each
    // column has exactly one NULL. Changing a row here changes the expected lists of several
    // tests.
    static const std::vector<TestRow> rows = {
        {TestCell::Int(3), TestCell::Text("cherry"), TestCell::Double(2.5)},
        {TestCell::Null(), TestCell::Text("apple"), TestCell::Double(-1)},
        {TestCell::Int(-7), TestCell::Text("banana"), TestCell::Null()},
        {TestCell::Int(3), TestCell::Text("apple"), TestCell::Double(0.25)},
        {TestCell::Int(10), TestCell::Null(), TestCell::Double(100)},
    };
    return rows;
}

class DSIExtSortedResultSetTest : public ::testing::Test
{
protected:
    // Members are initialized in the order of their declaration, so m_objects must stay declared
    // before m_memory: the context is created from its statement. Destruction runs the other way
    // round and releases the context first.
    DSIExtSortedResultSetTest() : m_memory(StatementMemoryContext::Create(m_objects.m_statement.Get())) {}

    // Builds a new source and a new sorted set for each call, so no case sees the cursor of
    // another. The column read back need not be one of the keys.
    std::vector<std::string> SortedBy(const std::vector<SESortSpec>& in_specs, unsigned int in_nullCollation,
                                      tolva_uint16 in_column)
    {
        DSIExtSortedResultSet sorted(*m_memory, AutoPtr<IResult>(NewSortedSource(SortedRowsFixture())),
                                     in_specs, nullptr, in_nullCollation, false);
        return SortedColumnValues(sorted, in_column);
    }

    EngineTypeServices m_services;
    DSITest::TestObjects m_objects;
    // The statement's own memory context, as the engine hands it to a sort.
    SharedPtr<StatementMemoryContext> m_memory;
};

} // namespace

// A sort spec is a column index and an ascending flag, so {0, false} is n descending. SQL_NC_LOW
// and SQL_NC_HIGH rank NULL below or above the values, so its place turns with the direction,
// while SQL_NC_START and SQL_NC_END name the place itself.
TEST_F(DSIExtSortedResultSetTest, KeysDirectionsAndNullCollations)
{
    const struct
    {
        const char* m_name;
        std::vector<SESortSpec> m_specs;
        unsigned int m_nullCollation;
        // The column to read back, which shows how whole rows moved. For "name then n descending"
        // it is n: the NULL name comes first and gives 10, the two apples give 3 and then the low
        // NULL, banana gives -7 and cherry 3.
        tolva_uint16 m_column;
        std::vector<std::string> m_expected;
    } cases[] = {
        {"n ascending, NULL low", {{0, true}}, SQL_NC_LOW, 0, {"<NULL>", "-7", "3", "3", "10"}},
        {"n descending, NULL low", {{0, false}}, SQL_NC_LOW, 0, {"10", "3", "3", "-7", "<NULL>"}},
        {"n ascending, NULL high", {{0, true}}, SQL_NC_HIGH, 0, {"-7", "3", "3", "10", "<NULL>"}},
        {"n descending, NULL high", {{0, false}}, SQL_NC_HIGH, 0, {"<NULL>", "10", "3", "3", "-7"}},
        {"n descending, NULL at the start", {{0, false}}, SQL_NC_START, 0, {"<NULL>", "10", "3", "3", "-7"}},
        {"n ascending, NULL at the end", {{0, true}}, SQL_NC_END, 0, {"-7", "3", "3", "10", "<NULL>"}},
        // Equal first keys fall to the second, here name.
        {"n then name", {{0, true}, {1, true}}, SQL_NC_LOW, 1, {"apple", "banana", "apple", "cherry", "<NULL>"}},
        {"name then n descending", {{1, true}, {0, false}}, SQL_NC_LOW, 0, {"10", "3", "<NULL>", "-7", "3"}},
        // Approximate numbers have no sort keys and compare by value.
        {"x ascending", {{2, true}}, SQL_NC_LOW, 2, {"<NULL>", "-1", "0.25", "2.5", "100"}},
        // Without keys the source's order stays.
        {"no keys", {}, SQL_NC_LOW, 1, {"cherry", "apple", "banana", "apple", "<NULL>"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, SortedBy(c.m_specs, c.m_nullCollation, c.m_column)) << c.m_name;
    }
}

TEST_F(DSIExtSortedResultSetTest, TheFirstMoveLandsOnTheFirstRowAndReadsAreWhole)
{
    // The raw pointer is kept to inspect the source after the sorted set has taken it over. It may
    // be used only as long as the sorted set keeps the source.
    MemoryTable* source = NewSortedSource(SortedRowsFixture());
    // Name descending with NULL low gives cherry, banana, the two apples and then the NULL name.
    DSIExtSortedResultSet sorted(*m_memory, AutoPtr<IResult>(source), {{1, false}}, nullptr, SQL_NC_LOW, false);
    // The source was read whole and closed; every column was needed.
    EXPECT_EQ(1, source->m_closeCount);
    for (tolva_uint16 column = 0; column < 3; ++column)
    {
        // Column 1 is the only key, yet columns 0 and 2 are flagged as well, because the rows are
        // given back with all their cells.
        EXPECT_TRUE(source->GetDataNeeded(column));
    }
    // Its columns, in its order, after its cursor was closed.
    ASSERT_EQ(3, sorted.GetSelectColumns()->GetColumnCount());
    tolva_wstring name;
    sorted.GetSelectColumns()->GetColumn(1)->GetName(name);
    EXPECT_EQ("name", name.GetAsUTF8());
    tolva_uint64 count = 0;
    // The count is known before the first move, since the constructor has already read the source.
    EXPECT_TRUE(sorted.GetRowCount(count));
    EXPECT_EQ(5u, count);

    EXPECT_TRUE(sorted.Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("cherry", ReadCellText(sorted, 1));
    EXPECT_EQ("3", ReadCellText(sorted, 0));
    EXPECT_EQ("2.5", ReadCellText(sorted, 2));
    EXPECT_TRUE(sorted.Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("banana", ReadCellText(sorted, 1));

    // Text in pieces: the offset counts bytes of the value.
    IColumn* column = sorted.GetSelectColumns()->GetColumn(1);
    AutoPtr<SqlData> piece = SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*column->GetMetadata());
    // Sizes and offsets are in bytes, so they are scaled by the code unit of the column's
    // encoding. With a two-byte unit, 2 * unit is 4 bytes, the first two letters of "banana".
    const tolva_int32 unit = static_cast<tolva_int32>(EncodingInfo::GetNumBytesInCodeUnit(column->GetMetadata()->GetEncoding()));
    // True says that more of the value remains after this piece.
    EXPECT_TRUE(sorted.RetrieveData(1, piece.Get(), 0, 2 * unit));
    EXPECT_EQ("ba", tolva_wstring(piece->GetBuffer(), 2 * unit, column->GetMetadata()->GetEncoding()).GetAsUTF8());
    // Starts where the first piece ended. The rest, "nana", fits completely, so the result is
    // false, and the holder's length is that of this piece, not of the whole value.
    EXPECT_FALSE(sorted.RetrieveData(1, piece.Get(), 2 * unit, RETRIEVE_ALL_DATA));
    EXPECT_EQ("nana", tolva_wstring(piece->GetBuffer(), static_cast<tolva_int32>(piece->GetLength()),
                                    column->GetMetadata()->GetEncoding())
                          .GetAsUTF8());

    // Back to the first row; then on past the end.
    EXPECT_TRUE(sorted.Move(DSI_DIR_FIRST, 0));
    EXPECT_EQ("cherry", ReadCellText(sorted, 1));
    // Five rows: the first is the current one, so four more moves succeed and the fifth fails, as
    // does a repeated one after it.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(sorted.Move(DSI_DIR_NEXT, 1));
    }
    EXPECT_FALSE(sorted.Move(DSI_DIR_NEXT, 1));
    EXPECT_FALSE(sorted.Move(DSI_DIR_NEXT, 1));

    // Closing starts over.
    sorted.CloseCursor();
    // The first move after a close lands on the first row whatever direction it names. Once the
    // cursor is on a row, DSI_DIR_PRIOR is refused, as the next test shows.
    EXPECT_TRUE(sorted.Move(DSI_DIR_PRIOR, 1));
    EXPECT_EQ("cherry", ReadCellText(sorted, 1));
}

TEST_F(DSIExtSortedResultSetTest, EmptySourcesRefusalsAndTheStatementsConnection)
{
    DSIExtSortedResultSet empty(*m_memory, AutoPtr<IResult>(NewSortedSource({})), {{0, true}}, nullptr,
                                SQL_NC_LOW, false);
    // With no rows even the first move fails, although the constructor accepted the source and its
    // sort key.
    EXPECT_FALSE(empty.Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ(RESULT_SET, empty.GetResultType());
    EXPECT_EQ(nullptr, empty.MarkCell(0));
    std::set<unsigned int> columns;
    EXPECT_FALSE(empty.IsBulkFetchSupported(columns));

    // Reduces a call to the key of its error, leaving out the parameters. The constructors can be
    // tested this way too, since the object is built inside the call.
    const auto keyOf = [](const std::function<void()>& in_call) {
        try
        {
            in_call();
        }
        catch (const ErrorException& e)
        {
            return SupportTest::ShapeOf(e).m_key;
        }
        // Spelled as a std::string so that this return has the same type as the one in the
        // handler; the lambda's return type is deduced from both.
        return std::string("no error");
    };
    // The sorted set refuses with a key of its own here; the table interface's default for the
    // same method reports InvalidOperation.
    EXPECT_EQ("FuncNotSupported", keyOf([&] { empty.BulkFetch(1, {}); }));
    EXPECT_EQ("CursorTypeNotSupported", keyOf([&] { empty.SetCursorType(static_cast<DSICursorType>(1)); }));
    // An empty holder is refused in the constructor, before there is anything to sort.
    EXPECT_EQ("InvalidArgument", keyOf([&] {
                  DSIExtSortedResultSet none(*m_memory, AutoPtr<IResult>(), {}, nullptr, SQL_NC_LOW, false);
              }));
    // The source has columns 0 to 2, so index 3 is the first one out of range. It is refused even
    // though there are no rows to compare.
    EXPECT_EQ("InvalidArgument", keyOf([&] {
                  DSIExtSortedResultSet outOfRange(*m_memory, AutoPtr<IResult>(NewSortedSource({})), {{3, true}},
                                                   nullptr, SQL_NC_LOW, false);
              }));
    DSIExtSortedResultSet moved(*m_memory, AutoPtr<IResult>(NewSortedSource(SortedRowsFixture())), {}, nullptr,
                                SQL_NC_LOW, false);
    // The move onto the first row has to come first, because an opening move would be accepted in
    // any direction.
    ASSERT_TRUE(moved.Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("ResultSetTraverseDirNotSupported", keyOf([&] { moved.Move(DSI_DIR_PRIOR, 1); }));

    // With a statement, its connection makes the value holders.
    DSIExtSortedResultSet viaStatement(*m_objects.m_statement, *m_memory,
                                       AutoPtr<IResult>(NewSortedSource(SortedRowsFixture())), {{0, false}}, nullptr,
                                       SQL_NC_HIGH, true);
    // The order is the same as from the constructor without a statement: descending with NULL
    // ranked high puts NULL first.
    EXPECT_EQ((std::vector<std::string>{"<NULL>", "10", "3", "3", "-7"}), SortedColumnValues(viaStatement, 0));
}

// The rows go through the engine's sorted temporary table: more rows than
// the memory budget holds spill and merge, rows with equal keys keep the
// source's order, and a text longer than its column declares still sorts.
TEST_F(DSIExtSortedResultSetTest, ManyRowsSpillKeepTiesInOrderAndAnyLengthOfText)
{
    // The limited budget has to be in place before the sorted set is built, because the
    // constructor already reads and stores the rows.
    MemoryManager::SetInstance(new MemoryManager(5 * 1024 * 1024, 100));
    std::vector<TestRow> rows;
    const int count = 30000;
    for (int i = 0; i < count; ++i)
    {
        // 7919 and 1000 have no common factor, so the keys 0 to 999 each occur 30 times in a
        // scrambled order: 0, 919, 838 and so on. The largest product, 29999 * 7919 = 237562081,
        // still fits in an int. The last cell keeps i, the row's place in the source.
        rows.push_back({TestCell::Int((i * 7919) % 1000), TestCell::Text(std::to_string(i) + std::string(40, 'x')),
                        TestCell::Double(i)});
    }
    // Added last but with the lowest key, so it has to come out first.
    rows.push_back({TestCell::Int(-1), TestCell::Text(std::string(3000, 'L')), TestCell::Double(-1)});
    {
        DSIExtSortedResultSet sorted(*m_memory, AutoPtr<IResult>(NewSortedSource(rows)), {{0, true}}, nullptr,
                                     SQL_NC_LOW, false);
        ASSERT_TRUE(sorted.Move(DSI_DIR_NEXT, 1));
        EXPECT_EQ(std::string(3000, 'L'), ReadCellText(sorted, 1));
        // Both start values are those of the long row just read, so the loop compares from the
        // second row on.
        int previousKey = -1;
        double previousSequence = -1;
        int seen = 0;
        while (sorted.Move(DSI_DIR_NEXT, 1))
        {
            const int key = std::stoi(ReadCellText(sorted, 0));
            const double sequence = std::stod(ReadCellText(sorted, 2));
            // Keys may repeat but never fall.
            ASSERT_LE(previousKey, key);
            if (key == previousKey)
            {
                // Among equal keys the source position must rise strictly, which would fail if
                // spilling and merging mixed the ties. Key 0, for example, must give the positions
                // 0, 1000, 2000 and so on.
                ASSERT_LT(previousSequence, sequence) << "equal keys in the source's order";
            }
            previousKey = key;
            previousSequence = sequence;
            ++seen;
        }
        // The long row was read before the loop and is not counted, which leaves exactly the 30000
        // generated ones.
        EXPECT_EQ(count, seen);
    }
    // The inner block has ended, so the sorted set is destroyed before the manager it worked with
    // is taken away.
    MemoryManager::SetInstance(nullptr);
}

// A NULL text stays NULL through the sorted table and an empty text stays
// empty, whether the table is compressed, whether the statement's connection
// makes the holders, and whether the text is a sort key.
TEST_F(DSIExtSortedResultSetTest, NullAndEmptyTextKeepTheirDifference)
{
    const std::vector<TestRow> rows = {
        {TestCell::Int(1), TestCell::Text("b"), TestCell::Double(1)},
        {TestCell::Int(2), TestCell::Null(), TestCell::Double(2)},
        {TestCell::Int(3), TestCell::Text(""), TestCell::Double(3)},
        {TestCell::Int(4), TestCell::Text("a"), TestCell::Null()},
    };
    struct Case
    {
        const char* m_what;
        std::vector<SESortSpec> m_specs;
        // The expected names in sorted order. By n descending, the rows 4, 3, 2 and 1 give "a",
        // the empty text, NULL and "b".
        std::vector<std::string> m_names;
    };
    const Case cases[] = {
        {"by the text", {{1, true}}, {"<NULL>", "", "a", "b"}},
        {"by the number descending", {{0, false}}, {"a", "", "<NULL>", "b"}},
    };
    for (const Case& c : cases)
    {
        for (const bool compress : {false, true})
        {
            for (const bool viaStatement : {false, true})
            {
                SCOPED_TRACE(std::string(c.m_what) + (compress ? ", compressed" : "") +
                             (viaStatement ? ", through the statement" : ""));
                // Made anew in each round, because a sorted set takes its source over and reads it
                // to the end.
                AutoPtr<IResult> source(NewSortedSource(rows));
                // Which constructor runs is known only at run time, so the object lives behind a
                // pointer instead of being a plain local.
                std::unique_ptr<DSIExtSortedResultSet> sorted(
                    viaStatement ? new DSIExtSortedResultSet(*m_objects.m_statement, *m_memory, source, c.m_specs,
                                                             nullptr, SQL_NC_LOW, compress)
                                 : new DSIExtSortedResultSet(*m_memory, source, c.m_specs, nullptr, SQL_NC_LOW,
                                                             compress));
                // Read as the driver reads: a holder that held a value
                // before, and a bounded piece of the text.
                IColumn* column = sorted->GetSelectColumns()->GetColumn(1);
                AutoPtr<SqlData> data =
                    SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*column->GetMetadata());
                std::vector<std::string> names;
                while (sorted->Move(DSI_DIR_NEXT, 1))
                {
                    // The unbounded read must come first: it appends the name that the bounded
                    // read is then compared with through names.back(). The names have at most one
                    // letter, so 64 bytes hold them whole and both reads must agree.
                    for (const tolva_signed_native maxSize : {tolva_signed_native(RETRIEVE_ALL_DATA),
                                                              tolva_signed_native(64)})
                    {
                        // Clears the NULL mark of the previous read. RetrieveData then has to set
                        // it itself for a NULL cell, and a mark left over cannot pass for a right
                        // answer.
                        data->SetNull(false);
                        sorted->RetrieveData(1, data.Get(), 0, maxSize);
                        // The NULL mark is asked before the length, since an empty text has length
                        // 0 and must come out as "" and not as "<NULL>".
                        const std::string name =
                            data->IsNull() ? std::string("<NULL>")
                                           : tolva_wstring(static_cast<const void*>(data->GetBuffer()),
                                                           static_cast<tolva_int32>(data->GetLength()),
                                                           column->GetMetadata()->GetEncoding())
                                                 .GetAsUTF8();
                        if (RETRIEVE_ALL_DATA == maxSize)
                        {
                            names.push_back(name);
                        }
                        else
                        {
                            EXPECT_EQ(names.back(), name) << "read in a bounded piece";
                        }
                    }
                }
                EXPECT_EQ(c.m_names, names);
            }
        }
    }
}

// A catalog's shape: several text columns, the NULL one a sort key in the
// middle of the keys, equal on every row.
TEST_F(DSIExtSortedResultSetTest, NullTextKeysOfACatalogStayNull)
{
    // The type, cat and schem keys are equal on the three rows, so name alone decides. The source
    // lists the names in descending order, so the expected order can only come from the sort.
    const std::vector<TestRow> rows = {
        {TestCell::Text("db"), TestCell::Null(), TestCell::Text("things"), TestCell::Text("TABLE"), TestCell::Null()},
        {TestCell::Text("db"), TestCell::Null(), TestCell::Text("people"), TestCell::Text("TABLE"), TestCell::Null()},
        {TestCell::Text("db"), TestCell::Null(), TestCell::Text("parts"), TestCell::Text("TABLE"), TestCell::Text("")},
    };
    for (const bool compress : {false, true})
    {
        SCOPED_TRACE(compress ? "compressed" : "not compressed");
        AutoPtr<IResult> source(new MemoryTable({NewColumn("cat", SQL_WVARCHAR), NewColumn("schem", SQL_WVARCHAR),
                                                 NewColumn("name", SQL_WVARCHAR), NewColumn("type", SQL_WVARCHAR),
                                                 NewColumn("remarks", SQL_WVARCHAR)},
                                                rows));
        // The keys are type, cat, schem and name, which is not the order of the columns. The NULL
        // schem stands third among the four, so the name key behind it must still be reached.
        DSIExtSortedResultSet sorted(*m_objects.m_statement, *m_memory, source, {{3, true}, {0, true}, {1, true}, {2, true}},
                                     nullptr, SQL_NC_LOW, compress);
        std::vector<std::string> cells;
        while (sorted.Move(DSI_DIR_NEXT, 1))
        {
            // The cells are collected row by row into one list of 15. The remarks column is no key
            // and holds both NULL and an empty text, so the two are told apart in a carried column
            // as well.
            for (tolva_uint16 c = 0; c < 5; ++c)
            {
                cells.push_back(ReadCellText(sorted, c));
            }
        }
        EXPECT_EQ((std::vector<std::string>{"db", "<NULL>", "parts", "TABLE", "", "db", "<NULL>", "people", "TABLE",
                                            "<NULL>", "db", "<NULL>", "things", "TABLE", "<NULL>"}),
                  cells);
    }
}

// An empty text is a value: it reads back empty, apart from NULL and from a
// one-letter text (a schema a data store does not have is NULL already in
// the catalog sources, never an empty text made NULL here).
TEST_F(DSIExtSortedResultSetTest, AnEmptyTextReadsAsEmpty)
{
    const std::vector<TestRow> rows = {
        {TestCell::Int(2), TestCell::Text(""), TestCell::Double(1)},
        {TestCell::Int(1), TestCell::Text("a"), TestCell::Double(2)},
        {TestCell::Int(3), TestCell::Null(), TestCell::Double(3)},
    };
    DSIExtSortedResultSet sorted(*m_memory, AutoPtr<IResult>(NewSortedSource(rows)), {{0, true}}, nullptr,
                                 SQL_NC_LOW, false);
    // Sorted by n, the rows 1, 2 and 3 give "a", the empty text and NULL. The empty text thus
    // follows a one-letter value and comes before a NULL, and must not take on either.
    EXPECT_EQ((std::vector<std::string>{"a", "", "<NULL>"}), SortedColumnValues(sorted, 1));
}
