// Joins of a million rows against a hundred thousand under a 64 MB memory
// budget: the hybrid hash join spills and repartitions and gives the rows it
// gives with no budget. The nested block and Hilbert joins, which compare
// every pair, give the hash join's rows on inputs small enough for that.
#include "relational_test_support.h"

#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HilbertBlockJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include <sqlext.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace RelTest;

namespace {

const tolva_uint64 MEGABYTE = 1024 * 1024;

tolva_uint64 Mix(tolva_uint64 in_value)
{
    in_value += 0x9E3779B97F4A7C15ull;
    in_value = (in_value ^ (in_value >> 30)) * 0xBF58476D1CE4E5B9ull;
    in_value = (in_value ^ (in_value >> 27)) * 0x94D049BB133111EBull;
    return in_value ^ (in_value >> 31);
}

// The key of a row; false for NULL.
typedef RowKeyOf KeyOf;

// The s of a row: in_width bytes, the row's id at both ends of a pattern of
// the side's tag, so that a cell cut, shifted or mixed up with another row's
// changes the checksum.
std::string Pattern(size_t in_width, char in_tag)
{
    std::string pattern(in_width, in_tag);
    for (size_t i = 0; i < in_width; ++i)
    {
        pattern[i] = static_cast<char>(in_tag + i % 61);
    }
    return pattern;
}

void Stamp(std::string& io_pattern, tolva_uint64 in_row)
{
    if (io_pattern.size() >= 2 * sizeof(in_row))
    {
        std::memcpy(&io_pattern[0], &in_row, sizeof(in_row));
        std::memcpy(&io_pattern[io_pattern.size() - sizeof(in_row)], &in_row, sizeof(in_row));
    }
}

// A side of rows (id BIGINT, k DOUBLE, s VARBINARY).
GeneratedRelation* MakeSide(tolva_uint64 in_rows, KeyOf in_key, size_t in_width, char in_tag)
{
    std::shared_ptr<std::string> payload = std::make_shared<std::string>(Pattern(in_width, in_tag));
    return new GeneratedRelation({{"id", SQL_BIGINT}, {"k", SQL_DOUBLE}, {"s", SQL_VARBINARY, 1024}}, in_rows,
                                 [in_key, payload](tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data) {
                                     if (WriteIdOrKey(in_row, in_column, in_key, io_data))
                                     {
                                         return;
                                     }
                                     Stamp(*payload, in_row);
                                     WriteText(*payload, &io_data, 0, -1);
                                 });
}

// An order-independent digest of joined rows: their count, and the sum and
// the exclusive or of a hash of each row's ids and right payload.
struct Digest
{
    tolva_uint64 m_rows = 0;
    tolva_uint64 m_sum = 0;
    tolva_uint64 m_xor = 0;
    tolva_uint64 m_padded = 0;

    // A joined row: the left id, the right id (-1 when padded) and the
    // hash of the right s (0 when padded).
    void Add(tolva_int64 in_left, tolva_int64 in_right, tolva_uint64 in_payloadHash)
    {
        const tolva_uint64 row = Mix(static_cast<tolva_uint64>(in_left) * 0x100000001B3ull ^
                                     Mix(static_cast<tolva_uint64>(in_right)) ^ in_payloadHash);
        ++m_rows;
        m_padded += (in_right < 0) ? 1 : 0;
        m_sum += row;
        m_xor ^= row;
    }

