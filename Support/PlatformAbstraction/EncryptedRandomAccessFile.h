// A file whose content never reaches the disk in clear: read, written and
// sought byte by byte, stored as 4096-byte blocks each encrypted on its own
// at its own offset of an underlying file (normally a swap file). The
// logical size and the key live in memory only, so only this object can
// read what it wrote.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <vector>

namespace Tolva {
namespace Support {

class IBlockEncryption;
class IEncryptedBlockInputOutput;
class ILogger;

class EncryptedRandomAccessFile : public IFile
{
public:
    // Owns io_file; without one, a swap file in the current directory.
    EncryptedRandomAccessFile(AutoPtr<IFile> io_file, ILogger* in_logger);
    ~EncryptedRandomAccessFile() override;

    EncryptedRandomAccessFile(const EncryptedRandomAccessFile&) = delete;
    EncryptedRandomAccessFile& operator=(const EncryptedRandomAccessFile&) = delete;

    using IFile::Read;
    using IFile::Write;

    bool IsOpen() override;
    void Flush() override;
    ErrorMode GetErrorMode() const override;
    const tolva_wstring& GetName() const override;
    tolva_int64 GetPosition() override;
    // Bytes between an old end and a write that started beyond it read as zeros.
    tolva_int64 Read(ReadBuff in_readBuffer) override;
    bool ReOpen(FileOpenMode in_openmode) override;
    // End-relative offsets count backwards from the logical end.
    tolva_int64 Seek(tolva_int64 in_position, SeekDirection in_direction) override;
    void SetErrorMode(ErrorMode in_errorMode) override;
    tolva_int64 Write(WriteBuff in_writeBuffer) override;
    tolva_int64 Extend(tolva_int64 in_size) override;
    void Clear() override;
    void Close() override;

    tolva_int64 GetLogicalFileSize() const { return m_logicalFileSize; }

private:
    void CheckInvariants() const;
    // The block loop of a write from the current position; throws.
    void DoWrite(const unsigned char* in_data, tolva_int64 in_size);
    // Zeros from the logical end up to the current position.
    void FillGapWithZeros();
    // Flushes by the error mode: false after a logged failure.
    bool FlushByErrorMode(const char* in_function);

    AutoPtr<IFile> m_file;
    AutoPtr<IBlockEncryption> m_encryption;
    AutoPtr<IEncryptedBlockInputOutput> m_blockIO;
    tolva_int64 m_logicalFileSize;
    tolva_int64 m_logicalPosition;
    const tolva_int64 m_blockSize;
    std::vector<unsigned char> m_tempBuffer;
    ILogger* m_logger;
};

} // namespace Support
} // namespace Tolva
