// The hash aggregation over generated rows: many groups under a small row
// buffer flush sorted runs and merge them (in passes when there are many)
// into the groups an unlimited map gives; an entry the buffer cannot hold
// even empty is refused with the hash aggregation's memory error; a cancel
// while runs merge; a reset; exact numbers grouped by value; the state
// allocator's handles.
#include "relational_test_support.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/Relational/ETHashAggregation.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"
#include "VAZAziruz/TemporaryTable/ETAggStateAllocator.h"

#include <sqlext.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace RelTest;

namespace HashAggregationTestSupport {

// g: the group, NULL every 97th row; v: a small number; t: a text.
GeneratedRelation* MakeGroupInput(tolva_uint64 in_rows, tolva_uint64 in_groups, size_t in_textLength)
{
    // The caller owns the returned relation. The lambda takes both numbers by copy because it is
    // called for cells long after this function has returned.
    return new GeneratedRelation(
        {{"g", SQL_BIGINT}, {"v", SQL_DOUBLE}, {"t", SQL_VARCHAR, 400}}, in_rows,
        [in_groups, in_textLength](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
            if (0 == in_column)
            {
                // Row 0 counts as a 97th row too, so 30000 rows hold 310 NULL keys: 0, 97, 194 and
                // so on up to 29973.
                if (0 == in_row % 97)
                {
                    io_data.SetNull(true);
                    return;
                }
                // 7919 is a prime that divides none of the group counts used here, so any
                // in_groups neighbouring rows get different keys, in a scattered order. With 6000
                // groups, rows 1 and 2 give 1919 and 3838, and row 6001 is the next to give 1919.
                const tolva_int64 group = static_cast<tolva_int64>((in_row * 7919) % in_groups);
                io_data.SetNull(false);
                std::memcpy(io_data.GetBuffer(), &group, sizeof(group));
                return;
            }
            if (1 == in_column)
            {
                // Whole numbers from 0 to 12 add up exactly in a double, so a sum does not depend
                // on the order in which flushed runs add their parts, and the tests may compare
                // sums as text.
                const double value = static_cast<double>(in_row % 13);
                io_data.SetNull(false);
                std::memcpy(io_data.GetBuffer(), &value, sizeof(value));
                return;
            }
            // The row number at the end makes every text different, so grouping by t gives one
            // group a row whatever in_groups is. A length of 300 gives row 0 a text of 301
            // characters; the column is declared with 400.
            WriteText(std::string(in_textLength, 'x') + std::to_string(in_row), &io_data, 0, -1);
        });
}

// Key text to "count|sum" (or "count|max|min" in the test of text extremes). The map is ordered by
// key, so two results compare equal whatever order their groups came out in.
typedef std::map<std::string, std::string> Groups;

// What one run leaves behind once its aggregation is closed and gone: the groups as text, and how
// often it flushed and merged on the way.
struct Aggregated
{
    Groups m_groups;
    tolva_uint64 m_flushes;
    tolva_uint64 m_mergePasses;
};

// GROUP BY the key column (0: g, 2: t) with COUNT(*) and SUM(v), the map's
// row buffer kept to in_bufferCap bytes (0: no cap).
std::unique_ptr<ETHashAggregation> MakeAggregation(RelObjects& io_objects, tolva_uint64 in_rows, tolva_uint64 in_groups,
                                                   tolva_uint16 in_keyColumn, size_t in_textLength, size_t in_bufferCap)
{
    // The plain pointer is kept beside the AutoPtr because the key and the sum below are built on
    // the relation itself, while the AutoPtr is what the aggregation's constructor takes.
    GeneratedRelation* input = MakeGroupInput(in_rows, in_groups, in_textLength);
    AutoPtr<ETRelationalExpr> relation(input);
    // Every column but 0 is described as the text t, so in_keyColumn has to be 0 or 2; with 1 the
    // DOUBLE v would be read under a VARCHAR description.
    const ColumnDef keyDef = (0 == in_keyColumn) ? ColumnDef{"g", SQL_BIGINT} : ColumnDef{"t", SQL_VARCHAR, 400};
    // The output columns follow the order of the expressions: first the key, then the aggregates,
    // COUNT(*) before SUM.
    AutoPtr<DSIResultSetColumns> output = MakeColumns({keyDef, {"n", SQL_BIGINT}, {"s", SQL_DOUBLE}});
    std::vector<SharedPtr<ETValueExpr>> keys{SharedPtr<ETValueExpr>(new ColumnValue(*input, in_keyColumn))};
    std::vector<SharedPtr<ETValueExpr>> aggregates = CountStarAndDoubleSum(*input, 1);
    return std::unique_ptr<ETHashAggregation>(new ETHashAggregation(io_objects.Memory(), io_objects.Cancel(), relation,
                                                                    AutoPtr<IColumns>(output.Detach()), keys,
                                                                    aggregates, in_bufferCap));
}

// Builds an aggregation, drains it row by row and turns each group into text. An error from any
// step leaves through here without a Close; the unique_ptr still destroys the aggregation, which
// the tests of refused memory count on.
Aggregated Aggregate(RelObjects& io_objects, tolva_uint64 in_rows, tolva_uint64 in_groups, tolva_uint16 in_keyColumn,
                     size_t in_textLength, size_t in_bufferCap)
{
    std::unique_ptr<ETHashAggregation> made =
        MakeAggregation(io_objects, in_rows, in_groups, in_keyColumn, in_textLength, in_bufferCap);
    ETHashAggregation& aggregation = *made;
    aggregation.Open(ETRelationalExpr::Context());
    Aggregated result;
    while (aggregation.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
    {
        std::string cells[3];
        for (tolva_uint16 c = 0; c < 3; ++c)
        {
            ETDataRequest request(aggregation.GetColumn(c)->GetMetadata(), false);
            // Asks for the whole value, so that long text keys are compared in full and two of
            // them cannot look alike because they were cut.
            request.SetMaxSize(RETRIEVE_ALL_DATA);
            aggregation.RetrieveData(c, request);
            cells[c] = TextOf(*request.GetSqlData());
        }
        // emplace fails when the key is already there. That is how a group left in two runs and
        // not merged would show: as the same key in two rows.
        EXPECT_TRUE(result.m_groups.emplace(cells[0], cells[1] + "|" + cells[2]).second) << "group twice: " << cells[0];
    }
    result.m_flushes = aggregation.GetFlushCount();
    result.m_mergePasses = aggregation.GetMergePassCount();
    aggregation.Close();
    return result;
}

// Computes the groups independently with a plain map. The formulas for key, NULL and value repeat
// those of MakeGroupInput and have to change together with them.
Groups ExpectedGroups(tolva_uint64 in_rows, tolva_uint64 in_groups)
{
    std::map<std::string, std::pair<tolva_int64, double>> sums;
    for (tolva_uint64 row = 0; row < in_rows; ++row)
    {
        const std::string key = (0 == row % 97) ? "<NULL>" : std::to_string((row * 7919) % in_groups);
        // operator[] starts a new key at a count of 0 and a sum of 0.0, so the first row needs no
        // case of its own.
        sums[key].first += 1;
        sums[key].second += static_cast<double>(row % 13);
    }
    Groups groups;
    for (const auto& entry : sums)
    {
        // The sum goes through a SQL_DOUBLE request and TextOf, as the aggregation's own cells do,
        // so both sides format a double alike and only its value can differ.
        AutoPtr<DSIResultSetColumns> type = MakeColumns({{"s", SQL_DOUBLE}});
        ETDataRequest request(type->GetColumn(0)->GetMetadata(), true);
        request.SatisfyWith(&entry.second.second, sizeof(double));
        groups[entry.first] = std::to_string(entry.second.first) + "|" + TextOf(*request.GetSqlData());
    }
    return groups;
}

} // namespace HashAggregationTestSupport

using namespace HashAggregationTestSupport;

namespace {

TEST(HashAggregationTest, ManyGroupsUnderASmallBufferFlushAndMergeIntoTheSameGroups)
{
    RelObjects objects;
    const tolva_uint64 rows = 30000;
    const tolva_uint64 groups = 6000;
    // This run is checked against the independent groups first, which makes it the reference for
    // the capped runs below. It has to come before the MemoryLimit, since it expects no flush at
    // all.
    const Aggregated unlimited = Aggregate(objects, rows, groups, 0, 0, 0);
    EXPECT_EQ(0u, unlimited.m_flushes);
    EXPECT_EQ(ExpectedGroups(rows, groups), unlimited.m_groups);
    // Some 40 bytes a group: 64 KB hold a quarter of them at most.
    const Aggregated capped = Aggregate(objects, rows, groups, 0, 0, 64 * 1024);
    EXPECT_LE(3u, capped.m_flushes);
    EXPECT_EQ(unlimited.m_groups, capped.m_groups);
    // Hundreds of runs: groups of them merge into runs of their own first.
    const Aggregated many = Aggregate(objects, rows, groups, 0, 0, 1024);
    EXPECT_LE(100u, many.m_flushes);
    EXPECT_LE(2u, many.m_mergePasses);
    EXPECT_EQ(unlimited.m_groups, many.m_groups);
    // The memory manager's limit alone flushes as well.
    MemoryLimit limit(1024 * 1024);
    // With no cap on the buffer only the limit can force a flush: 30000 groups of some 40 bytes
    // need about 1.2 MB against the 1 MB allowed.
    const Aggregated managed = Aggregate(objects, 60000, 30000, 0, 0, 0);
    EXPECT_LE(1u, managed.m_flushes);
    EXPECT_EQ(ExpectedGroups(60000, 30000), managed.m_groups);
}

TEST(HashAggregationTest, AnEntryLargerThanTheBufferIsRefusedWithTheMemoryError)
{
    RelObjects objects;
    // Text keys of 300 bytes and more against a 256-byte buffer: nothing is
    // written past it, the aggregation fails.
    const ErrorException refused = RelErrorOf([&] { Aggregate(objects, 10, 5, 2, 300, 256); });
    EXPECT_EQ("HashAggInsufficientMemory", KeyOf(refused));
    EXPECT_EQ("HY001", StateOf(refused));
    // A memory budget below the map's first buffer: the same error, before
    // any row is read.
    {
        // The inner block ends this limit before the next aggregation, which has to run under its
        // own 2048-byte cap alone.
        MemoryLimit limit(8 * 1024);
        const ErrorException starved = RelErrorOf([&] { Aggregate(objects, 100, 10, 0, 0, 0); });
        EXPECT_EQ("HashAggInsufficientMemory", KeyOf(starved));
    }
    // Text keys of one group apiece fit a buffer that holds a few.
    const Aggregated texts = Aggregate(objects, 200, 5, 2, 100, 2048);
    EXPECT_EQ(200u, texts.m_groups.size());
    EXPECT_LE(1u, texts.m_flushes);
}

TEST(HashAggregationTest, ACancelWhileFlushedRunsMergeOrRowsAreReadIsTheCancelError)
{
    RelObjects objects;
    // While the runs merge: the first group is out, the next move fails.
    {
        std::unique_ptr<ETHashAggregation> aggregation = MakeAggregation(objects, 30000, 6000, 0, 0, 64 * 1024);
        aggregation->Open(ETRelationalExpr::Context());
        // A first group can come out only after the whole input is read, since any later row might
        // still belong to it. All flushes are therefore done here, and the check below confirms
        // that there are runs left to merge when the cancel is set.
        ASSERT_TRUE(aggregation->Move(ETMoveRequest(DSI_DIR_NEXT, 1)));
        EXPECT_LE(1u, aggregation->GetFlushCount());
        objects.SetCanceled(true);
        const ErrorException canceled = RelErrorOf([&] { aggregation->Move(ETMoveRequest(DSI_DIR_NEXT, 1)); });
        EXPECT_EQ("OperationCanceled", KeyOf(canceled));
        EXPECT_EQ("HY008", StateOf(canceled));
        // The cancel flag belongs to objects, which both blocks share; left set, it would reach
        // the second aggregation before its own cancel is due.
        objects.SetCanceled(false);
        aggregation->Close();
    }
    // While the input is read: no group comes out.
    {
        std::unique_ptr<ETHashAggregation> aggregation = MakeAggregation(objects, 30000, 6000, 0, 0, 64 * 1024);
        aggregation->Open(ETRelationalExpr::Context());
        // Set after Open and before the first Move, so the cancel meets the aggregation while it
        // still has its input to read.
        objects.SetCanceled(true);
        EXPECT_EQ("HY008", StateOf(RelErrorOf([&] { aggregation->Move(ETMoveRequest(DSI_DIR_NEXT, 1)); })));
        objects.SetCanceled(false);
        aggregation->Close();
    }
}

TEST(HashAggregationTest, AfterAResetTheFlushedAggregationReadsItsInputAgain)
{
    RelObjects objects;
    std::unique_ptr<ETHashAggregation> aggregation = MakeAggregation(objects, 30000, 6000, 0, 0, 64 * 1024);
    aggregation->Open(ETRelationalExpr::Context());
    // Both passes make the same checks, so the second shows that Reset leaves no groups, counts or
    // runs behind: leftovers would raise the 6001 groups or the 30000 rows.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        tolva_uint64 groups = 0;
        tolva_uint64 rows = 0;
        // One request serves every group: each RetrieveData overwrites the count, which is copied
        // out before the next Move.
        ETDataRequest count(aggregation->GetColumn(1)->GetMetadata(), false);
        while (aggregation->Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            aggregation->RetrieveData(1, count);
            tolva_int64 n = 0;
            std::memcpy(&n, count.GetSqlData()->GetBuffer(), sizeof(n));
            rows += static_cast<tolva_uint64>(n);
            ++groups;
        }
        // 6000 keys and the NULL group, every row counted once.
        EXPECT_EQ(6001u, groups);
        EXPECT_EQ(30000u, rows);
        EXPECT_LE(3u, aggregation->GetFlushCount());
        // Nothing here rewinds the input relation itself, so the aggregation's Reset has to see to
        // it for the second pass to find its rows.
        aggregation->Reset();
    }
    aggregation->Close();
}

TEST(HashAggregationTest, ExactNumbersOfOtherScalesOrSignedZerosGroupTogether)
{
    RelObjects objects;
    // 1.5 and 1.50, 2 and 2.000, 0 and a zero with a minus sign.
    const TDWExactNumericType values[] = {TDWExactNumericType(static_cast<tolva_int64>(15), 1),
                                          TDWExactNumericType(static_cast<tolva_int64>(150), 2),
                                          TDWExactNumericType(static_cast<tolva_int64>(2), 0),
                                          TDWExactNumericType(static_cast<tolva_int64>(2000), 3),
                                          TDWExactNumericType(static_cast<tolva_int64>(0), 0),
                                          TDWExactNumericType(static_cast<tolva_uint64>(0), 2, -1)};
    const tolva_uint64 rows = 60;
    // This lambda holds values by reference, which works because the array is declared before the
    // aggregation in the same test and so outlives it.
    GeneratedRelation* input = new GeneratedRelation(
        {{"d", SQL_NUMERIC}, {"v", SQL_DOUBLE}}, rows,
        [&values](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
            io_data.SetNull(false);
            // A SQL_NUMERIC cell holds a TDWExactNumericType object, so the key is assigned
            // through that type, while the double below is copied as bytes.
            if (0 == in_column)
            {
                *static_cast<TDWExactNumericType*>(io_data.GetBuffer()) = values[in_row % 6];
                return;
            }
            const double one = 1.0;
            std::memcpy(io_data.GetBuffer(), &one, sizeof(one));
        });
    AutoPtr<ETRelationalExpr> relation(input);
    AutoPtr<DSIResultSetColumns> output = MakeColumns({{"d", SQL_NUMERIC}, {"n", SQL_BIGINT}, {"s", SQL_DOUBLE}});
    std::vector<SharedPtr<ETValueExpr>> keys{SharedPtr<ETValueExpr>(new ColumnValue(*input, 0))};
    ETHashAggregation aggregation(objects.Memory(), objects.Cancel(), relation, AutoPtr<IColumns>(output.Detach()),
                                  keys, CountStarAndDoubleSum(*input, 1), 0);
    aggregation.Open(ETRelationalExpr::Context());
    // Keyed by the double value, in which 1.5 and 1.50 are equal, and so are 0.0 and -0.0. Had the
    // aggregation kept such a pair apart, the second group would fail the emplace below.
    std::map<double, std::string> groups;
    ETDataRequest key(aggregation.GetColumn(0)->GetMetadata(), false);
    ETDataRequest count(aggregation.GetColumn(1)->GetMetadata(), false);
    while (aggregation.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
    {
        aggregation.RetrieveData(0, key);
        aggregation.RetrieveData(1, count);
        const TDWExactNumericType& number = *static_cast<const TDWExactNumericType*>(key.GetSqlData()->GetBuffer());
        EXPECT_TRUE(groups.emplace(number.GetDouble(), TextOf(*count.GetSqlData())).second) << number.ToString(false);
    }
    aggregation.Close();
    // Six values over 60 rows come ten times each, and each number stands in the list in two
    // forms: 2 x 10 = 20 rows a group.
    EXPECT_EQ((std::map<double, std::string>{{0.0, "20"}, {1.5, "20"}, {2.0, "20"}}), groups);
}

// Text keys that differ only in trailing blanks (one group under the binary
// collation), with COUNT(*), MAX and MIN of a text: every group shows its
// first row's key text and the whole extremes, with no limit, through
// hundreds of flushed runs merged in passes, and under the memory manager's
// limit.
TEST(HashAggregationTest, TextKeysAndTextExtremesKeepTheirValuesThroughFlushesAndMerges)
{
    const tolva_uint64 rows = 20000;
    const tolva_uint64 groups = 3000;
    auto keyOf = [](tolva_uint64 in_row) {
        return "k" + std::to_string((in_row * 7919) % groups) + ((1 == in_row % 3) ? "   " : "");
    };
    // Between 0 and 49 letters v and then the row number, so texts differ in length and no two are
    // equal: row 53 gives "vvv53".
    auto valueOf = [](tolva_uint64 in_row) { return std::string(in_row % 50, 'v') + std::to_string(in_row); };
    Groups expected;
    {
        std::map<std::string, std::string> first;
        std::map<std::string, std::vector<std::string>> values;
        for (tolva_uint64 row = 0; row < rows; ++row)
        {
            std::string trimmed = keyOf(row);
            trimmed.erase(trimmed.find_last_not_of(' ') + 1);
            // emplace leaves an existing entry alone, so the text kept for a trimmed key is that
            // of its first row.
            first.emplace(trimmed, keyOf(row));
            values[trimmed].push_back(valueOf(row));
        }
        for (auto& entry : values)
        {
            // Text order, not number order, decides the extremes. Key k2707 has the rows 53, 3053,
            // 6053 and so on to 18053; sorted as text, vvv12053 comes first and vvv9053 last, so
            // its entry is "7|vvv9053|vvv12053".
            std::sort(entry.second.begin(), entry.second.end());
            expected[first[entry.first]] =
                std::to_string(entry.second.size()) + "|" + entry.second.back() + "|" + entry.second.front();
        }
    }
    // Runs one aggregation over the rows above and returns its groups as text. out_flushes is
    // overwritten by every call, so it has to be checked before the next one.
    auto aggregate = [&](RelObjects& io_objects, size_t in_bufferCap, tolva_uint64& out_flushes) {
        GeneratedRelation* input = new GeneratedRelation(
            {{"t", SQL_VARCHAR, 400}, {"u", SQL_VARCHAR, 400}}, rows,
            [&](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                WriteText((0 == in_column) ? keyOf(in_row) : valueOf(in_row), &io_data, 0, -1);
            });
        AutoPtr<ETRelationalExpr> relation(input);
        AutoPtr<DSIResultSetColumns> output =
            MakeColumns({{"t", SQL_VARCHAR, 400}, {"n", SQL_BIGINT}, {"mx", SQL_VARCHAR, 400}, {"mn", SQL_VARCHAR, 400}});
        // Both text and textColumn point into types, which therefore has to stay alive while the
        // aggregate functions are made from them.
        AutoPtr<DSIResultSetColumns> types = MakeColumns({{"u", SQL_VARCHAR, 400}});
        SqlTypeMetadata* text = types->GetColumn(0)->GetMetadata();
        const DSIColumnMetadata& textColumn = types->GetColumn(0)->GetColumnMetadata();
        std::vector<SharedPtr<ETValueExpr>> keys{SharedPtr<ETValueExpr>(new ColumnValue(*input, 0))};
        std::vector<SharedPtr<ETValueExpr>> aggregates{SharedPtr<ETValueExpr>(ETHashAggrFnFactory::MakeNewCountStarWrapper())};
        // MAX before MIN, after the COUNT(*) already in the list: the order of the output columns
        // n, mx, mn and of the expected text.
        for (SEAggrFunctionID function : {SE_FUNCT_MAX, SE_FUNCT_MIN})
        {
            aggregates.push_back(SharedPtr<ETValueExpr>(new ETHashAggrFnWrapper(
                AutoPtr<ETHashAggregateFn>(
                    ETHashAggrFnFactory::MakeNewHashAggrFn(function, SE_SQ_ALL, *text, *text, textColumn)),
                SharedPtr<ETValueExpr>(new ColumnValue(*input, 1)))));
        }
        ETHashAggregation aggregation(io_objects.Memory(), io_objects.Cancel(), relation,
                                      AutoPtr<IColumns>(output.Detach()), keys, aggregates, in_bufferCap);
        aggregation.Open(ETRelationalExpr::Context());
        Groups found;
        while (aggregation.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            std::string cells[4];
            for (tolva_uint16 c = 0; c < 4; ++c)
            {
                ETDataRequest request(aggregation.GetColumn(c)->GetMetadata(), false);
                request.SetMaxSize(RETRIEVE_ALL_DATA);
                aggregation.RetrieveData(c, request);
                cells[c] = TextOf(*request.GetSqlData());
            }
            EXPECT_TRUE(found.emplace(cells[0], cells[1] + "|" + cells[2] + "|" + cells[3]).second) << cells[0];
        }
        out_flushes = aggregation.GetFlushCount();
        aggregation.Close();
        return found;
    };
    RelObjects objects;
    tolva_uint64 flushes = 0;
    EXPECT_EQ(expected, aggregate(objects, 0, flushes));
    EXPECT_EQ(0u, flushes);
    EXPECT_EQ(expected, aggregate(objects, 1024, flushes));
    EXPECT_LE(100u, flushes);
    // Stays in force to the end of the test, so it is declared only after the two runs that have
    // to go without it. The buffer is uncapped again in the last run, which leaves the limit as
    // the only cause of a flush.
    MemoryLimit limit(1024 * 1024);
    EXPECT_EQ(expected, aggregate(objects, 0, flushes));
    EXPECT_LE(1u, flushes);
}

// Follows the allocator's byte count through Create, Resize and Free, then asks for three handles
// that are not in use.
TEST(HashAggregationTest, TheStateAllocatorRefusesHandlesItNeverGave)
{
    ETAggStateAllocator allocator;
    const size_t first = allocator.Create(16);
    const size_t second = allocator.Create(8);
    EXPECT_NE(first, second);
    allocator.Resize(first, 32);
    EXPECT_EQ(32u, allocator.GetAllocationSize(first));
    // The resized block counts with its new size only: 32 + 8 = 40, not 16 + 32 + 8.
    EXPECT_EQ(40u, allocator.GetAllocatedSize());
    allocator.Free(first);
    // One handle already freed, one just past the last given, and zero, which Create must not have
    // handed out either.
    for (size_t handle : {first, second + 1, static_cast<size_t>(0)})
    {
        EXPECT_EQ("InvalidAllocationHandle", KeyOf(RelErrorOf([&] { allocator.GetAllocation(handle); })))
            << handle;
    }
    // Only the second block is left, and the refused calls have not changed the count.
    EXPECT_EQ(8u, allocator.GetAllocatedSize());
}

} // namespace
