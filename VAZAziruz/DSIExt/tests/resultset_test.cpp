// The table interface's defaults and the simple result set's movement,
// rewinding, data-needed flags, cursor types and bookmark sources, over an
// in-memory table.
#include "resultset_support.h"

#include "DSI/Exceptions/DSIException.h"
#include "VAZAziruz/DSIExt/DSIExtBookmarkSource.h"
#include "VAZAziruz/DSIExt/DSIExtIndex.h"
#include "VAZAziruz/DSIExt/DSIExtIndexMetadataList.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"

#include <gtest/gtest.h>

using namespace ResultSetTest;

namespace {

// The error's key and parameters as "key(p1,p2)"; the line parameter of the
// engine's source positions is dropped.
template <typename F>
std::string ResultSetErrorOf(F in_call)
{
    // Only an ErrorException is turned into text. An exception of another type leaves the helper
    // and fails the test that called it.
    try
    {
        in_call();
    }
    catch (const ErrorException& e)
    {
        const SupportTest::ErrorShape shape = SupportTest::ShapeOf(e);
        std::string text = shape.m_key + "(";
        for (size_t i = 0; i < shape.m_params.size(); ++i)
        {
            // For InvalidOperation the loop stops at the third parameter, so AppendRow's refusal
            // reads "InvalidOperation(AppendRow,DSIExtResultSet)" wherever it was raised. Errors
            // with other keys keep their full parameter list.
            if ((shape.m_key == "InvalidOperation") && (i == 2))
            {
                break;
            }
            text += (i == 0 ? "" : ",") + shape.m_params[i];
        }
        return text + ")";
    }
    return "no error";
}

// Counts the plain batch calls; overrides nothing else of the write protocol.
class BatchCountingTable : public MemoryTable
{
public:
    BatchCountingTable() : MemoryTable({NewColumn("n", SQL_INTEGER)}) {}

    using MemoryTable::OnFinishDMLBatch;
    using MemoryTable::OnStartDMLBatch;
    // Overriding one overload hides the inherited ones of the same name, so the using declarations
    // above are what keep the longer form callable on this type. The tests call that longer form
    // and look here for what arrives.
    void OnStartDMLBatch(DMLType in_type, size_t in_rowCount) override
    {
        m_starts.push_back({in_type, in_rowCount});
    }
    void OnFinishDMLBatch() override { ++m_finishes; }

    std::vector<std::pair<DMLType, size_t>> m_starts;
    int m_finishes = 0;
};

// A result to hand to OnFinishDMLBatch; says when it is deleted.
class ResultSetWitnessTable : public MemoryTable
{
public:
    // The flag belongs to the caller and must outlive the table, since the destructor writes
    // through the pointer.
    explicit ResultSetWitnessTable(bool* io_deleted) : MemoryTable(std::vector<DSIResultSetColumn*>()), m_deleted(io_deleted) {}
    ~ResultSetWitnessTable() override { *m_deleted = true; }

    bool* m_deleted;
};

// Bookmarks from a list, in list order.
class ListBookmarkSource : public DSIExtBookmarkSource
{
public:
    explicit ListBookmarkSource(std::vector<tolva_uint32> in_positions) : m_positions(std::move(in_positions)) {}

    bool IsInBookmarkComparatorOrder() const override { return true; }
    bool MoveNext() override
    {
        // m_next stays at the end of the list, so further calls keep returning false until Reset,
        // and the null m_bookmark says that there is no current one.
        if (m_next >= m_positions.size())
        {
            m_bookmark = nullptr;
            return false;
        }
        // The position is copied into the source's own four bytes, and m_bookmark points at them.
        // The next MoveNext overwrites those bytes, so a bookmark that must last longer has to be
        // copied.
        memcpy(m_current, &m_positions[m_next++], sizeof(m_current));
        m_bookmark = m_current;
        return true;
    }
    bool MustRespectOrder() const override { return true; }
    // Goes back to before the first position, not onto it: a MoveNext must follow before there is
    // a bookmark again.
    void Reset() override
    {
        ++m_resets;
        m_next = 0;
        m_bookmark = nullptr;
    }

    std::vector<tolva_uint32> m_positions;
    size_t m_next = 0;
    tolva_byte m_current[4] = {};
    int m_resets = 0;
};

// gtest builds a new fixture for each test, so m_services exists before the test's body starts and
// is destroyed after the body's tables are gone.
class DSIExtResultSetTest : public ::testing::Test
{
protected:
    EngineTypeServices m_services;
};

} // namespace

