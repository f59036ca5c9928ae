// The base of the file loggers: level, namespace filter and locale, the
// decision whether an event is written, and the level names. Each passing
// event goes to LogLine.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/ILogger.h"
#include "tools/tools.h"

#include <cstdarg>
#include <ctime>

namespace Tolva {
namespace DSI {

class DSILogger : public ILogger
{
public:
    // Level, filter and locale from the settings.
    DSILogger();
    DSILogger(LogLevel in_logLevel, const tolva_string& in_namespace);
    DSILogger(LogLevel in_logLevel, const tolva_string& in_namespace, const tolva_string& in_locale);
    ~DSILogger() override;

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
    void SetLogLevel(LogLevel in_logLevel) override;

    // One event, already admitted.
    virtual void LogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                         const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                         va_list& in_args) = 0;

    // LogLine without filtering.
    void LogLineVarArgs(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                        const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...)
        TOLVA_PRINTF(6, 7);

    // "LOG_WARNING", "warning" and "3" give LOG_WARNING; an empty or unknown
    // text gives LOG_OFF, a number above 6 LOG_TRACE.
    static LogLevel ConvertStringToLogLevel(const tolva_string& in_level);
    static LogLevel ConvertStringToLogLevel(const tolva_wstring& in_level);
    // Always five characters.
    static const tolva_char* ConvertLogLevelToCString(LogLevel in_logLevel);
    static tolva_string ConvertLogLevelToString(LogLevel in_logLevel);

    // An event passes when its level is not LOG_OFF and at most the logger's,
    // and the filter is a prefix of its namespace.
    static bool Passes(LogLevel in_loggerLevel, const tolva_string& in_filter, LogLevel in_eventLevel,
                       const tolva_char* in_namespace);
    // The exception's text through the driver's message source when one is
    // installed, else its own.
    static tolva_string GetExceptionText(const ErrorException& in_exception, const tolva_string& in_locale);
    // "%b %d %H:%M:%S" in local time, then "." and three digits when
    // in_milliseconds is not negative.
    static tolva_string FormatLocalTime(time_t in_seconds, tolva_int32 in_milliseconds);
    static tolva_string FormatCurrentLocalTime(bool in_withMilliseconds);
    // "<time> <LEVEL> <thread> <namespace>::<class>::<function>: ".
    static tolva_string FormatEventPrefix(bool in_withMilliseconds, LogLevel in_logLevel,
                                          const tolva_char* in_namespace, const tolva_char* in_className,
                                          const tolva_char* in_functionName);

protected:
    bool IsLogged(LogLevel in_eventLevel, const tolva_char* in_namespace) const;

    LogLevel m_logLevel;
    tolva_string m_namespace;
    tolva_string m_locale;

private:
    void LogIfPasses(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                     const tolva_char* in_functionName, const tolva_char* in_messageFormat, va_list& in_args);
};

} // namespace DSI
} // namespace Tolva
