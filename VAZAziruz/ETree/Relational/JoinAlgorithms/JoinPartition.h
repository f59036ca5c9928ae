// One partition of a join's rows: join records kept in memory chunks charged
// to the join's memory account while memory lasts, and spilled to the join's
// partition file once it does not (a stream of records over a chain of
// blocks, written through one block-sized buffer). Records are read back in
// the order they were added; a last reading frees the blocks as it goes.
// The partition knows which hash bits its rows already agree on (those below
// its bit offset, under the seeds of its generation) and keeps a histogram
// of its bytes by the four lowest hash bits, which no split uses: when one
// entry holds 75% of the bytes, splitting further cannot help (one key, or
// no keys at all).
#pragma once

#include <memory>
#include <vector>

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class JoinMemoryAccount;
class JoinPartitionFile;

class JoinPartition
{
public:
    static constexpr tolva_uint32 HISTOGRAM_BITS = 4;
    static constexpr tolva_uint32 HISTOGRAM_SIZE = 1u << HISTOGRAM_BITS;

    // in_bitOffset: the first hash bit the next split of the rows would use.
    JoinPartition(JoinMemoryAccount& in_account, JoinPartitionFile& in_file, tolva_uint32 in_bitOffset = HISTOGRAM_BITS,
                  tolva_uint32 in_generation = 0);
    ~JoinPartition();
    JoinPartition(const JoinPartition&) = delete;
    JoinPartition& operator=(const JoinPartition&) = delete;

    // Copies the record in: into memory while the account grants it, else
    // (and from then on) into the file. False when memory was refused while
    // the partition was still in memory: the caller may spill another
    // partition and ask again, or call Spill.
    bool TryAppend(const tolva_byte* in_record);
    // Appends whatever memory says, spilling this partition when refused.
    void Append(const tolva_byte* in_record);
    // Appends to memory past the account's cap; the memory manager's
    // refusal is the engine's memory error. The partition must not have spilled.
    void AppendForced(const tolva_byte* in_record);
    // Writes the records held in memory out and gives their memory back.
    void Spill();
    // Writes what the write buffer holds and gives the buffer back; later
    // appends start a new block.
    void FinishWriting();

    // Brings a spilled partition back whole into memory; false (nothing
    // changes) when memory is refused. With in_freeBlocks its blocks go back
    // to the file; otherwise they stay, and a later Spill writes nothing.
    bool TryLoad(bool in_freeBlocks);

    // Reading: Rewind, then Next until null. A record stays valid until the
    // next Next of a spilled partition, and while the partition lives for
    // one held in memory. A reading with in_last frees each block of a
    // spilled partition once it is read, after which the partition is empty.
    void Rewind(bool in_last = false);
    const tolva_byte* Next();

    tolva_uint64 GetRowCount() const { return m_rowCount; }
    tolva_uint64 GetByteCount() const { return m_byteCount; }
    tolva_uint64 GetMemoryBytes() const { return m_memoryBytes; }
    bool IsSpilled() const { return m_spilled; }
    tolva_uint32 GetBitOffset() const { return m_bitOffset; }
    tolva_uint32 GetGeneration() const { return m_generation; }
    // Whether splitting the rows by further hash bits can separate them.
    bool CanRepartition() const;

    // Drops every record and gives its memory and its blocks back.
    void Clear();

private:
    struct Chunk
    {
        std::unique_ptr<tolva_byte[]> m_bytes;
        size_t m_capacity;
        size_t m_used;
    };
    struct Block
    {
        tolva_int64 m_offset;
        size_t m_length;
    };
    // Chunks grow from the smallest to the largest, doubling.
    static constexpr size_t MIN_CHUNK_SIZE = 4 * 1024;
    static constexpr size_t MAX_CHUNK_SIZE = 64 * 1024;

    bool TryAppendToMemory(const tolva_byte* in_record, tolva_uint32 in_size, bool in_force);
    void AppendToFile(const tolva_byte* in_record, size_t in_size);
    void FlushWriteBuffer();
    void NoteRecord(const tolva_byte* in_record);
    void ReleaseReadBuffer();
    // A buffer of one block, charged first (a must: its charge may spill others).
    void ChargeBlockBuffer(std::unique_ptr<tolva_byte[]>& out_buffer);
    void DropFileCopy();
    bool FillReadBuffer();

    JoinMemoryAccount& m_account;
    JoinPartitionFile& m_file;
    tolva_uint32 m_bitOffset;
    tolva_uint32 m_generation;
    std::vector<Chunk> m_chunks;
    tolva_uint64 m_memoryBytes;
    bool m_spilled;
    // Held in memory, and its blocks still hold the same records.
    bool m_hasFileCopy;
    std::vector<Block> m_blocks;
    std::unique_ptr<tolva_byte[]> m_writeBuffer;
    size_t m_writeUsed;
    std::unique_ptr<tolva_byte[]> m_readBuffer;
    size_t m_readBlock;
    size_t m_readPos;
    size_t m_readEnd;
    bool m_readLast;
    std::vector<tolva_byte> m_record;
    size_t m_readChunk;
    size_t m_readOffset;
    tolva_uint64 m_rowCount;
    tolva_uint64 m_byteCount;
    tolva_uint64 m_histogram[HISTOGRAM_SIZE];
};

} // namespace VAZAziruz
} // namespace Tolva