    bool operator==(const Digest& in_other) const
    {
        return (m_rows == in_other.m_rows) && (m_sum == in_other.m_sum) && (m_xor == in_other.m_xor) &&
               (m_padded == in_other.m_padded);
    }
};

std::ostream& operator<<(std::ostream& io_out, const Digest& in_digest)
{
    return io_out << in_digest.m_rows << " rows (" << in_digest.m_padded << " padded), sum " << in_digest.m_sum
                  << ", xor " << in_digest.m_xor;
}

tolva_int64 IdOf(ETDataRequest& io_request)
{
    if (io_request.GetSqlData()->IsNull())
    {
        return -1;
    }
    tolva_int64 id = 0;
    std::memcpy(&id, io_request.GetSqlData()->GetBuffer(), sizeof(id));
    return id;
}

// Streams every row of the join into a digest.
Digest Drain(IJoinAlgorithm& io_join)
{
    EqualDoubleColumns filter(io_join, 1);
    ETDataRequest leftId(SQL_BIGINT, false);
    ETDataRequest rightId(SQL_BIGINT, false);
    ETDataRequest payload(SQL_VARBINARY, false);
    payload.SetMaxSize(RETRIEVE_ALL_DATA);
    Digest digest;
    while (io_join.MoveNext(filter))
    {
        io_join.RetrieveLeft(0, leftId);
        io_join.RetrieveRight(0, rightId);
        io_join.RetrieveRight(2, payload);
        SqlData& bytes = *payload.GetSqlData();
        const tolva_uint64 payloadHash =
            bytes.IsNull() ? 0
                           : std::hash<std::string_view>()(
                                 std::string_view(static_cast<const char*>(bytes.GetBuffer()), bytes.GetLength()));
        digest.Add(IdOf(leftId), IdOf(rightId), payloadHash);
    }
    return digest;
}

struct HashJoinRun
{
    Digest m_digest;
    HybridHashJoinAlgorithm::Statistics m_stats;
};

HashJoinRun RunHashJoin(RelObjects& io_objects, ETRelationalExpr& io_left, ETRelationalExpr& io_right,
                        AEJoinType in_type, tolva_uint64 in_cap, std::unique_ptr<JoinKeys> in_keys = nullptr)
{
    if (!in_keys)
    {
        in_keys = MakeJoinKeys({{"k", SQL_DOUBLE}});
    }
    ColumnValue leftKey(io_left, 1);
    ColumnValue rightKey(io_right, 1);
    leftKey.Open();
    rightKey.Open();
    io_left.Open(ETRelationalExpr::Context());
    io_right.Open(ETRelationalExpr::Context());
    HybridHashJoinAlgorithm join(io_objects.Memory(), io_objects.Cancel(), io_left, io_right, {&leftKey}, {&rightKey},
                                 std::move(in_keys), in_type, in_cap);
    HashJoinRun run;
    run.m_digest = Drain(join);
    run.m_stats = join.GetStatistics();
    io_left.Close();
    io_right.Close();
    return run;
}

TEST(BigJoinTest, AMillionRowsAgainstAHundredThousandSpillAndRepartitionUnder64MegabytesAndJoinAlike)
{
    RelObjects objects;
    // Keys whose hash (under the seeds of one set of keys, drawn at random)
    // puts them all in the first partition however many ways the join
    // splits at first (eight bits at most): the build side (100,000 rows of
    // some 750 bytes, 75 MB) lands in one partition larger than memory,
    // which must split again by the next bits.
    const tolva_uint64 buildRows = 100000;
    std::shared_ptr<std::unique_ptr<JoinKeys>> joinKeys =
        std::make_shared<std::unique_ptr<JoinKeys>>(MakeJoinKeys({{"k", SQL_DOUBLE}}));
    std::shared_ptr<std::vector<double>> keys = std::make_shared<std::vector<double>>();
    for (tolva_uint64 candidate = 0; keys->size() < buildRows; ++candidate)
    {
        const double key = static_cast<double>(candidate);
        const tolva_byte* bytes = reinterpret_cast<const tolva_byte*>(&key);
        const tolva_uint32 length = sizeof(key);
        if (0 == HybridHashJoinAlgorithm::Route((*joinKeys)->Hash(&bytes, &length, 0), 4, 8))
        {
            keys->push_back(key);
        }
    }
    // Right row r has key r; left row l the key of right row l % 100,000,
    // except one row in ten (a key no right row has) and one in 97 (NULL).
    std::unique_ptr<GeneratedRelation> right(MakeSide(
        buildRows, [keys](tolva_uint64 in_row, double& out_key) { out_key = (*keys)[in_row]; return true; }, 700,
        'R'));
    std::unique_ptr<GeneratedRelation> left(MakeSide(
        1000000,
        [keys](tolva_uint64 in_row, double& out_key) {
            if (0 == in_row % 97)
            {
                return false;
            }
            out_key = (9 == in_row % 10) ? -1.0 - static_cast<double>(in_row)
                                         : (*keys)[static_cast<size_t>(in_row % keys->size())];
            return true;
        },
        16, 'L'));
    // What the join gives, straight from the generators: left row l joins
    // right row l % 100,000 when it has that key; the left outer join pads
    // the others.
    Digest inner;
    Digest leftOuter;
    {
        std::string payload = Pattern(700, 'R');
        std::vector<tolva_uint64> payloadHashes;
        for (tolva_uint64 r = 0; r < buildRows; ++r)
        {
            Stamp(payload, r);
            payloadHashes.push_back(std::hash<std::string_view>()(payload));
        }
        for (tolva_uint64 l = 0; l < 1000000; ++l)
        {
            const tolva_int64 id = static_cast<tolva_int64>(l);
            if ((0 == l % 97) || (9 == l % 10))
            {
                leftOuter.Add(id, -1, 0);
                continue;
            }
            const tolva_uint64 r = l % buildRows;
            inner.Add(id, static_cast<tolva_int64>(r), payloadHashes[r]);
            leftOuter.Add(id, static_cast<tolva_int64>(r), payloadHashes[r]);
        }
    }
    // With no budget the build side stays whole in memory.
    const std::vector<tolva_uint32> seeds = (*joinKeys)->GetSeeds();
    auto sameSeeds = [&seeds]() {
        std::unique_ptr<JoinKeys> copy = MakeJoinKeys({{"k", SQL_DOUBLE}});
        copy->SetSeeds(seeds);
        return copy;
    };
    const HashJoinRun free = RunHashJoin(objects, *left, *right, AE_INNER_JOIN, 0, sameSeeds());
    EXPECT_FALSE(free.m_stats.m_partitioned);
    EXPECT_EQ(0u, free.m_stats.m_spills);
    EXPECT_EQ(inner, free.m_digest);
    for (AEJoinType type : {AE_INNER_JOIN, AE_LEFT_OUTER_JOIN})
    {
        SCOPED_TRACE("join type " + std::to_string(type));
        HashJoinRun limited;
        {
            MemoryLimit limit(64 * MEGABYTE);
            limited = RunHashJoin(objects, *left, *right, type, 0, sameSeeds());
        }
        EXPECT_TRUE(limited.m_stats.m_partitioned);
        EXPECT_NE(0u, limited.m_stats.m_spills);
        EXPECT_NE(0u, limited.m_stats.m_repartitions);
        EXPECT_EQ((AE_INNER_JOIN == type) ? inner : leftOuter, limited.m_digest);
    }
}

TEST(BigJoinTest, NestedBlockAndHilbertJoinsGiveTheHashJoinsRows)
{
    RelObjects objects;
    // Every-pair joins: 6,000 x 1,500 rows are 9 million comparisons.
    const KeyOf spread = [](tolva_uint64 in_row, double& out_key) {
        if (0 == in_row % 53)
        {
            return false;
        }
        out_key = static_cast<double>((in_row * 7919) % 3001);
        return true;
    };
    std::unique_ptr<GeneratedRelation> left(MakeSide(6000, spread, 24, 'L'));
    std::unique_ptr<GeneratedRelation> right(MakeSide(1500, spread, 200, 'R'));
    const HashJoinRun hash = RunHashJoin(objects, *left, *right, AE_INNER_JOIN, 0);
    ASSERT_LT(1000u, hash.m_digest.m_rows);

    // The nested block join: the hash join without keys, its build side in
    // blocks of a 96 KB cap (the right side is some 390 KB).
    left->Open(ETRelationalExpr::Context());
    right->Open(ETRelationalExpr::Context());
    {
        HybridHashJoinAlgorithm blocks(objects.Memory(), objects.Cancel(), *left, *right, {}, {}, nullptr,
                                       AE_INNER_JOIN, 96 * 1024);
        EXPECT_EQ(hash.m_digest, Drain(blocks));
        EXPECT_LT(2u, blocks.GetStatistics().m_fallBackBlocks);
    }
    left->Reset();
    right->Reset();
    {
        // Blocks of 64 KB on both sides, in their row-list files.
        HilbertBlockJoinAlgorithm hilbert(objects.Statement(), objects.Memory(), objects.Cancel(), *left, *right,
                                          64 * 1024);
        EXPECT_EQ(hash.m_digest, Drain(hilbert));
        EXPECT_LT(2u, hilbert.GetLeftBlockCount());
        EXPECT_LT(2u, hilbert.GetRightBlockCount());
    }
    left->Close();
    right->Close();
}

} // namespace
