// The partitions of the joins and their one spill file: records read back
// whole across block boundaries, as often as wanted, a last reading that
// frees the blocks for the next partition to reuse (the file does not grow),
// a partition loaded back that keeps its blocks as a copy, and the
// histogram that refuses a split when one entry holds 75% of the bytes.
#include "relational_test_support.h"

#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartition.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartitionFile.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include "DSI/IMemoryBudget.h"
#include "DSI/MemoryManager.h"
#include "Support/Exceptions/ErrorException.h"

#include <cstring>
#include <string>
#include <vector>

using namespace RelTest;

namespace {

// A record of no cells: the header, then in_payload bytes of filler.
std::vector<tolva_byte> Record(tolva_uint64 in_hash, size_t in_payload, char in_fill)
{
    std::vector<tolva_byte> record(JoinRowFormat::HEADER_SIZE + in_payload, static_cast<tolva_byte>(in_fill));
    const tolva_uint32 size = static_cast<tolva_uint32>(record.size());
    std::memcpy(record.data(), &size, sizeof(size));
    std::memcpy(record.data() + 4, &in_hash, sizeof(in_hash));
    std::memset(record.data() + 12, 0, 4);
    return record;
}

std::vector<std::vector<tolva_byte>> Records(size_t in_count, size_t in_seed)
{
    std::vector<std::vector<tolva_byte>> records;
    for (size_t i = 0; i < in_count; ++i)
    {
        // Sizes from a few bytes to beyond a block, so that records straddle blocks.
        const size_t payload = ((i + in_seed) * 7919) % (JoinPartitionFile::BLOCK_SIZE + 3000);
        records.push_back(Record(i * 0x9E3779B97F4A7C15ull, payload, static_cast<char>('a' + i % 26)));
    }
    return records;
}

std::vector<std::vector<tolva_byte>> ReadBack(JoinPartition& io_partition, bool in_last)
{
    std::vector<std::vector<tolva_byte>> records;
    io_partition.Rewind(in_last);
    while (const tolva_byte* record = io_partition.Next())
    {
        records.emplace_back(record, record + JoinRowFormat::SizeOf(record));
    }
    return records;
}

} // namespace

TEST(JoinPartitionTest, SpilledRecordsComeBackWholeAndALastReadingFreesTheBlocksForReuse)
{
    RelObjects objects;
    JoinMemoryAccount account(objects.Memory(), 0);
    JoinPartitionFile file;
    const std::vector<std::vector<tolva_byte>> first = Records(300, 0);
    JoinPartition partition(account, file);
    for (const std::vector<tolva_byte>& record : first)
    {
        partition.Append(record.data());
    }
    partition.Spill();
    EXPECT_TRUE(partition.IsSpilled());
    EXPECT_EQ(first, ReadBack(partition, false));
    // Read again, the same records; the spill holds no memory but its buffers'.
    EXPECT_EQ(first, ReadBack(partition, false));
    EXPECT_EQ(0u, partition.GetMemoryBytes());
    const tolva_uint64 blocks = file.GetBlockCount();
    ASSERT_LT(100u, blocks);
    EXPECT_EQ(0u, file.GetFreeBlockCount());

    // The last reading gives every block back as it goes.
    EXPECT_EQ(first, ReadBack(partition, true));
    EXPECT_EQ(blocks, file.GetFreeBlockCount());
    // A partition of the same bytes written afterwards reuses them all.
    JoinPartition second(account, file);
    second.Spill();
    for (const std::vector<tolva_byte>& record : first)
    {
        second.Append(record.data());
    }
    EXPECT_EQ(first, ReadBack(second, false));
    EXPECT_EQ(blocks, file.GetBlockCount());
    EXPECT_EQ(blocks, file.GetReuseCount());

    // Loaded back without freeing its blocks, a partition keeps them as a
    // copy: spilling it again writes nothing.
    ASSERT_TRUE(second.TryLoad(false));
    EXPECT_FALSE(second.IsSpilled());
    EXPECT_EQ(first, ReadBack(second, false));
    second.Spill();
    EXPECT_EQ(blocks, file.GetBlockCount());
    EXPECT_EQ(blocks, file.GetReuseCount());
    EXPECT_EQ(first, ReadBack(second, false));
    // Loaded back freeing them, the blocks go back to the file.
    ASSERT_TRUE(second.TryLoad(true));
    EXPECT_EQ(blocks, file.GetFreeBlockCount());
    EXPECT_EQ(first, ReadBack(second, false));
    second.Clear();
    EXPECT_EQ(0u, account.GetCharged());
}

