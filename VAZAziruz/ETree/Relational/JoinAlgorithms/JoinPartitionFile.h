// The one spill file of a join: every spilled partition is a chain of
// fixed-size blocks in it. Blocks are taken at the file's end only when no
// freed block is waiting (freed blocks are reused first in, first out), and
// a partition read for the last time frees each block once it is read, so
// that a partition and the partitions split from it need not both be on
// disk whole. The file is made by the file factory on the first write (a
// memory file or a swap file, encrypted when the driver asks).
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <deque>

namespace Tolva {
namespace VAZAziruz {

class JoinPartitionFile
{
public:
    static constexpr size_t BLOCK_SIZE = 8192;

    JoinPartitionFile();
    ~JoinPartitionFile();
    JoinPartitionFile(const JoinPartitionFile&) = delete;
    JoinPartitionFile& operator=(const JoinPartitionFile&) = delete;

    // Writes a whole block (BLOCK_SIZE bytes) into a free block or at the
    // end; returns its offset.
    tolva_int64 WriteBlock(const tolva_byte* in_block);
    // Reads the whole block at in_offset.
    void ReadBlock(tolva_int64 in_offset, tolva_byte* out_block);
    // The block is free for the next write.
    void FreeBlock(tolva_int64 in_offset);

    // Blocks the file holds, blocks waiting for reuse, and writes that
    // reused a block.
    tolva_uint64 GetBlockCount() const { return m_blockCount; }
    tolva_uint64 GetFreeBlockCount() const { return m_freeBlocks.size(); }
    tolva_uint64 GetReuseCount() const { return m_reuses; }

private:
    Support::AutoPtr<Support::IFile> m_file;
    tolva_uint64 m_blockCount;
    std::deque<tolva_int64> m_freeBlocks;
    tolva_uint64 m_reuses;
};

} // namespace VAZAziruz
} // namespace Tolva
