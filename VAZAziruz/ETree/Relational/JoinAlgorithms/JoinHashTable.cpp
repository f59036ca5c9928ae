// The join's bucket table, laid out by a counting sort.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinHashTable.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartition.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// The bits of a partition's buckets: more buckets than rows, two at least.
tolva_uint32 BucketBits(tolva_uint64 in_rows)
{
    // The smallest bit count whose power of two exceeds the rows: 0 or 1 row gives 1 bit (2
    // buckets), 4 rows give 3 bits (8 buckets). Starting at 1 keeps the later shift of 64 - bits
    // at 63 or less, since shifting a 64-bit value by 64 is undefined.
    tolva_uint32 bits = 1;
    while ((tolva_uint64(1) << bits) <= in_rows)
    {
        ++bits;
    }
    return bits;
}

} // namespace

tolva_uint64 JoinHashTable::GetCharge(tolva_uint64 in_rows, size_t in_partitions, bool in_marks)
{
    // A partition has fewer than twice its rows in buckets, two at least.
    const tolva_uint64 buckets = 2 * in_rows + 2 * in_partitions + 1;
    return in_rows * (sizeof(Entry) + (in_marks ? 1 : 0)) + buckets * sizeof(tolva_uint32) +
           in_partitions * (sizeof(tolva_uint32) + sizeof(tolva_uint8));
}

void JoinHashTable::Clear()
{
    std::vector<tolva_uint32>().swap(m_partFirst);
    std::vector<tolva_uint8>().swap(m_partShift);
    std::vector<tolva_uint32>().swap(m_starts);
    std::vector<Entry>().swap(m_entries);
    std::vector<char>().swap(m_marks);
}

void JoinHashTable::Build(const std::vector<JoinPartition*>& in_parts, tolva_uint32 in_routeOffset,
                          tolva_uint32 in_routeBits, bool in_direct, bool in_marks)
{
    // Marks are assigned below only on request, so those of an earlier build must go first.
    Clear();
    TOLVA_ASSERT(in_parts.size() == (size_t(1) << in_routeBits));
    m_routeOffset = in_routeOffset;
    m_routeBits = in_routeBits;
    size_t buckets = 0;
    tolva_uint64 rows = 0;
    m_partFirst.resize(in_parts.size());
    m_partShift.resize(in_parts.size());
    for (size_t p = 0; p < in_parts.size(); ++p)
    {
        const tolva_uint64 partRows = (nullptr == in_parts[p]) ? 0 : in_parts[p]->GetRowCount();
        const tolva_uint32 bits = BucketBits(partRows);
        m_partFirst[p] = static_cast<tolva_uint32>(buckets);
        // The shift keeps the top bits of the mixed hash: 3 bits give a shift of 61 and bucket
        // numbers 0 to 7 within the partition.
        m_partShift[p] = static_cast<tolva_uint8>(64 - bits);
        buckets += size_t(1) << bits;
        rows += partRows;
    }
    TOLVA_ASSERT(rows < 0xFFFFFFFFull);
    // One element beyond the last bucket, so that Find can read m_starts[bucket + 1] for it too.
    m_starts.assign(buckets + 1, 0);
    m_entries.resize(static_cast<size_t>(rows));
    // Counts, their running sums (bucket b ends at m_starts[b]), then each
    // row placed below its bucket's end, which leaves m_starts[b] its start.
    auto forEachRecord = [this, &in_parts](auto in_visit) {
        for (size_t p = 0; p < in_parts.size(); ++p)
        {
            if (nullptr == in_parts[p])
            {
                continue;
            }
            const tolva_uint32 first = m_partFirst[p];
            const tolva_uint8 shift = m_partShift[p];
            in_parts[p]->Rewind();
            while (const tolva_byte* record = in_parts[p]->Next())
            {
                const tolva_uint64 hash = JoinRowFormat::HashOf(record);
                // This must stay the same formula as BucketOf, or probes would look in other
                // buckets than the rows were put in.
                in_visit(first + static_cast<size_t>(Mix(hash) >> shift), hash, record);
            }
        }
    };
    forEachRecord([this](size_t in_bucket, tolva_uint64, const tolva_byte*) { ++m_starts[in_bucket]; });
    // Counts 2, 0, 1 and the extra 0 become the ends 2, 2, 3, 3; placing the rows then lowers them
    // to the starts 0, 2, 2, 3.
    tolva_uint32 sum = 0;
    for (tolva_uint32& start : m_starts)
    {
        sum += start;
        start = sum;
    }
    forEachRecord([this, in_direct](size_t in_bucket, tolva_uint64 in_hash, const tolva_byte* in_record) {
        Entry& entry = m_entries[--m_starts[in_bucket]];
        entry.m_tag = in_direct ? JoinRowFormat::DirectTagOf(in_record) : in_hash;
        // Only the pointer is kept, so the partitions must hold their records in place while the
        // table is in use.
        entry.m_record = in_record;
    });
    if (in_marks)
    {
        m_marks.assign(m_entries.size(), 0);
    }
}