TEST_F(DSIExtResultSetTest, OptionalCapabilitiesRefuseWithTheirNames)
{
    SharedPtr<MemoryTable> table(NewIntegerTable({1}));
    tolva_byte bookmark[4] = {};
    std::vector<DSIExtIndexColumn> indexColumns;
    // Each name is also the first parameter expected in the error. The two bookmark calls are
    // qualified with the base class, which bypasses virtual dispatch and runs the base's body
    // whatever MemoryTable overrides. OnStartDMLBatch gets a non-empty column list because an
    // empty one is accepted.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"BulkFetch", [&] { table->BulkFetch(1, {}); }},
        {"AppendRow", [&] { table->AppendRow(); }},
        {"CreateIndex", [&] { table->CreateIndex(tolva_wstring("i"), indexColumns, tolva_wstring(), false); }},
        {"DeleteRow", [&] { table->DeleteRow(); }},
        {"DropIndex", [&] { table->DropIndex(nullptr); }},
        {"GetBookmark", [&] { table->DSIExtResultSet::GetBookmark(bookmark); }},
        {"GotoBookmark", [&] { table->DSIExtResultSet::GotoBookmark(bookmark); }},
        {"OnStartDMLBatch", [&] { table->OnStartDMLBatch(DSIExtResultSet::DML_INSERT, 1, {0}); }},
        {"ResolveColumn", [&] { table->ResolveColumn(SharedPtr<DSIExtResultSet>(table.Get()), 0); }},
        {"WriteData", [&] { table->WriteData(0, nullptr, 0, true); }},
        {"OpenIndex", [&] { table->OpenIndex(nullptr, false, false); }},
    };
    for (const auto& c : cases)
    {
        // OpenIndex is refused one level further down, by the simple result set, so its error
        // names that class instead of the interface.
        const std::string unit = (c.first == "OpenIndex") ? "DSIExtSimpleResultSet" : "DSIExtResultSet";
        EXPECT_EQ("InvalidOperation(" + c.first + "," + unit + ")", ResultSetErrorOf(c.second)) << c.first;
    }
    // Every refusal is an SEInvalidOperationException of the general-error state.
    try
    {
        table->AppendRow();
        // Reached only when AppendRow returns normally.
        FAIL() << "AppendRow wrote a row";
    }
    catch (const SEInvalidOperationException& e)
    {
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
    }
    // The refusals changed nothing: the table still reads from its first row.
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("1", ReadCellText(*table, 0));
}

TEST_F(DSIExtResultSetTest, DefaultsDeclineWithoutErrors)
{
    SharedPtr<MemoryTable> table(NewIntegerTable({}));
    std::set<unsigned int> columns{0};
    EXPECT_EQ(RESULT_SET, table->GetResultType());
    EXPECT_EQ(nullptr, table->MarkCell(0));
    EXPECT_FALSE(table->IsBulkFetchSupported(columns));
    EXPECT_EQ(0, table->DSIExtResultSet::GetBookmarkSize());
    EXPECT_FALSE(table->IsOffsetSupported());
    EXPECT_EQ(0u, table->GetIndexes().GetIndexCount());
    // Through the bookmark interface too.
    IBookmarkable& bookmarks = *table;
    // This call is dispatched virtually, unlike the qualified one above, so it asks the table
    // itself, on which bookmarks have not been switched on.
    EXPECT_EQ(0, bookmarks.GetBookmarkSize());
    // These three calls give nothing back to compare. The test passes them when none of them
    // throws.
    table->SetFetchRowsetSize(10);
    table->OnStartRowUpdate();
    table->OnFinishRowUpdate();
}

TEST_F(DSIExtResultSetTest, BatchStartWithoutReturnedColumnsReachesThePlainForm)
{
    SharedPtr<BatchCountingTable> table(new BatchCountingTable());
    // The empty list picks the overload with returned columns, which hands the type and the row
    // count on to the plain overload unchanged.
    table->OnStartDMLBatch(DSIExtResultSet::DML_UPDATE, DSIExtResultSet::UNKNOWN_DML_ROW_COUNT, {});
    ASSERT_EQ(1u, table->m_starts.size());
    EXPECT_EQ(DSIExtResultSet::DML_UPDATE, table->m_starts[0].first);
    // The unknown row count is the largest size_t, so code that uses the count for sizing has to
    // test for it first.
    EXPECT_EQ(static_cast<size_t>(-1), table->m_starts[0].second);

    EXPECT_EQ("InvalidOperation(OnStartDMLBatch,DSIExtResultSet)",
              ResultSetErrorOf([&] { table->OnStartDMLBatch(DSIExtResultSet::DML_INSERT, 3, {1}); }));
    // The refusal came before the plain form was reached, so the recorded starts did not grow.
    EXPECT_EQ(1u, table->m_starts.size());
}

