// Encrypted blocks over a file with a one-block write-back cache, so a run
// of small appends or updates to one block costs one encryption.
#pragma once

#include "Support/PlatformAbstraction/IEncryptedBlockInputOutput.h"

#include <vector>

namespace Tolva {
namespace Support {

class IBlockEncryption;
class IFile;

class EncryptedBlockIOSingleCache : public IEncryptedBlockInputOutput
{
public:
    static const tolva_int64 BLOCK_SIZE = 4096;

    // Neither the file nor the cipher is owned.
    EncryptedBlockIOSingleCache(IFile& in_file, IBlockEncryption& in_encryption);

    EncryptedBlockIOSingleCache(const EncryptedBlockIOSingleCache&) = delete;
    EncryptedBlockIOSingleCache& operator=(const EncryptedBlockIOSingleCache&) = delete;

    tolva_int64 GetBlockSize() const override { return BLOCK_SIZE; }
    void WriteBlock(tolva_int64 in_blockIndex, const unsigned char* in_blockData, bool in_cacheBlock) override;
    void UpdateBlock(tolva_int64 in_blockIndex, const unsigned char* in_blockData, tolva_int64 in_startOffset,
                     tolva_int64 in_size) override;
    void ReadBlock(tolva_int64 in_blockIndex, unsigned char* out_blockData) override;
    // Writes back a modified cached block, then flushes the file.
    void Flush() override;
    // Drops the cached block unwritten and clears the file.
    void Clear() override;

private:
    class SingleBufferCache
    {
    public:
        explicit SingleBufferCache(tolva_int64 in_blockSize);

        void Write(tolva_int64 in_blockIndex, const unsigned char* in_data);
        bool Read(tolva_int64 in_blockIndex, unsigned char* out_data) const;
        void Clear();
        tolva_int64 GetBlockIndex() const { return m_blockIndex; }
        void SetBlockIndex(tolva_int64 in_blockIndex) { m_blockIndex = in_blockIndex; }
        unsigned char* Get() { return m_buffer.data(); }
        bool IsModified() const { return m_isModified; }
        void ClearIsModified() { m_isModified = false; }
        void SetIsModified();

    private:
        const tolva_int64 m_blockSize;
        tolva_int64 m_blockIndex;
        bool m_isModified;
        std::vector<unsigned char> m_buffer;
    };

    void DoWriteBlock(tolva_int64 in_blockIndex, const unsigned char* in_data);
    void DoReadBlock(tolva_int64 in_blockIndex, unsigned char* out_data);
    void StoreModifiedCachedBlock();

    IFile& m_file;
    IBlockEncryption& m_encryption;
    SingleBufferCache m_cache;
    unsigned char m_tempBuffer[BLOCK_SIZE];
    // Bytes known to exist in the file; blocks are never stored beyond its end.
    tolva_int64 m_knownFileEnd;
};

} // namespace Support
} // namespace Tolva
