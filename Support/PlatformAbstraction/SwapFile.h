// An anonymous temporary file for data spilled out of memory: created
// exclusively, owner-only, and unlinked at once, so its space goes back to
// the system when it is closed or the process ends. Every swap file of the
// process is charged against one disk budget; growth beyond it fails with
// "SwapLimitErr".
#pragma once

#include "Support/PlatformAbstraction/BinaryFile.h"

#include <utility>

namespace Tolva {
namespace Support {

class SwapFile : public BinaryFile
{
public:
    // Throws "CannotGenerateTempFileName", "CannotGenerateTempFileNoError"
    // or "CannotOpenFile", whatever the error mode.
    SwapFile(const tolva_wstring& in_directory, ILogger* in_logger);
    // In the current directory.
    explicit SwapFile(ILogger* in_logger);
    ~SwapFile() override;

    // The budget in bytes over all swap files, 0 for none. A limit below the
    // bytes charged now is refused.
    static void SetSwapFileLimit(tolva_uint64 in_limit);
    static tolva_uint64 GetSwapFileLimit();
    static tolva_uint64 GetUsedSwapDiskSize();
    // The most bytes charged at once since the last call, which starts
    // the count again from the bytes charged now.
    static tolva_uint64 TakePeakSwapDiskSize();

    using BinaryFile::Read;
    using BinaryFile::Write;

    tolva_int64 GetPosition() override;
    tolva_int64 Read(ReadBuff in_readBuffer) override;
    // Refused: a swap file has no name to reopen.
    bool ReOpen(FileOpenMode in_openmode) override;
    tolva_int64 Seek(tolva_int64 in_position, SeekDirection in_direction) override;
    tolva_int64 Write(WriteBuff in_writeBuffer) override;
    tolva_int64 Extend(tolva_int64 in_size) override;
    void Clear() override;
    void Close() override;
    void Delete() override;

    // Bytes of this file charged against the budget.
    tolva_uint64 GetChargedSize() const { return m_fileSize; }

private:
    static std::pair<tolva_wstring, FILE*> OpenSwapFile(const tolva_wstring& in_directory);

    void CheckPosition() const;
    // Throws "SwapLimitErr" without charging anything when the budget is short.
    void ReserveSpace(tolva_int64 in_size);
    void FreeSpace(tolva_int64 in_size);
    void FreeSpace();
    // A failed reservation: propagates in the throwing mode, else logged.
    bool TryReserve(tolva_int64 in_size, const char* in_function);

    tolva_uint64 m_fileSize;
    tolva_int64 m_currentPosition;
};

} // namespace Support
} // namespace Tolva
