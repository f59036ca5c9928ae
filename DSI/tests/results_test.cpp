// Result lists, row-count results and simple forward-only result sets.
#include "catalog_support.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleResultSet.h"
#include "DSI/Client/DSISimpleRowCountResult.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace CatalogTest;

namespace ResultTests {

// Rows 0 to in_rows - 1, six columns; records what the base asked.
class CountingResultSet : public DSISimpleResultSet
{
public:
    // The six columns set the valid range for column numbers: 0 to 5 are accepted and 6 is the
    // first refused one, which DataNeededFlagsGrowToTheColumns depends on.
    explicit CountingResultSet(tolva_unsigned_native in_rows) : m_rows(in_rows), m_columns(true)
    {
        SqlTypeMetadataFactory factory(nullptr);
        for (int i = 0; i < 6; ++i)
        {
            m_columns.AddColumn(new DSIResultSetColumn(factory.CreateNewSqlTypeMetadata(SQL_INTEGER),
                                                       new DSIColumnMetadata()));
        }
    }

    bool HasRowCount() override { return true; }
    // Overriding this form hides the inherited overload with an output parameter; the
    // using-declaration below makes it callable again.
    tolva_unsigned_native GetRowCount() override { return m_rows; }
    using IResult::GetRowCount;
    IColumns* GetSelectColumns() override { return &m_columns; }

    // The number that DoBulkFetch reports as fetched. A test sets it before each call, and no row
    // data is produced.
    tolva_unsigned_native m_bulkRows = 0;
    int m_closed = 0;

protected:
    void DoCloseCursor() override { ++m_closed; }
    // Relies on the base advancing the current row before it calls this. With two rows, the third
    // Move arrives here with row 2, and 2 < 2 ends the result.
    bool MoveToNextRow() override { return GetCurrentRow() < m_rows; }
    tolva_unsigned_native DoBulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&) override
    {
        return m_bulkRows;
    }

private:
    tolva_unsigned_native m_rows;
    DSIResultSetColumns m_columns;
};

// Without a bulk fetch of its own.
class PlainResultSet : public CountingResultSet
{
public:
    PlainResultSet() : CountingResultSet(1) {}

protected:
    tolva_unsigned_native DoBulkFetch(tolva_unsigned_native in_rows,
                                      const std::vector<IBulkProcessor*>& in_processors) override
    {
        // The qualified call skips the override in CountingResultSet and runs the default of the
        // simple result set.
        return DSISimpleResultSet::DoBulkFetch(in_rows, in_processors);
    }
};

// Keeps the catalog services up while a test builds and uses a CountingResultSet. The list and
// row-count tests use plain TEST and do without them.
class SimpleResultSets : public ::testing::Test
{
protected:
    CatalogServices m_services;
};

// With no current record the output parameter is left alone, so set keeps its 9. That differs from
// a record without a parameter set, which writes 0.
TEST(Results, AnEmptyListHasNothingCurrent)
{
    DSIResults results;
    tolva_unsigned_native set = 9;
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    EXPECT_FALSE(results.GetSourceParameterSet(set));
    EXPECT_EQ(9u, set);
    EXPECT_EQ(0, results.GetResultsCount());
    EXPECT_FALSE(results.Next());
}

