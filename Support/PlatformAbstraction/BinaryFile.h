// IFile over a stdio stream on a POSIX descriptor, opened from a path or
// adopted from a stream the caller already has.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <utility>

namespace Tolva {
namespace Support {

class ILogger;
class SwapFile;
class TextFile;

struct StdioFileDeallocator
{
    static void Free(FILE* in_file) { fclose(in_file); }
};
typedef AutoPtr<FILE, StdioFileDeallocator> StdioFilePtr;

class BinaryFile : public IFile
{
public:
    // in_minimalPermissions creates the file 0600 instead of 0666 (before
    // the umask). Without in_throwOnError a failed open leaves an object
    // that is not open; an empty name or a directory that cannot be made
    // throws either way.
    BinaryFile(const tolva_wstring& in_filename, FileOpenMode in_openmode, ILogger* in_logger, bool in_throwOnError,
               bool in_minimalPermissions);
    // Adopts a stream that the caller keeps owning and closing.
    BinaryFile(const tolva_wstring& in_filename, tolva_filehandle in_handle, ILogger* in_logger);
    ~BinaryFile() override;

    // Opens as the first constructor and hands the stream over.
    static StdioFilePtr Open(const tolva_wstring& in_filename, FileOpenMode in_openmode, ILogger* in_logger,
                             bool in_throwOnError, bool in_minimalPermissions);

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
    tolva_int64 Extend(tolva_int64 in_size) override;
    void Clear() override;
    void Close() override;
    // Removes the name from disk (unless it is gone already) and closes.
    virtual void Delete();

    int GetFD() const;
    ILogger* GetLogger() { return m_logger; }
    void SuppressRoutineLogging() { m_suppressRoutineLogging = true; }

    // The argument check before a read or write, shared with other files.
    static bool DoRWParamChecks(IFile& in_file, ILogger* in_logger, const void* in_buffer, tolva_int64 in_size,
                                bool in_isForRead, bool in_supressRoutineLogging, const char* in_nameSpace,
                                const char* in_className);

protected:
    enum OpenMode : int
    {
        READ_ONLY = 0,
        READ_WRITE = 1,
        UNKNOWN = 2
    };

    bool DoRWParamChecks(const void* in_buffer, tolva_int64 in_size, bool in_isForRead, const char* in_nameSpace,
                         const char* in_className);
    bool PositionAtEndOfFile();
    OpenMode IsOpenedForWrite() const { return m_openedForWrite; }

private:
    friend class SwapFile;
    friend class TextFile;

    // Adopts a stream this object owns, for a file whose name is gone.
    BinaryFile(const std::pair<tolva_wstring, FILE*>& in_fileNameAndHandle, ILogger* in_logger);

    static OpenMode IsOpenedForWrite(FileOpenMode in_openmode);
    bool DoTruncate(tolva_int64 in_size, const char* in_callingMethod, ErrorMode in_errorMode);
    void TruncateAtCurrent();
    tolva_size_t GetSize();

    OpenMode m_openedForWrite;

protected:
    tolva_wstring m_fileName;
    tolva_filehandle m_fileHandle;
    bool m_shouldCloseFile;

private:
    FILE* m_file;
    ILogger* const m_logger;
    ErrorMode m_errorMode;
    const bool m_shouldDeleteOnClose;
    bool m_suppressRoutineLogging;
};

} // namespace Support
} // namespace Tolva
