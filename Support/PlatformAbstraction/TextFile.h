// A line-oriented file: line reading, string and printf-style writing, and
// an advisory whole-file lock shared with other processes. Bytes pass
// through unchanged; wide strings are written in the application encoding.
#pragma once

#include "Support/PlatformAbstraction/BinaryFile.h"

#include "tools/tools.h"

#include <cstdarg>

namespace Tolva {
namespace Support {

class TextFile : public IFile
{
public:
    TextFile(const tolva_wstring& in_fileName, FileOpenMode in_openMode, ILogger* in_logger, bool in_throwOnError,
             bool in_minimalPermissions);
    // Adopts a stream the caller keeps owning.
    TextFile(const tolva_wstring& in_fileName, tolva_filehandle in_handle, ILogger* in_logger);
    ~TextFile() override;

    using IFile::Read;
    using IFile::Write;

    bool IsOpen() override;
    void Flush() override;
    ErrorMode GetErrorMode() const override;
    const tolva_wstring& GetName() const override;
    tolva_int64 GetPosition() override;
    tolva_int64 Read(ReadBuff in_readBuffer) override;
    bool ReOpen(FileOpenMode in_openmode) override;
    tolva_int64 Seek(tolva_int64 in_position, SeekDirection in_direction) override;
    void SetErrorMode(ErrorMode in_errorMode) override;
    tolva_int64 Write(WriteBuff in_writeBuffer) override;
    // Refused: a text file cannot be padded. Always -1.
    tolva_int64 Extend(tolva_int64 in_size) override;
    void Clear() override;
    void Close() override;

    // The next line without its line feed; false at the end of the file.
    bool ReadLine(tolva_string& out_fromFile);

    void WriteString(const tolva_char* in_string, tolva_size_t in_length);
    void WriteString(const tolva_char* in_string);
    void WriteString(const tolva_string& in_string);
    void WriteString(const tolva_wstring& in_string);
    void WriteLine();
    void WriteLine(const tolva_char* in_string, tolva_size_t in_length);
    void WriteLine(const tolva_char* in_string);
    void WriteLine(const tolva_string& in_string);
    void WriteLine(const tolva_wstring& in_string);

    void WriteFormattedString(const char* in_format, va_list& in_varArgs);
    void WriteFormattedString(const std::string& in_format, va_list& in_varArgs);
    void WriteFormattedString(const char* in_format, ...) TOLVA_PRINTF(2, 3);

    // Blocks until the lock is granted; locking twice throws.
    void LockFile();
    void UnlockFile();
    void EnsureFileUnlocked();

    tolva_size_t GetSize();
    void TruncateAtCurrent();
    void Truncate();
    void SuppressRoutineLogging();

private:
    void DoUnlockFile(bool in_mustBeLocked);
    void SetLock(short in_type, const char* in_function);

    BinaryFile m_file;
    bool m_isLocked;
    bool m_isOpenedForWrite;
};

} // namespace Support
} // namespace Tolva
