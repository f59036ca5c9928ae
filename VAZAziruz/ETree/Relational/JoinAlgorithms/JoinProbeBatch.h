// Rows of a hash join's probe operand read ahead into join records and
// handed out grouped by the partition their hash routes to (a counting
// sort, in reading order within a partition): while one partition's probe
// rows pass, its build rows and its part of the table stay in the cache,
// and the rows still to come tell their hashes to prefetch the table. The
// batch lives in chunks of the size the join's partitions use, so that the
// memory a spilled partition gave back serves it, and is charged to the
// join's memory account.
#pragma once

#include "Support/TolvaTypes.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class JoinMemoryAccount;

class JoinProbeBatch
{
public:
    struct Row
    {
        tolva_uint64 m_hash;
        // The key's tag in the join's table (JoinHashTable).
        tolva_uint64 m_tag;
        const tolva_byte* m_record;
        tolva_uint16 m_route;
        bool m_nullKey;
    };

    explicit JoinProbeBatch(JoinMemoryAccount& in_account);
    ~JoinProbeBatch();
    JoinProbeBatch(const JoinProbeBatch&) = delete;
    JoinProbeBatch& operator=(const JoinProbeBatch&) = delete;

    // Takes in_bytes for batches of rows routed over in_routeBits bits (at
    // most 16); false, taking nothing, when the account refuses them or
    // they hold too little.
    bool Start(tolva_uint64 in_bytes, tolva_uint32 in_routeBits);
    bool IsStarted() const { return 0 != m_charge; }
    // Gives every byte back.
    void Release();

    // Filling: Clear, then Add until IsFull, then Order. Add copies the
    // record (in_row.m_record) in; a record larger than a chunk is charged
    // on its own.
    void Clear();
    void Add(const Row& in_row);
    bool IsFull() const { return m_full; }
    void Order();
    bool IsEmpty() const { return 0 == m_rowCount; }

    // The next row (null after the last), and the row in_ahead rows after
    // it (null past the last), which tells its hash and tag without a look
    // at its record.
    const Row* Next() { return (m_next < m_rowCount) ? &OrderAt(m_next++) : nullptr; }
    const Row* Ahead(size_t in_ahead) const
    {
        return (m_next + in_ahead < m_rowCount) ? &OrderAt(m_next + in_ahead) : nullptr;
    }

    static constexpr size_t CHUNK_BYTES = 64 * 1024;

private:
    static constexpr size_t ROWS_PER_CHUNK = CHUNK_BYTES / sizeof(Row);

    Row& OrderAt(size_t in_index) const
    {
        return reinterpret_cast<Row*>(m_orderChunks[in_index / ROWS_PER_CHUNK].get())[in_index % ROWS_PER_CHUNK];
    }
    // Room for in_bytes in the record chunks.
    tolva_byte* Place(size_t in_bytes);
    // Whether the chunks in use and the order's chunks for one more row fit.
    void UpdateFull(size_t in_nextRecordBytes);
    std::unique_ptr<tolva_byte[]> NewChunk(size_t in_bytes);

    JoinMemoryAccount& m_account;
    tolva_uint64 m_charge;
    tolva_uint64 m_limitChunks;
    tolva_uint32 m_routeBits;
    bool m_full;
    // Record chunks (each a run of rows: the Row, then its record); those
    // past m_chunksUsed wait for reuse. Larger records have their own.
    std::vector<std::unique_ptr<tolva_byte[]>> m_chunks;
    std::vector<size_t> m_fills;
    size_t m_chunksUsed;
    size_t m_chunkFill;
    std::vector<std::unique_ptr<tolva_byte[]>> m_largeRecords;
    tolva_uint64 m_largeCharge;
    std::vector<std::unique_ptr<tolva_byte[]>> m_orderChunks;
    std::vector<tolva_uint32> m_counts;
    size_t m_rowCount;
    size_t m_next;
};

} // namespace VAZAziruz
} // namespace Tolva
