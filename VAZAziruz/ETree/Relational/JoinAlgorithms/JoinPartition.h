// One partition of a join's rows: join records kept in memory chunks charged
// to the join's memory account while memory lasts, and spilled to a spill
// file of the file factory (encrypted when the driver asks) once it does not.
// Records are read back in the order they were added.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class JoinMemoryAccount;

class JoinPartition
{
public:
    // in_level: how many times the rows were split to get here.
    JoinPartition(JoinMemoryAccount& in_account, tolva_uint32 in_level);
    ~JoinPartition();
    JoinPartition(const JoinPartition&) = delete;
    JoinPartition& operator=(const JoinPartition&) = delete;

    // Copies the record in: into memory while the account grants it, else
    // (and from then on) into the spill file. False when memory was refused
    // while the partition was still in memory: the caller may spill another
    // partition and ask again, or call Spill.
    bool TryAppend(const tolva_byte* in_record);
    // Appends whatever memory says, spilling this partition when refused.
    void Append(const tolva_byte* in_record);
    // Appends to memory past the account's cap; the memory manager's
    // refusal is the engine's memory error. The partition must not have spilled.
    void AppendForced(const tolva_byte* in_record);
    // Writes the records held in memory out and gives their memory back.
    void Spill();

    // Brings a spilled partition back whole into memory; false (nothing
    // changes) when memory is refused.
    bool TryLoad();

    // Reading: Rewind, then Next until null. A record stays valid until the
    // next Next of a spilled partition, and while the partition lives for
    // one held in memory.
    void Rewind();
    const tolva_byte* Next();

    tolva_uint64 GetRowCount() const { return m_rowCount; }
    tolva_uint64 GetByteCount() const { return m_byteCount; }
    tolva_uint64 GetMemoryBytes() const { return m_memoryBytes; }
    tolva_uint32 GetLevel() const { return m_level; }
    bool IsSpilled() const { return !m_file.IsNull(); }
    // Whether every row has the same key hash: splitting cannot help.
    bool HasOneHash() const { return m_oneHash; }

    // Drops every record and gives its memory back.
    void Clear();

private:
    struct Chunk
    {
        std::unique_ptr<tolva_byte[]> m_bytes;
        size_t m_capacity;
        size_t m_used;
    };
    // Chunks grow from the smallest to the largest, doubling.
    static constexpr size_t MIN_CHUNK_SIZE = 4 * 1024;
    static constexpr size_t MAX_CHUNK_SIZE = 64 * 1024;

    bool TryAppendToMemory(const tolva_byte* in_record, tolva_uint32 in_size, bool in_force);
    void AppendToFile(const tolva_byte* in_record, tolva_uint32 in_size);
    void FlushWriteBuffer();
    void OpenFile();
    void NoteHash(const tolva_byte* in_record);

    JoinMemoryAccount& m_account;
    tolva_uint32 m_level;
    std::vector<Chunk> m_chunks;
    tolva_uint64 m_memoryBytes;
    Support::AutoPtr<Support::IFile> m_file;
    tolva_int64 m_fileSize;
    std::vector<tolva_byte> m_writeBuffer;
    std::vector<tolva_byte> m_readBuffer;
    size_t m_readBufferPos;
    size_t m_readBufferEnd;
    std::vector<tolva_byte> m_record;
    tolva_int64 m_readPos;
    size_t m_readChunk;
    size_t m_readOffset;
    tolva_uint64 m_rowCount;
    tolva_uint64 m_byteCount;
    bool m_oneHash;
    tolva_uint64 m_firstHash;
};

} // namespace VAZAziruz
} // namespace Tolva
