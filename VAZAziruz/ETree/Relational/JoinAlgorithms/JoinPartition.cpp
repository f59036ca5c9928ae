// Join records in memory chunks or in a chain of the partition file's blocks.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartition.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartitionFile.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

// Stores a stream of variable-length records either in memory chunks or in a chain of file blocks,
// with m_spilled telling which of the two holds them. Appends go to the last chunk until the
// account refuses, then Spill moves the bytes to the file and later appends pass through the write
// buffer. TryLoad brings the chain back as one chunk and may keep the blocks as a copy, which the
// next append drops. Rewind must come between writing to a spilled partition and reading it, since
// it flushes the buffered tail that Next could not see otherwise.
const size_t BLOCK_SIZE = JoinPartitionFile::BLOCK_SIZE;
// A block read and freed already.
const tolva_int64 FREED = -1;

} // namespace

JoinPartition::JoinPartition(JoinMemoryAccount& in_account, JoinPartitionFile& in_file, tolva_uint32 in_bitOffset,
                             tolva_uint32 in_generation)
    : m_account(in_account), m_file(in_file), m_bitOffset(in_bitOffset), m_generation(in_generation),
      m_memoryBytes(0), m_spilled(false), m_hasFileCopy(false), m_writeUsed(0), m_readBlock(0), m_readPos(0), m_readEnd(0),
      m_readLast(false), m_readChunk(0), m_readOffset(0), m_rowCount(0), m_byteCount(0)
{
    std::fill(std::begin(m_histogram), std::end(m_histogram), 0);
}

JoinPartition::~JoinPartition()
{
    Clear();
}

void JoinPartition::Clear()
{
    m_chunks.clear();
    m_account.Release(m_memoryBytes);
    m_memoryBytes = 0;
    for (const Block& block : m_blocks)
    {
        // A last reading that stopped midway has already given back the blocks marked FREED;
        // freeing them again would queue the same offset twice.
        if (FREED != block.m_offset)
        {
            m_file.FreeBlock(block.m_offset);
        }
    }
    m_blocks.clear();
    m_hasFileCopy = false;
    if (m_writeBuffer)
    {
        m_writeBuffer.reset();
        m_account.Release(BLOCK_SIZE);
    }
    m_writeUsed = 0;
    ReleaseReadBuffer();
    std::vector<tolva_byte>().swap(m_record);
    m_spilled = false;
    m_rowCount = 0;
    m_byteCount = 0;
    std::fill(std::begin(m_histogram), std::end(m_histogram), 0);
    // m_spilled is false by now, so this only resets the read position and writes nothing.
    Rewind();
}

void JoinPartition::NoteRecord(const tolva_byte* in_record)
{
    const tolva_uint32 size = JoinRowFormat::SizeOf(in_record);
    // The mask keeps the four lowest hash bits, so a hash of 0x2B adds to entry 11. Sizes are
    // summed rather than rows, which keeps the histogram's total equal to m_byteCount.
    m_histogram[JoinRowFormat::HashOf(in_record) & (HISTOGRAM_SIZE - 1)] += size;
    ++m_rowCount;
    m_byteCount += size;
}

bool JoinPartition::CanRepartition() const
{
    if (0 == m_rowCount)
    {
        return true;
    }
    const tolva_uint64 largest = *std::max_element(std::begin(m_histogram), std::end(m_histogram));
    const tolva_uint64 limit = static_cast<tolva_uint64>(static_cast<float>(m_byteCount) * 0.75f);
    // With 1000 bytes held the limit is 750: a largest entry of 749 still allows a split, one of
    // 750 does not. A partition of a single row always answers false, as one entry holds
    // everything.
    return largest < limit;
}

