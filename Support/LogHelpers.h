// Where a log or trace message goes: the object's logger, the internal trace
// of the C utility library, both or neither. Call sites test first and then
// format once.
#pragma once

#include "Support/ILogger.h"
#include "Support/SourceToStr.h"
#include "Support/TolvaTypes.h"
#include "tools/tools.h"

#include <cstdarg>

namespace Tolva {
namespace Support {

class ErrorException;

namespace Impl {

// The namespace the support layer's log lines name.
constexpr const char* SUPPORT_NS = "Tolva::Support";

enum LogAndTr4ceType : int
{
    LOG_AND_TR4CE_FATAL = 0,
    LOG_AND_TR4CE_ERROR = 1,
    LOG_AND_TR4CE_WARNING = 2,
    LOG_AND_TR4CE_INFO = 3,
    LOG_AND_TR4CE_DEBUG = 4,
    LOG_AND_TR4CE_TRACE = 5,
    LOG_AND_TR4CE_FUNCTION_ENTRANCE = 6
};

// The internal trace's level for a log level (0 for LOG_OFF, 1 for FATAL
// and ERROR, 2 WARNING, 3 INFO and DEBUG, 4 TRACE); any other value aborts.
int ToTR4CELevel(LogLevel in_level);

// True when in_logger admits in_level, else when the trace is on for it.
bool WillLogOrTr4ce(const ILogger* in_logger, LogLevel in_level);
// The same test in line, for the call sites every ODBC call passes: the
// trace level given is ToTR4CELevel(in_level).
inline bool WillLogOrTr4ceInline(const ILogger* in_logger, LogLevel in_level, int in_traceLevel)
{
    return ((nullptr != in_logger) && (in_logger->GetLogLevel() >= in_level)) ||
           ((0 != in_traceLevel) && tolva_trace_enabled(in_traceLevel));
}

void LogAndOrTr4ce(ILogger* in_logger, LogAndTr4ceType in_type, bool in_shouldTr4ce, const char* in_file,
                   const char* in_namespace, const char* in_className, const char* in_functionName, int in_line,
                   const char* in_messageFormat, ...) TOLVA_PRINTF(9, 10);

// To in_logger's LogError only; nothing is traced.
void LogAndOrTr4ce(ILogger* in_logger, LogAndTr4ceType in_type, bool in_shouldTr4ce, const char* in_file,
                   const char* in_namespace, const char* in_className, const char* in_functionName, int in_line,
                   ErrorException in_exception);

void Trace(int in_mode, const char* in_function, const char* in_file, int in_line, const char* in_format, ...)
    TOLVA_PRINTF(5, 6);
void TraceError(const char* in_function, const char* in_file, int in_line, const char* in_format, ...)
    TOLVA_PRINTF(4, 5);
void TraceError(const char* in_function, const char* in_file, int in_line, const ErrorException& in_exception);

} // namespace Impl
} // namespace Support
} // namespace Tolva

namespace Tolva {
namespace Support {
namespace Impl {
// Inside a catch handler: a failed log call is traced and otherwise dropped.
void SwallowLoggingFailure(const char* in_file, const char* in_namespace, const char* in_className,
                           const char* in_functionName, int in_line) noexcept;
} // namespace Impl
} // namespace Support
} // namespace Tolva

// Runs the statements after fn; a failure while logging is traced and
// dropped there.
#define TOLVA_LOG_GUARDED_(ns, cls, fn, ...)                                                                \
    do                                                                                                      \
    {                                                                                                       \
        try                                                                                                 \
        {                                                                                                   \
            __VA_ARGS__                                                                                     \
        }                                                                                                   \
        catch (...)                                                                                         \
        {                                                                                                   \
            Tolva::Support::Impl::SwallowLoggingFailure(__FILE__, (ns), (cls), (fn), __LINE__);             \
        }                                                                                                   \
    } while (0)

// Call-site forms: test, then log (and trace) once; a failure while logging
// is swallowed. The logger may be null.
#define TOLVA_LOG_AND_TR4CE(logger, type, level, ns, cls, fn, ...)                                          \
    TOLVA_LOG_GUARDED_((ns), (cls), (fn),                                                                   \
                       if (Tolva::Support::Impl::WillLogOrTr4ce((logger), (level)))                         \
                           Tolva::Support::Impl::LogAndOrTr4ce((logger), (type), true, __FILE__, (ns),       \
                                                               (cls), (fn), __LINE__, __VA_ARGS__);)

// Errors are traced through TraceError and logged without a second trace.
#define TOLVA_LOG_ERROR_AND_TR4CE(logger, ns, cls, fn, ...)                                                 \
    TOLVA_LOG_GUARDED_((ns), (cls), (fn),                                                                   \
                       if (Tolva::tolva_trace_enabled(1))                                                   \
                           Tolva::Support::Impl::TraceError((fn), __FILE__, __LINE__, __VA_ARGS__);         \
                       if (nullptr != (logger))                                                             \
                           Tolva::Support::Impl::LogAndOrTr4ce((logger),                                    \
                                                               Tolva::Support::Impl::LOG_AND_TR4CE_ERROR,   \
                                                               false, __FILE__, (ns), (cls), (fn), __LINE__, \
                                                               __VA_ARGS__);)
