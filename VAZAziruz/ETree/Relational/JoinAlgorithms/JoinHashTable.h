// The hash table of a hash join over the build rows held in memory. Each
// partition of the stage has its own range of buckets, and each bucket its
// entries side by side (the row's tag and its record), laid out by a
// counting sort partition by partition: a probe reads one bucket bound and
// one run of entries, and a row's record only where the tags agree. The tag
// is the key itself for a direct key (JoinKeys::IsDirect), which then needs
// no other comparison, and the key hash otherwise.
#pragma once

#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class JoinPartition;

class JoinHashTable
{
public:
    struct Entry
    {
        tolva_uint64 m_tag;
        const tolva_byte* m_record;
    };

    // The most bytes a table of that many rows over that many partitions
    // takes, with a match mark a row or without.
    static tolva_uint64 GetCharge(tolva_uint64 in_rows, size_t in_partitions, bool in_marks);

    // The rows of the partitions held in memory; in_parts by the number a
    // key hash routes to (HybridHashJoinAlgorithm::Route at in_routeOffset
    // over in_routeBits bits), null for one that holds none here. Fewer than
    // 2^32 - 1 rows.
    void Build(const std::vector<JoinPartition*>& in_parts, tolva_uint32 in_routeOffset, tolva_uint32 in_routeBits,
               bool in_direct, bool in_marks);
    void Clear();
    bool IsBuilt() const { return !m_starts.empty(); }

    // The entries a hash may match: [out_begin, out_end).
    void Find(tolva_uint64 in_hash, tolva_uint32& out_begin, tolva_uint32& out_end) const
    {
        const size_t bucket = BucketOf(in_hash);
        out_begin = m_starts[bucket];
        out_end = m_starts[bucket + 1];
    }
    // Prefetches for a probe some rows ahead, each step needing the one
    // before it in the cache: a hash's bucket bound, its entries, and the
    // record of the first entry of the tag.
    void PrefetchBucket(tolva_uint64 in_hash) const { Prefetch(&m_starts[BucketOf(in_hash)]); }
    void PrefetchEntries(tolva_uint64 in_hash) const
    {
        const size_t bucket = BucketOf(in_hash);
        if (m_starts[bucket] < m_starts[bucket + 1])
        {
            Prefetch(&m_entries[m_starts[bucket]]);
        }
    }
    void PrefetchRecord(tolva_uint64 in_hash, tolva_uint64 in_tag) const
    {
        tolva_uint32 begin = 0;
        tolva_uint32 end = 0;
        Find(in_hash, begin, end);
        for (; begin < end; ++begin)
        {
            if (m_entries[begin].m_tag == in_tag)
            {
                Prefetch(m_entries[begin].m_record);
                Prefetch(m_entries[begin].m_record + 64);
                return;
            }
        }
    }
    size_t GetSize() const { return m_entries.size(); }
    const Entry& GetEntry(size_t in_index) const { return m_entries[in_index]; }
    // Match marks, where the table keeps them.
    void Mark(size_t in_index)
    {
        if (!m_marks.empty())
        {
            m_marks[in_index] = 1;
        }
    }
    bool IsMarked(size_t in_index) const { return !m_marks.empty() && (0 != m_marks[in_index]); }

    // Asks the processor to bring the line at the address to its cache.
    static void Prefetch(const void* in_address)
    {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(in_address);
#else
        (void)in_address;
#endif
    }

private:
    // The multiplicative bucket mixes every bit of the hash.
    static tolva_uint64 Mix(tolva_uint64 in_hash) { return in_hash * 0x9E3779B97F4A7C15ull; }
    size_t BucketOf(tolva_uint64 in_hash) const
    {
        const size_t part = (0 == m_routeBits)
                                ? 0
                                : static_cast<size_t>((in_hash >> m_routeOffset) & ((tolva_uint64(1) << m_routeBits) - 1));
        return m_partFirst[part] + static_cast<size_t>(Mix(in_hash) >> m_partShift[part]);
    }

    tolva_uint32 m_routeOffset = 0;
    tolva_uint32 m_routeBits = 0;
    // Per partition: its first bucket, and 64 less its bucket bits.
    std::vector<tolva_uint32> m_partFirst;
    std::vector<tolva_uint8> m_partShift;
    // Bucket b's entries are [m_starts[b], m_starts[b + 1]).
    std::vector<tolva_uint32> m_starts;
    std::vector<Entry> m_entries;
    std::vector<char> m_marks;
};

} // namespace VAZAziruz
} // namespace Tolva
