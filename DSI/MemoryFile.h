// A file kept in memory, in blocks of a fixed size that the memory manager
// makes and charges to the budget; blocks are made only where data is
// written, so a seek or extension beyond the end costs nothing until then.
// It is the spill file of the memory-only strategy.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <vector>

namespace Tolva {
namespace DSI {

class MemoryFileBlock;
class MemoryManager;

class MemoryFile : public IFile
{
public:
    // Its blocks come from the process's memory manager of this moment.
    explicit MemoryFile(size_t in_blockSize);
    ~MemoryFile() override;

    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    using IFile::Read;
    using IFile::Write;

    bool IsOpen() override { return true; }
    void Flush() override {}
    ErrorMode GetErrorMode() const override { return m_errorMode; }
    // "MemoryFile".
    const tolva_wstring& GetName() const override;
    tolva_int64 GetPosition() override { return m_filePosition; }
    // Reading a part never written is "SwapReadError".
    tolva_int64 Read(ReadBuff in_readBuffer) override;
    // The new modes empty the file; every mode keeps the position otherwise.
    bool ReOpen(FileOpenMode in_openmode) override;
    // Failures are "MemFileSeekError"; the file is left as it was.
    tolva_int64 Seek(tolva_int64 in_offset, SeekDirection in_direction) override;
    void SetErrorMode(ErrorMode in_errorMode) override;
    // A block the budget refuses is "DSIMemAllocErr"; what was written up to
    // it stays, and the length covers it.
    tolva_int64 Write(WriteBuff in_writeBuffer) override;
    // Sets the length; never below the current one.
    tolva_int64 Extend(tolva_int64 in_size) override;
    // Gives every block back.
    void Clear() override;
    void Close() override {}

    tolva_int64 GetLength() const { return m_fileLength; }
    // Blocks made so far.
    size_t GetBlockCount() const;

private:
    // -1 in the return mode; throws the error in the throwing mode.
    template <typename E>
    tolva_int64 Fail(const E& in_error) const;
    tolva_int64 FailSeek(tolva_int64 in_offset, const char* in_direction) const;

    std::vector<MemoryFileBlock*> m_fileBlocks;
    tolva_int64 m_filePosition;
    tolva_int64 m_fileLength;
    const size_t m_blockSize;
    ErrorMode m_errorMode;
    MemoryManager* m_memoryManager;
};

} // namespace DSI
} // namespace Tolva
