// A logger whose file is shared with other loggers; each marks its lines
// with its own id and separates the fields with a separator of its choice.
#pragma once

#include "DSI/DSILogger.h"
#include "Support/FileHandler.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace DSI {

class SharedFileLogger : public DSILogger
{
public:
    // A new file in the LogPath directory. The id and the separator must
    // not hold "%": they are part of the line's format.
    SharedFileLogger(const tolva_wstring& in_fileName, const tolva_string& in_loggerId,
                     const tolva_string& in_fieldSeparator);
    SharedFileLogger(const tolva_wstring& in_fileName, const tolva_string& in_loggerId, LogLevel in_logLevel,
                     const tolva_string& in_namespace, const tolva_string& in_fieldSeparator);
    // Another logger on in_logger's file, with its separator.
    SharedFileLogger(const SharedFileLogger& in_logger, const tolva_string& in_loggerId);
    SharedFileLogger(const SharedFileLogger& in_logger, const tolva_string& in_loggerId, LogLevel in_logLevel,
                     const tolva_string& in_namespace);
    ~SharedFileLogger() override;

    const tolva_string& GetLoggerID() const { return m_loggerId; }

    void LogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                 const tolva_char* in_functionName, const tolva_char* in_messageFormat, va_list& in_args) override;

private:
    SharedFileLogger& operator=(const SharedFileLogger&) = delete;

    void CreateFormatString(LogLevel in_logLevel, const tolva_char* in_className, const tolva_char* in_functionName,
                            const tolva_char* in_messageFormat, tolva_string& io_line) const;
    static FileHandler* NewHandler(const tolva_wstring& in_fileName);

    tolva_string m_loggerId;
    tolva_string m_fieldSeparator;
    SharedPtr<FileHandler> m_handler;
};

} // namespace DSI
} // namespace Tolva
