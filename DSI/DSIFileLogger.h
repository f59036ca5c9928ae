// A logger that writes one line per event to a file rotated by size and
// count, and to standard error when the file cannot be written.
#pragma once

#include "DSI/DSILogger.h"
#include "Support/FileHandler.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace DSI {

class DSIFileLogger : public DSILogger
{
public:
    static const tolva_size_t DEFAULT_MAX_FILE_SIZE = 20971520;
    static const tolva_uint32 DEFAULT_MAX_FILE_COUNT = 50;

    // The file in_fileName in the LogPath directory; everything else from
    // the settings.
    explicit DSIFileLogger(const tolva_wstring& in_fileName);
    // in_filePath as it is; size and count from the settings.
    DSIFileLogger(const tolva_wstring& in_filePath, LogLevel in_logLevel, const tolva_string& in_namespace);
    DSIFileLogger(const tolva_wstring& in_filePath, LogLevel in_logLevel, const tolva_string& in_namespace,
                  tolva_size_t in_maxFileSize, tolva_uint32 in_maxFileCount);
    ~DSIFileLogger() override;

    // Opened at the next write.
    void SetFilename(const tolva_wstring& in_filePath);

    void LogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                 const tolva_char* in_functionName, const tolva_char* in_messageFormat, va_list& in_args) override;
    // Appends the line's printf format: time, level, thread, the "%"-escaped
    // namespace::class::function, then the caller's format.
    virtual void CreateFormatString(LogLevel in_logLevel, const tolva_char* in_namespace,
                                    const tolva_char* in_className, const tolva_char* in_functionName,
                                    const tolva_char* in_messageFormat, tolva_string& io_line);

    // The settings' LogFileSize and LogFileCount, or their defaults.
    static tolva_size_t GetSettingMaxFileSize();
    static tolva_uint32 GetSettingMaxFileCount();
    // The line through the handler, else to standard error.
    static void WriteLine(FileHandler& in_handler, const tolva_char* in_lineFormat, va_list& in_args);

protected:
    void WriteFormattedLine(const tolva_char* in_lineFormat, va_list& in_args);

    SharedPtr<FileHandler> m_handler;
};

} // namespace DSI
} // namespace Tolva