TEST_F(DSIExtResultSetTest, BatchEndDeletesAHeldResultAndReturnsNone)
{
    SharedPtr<BatchCountingTable> table(new BatchCountingTable());
    // Declared ahead of the holder, so the flag still exists if the witness is destroyed only at
    // the end of the scope.
    bool deleted = false;
    AutoPtr<IResult> result(new ResultSetWitnessTable(&deleted));
    table->OnFinishDMLBatch(result);
    EXPECT_TRUE(deleted);
    // The holder is emptied as well as its object deleted, so the caller has no pointer left to a
    // dead result.
    EXPECT_TRUE(result.IsNull());
    EXPECT_EQ(1, table->m_finishes);
}

TEST_F(DSIExtResultSetTest, MoveResetAndCloseFollowTheRowCounter)
{
    SharedPtr<MemoryTable> table(NewIntegerTable({10, 20}));
    table->SetCursorType(DSI_FORWARD_ONLY);
    // The counter is zero-based and starts at -1, before the first row. With two rows the four
    // moves below take it to 0, 1, 2 and 3.
    EXPECT_EQ(-1, table->GetCurrentRow());
    // The offset is not read.
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ(0, table->GetCurrentRow());
    EXPECT_EQ("10", ReadCellText(*table, 0));
    // An offset of 7 still advances by a single row, from 10 to 20.
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 7));
    EXPECT_EQ("20", ReadCellText(*table, 0));
    EXPECT_FALSE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ(2, table->GetCurrentRow());
    // Past the end it stays past the end, still counting moves.
    EXPECT_FALSE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ(3, table->GetCurrentRow());

    table->Reset();
    EXPECT_EQ(-1, table->GetCurrentRow());
    EXPECT_EQ(1, table->m_rewindCount);
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("10", ReadCellText(*table, 0));

    table->CloseCursor();
    // Closing leaves the table usable: the counter is back at -1 and the next move reads the first
    // row again.
    EXPECT_EQ(-1, table->GetCurrentRow());
    EXPECT_EQ(1, table->m_closeCount);
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("10", ReadCellText(*table, 0));

    // An empty table: the first move finds nothing.
    SharedPtr<MemoryTable> empty(NewIntegerTable({}));
    EXPECT_FALSE(empty->Move(DSI_DIR_NEXT, 1));
    // The failed move was counted too, from -1 to 0. A counter of 0 therefore does not prove that
    // there is a row; only the result of Move does.
    EXPECT_EQ(0, empty->GetCurrentRow());
}

TEST_F(DSIExtResultSetTest, OnlyNextAndForwardOnlyAreAccepted)
{
    SharedPtr<MemoryTable> table(NewIntegerTable({1, 2}));
    ASSERT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    const struct
    {
        // The error carries the direction as a number, so m_text is the enumerator's numeric
        // value. DSI_DIR_NEXT is left out because it is the accepted one.
        DSIDirection m_direction;
        const char* m_text;
    } directions[] = {{DSI_DIR_FIRST, "0"},    {DSI_DIR_LAST, "1"},     {DSI_DIR_PRIOR, "3"},
                      {DSI_DIR_ABSOLUTE, "4"}, {DSI_DIR_BOOKMARK, "5"}, {DSI_DIR_RELATIVE, "6"}};
    for (const auto& d : directions)
    {
        EXPECT_EQ(std::string("ResultSetTraverseDirNotSupported(") + d.m_text + ")",
                  ResultSetErrorOf([&] { table->Move(d.m_direction, 1); }));
    }
    // The refused moves left the row where it was.
    EXPECT_EQ(0, table->GetCurrentRow());
    // The one count comes from the move at the top of the test; the refused moves never reached
    // the table's own step to the next row.
    EXPECT_EQ(1, table->m_nextCount);
    EXPECT_EQ("1", ReadCellText(*table, 0));

    for (int type : {1, 2, 3, 4})
    {
        EXPECT_EQ("CursorTypeNotSupported(" + std::to_string(type) + ")",
                  ResultSetErrorOf([&] { table->SetCursorType(static_cast<DSICursorType>(type)); }));
    }
    try
    {
        // The loop above has already shown that type 2 is refused. This call is repeated to look
        // at the exception itself, its state key and its component id.
        table->SetCursorType(static_cast<DSICursorType>(2));
    }
    catch (const DSIException& e)
    {
        EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        EXPECT_EQ(2, e.GetComponentId());
    }
}

