// GROUP BY over a million distinct keys under a memory budget of 16 MB:
// the hash aggregation flushes sorted runs, merges them, and gives every
// group once with the states of all its rows, as it does with no budget.
#include "relational_test_support.h"

#include "VAZAziruz/ETree/Relational/ETHashAggregation.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnFactory.h"
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"

#include <sqlext.h>

#include <chrono>
#include <cstring>

using namespace RelTest;

namespace {

const tolva_uint64 HASH_SPILL_BUDGET = 16 * 1024 * 1024;
const tolva_int64 HASH_SPILL_KEYS = 1000000;
// Rows past HASH_SPILL_KEYS repeat the keys of the first rows, which by then sit in
// other runs: their states meet only in the merge.
const tolva_uint64 HASH_SPILL_ROWS = 1200000;
const tolva_int64 HASH_SPILL_STEP = 7919;

// Row r has key (r * HASH_SPILL_STEP) mod HASH_SPILL_KEYS and value r mod 1000.
tolva_int64 HashSpillKeyOfRow(tolva_uint64 in_row)
{
    return static_cast<tolva_int64>((in_row * HASH_SPILL_STEP) % HASH_SPILL_KEYS);
}

// The first row of a key: key * HASH_SPILL_STEP^-1 mod HASH_SPILL_KEYS.
tolva_int64 HashSpillFirstRowOf(tolva_int64 in_key)
{
    // The inverse by the extended Euclidean algorithm.
    tolva_int64 r0 = HASH_SPILL_KEYS, r1 = HASH_SPILL_STEP, t0 = 0, t1 = 1;
    while (0 != r1)
    {
        const tolva_int64 q = r0 / r1;
        const tolva_int64 r = r0 - q * r1;
        r0 = r1;
        r1 = r;
        const tolva_int64 t = t0 - q * t1;
        t0 = t1;
        t1 = t;
    }
    const tolva_int64 inverse = ((t0 % HASH_SPILL_KEYS) + HASH_SPILL_KEYS) % HASH_SPILL_KEYS;
    // Keys and the inverse are below HASH_SPILL_KEYS, so the product fits 64 bits.
    return (in_key * inverse) % HASH_SPILL_KEYS;
}

struct HashSpillOutcome
{
    tolva_uint64 m_groups = 0;
    tolva_uint64 m_checksum = 0;
    tolva_uint64 m_wrong = 0;
    tolva_uint64 m_flushes = 0;
};

// GROUP BY k with COUNT(*) and SUM(v); every group checked against the
// rows that make it.
HashSpillOutcome HashSpillAggregate(RelObjects& io_objects)
{
    GeneratedRelation* input = new GeneratedRelation(
        {{"k", SQL_BIGINT}, {"v", SQL_DOUBLE}}, HASH_SPILL_ROWS,
        [](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
            io_data.SetNull(false);
            if (0 == in_column)
            {
                const tolva_int64 key = HashSpillKeyOfRow(in_row);
                std::memcpy(io_data.GetBuffer(), &key, sizeof(key));
                return;
            }
            const double value = static_cast<double>(in_row % 1000);
            std::memcpy(io_data.GetBuffer(), &value, sizeof(value));
        });
    AutoPtr<ETRelationalExpr> relation(input);
    AutoPtr<DSIResultSetColumns> output = MakeColumns({{"k", SQL_BIGINT}, {"n", SQL_BIGINT}, {"s", SQL_DOUBLE}});
    std::vector<SharedPtr<ETValueExpr>> keys{SharedPtr<ETValueExpr>(new ColumnValue(*input, 0))};
    std::vector<SharedPtr<ETValueExpr>> aggregates = CountStarAndDoubleSum(*input, 1);
    ETHashAggregation aggregation(io_objects.Memory(), io_objects.Cancel(), relation,
                                  AutoPtr<IColumns>(output.Detach()), keys, aggregates, 0);
    aggregation.Open(ETRelationalExpr::Context());
    ETDataRequest keyRequest(aggregation.GetColumn(0)->GetMetadata(), false);
    ETDataRequest countRequest(aggregation.GetColumn(1)->GetMetadata(), false);
    ETDataRequest sumRequest(aggregation.GetColumn(2)->GetMetadata(), false);
    HashSpillOutcome outcome;
    while (aggregation.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
    {
        aggregation.RetrieveData(0, keyRequest);
        aggregation.RetrieveData(1, countRequest);
        aggregation.RetrieveData(2, sumRequest);
        tolva_int64 key = 0;
        tolva_int64 count = 0;
        double sum = 0;
        std::memcpy(&key, keyRequest.GetSqlData()->GetBuffer(), sizeof(key));
        std::memcpy(&count, countRequest.GetSqlData()->GetBuffer(), sizeof(count));
        std::memcpy(&sum, sumRequest.GetSqlData()->GetBuffer(), sizeof(sum));
        const tolva_int64 first = HashSpillFirstRowOf(key);
        const tolva_int64 expectedCount = (first + HASH_SPILL_KEYS < static_cast<tolva_int64>(HASH_SPILL_ROWS)) ? 2 : 1;
        if ((keyRequest.GetSqlData()->IsNull()) || (expectedCount != count) ||
            (static_cast<double>(expectedCount * (first % 1000)) != sum))
        {
            if (0 == outcome.m_wrong++)
            {
                ADD_FAILURE() << "group " << key << ": " << count << " rows, sum " << sum;
            }
        }
        ++outcome.m_groups;
        outcome.m_checksum += static_cast<tolva_uint64>(key) * 31 + static_cast<tolva_uint64>(count);
    }
    outcome.m_flushes = aggregation.GetFlushCount();
    aggregation.Close();
    return outcome;
}

TEST(HashAggregationSpillTest, AMillionKeysUnderSixteenMegabytesFlushMergeAndGiveTheGroupsOfNoLimit)
{
    RelObjects objects;
    HashSpillOutcome limited;
    {
        MemoryLimit limit(HASH_SPILL_BUDGET);
        const auto start = std::chrono::steady_clock::now();
        limited = HashSpillAggregate(objects);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        RecordProperty("limited_ms", static_cast<int>(seconds));
    }
    RecordProperty("limited_runs", static_cast<int>(limited.m_flushes));
    // A million groups do not fit 16 MB: several runs flushed and merged.
    EXPECT_LE(3u, limited.m_flushes);
    EXPECT_EQ(0u, limited.m_wrong);
    EXPECT_EQ(static_cast<tolva_uint64>(HASH_SPILL_KEYS), limited.m_groups);
    const HashSpillOutcome unlimited = HashSpillAggregate(objects);
    EXPECT_EQ(0u, unlimited.m_flushes);
    EXPECT_EQ(0u, unlimited.m_wrong);
    EXPECT_EQ(limited.m_groups, unlimited.m_groups);
    EXPECT_EQ(limited.m_checksum, unlimited.m_checksum);
}

} // namespace
