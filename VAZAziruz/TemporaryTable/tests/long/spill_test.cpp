// Sorts of half a million and of five million rows under a memory budget of
// 16 MB: they spill to swap files, merge, and give every row back in order.
#include "relational_test_support.h"

#include "VAZAziruz/ETree/Relational/ETSort.h"

#include <cstring>
#include <sqlext.h>

using namespace RelTest;

namespace {

const tolva_uint64 SIXTEEN_MB = 16 * 1024 * 1024;

// 0 .. in_count - 1 in a scrambled order (a multiplicative permutation
// modulo a prime above the count, values beyond the count skipped).
tolva_int64 Scrambled(tolva_uint64 in_row)
{
    const tolva_uint64 prime = 5000011;
    return static_cast<tolva_int64>((in_row * 2654435761ull) % prime);
}

// Sorts in_rows scrambled numbers under 16 MB, checking the order and the
// sum of the rows as they stream out.
void ExpectSortedUnderSixteenMegabytes(tolva_uint64 in_rows)
{
    RelObjects objects;
    MemoryLimit limit(SIXTEEN_MB);
    const tolva_uint64 rows = in_rows;
    GeneratedRelation* input = new GeneratedRelation({{"k", SQL_BIGINT}}, rows, [](tolva_uint64 in_row, tolva_uint16,
                                                                                    SqlData& io_data) {
        const tolva_int64 value = Scrambled(in_row);
        io_data.SetNull(false);
        std::memcpy(io_data.GetBuffer(), &value, sizeof(value));
    });
    // No row count: the sort cannot know the rows fit the in-memory table.
    input->m_knowsRowCount = false;
    AutoPtr<ETRelationalExpr> relation(input);
    AutoPtr<IColumns> columns = BorrowColumns(*relation);
    ETSort sort(objects.Memory(), relation, columns, {SESortSpec(0, true)}, 0, objects.Cancel(),
                &objects.EngineContext());
    sort.Open(ETRelationalExpr::Context());
    tolva_uint64 count = 0;
    ASSERT_TRUE(sort.GetRowCount(count));
    EXPECT_EQ(rows, count);
    AutoPtr<SqlData> data =
        SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(*sort.GetColumn(0)->GetMetadata());
    tolva_int64 previous = -1;
    tolva_uint64 seen = 0;
    tolva_uint64 sum = 0;
    while (sort.Move(ETMoveRequest()))
    {
        ETDataRequest request(data.Get(), 0, RETRIEVE_ALL_DATA);
        sort.RetrieveData(0, request);
        tolva_int64 value = 0;
        std::memcpy(&value, data->GetBuffer(), sizeof(value));
        if (value <= previous)
        {
            ADD_FAILURE() << "row " << seen << ": " << value << " after " << previous;
            break;
        }
        previous = value;
        sum += static_cast<tolva_uint64>(value);
        ++seen;
    }
    EXPECT_EQ(rows, seen);
    tolva_uint64 expectedSum = 0;
    for (tolva_uint64 i = 0; i < rows; ++i)
    {
        expectedSum += static_cast<tolva_uint64>(Scrambled(i));
    }
    EXPECT_EQ(expectedSum, sum);
    sort.Close();
}

TEST(SpillTest, HalfAMillionRowsSortUnderSixteenMegabytes)
{
    ExpectSortedUnderSixteenMegabytes(500000);
}

TEST(SpillTest, FiveMillionRowsSortUnderSixteenMegabytes)
{
    // Every value below the prime appears once at most: a duplicate or a
    // lost row changes the sum, a row out of place breaks the order.
    ExpectSortedUnderSixteenMegabytes(5000000);
}

} // namespace
