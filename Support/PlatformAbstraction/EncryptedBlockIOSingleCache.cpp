// Encrypted blocks over a file with a one-block write-back cache.
#include "Support/PlatformAbstraction/EncryptedBlockIOSingleCache.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/IBlockEncryption.h"
#include "Support/PlatformAbstraction/IFile.h"
#include "Support/TolvaAbort.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Stores blocks of 4096 bytes encrypted in a file, block n at byte n * 4096, and keeps at most one
// block in clear in a cache. Cached writes and updates change that copy, which is encrypted and
// stored when another block needs its place or on Flush. Reads take the cached copy if it is the
// block asked for and otherwise go to the file, leaving the cache as it is. Nothing here stores
// the cached block on destruction, so changes that must last need a Flush first.
[[noreturn]] void ThrowBlockError(const char* in_operation, const char* in_reason)
{
    TOLVA_THROW(SupportException(SupportError(TL_ERR_SWAP_ENCRYPT),
                                 std::vector<tolva_wstring>{tolva_wstring(in_operation), tolva_wstring(in_reason)}));
}

void CheckIndex(tolva_int64 in_blockIndex, const char* in_operation)
{
    if (in_blockIndex < 0)
    {
        ThrowBlockError(in_operation, "Invalid negative block index");
    }
}

} // namespace

// Index -1 stands for an empty cache; CheckIndex refuses negative indices, so no valid request can
// match it.
EncryptedBlockIOSingleCache::SingleBufferCache::SingleBufferCache(tolva_int64 in_blockSize)
    : m_blockSize(in_blockSize), m_blockIndex(-1), m_isModified(false)
{
    TOLVA_ASSERT(0 <= m_blockSize);
    m_buffer.resize(static_cast<size_t>(m_blockSize));
}

// Replaces the whole buffer, so in_data must hold a full block, and a modified block of another
// index must have been stored before.
void EncryptedBlockIOSingleCache::SingleBufferCache::Write(tolva_int64 in_blockIndex, const unsigned char* in_data)
{
    std::memcpy(m_buffer.data(), in_data, m_buffer.size());
    m_blockIndex = in_blockIndex;
    m_isModified = true;
}

bool EncryptedBlockIOSingleCache::SingleBufferCache::Read(tolva_int64 in_blockIndex, unsigned char* out_data) const
{
    // The second test keeps a request for -1 from matching an empty cache.
    if ((in_blockIndex != m_blockIndex) || (m_blockIndex < 0))
    {
        return false;
    }
    std::memcpy(out_data, m_buffer.data(), m_buffer.size());
    return true;
}

void EncryptedBlockIOSingleCache::SingleBufferCache::Clear()
{
    m_blockIndex = -1;
    m_isModified = false;
}

void EncryptedBlockIOSingleCache::SingleBufferCache::SetIsModified()
{
    // A modified buffer without an index would later be written back at a negative offset.
    TOLVA_ASSERT(0 <= m_blockIndex);
    m_isModified = true;
}

EncryptedBlockIOSingleCache::EncryptedBlockIOSingleCache(IFile& in_file, IBlockEncryption& in_encryption)
    : m_file(in_file), m_encryption(in_encryption), m_cache(BLOCK_SIZE), m_knownFileEnd(0)
{
    // Ciphertext must fill exactly one block, since DoWriteBlock refuses any other size. If one
    // byte encrypts to 16, 4096 % 16 is 0 and the check passes; 24 would leave 16 and fail.
    TOLVA_ASSERT(0 == (BLOCK_SIZE % m_encryption.ComputeEncryptedSize(1)));
}

void EncryptedBlockIOSingleCache::DoWriteBlock(tolva_int64 in_blockIndex, const unsigned char* in_data)
{
    const char* const op = "EncryptedBlockIOSingleCache::DoWriteBlock";
    const tolva_int64 offset = in_blockIndex * BLOCK_SIZE;
    // The cipher is given the byte offset, and DoReadBlock gives it the same one, so a block has
    // to be read under the index it was written with. The ciphertext goes to m_tempBuffer, which
    // leaves the caller's data, often the cache itself, in clear.
    if (BLOCK_SIZE != static_cast<tolva_int64>(m_encryption.EncryptBlock(offset, in_data, BLOCK_SIZE, m_tempBuffer,
                                                                         BLOCK_SIZE)))
    {
        ThrowBlockError(op, "Unexpected encrypted size");
    }
    // A block stored past the end of the file (an earlier block still in the
    // cache) would need a seek beyond the end, which a swap file cannot
    // take: the file grows to the block first.
    if (offset > m_knownFileEnd)
    {
        // The remembered end may lag behind the file, so the real one is asked for. Storing block
        // 2 (offset 8192) in a file of 4096 bytes first extends it to 8192.
        const tolva_int64 end = m_file.Seek(0, IFile::DIRECTION_END);
        if (end < 0)
        {
            ThrowBlockError(op, "Disk seek error");
        }
        if ((end < offset) && (offset != m_file.Extend(offset)))
        {
            ThrowBlockError(op, "Disk write error");
        }
        m_knownFileEnd = (end > offset) ? end : offset;
    }
    if (offset != m_file.Seek(offset, IFile::DIRECTION_START))
    {
        ThrowBlockError(op, "Disk seek error");
    }
    if (BLOCK_SIZE != m_file.Write(m_tempBuffer, BLOCK_SIZE))
    {
        ThrowBlockError(op, "Disk write error");
    }
    // After block 0 the known end is 4096, which is just the offset of block 1, so blocks stored
    // in sequence need no further look at the file's end.
    if (offset + BLOCK_SIZE > m_knownFileEnd)
    {
        m_knownFileEnd = offset + BLOCK_SIZE;
    }
}

