// Probe rows read ahead, grouped by partition.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinProbeBatch.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// Collects copies of rows with their records in fixed-size chunks and then sorts them by route
// without moving the records. Start charges the whole chunk budget at once, Add fills chunks until
// m_full is set, and Order builds the sorted sequence in separate order chunks. Clear empties the
// batch for another round while keeping its chunks and charge, whereas Release gives everything
// back.
size_t Aligned(size_t in_bytes)
{
    return (in_bytes + 7) & ~size_t(7);
}

} // namespace

JoinProbeBatch::JoinProbeBatch(JoinMemoryAccount& in_account)
    : m_account(in_account), m_charge(0), m_limitChunks(0), m_routeBits(0), m_full(false), m_chunksUsed(0),
      m_chunkFill(CHUNK_BYTES), m_largeCharge(0), m_rowCount(0), m_next(0)
{
}

JoinProbeBatch::~JoinProbeBatch()
{
    Release();
}

bool JoinProbeBatch::Start(tolva_uint64 in_bytes, tolva_uint32 in_routeBits)
{
    Release();
    TOLVA_ASSERT(in_routeBits <= 16);
    // A record chunk and an order chunk at least.
    const tolva_uint64 chunks = in_bytes / CHUNK_BYTES;
    // The full amount is charged here although chunks are allocated only as needed. A refusal
    // leaves the batch released, with a limit of 0.
    if ((chunks < 2) || !m_account.TryCharge(chunks * CHUNK_BYTES))
    {
        return false;
    }
    m_charge = chunks * CHUNK_BYTES;
    m_limitChunks = chunks;
    m_routeBits = in_routeBits;
    m_counts.assign(size_t(1) << in_routeBits, 0);
    Clear();
    return true;
}

void JoinProbeBatch::Release()
{
    m_chunks.clear();
    m_fills.clear();
    m_orderChunks.clear();
    m_largeRecords.clear();
    std::vector<tolva_uint32>().swap(m_counts);
    m_account.Release(m_charge + m_largeCharge);
    m_charge = 0;
    m_largeCharge = 0;
    m_limitChunks = 0;
    m_chunksUsed = 0;
    m_chunkFill = CHUNK_BYTES;
    m_rowCount = 0;
    m_next = 0;
    m_full = false;
}

std::unique_ptr<tolva_byte[]> JoinProbeBatch::NewChunk(size_t in_bytes)
{
    return std::unique_ptr<tolva_byte[]>(new tolva_byte[in_bytes]);
}

void JoinProbeBatch::Clear()
{
    m_chunksUsed = 0;
    // A fill of CHUNK_BYTES means no room, so the next Place opens the first chunk, reusing one
    // already allocated.
    m_chunkFill = CHUNK_BYTES;
    m_largeRecords.clear();
    m_account.Release(m_largeCharge);
    m_largeCharge = 0;
    m_rowCount = 0;
    m_next = 0;
    m_full = false;
}

tolva_byte* JoinProbeBatch::Place(size_t in_bytes)
{
    TOLVA_ASSERT(in_bytes <= CHUNK_BYTES);
    if (CHUNK_BYTES - m_chunkFill < in_bytes)
    {
        if (0 != m_chunksUsed)
        {
            // Order walks each chunk up to its recorded fill, so the fill must be noted before
            // moving on.
            m_fills[m_chunksUsed - 1] = m_chunkFill;
        }
        if (m_chunksUsed == m_chunks.size())
        {
            m_chunks.push_back(NewChunk(CHUNK_BYTES));
            m_fills.push_back(0);
        }
        ++m_chunksUsed;
        m_chunkFill = 0;
    }
    tolva_byte* at = m_chunks[m_chunksUsed - 1].get() + m_chunkFill;
    m_chunkFill += in_bytes;
    return at;
}

void JoinProbeBatch::Add(const Row& in_row)
{
    const size_t size = JoinRowFormat::SizeOf(in_row.m_record);
    const bool inside = sizeof(Row) + size <= CHUNK_BYTES;
    // Sizes are rounded up to a multiple of 8, 13 becoming 16, so that each Row starts at an
    // aligned offset. A record too large for a chunk leaves only its Row here.
    tolva_byte* at = Place(Aligned(sizeof(Row) + (inside ? size : 0)));
    Row* row = reinterpret_cast<Row*>(at);
    *row = in_row;
    if (inside)
    {
        // The copy must point to its own record, as the caller's may not last.
        row->m_record = at + sizeof(Row);
    }
    else
    {
        // A record larger than a chunk.
        m_account.Charge(size);
        m_largeCharge += size;
        m_largeRecords.push_back(NewChunk(size));
        row->m_record = m_largeRecords.back().get();
    }
    std::memcpy(const_cast<tolva_byte*>(row->m_record), in_row.m_record, size);
    ++m_rowCount;
    // Full once the chunks for the records and for their order leave no
    // room for another chunk.
    const size_t orderChunks = (m_rowCount + ROWS_PER_CHUNK) / ROWS_PER_CHUNK;
    // orderChunks already allows for one more row. With a limit of 8, 5 record chunks and 2 order
    // chunks still fit another (8), but 6 and 2 do not (9). With the minimum of 2 chunks, the
    // batch is full after its first row.
    m_full = m_chunksUsed + orderChunks + 1 > m_limitChunks;
}

void JoinProbeBatch::Order()
{
    // Counting sort: each route's rows start after those of the routes
    // before; the rows lie in their chunks in reading order.
    if (0 != m_chunksUsed)
    {
        // Place notes a fill only when it leaves a chunk, so the last one is still missing.
        m_fills[m_chunksUsed - 1] = m_chunkFill;
    }
    const size_t orderChunks = (m_rowCount + ROWS_PER_CHUNK - 1) / ROWS_PER_CHUNK;
    while (m_orderChunks.size() < orderChunks)
    {
        m_orderChunks.push_back(NewChunk(CHUNK_BYTES));
    }
    auto forEachRow = [this](auto in_visit) {
        for (size_t c = 0; c < m_chunksUsed; ++c)
        {
            const tolva_byte* at = m_chunks[c].get();
            const tolva_byte* end = at + m_fills[c];
            while (at < end)
            {
                const Row* row = reinterpret_cast<const Row*>(at);
                in_visit(*row);
                // A record right behind its Row was stored inside the chunk and is stepped over as
                // well; one elsewhere takes no room here. The step must match the size Add placed.
                const bool inside = row->m_record == at + sizeof(Row);
                at += Aligned(sizeof(Row) + (inside ? JoinRowFormat::SizeOf(row->m_record) : 0));
            }
        }
    };
    std::fill(m_counts.begin(), m_counts.end(), 0);
    forEachRow([this](const Row& in_row) { ++m_counts[in_row.m_route]; });
    tolva_uint32 sum = 0;
    for (tolva_uint32& count : m_counts)
    {
        const tolva_uint32 start = sum;
        sum += count;
        // Counts of 2, 0 and 3 become the starts 0, 2 and 2, with a sum of 5.
        count = start;
    }
    TOLVA_ASSERT(sum == m_rowCount);
    // Each start advances as its route's rows are placed, which keeps them in the order they were
    // added. The copies share the record pointers, so the record chunks must stay until the rows
    // have been used.
    forEachRow([this](const Row& in_row) { OrderAt(m_counts[in_row.m_route]++) = in_row; });
    m_next = 0;
}
