// A stand-alone logger appending to a plain stream: its file, or standard
// error when the file cannot be opened. The engine's tree logs use it.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <cstdarg>
#include <cstdio>

namespace Tolva {
namespace DSI {

class DSILog : public ILogger
{
public:
    // in_fileName in the LogPath directory; the rest from the settings.
    explicit DSILog(const tolva_wstring& in_fileName);
    // in_fileName as it is.
    DSILog(const tolva_string& in_fileName, LogLevel in_logLevel, const tolva_string& in_logNamespace);
    ~DSILog() override;

    const tolva_string& GetLocale() const override;
    LogLevel GetLogLevel() const override;
    void LogDebug(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogError(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const ErrorException& in_exception) override;
    void LogError(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogFatal(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogFunctionEntrance(const tolva_char* in_namespace, const tolva_char* in_className,
                             const tolva_char* in_functionName) override;
    void LogInfo(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                 const tolva_char* in_messageFormat, ...) override;
    void LogTrace(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogWarning(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                    const tolva_char* in_messageFormat, ...) override;
    void SetLocale(const tolva_string& in_locale) override;
    // Opens the stream for any level but LOG_OFF, releases it for LOG_OFF.
    void SetLogLevel(LogLevel in_logLevel) override;

    virtual void SetLogNamespace(const tolva_string& in_logNamespace);
    virtual void SetFilename(const tolva_wstring& in_fileName);
    // The line's printf format, ending in a line end; nothing is escaped.
    virtual void FormatLogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                               const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                               tolva_string& out_line);

    bool IsInLevel(LogLevel in_logLevel) const;
    bool IsInNamespace(const tolva_char* in_namespace) const;

private:
    bool IsLogged(LogLevel in_eventLevel, const tolva_char* in_namespace) const;
    DSILog(const DSILog&) = delete;
    DSILog& operator=(const DSILog&) = delete;

    void LogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                 const tolva_char* in_functionName, const tolva_char* in_messageFormat, va_list& in_args);
    // The lock is held.
    void PrepareOStream();
    void ReleaseOStream();

    FILE* m_outputStream;
    LogLevel m_level;
    tolva_wstring m_fileName;
    tolva_string m_namespace;
    CriticalSection m_criticalSection;
    bool m_isFileStream;
    tolva_string m_locale;
};

} // namespace DSI
} // namespace Tolva