bool JoinPartition::TryAppendToMemory(const tolva_byte* in_record, tolva_uint32 in_size, bool in_force)
{
    if (m_chunks.empty() || (m_chunks.back().m_capacity - m_chunks.back().m_used < in_size))
    {
        const size_t grown =
            m_chunks.empty() ? MIN_CHUNK_SIZE : std::min(MAX_CHUNK_SIZE, 2 * m_chunks.back().m_capacity);
        // Chunks grow 4096, 8192 and so on up to 65536, but a larger record gets a chunk of its
        // own size, so a record never straddles two chunks. The room left in the previous chunk
        // stays unused.
        const size_t capacity = std::max<size_t>(grown, in_size);
        if (in_force)
        {
            m_account.Charge(capacity);
        }
        else if (!m_account.TryCharge(capacity))
        {
            return false;
        }
        Chunk chunk;
        try
        {
            chunk.m_bytes.reset(new tolva_byte[capacity]);
        }
        catch (...)
        {
            // The bytes were charged before the allocation and m_memoryBytes does not count them
            // yet, so Clear would not give them back.
            m_account.Release(capacity);
            throw;
        }
        chunk.m_capacity = capacity;
        chunk.m_used = 0;
        m_chunks.push_back(std::move(chunk));
        m_memoryBytes += capacity;
    }
    Chunk& chunk = m_chunks.back();
    // Growing m_chunks moves only the owning pointers, not the bytes, so records handed out
    // earlier stay where they are.
    std::memcpy(chunk.m_bytes.get() + chunk.m_used, in_record, in_size);
    chunk.m_used += in_size;
    return true;
}

void JoinPartition::DropFileCopy()
{
    if (!m_hasFileCopy)
    {
        return;
    }
    for (const Block& block : m_blocks)
    {
        m_file.FreeBlock(block.m_offset);
    }
    m_blocks.clear();
    m_hasFileCopy = false;
}

bool JoinPartition::TryAppend(const tolva_byte* in_record)
{
    // The blocks would lack the new record, and a later Spill that trusted them would lose it. For
    // a spilled partition this does nothing, because m_hasFileCopy is then false.
    DropFileCopy();
    const tolva_uint32 size = JoinRowFormat::SizeOf(in_record);
    if (m_spilled)
    {
        AppendToFile(in_record, size);
    }
    else if (!TryAppendToMemory(in_record, size, false))
    {
        return false;
    }
    NoteRecord(in_record);
    return true;
}

void JoinPartition::Append(const tolva_byte* in_record)
{
    if (!TryAppend(in_record))
    {
        Spill();
        // The partition is spilled now, so this try goes to the file and cannot be refused; a
        // memory shortage for the write buffer throws instead.
        const bool appended = TryAppend(in_record);
        TOLVA_ASSERT(appended);
        (void)appended;
    }
}

void JoinPartition::AppendForced(const tolva_byte* in_record)
{
    TOLVA_ASSERT(!m_spilled);
    DropFileCopy();
    // The result needs no check: a forced append either succeeds or throws.
    TryAppendToMemory(in_record, JoinRowFormat::SizeOf(in_record), true);
    NoteRecord(in_record);
}

void JoinPartition::ChargeBlockBuffer(std::unique_ptr<tolva_byte[]>& out_buffer)
{
    m_account.Charge(BLOCK_SIZE);
    try
    {
        out_buffer.reset(new tolva_byte[BLOCK_SIZE]);
    }
    catch (...)
    {
        m_account.Release(BLOCK_SIZE);
        throw;
    }
}

void JoinPartition::AppendToFile(const tolva_byte* in_bytes, size_t in_size)
{
    while (0 != in_size)
    {
        if (!m_writeBuffer)
        {
            ChargeBlockBuffer(m_writeBuffer);
            m_writeUsed = 0;
        }
        // Records run on across block borders. Two records of 5000 bytes fill the first block with
        // 8192 bytes and leave 1808 in the buffer for the second.
        const size_t take = std::min(BLOCK_SIZE - m_writeUsed, in_size);
        std::memcpy(m_writeBuffer.get() + m_writeUsed, in_bytes, take);
        m_writeUsed += take;
        in_bytes += take;
        in_size -= take;
        if (BLOCK_SIZE == m_writeUsed)
        {
            FlushWriteBuffer();
        }
    }
}

