// Writes one log file for the file loggers: opens it on first use, writes
// and flushes a line at a time, and rotates it by size and count, keeping
// numbered older files beside it (driver.log, driver.1.log, ...).
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/FileOpenMode.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/ThreadSafeSharedObject.h"
#include "Support/TolvaTypes.h"

#include <cstdarg>

namespace Tolva {
namespace Support {

class TextFile;

class FileHandler : public ThreadSafeSharedObject
{
public:
    // in_maxFileSize 0 never rotates; in_maxFileCount counts the current
    // file too and must be at least 1. Nothing is opened yet.
    FileHandler(const tolva_wstring& in_filePath, tolva_size_t in_maxFileSize, tolva_uint32 in_maxFileCount);
    ~FileHandler() override;

    // Opens the file on first use; never throws.
    bool CanWrite();
    // Switches to a new path at the next write.
    void SetFilepath(const tolva_wstring& in_filePath);
    // One line, flushed, then a rotation when the file has grown too big.
    // False when the file cannot be opened (unless in_throwOnError) or is
    // gone after a failed rotation; write failures throw.
    bool WriteFormattedLine(const tolva_char* in_format, va_list& in_varArgs, bool in_throwOnError);

    // The LogFileCount setting: a positive count, else in_default.
    static tolva_uint32 ConvertStringToMaxFileCount(const tolva_string& in_string, tolva_uint32 in_default);
    // The LogFileSize setting: a number with an optional K, M or G and an
    // optional B ("20MB", "1.5k", "7 G"), else in_default.
    static tolva_size_t ConvertStringToMaxFileSize(const tolva_string& in_string, tolva_size_t in_default);

private:
    bool IsOpen() const;
    bool OpenFile(FileOpenMode in_mode, bool in_throwOnError);
    void CloseFile();
    tolva_uint32 FindOldestExistingFile();
    void RotateLogFiles();

    bool m_openCalled;
    const tolva_size_t m_maxFileSize;
    const tolva_uint32 m_maxFileCount;
    tolva_int64 m_numLogFilestoRename;
    // Guards everything below.
    CriticalSection m_criticalSection;
    tolva_wstring m_filePath;
    AutoPtr<TextFile> m_textFile;
};

} // namespace Support
} // namespace Tolva