void EncryptedBlockIOSingleCache::DoReadBlock(tolva_int64 in_blockIndex, unsigned char* out_data)
{
    const char* const op = "EncryptedBlockIOSingleCache::DoReadBlock";
    const tolva_int64 offset = in_blockIndex * BLOCK_SIZE;
    // A block the file does not hold is an error, not a seek past the end.
    if (offset + BLOCK_SIZE > m_knownFileEnd)
    {
        const tolva_int64 end = m_file.Seek(0, IFile::DIRECTION_END);
        if (end < 0)
        {
            ThrowBlockError(op, "Disk seek error");
        }
        m_knownFileEnd = (end > m_knownFileEnd) ? end : m_knownFileEnd;
        // The whole block must exist: block 1 needs 8192 bytes, so a file of 6000 fails here
        // instead of giving part of a block.
        if (offset + BLOCK_SIZE > end)
        {
            ThrowBlockError(op, "Disk read error");
        }
    }
    if (offset != m_file.Seek(offset, IFile::DIRECTION_START))
    {
        ThrowBlockError(op, "Disk seek error");
    }
    if (BLOCK_SIZE != m_file.Read(m_tempBuffer, BLOCK_SIZE))
    {
        ThrowBlockError(op, "Disk read error");
    }
    if (BLOCK_SIZE != static_cast<tolva_int64>(m_encryption.DecryptBlock(offset, m_tempBuffer, BLOCK_SIZE, out_data,
                                                                         BLOCK_SIZE)))
    {
        ThrowBlockError(op, "Unexpected decrypted size");
    }
}

void EncryptedBlockIOSingleCache::StoreModifiedCachedBlock()
{
    if (m_cache.IsModified())
    {
        DoWriteBlock(m_cache.GetBlockIndex(), m_cache.Get());
        // Reached only after a successful store; if DoWriteBlock throws, the block stays marked
        // and a later flush tries again.
        m_cache.ClearIsModified();
    }
}

void EncryptedBlockIOSingleCache::WriteBlock(tolva_int64 in_blockIndex, const unsigned char* in_blockData,
                                             bool in_cacheBlock)
{
    CheckIndex(in_blockIndex, "EncryptedBlockIOSingleCache::WriteBlock");
    if (in_blockIndex == m_cache.GetBlockIndex())
    {
        // The cached copy is replaced even when in_cacheBlock is false. Storing past it would let
        // ReadBlock return the old bytes, and a later write-back could put them over the new ones.
        m_cache.Write(in_blockIndex, in_blockData);
    }
    else if (!in_cacheBlock)
    {
        DoWriteBlock(in_blockIndex, in_blockData);
    }
    else
    {
        // The old block has to be stored before the buffer is overwritten, as the cache may hold
        // its only current copy.
        StoreModifiedCachedBlock();
        m_cache.Write(in_blockIndex, in_blockData);
    }
}

void EncryptedBlockIOSingleCache::UpdateBlock(tolva_int64 in_blockIndex, const unsigned char* in_blockData,
                                              tolva_int64 in_startOffset, tolva_int64 in_size)
{
    const char* const op = "EncryptedBlockIOSingleCache::UpdateBlock";
    CheckIndex(in_blockIndex, op);
    // An update may end exactly at the block's end: offset 4000 with size 96 passes, size 97 is
    // refused.
    if ((in_startOffset < 0) || (in_size < 0) || (in_startOffset + in_size > BLOCK_SIZE))
    {
        ThrowBlockError(op, "Invalid offset or size or trying to update past a block boundaries");
    }
    if (in_blockIndex != m_cache.GetBlockIndex())
    {
        StoreModifiedCachedBlock();
        // Forget the old block first: a failed fetch must not leave it named.
        m_cache.Clear();
        DoReadBlock(in_blockIndex, m_cache.Get());
        // Named only once the fetch and decryption have succeeded, so the index matches what the
        // buffer holds.
        m_cache.SetBlockIndex(in_blockIndex);
    }
    std::memcpy(m_cache.Get() + in_startOffset, in_blockData, static_cast<size_t>(in_size));
    m_cache.SetIsModified();
}

void EncryptedBlockIOSingleCache::ReadBlock(tolva_int64 in_blockIndex, unsigned char* out_blockData)
{
    CheckIndex(in_blockIndex, "EncryptedBlockIOSingleCache::ReadBlock");
    if (!m_cache.Read(in_blockIndex, out_blockData))
    {
        // A miss is decrypted straight into the caller's buffer, so reading around does not push
        // out a modified block.
        DoReadBlock(in_blockIndex, out_blockData);
    }
}

void EncryptedBlockIOSingleCache::Flush()
{
    StoreModifiedCachedBlock();
    m_file.Flush();
}

void EncryptedBlockIOSingleCache::Clear()
{
    TOLVA_ASSERT((0 <= m_cache.GetBlockIndex()) || !m_cache.IsModified());
    m_cache.Clear();
    // Back to zero with the file, or a later store at a higher offset would skip the check that
    // extends the file.
    m_knownFileEnd = 0;
    m_file.Clear();
}