TEST(Results, AListIsWalkedFromItsFirstResult)
{
    DSIResults results;
    // The list takes over both results. The raw pointers are kept to compare identity, and first
    // must not be used once EraseResult(0) has removed its record.
    IResult* first = new DSISimpleRowCountResult(tolva_unsigned_native(1));
    IResult* second = new DSISimpleRowCountResult(tolva_unsigned_native(2));
    results.AddResult(first);
    results.AddResult(AutoPtr<IResult>(second), 3);
    tolva_unsigned_native set = 9;
    EXPECT_EQ(first, results.GetCurrentResult());
    // The first result was added without a parameter set: the call returns false but still
    // overwrites the 9 with 0. The second one carries 3 and returns true.
    EXPECT_FALSE(results.GetSourceParameterSet(set));
    EXPECT_EQ(0u, set);
    EXPECT_TRUE(results.Next());
    EXPECT_EQ(second, results.GetCurrentResult());
    EXPECT_TRUE(results.GetSourceParameterSet(set));
    EXPECT_EQ(3u, set);
    // Stepping past the last record returns false and leaves nothing current. Further calls stay
    // there until Reset goes back to the first record.
    EXPECT_FALSE(results.Next());
    EXPECT_EQ(nullptr, results.GetCurrentResult());
    EXPECT_FALSE(results.Next());
    results.Reset();
    EXPECT_EQ(first, results.GetCurrentResult());
    // Erasing the current record makes the next one current.
    results.EraseResult(0);
    EXPECT_EQ(second, results.GetCurrentResult());
    // One record is left, so index 5 does not exist; the call is ignored and the count stays 1.
    results.EraseResult(5);
    EXPECT_EQ(1, results.GetResultsCount());
    results.Clear();
    EXPECT_EQ(0, results.GetResultsCount());

    std::vector<IResult*> many{new DSISimpleRowCountResult(tolva_unsigned_native(4)),
                               new DSISimpleRowCountResult(tolva_unsigned_native(5))};
    // The constructor and AddResults both take over the pointers and empty the caller's vector, so
    // no result ends up with two owners.
    DSIResults fromVector(many);
    EXPECT_TRUE(many.empty());
    EXPECT_EQ(2, fromVector.GetResultsCount());
    std::vector<DSIResults::Record*> records{
        new DSIResults::Record(AutoPtr<IResult>(new DSISimpleRowCountResult(tolva_unsigned_native(6))), 2)};
    fromVector.AddResults(records);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(3, fromVector.GetResultsCount());
}

TEST(Results, RowCountsMayBeUnknown)
{
    tolva_uint64 count = 77;
    // Minus one, converted to the unsigned type, stands for an unknown count. GetRowCount then
    // returns false and leaves its output at 77, whereas zero is a known count and is written.
    DSISimpleRowCountResult unknown(static_cast<tolva_unsigned_native>(-1));
    EXPECT_FALSE(unknown.HasRowCount());
    EXPECT_FALSE(unknown.GetRowCount(count));
    EXPECT_EQ(77u, count);
    DSISimpleRowCountResult zero(tolva_unsigned_native(0));
    EXPECT_TRUE(zero.HasRowCount());
    EXPECT_TRUE(zero.GetRowCount(count));
    EXPECT_EQ(0u, count);
    zero.SetRowCount(tolva_uint64(12), true);
    EXPECT_TRUE(zero.GetRowCount(count));
    EXPECT_EQ(12u, count);
    EXPECT_EQ(ROW_COUNT, zero.GetResultType());
    EXPECT_EQ(nullptr, zero.GetSelectColumns());
}

// Cursor and data calls share one error key. MarkCell and BulkFetch fail with keys of their own,
// and IsBulkFetchSupported answers false without throwing.
TEST(Results, ARowCountHasNoCursorAndNoData)
{
    DSISimpleRowCountResult result(tolva_unsigned_native(1));
    const std::string rowCount = "CannotPerformCursorOrDataRetrievalOperationOnRowCountResult";
    std::set<unsigned int> columns;
    EXPECT_EQ(rowCount, KeyOf([&]() { result.CloseCursor(); }));
    EXPECT_EQ(rowCount, KeyOf([&]() { result.SetDataNeeded(0, true); }));
    EXPECT_EQ(rowCount, KeyOf([&]() { result.GetDataNeeded(0); }));
    EXPECT_EQ(rowCount, KeyOf([&]() { result.RetrieveData(0, nullptr, 0, -1); }));
    EXPECT_EQ(rowCount, KeyOf([&]() { result.SetCursorType(DSI_FORWARD_ONLY); }));
    EXPECT_EQ(rowCount, KeyOf([&]() { result.SetFetchRowsetSize(1); }));
    EXPECT_EQ(rowCount, KeyOf([&]() { result.Move(DSI_DIR_NEXT, 0); }));
    EXPECT_EQ("CellmarkingNotSupported", KeyOf([&]() { result.MarkCell(0); }));
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { result.BulkFetch(1, {}); }));
    EXPECT_FALSE(result.IsBulkFetchSupported(columns));
}