void JoinPartition::FlushWriteBuffer()
{
    if (0 == m_writeUsed)
    {
        return;
    }
    const tolva_int64 offset = m_file.WriteBlock(m_writeBuffer.get());
    // The whole block is written even when partly filled, so m_length tells how many of its bytes
    // count. Empty blocks never enter the chain, which lets the readers rely on at least one byte
    // after each block read.
    m_blocks.push_back(Block{offset, m_writeUsed});
    m_writeUsed = 0;
}

void JoinPartition::FinishWriting()
{
    if (!m_writeBuffer)
    {
        return;
    }
    FlushWriteBuffer();
    m_writeBuffer.reset();
    m_account.Release(BLOCK_SIZE);
}

void JoinPartition::Spill()
{
    if (m_spilled)
    {
        return;
    }
    // Set before any writing: charging the write buffer can call the reliever, and a nested Spill
    // of this partition then returns at once.
    m_spilled = true;
    if (m_hasFileCopy)
    {
        // The blocks already hold these same records, so the chunks are dropped without writing
        // and the blocks become the only copy.
        m_hasFileCopy = false;
        m_chunks.clear();
        m_account.Release(m_memoryBytes);
        m_memoryBytes = 0;
        Rewind();
        return;
    }
    // The chunks' memory is counted free before the write buffer is asked
    // for, which a full budget could refuse otherwise; they go as they are
    // written.
    std::vector<Chunk> chunks;
    chunks.swap(m_chunks);
    m_account.Release(m_memoryBytes);
    m_memoryBytes = 0;
    for (Chunk& chunk : chunks)
    {
        AppendToFile(chunk.m_bytes.get(), chunk.m_used);
        chunk.m_bytes.reset();
    }
    // A reading under way starts over, since its chunk position means nothing in the file. This
    // also writes the last, partly filled block and gives the write buffer back.
    Rewind();
}

bool JoinPartition::TryLoad(bool in_freeBlocks)
{
    if (!m_spilled)
    {
        return true;
    }
    FinishWriting();
    // Room for whole blocks, although short ones leave part of it unused; an empty chain still
    // asks for one byte.
    const size_t capacity = std::max<size_t>(1, m_blocks.size() * BLOCK_SIZE);
    if (!m_account.TryCharge(capacity))
    {
        return false;
    }
    Chunk chunk;
    try
    {
        chunk.m_bytes.reset(new tolva_byte[capacity]);
        // Each block lands whole, then its bytes move up to the ones before.
        size_t used = 0;
        for (const Block& block : m_blocks)
        {
            TOLVA_ASSERT(FREED != block.m_offset);
            // The next block overwrites the unused tail of a short one.
            m_file.ReadBlock(block.m_offset, chunk.m_bytes.get() + used);
            // Blocks of 8192, 1808 and 8192 bytes land at 0, 8192 and 10000. Since used never
            // exceeds 8192 for each earlier block, a whole block always fits into the capacity.
            used += block.m_length;
        }
        chunk.m_used = used;
    }
    catch (...)
    {
        m_account.Release(capacity);
        throw;
    }
    chunk.m_capacity = capacity;
    // Freed only after every block has been read, so a failed read leaves the chain complete and
    // the partition still spilled.
    if (in_freeBlocks)
    {
        for (const Block& block : m_blocks)
        {
            m_file.FreeBlock(block.m_offset);
        }
        m_blocks.clear();
    }
    // Otherwise the blocks stay a copy of the records, which a later Spill
    // needs not write again.
    m_hasFileCopy = !m_blocks.empty();
    m_chunks.clear();
    m_chunks.push_back(std::move(chunk));
    m_memoryBytes = capacity;
    m_spilled = false;
    Rewind();
    return true;
}

void JoinPartition::ReleaseReadBuffer()
{
    if (m_readBuffer)
    {
        m_readBuffer.reset();
        m_account.Release(BLOCK_SIZE);
    }
}