TEST_F(DSIExtResultSetTest, DataNeededFlagsGrowOnDemand)
{
    SharedPtr<MemoryTable> table(NewIntegerTable({1}));
    // Asking about a column that was never set answers false and is not an error.
    EXPECT_FALSE(table->GetDataNeeded(5));
    table->SetDataNeeded(5, true);
    // Setting column 5 first makes room for the columns below it, and these must start as not
    // needed.
    for (tolva_uint16 column = 0; column < 5; ++column)
    {
        EXPECT_FALSE(table->GetDataNeeded(column)) << column;
    }
    EXPECT_TRUE(table->GetDataNeeded(5));
    EXPECT_FALSE(table->GetDataNeeded(6));
    table->SetDataNeeded(2, true);
    table->SetDataNeeded(5, false);
    EXPECT_TRUE(table->GetDataNeeded(2));
    EXPECT_FALSE(table->GetDataNeeded(5));
    // The largest column number is a column like any other.
    table->SetDataNeeded(65535, true);
    // Reaching column 65535 takes 65536 flags, a count that no longer fits in 16 bits: kept in a
    // tolva_uint16 it would become 0.
    EXPECT_TRUE(table->GetDataNeeded(65535));
    EXPECT_TRUE(table->GetDataNeeded(2));
}

TEST_F(DSIExtResultSetTest, BookmarkSourceChoosesTheRowsAndSkipsLostOnes)
{
    SharedPtr<MemoryTable> table(NewIntegerTable({10, 20, 30, 40}));
    // Must be set before SetBookmarkSource, which refuses a table without bookmarks.
    table->m_withBookmarks = true;
    table->m_missingRows = {0, 2};
    ListBookmarkSource source({0, 1, 2, 3});
    table->SetBookmarkSource(&source);

    // One move may use up several bookmarks. Position 0 is missing, so this move goes on to
    // position 1 and reads 20; the next one skips position 2 and reads 40.
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("20", ReadCellText(*table, 0));
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("40", ReadCellText(*table, 0));
    EXPECT_FALSE(table->Move(DSI_DIR_NEXT, 1));
    // The lost positions were tried too, each position once and in the source's order.
    EXPECT_EQ((std::vector<tolva_uint32>{0, 1, 2, 3}), table->m_visitedBookmarks);
    EXPECT_EQ(0, table->m_nextCount);

    // Reset rewinds the source, not the table's own scan.
    table->Reset();
    EXPECT_EQ(1, source.m_resets);
    EXPECT_EQ(0, table->m_rewindCount);
    EXPECT_EQ(-1, table->GetCurrentRow());
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("20", ReadCellText(*table, 0));

    // Null goes back to the plain scan.
    table->SetBookmarkSource(nullptr);
    table->Reset();
    EXPECT_EQ(1, table->m_rewindCount);
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    // Row 0 is still listed in m_missingRows, but that list only affects going to a bookmark; the
    // plain scan reads the row.
    EXPECT_EQ("10", ReadCellText(*table, 0));

    // Closing the cursor forgets the source.
    table->SetBookmarkSource(&source);
    table->CloseCursor();
    table->m_missingRows.clear();
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("10", ReadCellText(*table, 0));
    // The value 10 alone would not tell the two ways apart, since the source's first position is
    // now present as well. The count does: one plain step before the close and one after it.
    EXPECT_EQ(2, table->m_nextCount);
}

TEST_F(DSIExtResultSetTest, BookmarkSourceNeedsBookmarksAndACurrentBookmark)
{
    SharedPtr<MemoryTable> table(NewIntegerTable({10, 20}));
    ListBookmarkSource source({1});
    EXPECT_EQ("InvalidOperation(SetBookmarkSource,DSIExtSimpleResultSet)",
              ResultSetErrorOf([&] { table->SetBookmarkSource(&source); }));
    // Still the plain scan.
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    EXPECT_EQ("10", ReadCellText(*table, 0));

    // A refused source keeps the one before it.
    table->m_withBookmarks = true;
    table->SetBookmarkSource(&source);
    table->m_withBookmarks = false;
    ListBookmarkSource other({0});
    EXPECT_NE("no error", ResultSetErrorOf([&] { table->SetBookmarkSource(&other); }));
    table->Reset();
    EXPECT_TRUE(table->Move(DSI_DIR_NEXT, 1));
    // The source in use holds position 1, which reads 20. Had the refused one replaced it,
    // position 0 would read 10.
    EXPECT_EQ("20", ReadCellText(*table, 0));

    // A source asked for its bookmark before it has one.
    ListBookmarkSource fresh({0});
    EXPECT_EQ("InvalidOperation(GetBookmark,DSIExtBookmarkSource)", ResultSetErrorOf([&] { fresh.GetBookmark(); }));
}