// The first Move lands on row 0, and the count of 5 passed to it makes no difference. The Move
// that fails still advances the number, so after two rows it stands at 2.
TEST_F(SimpleResultSets, SimpleResultSetsCountTheirRows)
{
    CountingResultSet result(2);
    EXPECT_TRUE(result.Move(DSI_DIR_NEXT, 5));
    EXPECT_EQ(0u, result.GetCurrentRow());
    EXPECT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_FALSE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ(2u, result.GetCurrentRow());
    // Closing calls DoCloseCursor once and rewinds, so the next Move is on row 0 again.
    result.CloseCursor();
    EXPECT_EQ(1, result.m_closed);
    EXPECT_TRUE(result.Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ(0u, result.GetCurrentRow());
    EXPECT_EQ(RESULT_SET, result.GetResultType());

    // Only forward, only forward-only; a failed call changes nothing.
    EXPECT_EQ("ResultSetTraverseDirNotSupported", KeyOf([&]() { result.Move(DSI_DIR_PRIOR, 0); }));
    EXPECT_EQ(0u, result.GetCurrentRow());
    const ErrorException cursor = ErrorOf([&]() { result.SetCursorType(static_cast<DSICursorType>(1)); });
    EXPECT_EQ("CursorTypeNotSupported", cursor.GetMessageKeyOrText().GetAsUTF8());
    // The message parameter carries the refused cursor type as a number.
    EXPECT_EQ("1", (*cursor.GetMessageParams())[0].GetAsUTF8());
    result.SetCursorType(DSI_FORWARD_ONLY);
    EXPECT_EQ("CellmarkingNotSupported", KeyOf([&]() { result.MarkCell(0); }));
}

// After a bulk fetch the current row is the last one fetched: 10 rows end at 9, and 5 more at 14.
// A fetch of zero rows steps one past the last row, to 15, as a failing Move does.
TEST_F(SimpleResultSets, BulkFetchesNumberTheLastRowFetched)
{
    CountingResultSet result(100);
    result.m_bulkRows = 10;
    EXPECT_EQ(10u, result.BulkFetch(10, {}));
    EXPECT_EQ(9u, result.GetCurrentRow());
    result.m_bulkRows = 5;
    EXPECT_EQ(5u, result.BulkFetch(5, {}));
    EXPECT_EQ(14u, result.GetCurrentRow());
    result.m_bulkRows = 0;
    EXPECT_EQ(0u, result.BulkFetch(5, {}));
    EXPECT_EQ(15u, result.GetCurrentRow());
    PlainResultSet plain;
    EXPECT_EQ("FuncNotSupported", KeyOf([&]() { plain.BulkFetch(1, {}); }));
}

// Reading is more lenient than setting. Asking for column 9, which does not exist, returns false,
// while setting column 6 of six columns throws.
TEST_F(SimpleResultSets, DataNeededFlagsGrowToTheColumns)
{
    CountingResultSet result(1);
    result.SetDataNeeded(4, true);
    EXPECT_TRUE(result.GetDataNeeded(4));
    EXPECT_FALSE(result.GetDataNeeded(3));
    EXPECT_FALSE(result.GetDataNeeded(9));
    result.SetDataNeeded(4, false);
    EXPECT_FALSE(result.GetDataNeeded(4));
    EXPECT_EQ("InvalidColumnNum", KeyOf([&]() { result.SetDataNeeded(6, true); }));
}

} // namespace ResultTests