// Setting m_readPos equal to m_readEnd makes the next Next fetch a block. With in_last the blocks
// are given up while reading, so a spilled partition can be read that way only once.
void JoinPartition::Rewind(bool in_last)
{
    m_readChunk = 0;
    m_readOffset = 0;
    m_readBlock = 0;
    m_readPos = 0;
    m_readEnd = 0;
    m_readLast = in_last;
    if (m_spilled)
    {
        FinishWriting();
    }
}

bool JoinPartition::FillReadBuffer()
{
    if (m_readBlock >= m_blocks.size())
    {
        ReleaseReadBuffer();
        if (m_readLast)
        {
            // Every block went back as it was read.
            m_blocks.clear();
        }
        return false;
    }
    if (!m_readBuffer)
    {
        ChargeBlockBuffer(m_readBuffer);
    }
    Block& block = m_blocks[m_readBlock++];
    TOLVA_ASSERT(FREED != block.m_offset);
    m_file.ReadBlock(block.m_offset, m_readBuffer.get());
    if (m_readLast)
    {
        // The bytes are already in m_readBuffer, so another partition may overwrite the block
        // while its records are still being handed out.
        m_file.FreeBlock(block.m_offset);
        block.m_offset = FREED;
    }
    m_readPos = 0;
    m_readEnd = block.m_length;
    return true;
}

const tolva_byte* JoinPartition::Next()
{
    if (!m_spilled)
    {
        while (m_readChunk < m_chunks.size())
        {
            const Chunk& chunk = m_chunks[m_readChunk];
            if (m_readOffset < chunk.m_used)
            {
                const tolva_byte* record = chunk.m_bytes.get() + m_readOffset;
                // The size of the record just found leads to the next one; there are no separators
                // or index.
                m_readOffset += JoinRowFormat::SizeOf(record);
                return record;
            }
            ++m_readChunk;
            m_readOffset = 0;
        }
        return nullptr;
    }
    // A record that lies whole in the current block is handed out where it
    // lies; one that straddles blocks is gathered into m_record.
    if ((m_readEnd - m_readPos >= 4) || (m_readPos == m_readEnd))
    {
        if ((m_readPos == m_readEnd) && !FillReadBuffer())
        {
            return nullptr;
        }
        // A record's size can be read only once its first 4 bytes are at hand. With 1 to 3 bytes
        // left in the block, the gathering below takes over.
        if (m_readEnd - m_readPos >= 4)
        {
            const tolva_byte* at = m_readBuffer.get() + m_readPos;
            const tolva_uint32 size = JoinRowFormat::SizeOf(at);
            TOLVA_ASSERT(size >= JoinRowFormat::HEADER_SIZE);
            if (m_readEnd - m_readPos >= size)
            {
                m_readPos += size;
                return at;
            }
        }
    }
    // Nothing has been consumed from this record yet, so gathering starts at its first byte. The
    // target is first the 4 bytes that give the size, then the full size. With 3 bytes left in a
    // block, it takes those 3, reads the next block, takes 1 more, learns the size and copies the
    // rest, over several blocks if need be.
    m_record.clear();
    size_t wanted = 4;
    bool haveSize = false;
    for (;;)
    {
        if ((m_readPos == m_readEnd) && !FillReadBuffer())
        {
            // The stream may end only between two records; running out in the middle of one means
            // the chain is cut short.
            TOLVA_ASSERT(m_record.empty());
            return nullptr;
        }
        const size_t take = std::min(wanted - m_record.size(), m_readEnd - m_readPos);
        m_record.insert(m_record.end(), m_readBuffer.get() + m_readPos, m_readBuffer.get() + m_readPos + take);
        m_readPos += take;
        if (m_record.size() < wanted)
        {
            continue;
        }
        if (!haveSize)
        {
            wanted = JoinRowFormat::SizeOf(m_record.data());
            TOLVA_ASSERT(wanted >= JoinRowFormat::HEADER_SIZE);
            haveSize = true;
            continue;
        }
        return m_record.data();
    }
}