TEST(JoinPartitionTest, OneHistogramEntryOfThreeQuartersOfTheBytesRefusesASplit)
{
    RelObjects objects;
    JoinMemoryAccount account(objects.Memory(), 0);
    JoinPartitionFile file;
    struct Case
    {
        const char* m_name;
        // Records of hash (low bits) and payload bytes.
        std::vector<std::pair<tolva_uint64, size_t>> m_records;
        bool m_canRepartition;
    };
    const size_t header = JoinRowFormat::HEADER_SIZE;
    const Case cases[] = {
        {"never written", {}, true},
        {"one row", {{3, 10}}, false},
        {"one hash", {{7, 10}, {7, 20}, {7, 30}}, false},
        // 48 of 64 bytes in entry 1: exactly three quarters.
        {"three quarters", {{1, 48 - header}, {2, 16 - header}}, false},
        {"a byte less", {{1, 47 - header}, {2, 17 - header}}, true},
        // The entry is the four lowest bits: 0x10 and 0x20 share entry 0.
        {"high bits differ", {{0x10, 20}, {0x20, 20}, {0x30, 20}}, false},
        {"spread", {{0, 20}, {1, 20}, {2, 20}, {3, 20}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        JoinPartition partition(account, file);
        for (const std::pair<tolva_uint64, size_t>& record : c.m_records)
        {
            partition.Append(Record(record.first, record.second, 'x').data());
        }
        EXPECT_EQ(c.m_canRepartition, partition.CanRepartition());
    }
}

// Optional charges stop at the manager's threshold; a buffer the join must
// have takes the headroom above it, and only the limit itself refuses.
TEST(JoinMemoryAccountTest, AChargeTheJoinMustHaveTakesTheHeadroomAboveTheThreshold)
{
    const tolva_uint64 limit = 64 * JoinPartitionFile::BLOCK_SIZE;
    MemoryManager::SetInstance(new MemoryManager(limit, 50));
    {
        RelObjects objects;
        JoinMemoryAccount other(objects.Memory(), 0);
        JoinMemoryAccount join(objects.Memory(), 0);
        // Another operator's unreserved blocks up to the threshold.
        while (other.TryCharge(JoinPartitionFile::BLOCK_SIZE))
        {
        }
        EXPECT_FALSE(join.TryCharge(JoinPartitionFile::BLOCK_SIZE));
        tolva_uint64 mandatory = 0;
        while (MemoryManager::GetInstance()->GetAllocatedMemorySize() + JoinPartitionFile::BLOCK_SIZE <= limit)
        {
            join.Charge(JoinPartitionFile::BLOCK_SIZE);
            mandatory += JoinPartitionFile::BLOCK_SIZE;
        }
        EXPECT_LE(limit / 2 - JoinPartitionFile::BLOCK_SIZE, mandatory);
        EXPECT_EQ(mandatory, join.GetCharged());
        EXPECT_THROW(join.Charge(JoinPartitionFile::BLOCK_SIZE), ErrorException);
        // Given back, the headroom serves the next buffer again.
        join.Release(JoinPartitionFile::BLOCK_SIZE);
        join.Charge(JoinPartitionFile::BLOCK_SIZE);
        join.Release(join.GetCharged());
        other.Release(other.GetCharged());
        EXPECT_EQ(0u, MemoryManager::GetInstance()->GetAllocatedMemorySize());
    }
    MemoryManager::SetInstance(nullptr);
}

namespace {

// A budget of a fixed size, as a statement's scope deals one to an operator.
class FixedBudget : public IMemoryBudget
{
public:
    explicit FixedBudget(tolva_uint64 in_bytes) : m_left(in_bytes) {}
    bool Take(tolva_uint64 in_bytes) override
    {
        if (in_bytes > m_left)
        {
            return false;
        }
        m_left -= in_bytes;
        return true;
    }
    void Give(tolva_uint64 in_bytes) override { m_left += in_bytes; }
    tolva_uint64 GetAvailable() const override { return m_left; }

private:
    tolva_uint64 m_left;
};

class BudgetedContext : public IMemoryContext
{
public:
    BudgetedContext(const IMemoryContext& in_context, IMemoryBudget& in_budget)
        : m_context(in_context), m_budget(in_budget)
    {
    }
    ~BudgetedContext() override {}
    const CancelFlag& IsCanceled() const override { return m_context.IsCanceled(); }
    MemoryToken GetQuerySpecificID() const override { return m_context.GetQuerySpecificID(); }
    tolva_uint32 GetQueryTimeOut() const override { return m_context.GetQueryTimeOut(); }
    IMemoryBudget* GetMemoryBudget() const override { return &m_budget; }

private:
    const IMemoryContext& m_context;
    IMemoryBudget& m_budget;
};

} // namespace

// Once the join's share of the statement's memory is spent, a buffer it must
// have comes from the process's free memory, and goes back there.
TEST(JoinMemoryAccountTest, AChargeTheJoinMustHaveGoesBeyondItsBudget)
{
    RelObjects objects;
    const tolva_uint64 block = JoinPartitionFile::BLOCK_SIZE;
    FixedBudget budget(2 * block);
    BudgetedContext context(objects.Memory(), budget);
    const tolva_uint64 before = MemoryManager::GetInstance()->GetAllocatedMemorySize();
    {
        JoinMemoryAccount join(context, 0);
        EXPECT_TRUE(join.TryCharge(2 * block));
        EXPECT_FALSE(join.TryCharge(block));
        join.Charge(3 * block);
        EXPECT_EQ(5 * block, join.GetCharged());
        EXPECT_EQ(0u, budget.GetAvailable());
        EXPECT_EQ(before + 3 * block, MemoryManager::GetInstance()->GetAllocatedMemorySize());
        join.Release(4 * block);
        EXPECT_EQ(before, MemoryManager::GetInstance()->GetAllocatedMemorySize());
        EXPECT_EQ(block, budget.GetAvailable());
        join.Release(block);
        EXPECT_EQ(2 * block, budget.GetAvailable());
    }
    EXPECT_EQ(before, MemoryManager::GetInstance()->GetAllocatedMemorySize());
}
