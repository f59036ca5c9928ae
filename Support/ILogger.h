// Leveled logging by namespace, class and function; implemented by the data
// store interface's loggers.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class ErrorException;

// The numbers rise with the amount of detail, from 1 for fatal to 6 for trace, so levels can be
// compared as integers.
enum LogLevel : int
{
    // Lies below LOG_MIN, so a check against LOG_MIN and LOG_MAX rejects it.
    LOG_INVALID = -1,
    LOG_OFF = 0,
    LOG_FATAL = 1,
    LOG_ERROR = 2,
    LOG_WARNING = 3,
    LOG_INFO = 4,
    LOG_DEBUG = 5,
    LOG_TRACE = 6,
    // An alias of LOG_OFF, as is LOG_MIN; a switch cannot list them as separate cases.
    LOG_DEFAULT = LOG_OFF,
    LOG_MIN = LOG_OFF,
    // Has to follow the highest level if one is added above trace.
    LOG_MAX = LOG_TRACE
};

class ILogger
{
public:
    // Lets a logger be deleted through an ILogger pointer.
    virtual ~ILogger() {}

    // Returned by reference, so an implementation must keep the string alive after the call.
    virtual const tolva_string& GetLocale() const = 0;
    virtual LogLevel GetLogLevel() const = 0;
    // The arguments after the format are C varargs: the compiler does not convert them to what the
    // format expects.
    virtual void LogDebug(const tolva_char* in_namespace, const tolva_char* in_className,
                          const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...) = 0;
    // Takes the exception itself; the overload below takes a format string in the same position.
    virtual void LogError(const tolva_char* in_namespace, const tolva_char* in_className,
                          const tolva_char* in_functionName, const ErrorException& in_exception) = 0;
    virtual void LogError(const tolva_char* in_namespace, const tolva_char* in_className,
                          const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...) = 0;
    virtual void LogFatal(const tolva_char* in_namespace, const tolva_char* in_className,
                          const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...) = 0;
    virtual void LogFunctionEntrance(const tolva_char* in_namespace, const tolva_char* in_className,
                                     const tolva_char* in_functionName) = 0;
    virtual void LogInfo(const tolva_char* in_namespace, const tolva_char* in_className,
                         const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...) = 0;
    virtual void LogTrace(const tolva_char* in_namespace, const tolva_char* in_className,
                          const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...) = 0;
    virtual void LogWarning(const tolva_char* in_namespace, const tolva_char* in_className,
                            const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...) = 0;
    virtual void SetLocale(const tolva_string& in_locale) = 0;
    virtual void SetLogLevel(LogLevel in_logLevel) = 0;
};

} // namespace Support
} // namespace Tolva
