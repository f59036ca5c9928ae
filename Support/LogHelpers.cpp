// Logging helpers: one formatting for both the logger and the trace.
#include "Support/LogHelpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"
#include "tools/Buffer.h"
#include "tools/tools.h"

#include <cerrno>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::Support::Impl;

namespace {

// Decides whether a message goes to the logger, the internal trace, both or neither, then formats
// it once for whichever takes it. TYPE_ROWS gives the thresholds for each message type, and
// WillLogOrTr4ce lets a call site ask beforehand whether either destination wants a level. Trace
// and TraceError write to the trace alone, and SwallowLoggingFailure deals with an exception
// raised while logging.
struct TypeRow
{
    // Must agree with what ToTR4CELevel returns for the logger level beside it; otherwise a call
    // site's test and LogAndOrTr4ce would decide differently.
    int m_traceLevel;
    // The logger takes the message when its own level is at least this one.
    LogLevel m_leastLoggerLevel;
};

// Indexed by LogAndTr4ceType.
const TypeRow TYPE_ROWS[] = {
    {1, LOG_FATAL}, {1, LOG_ERROR}, {2, LOG_WARNING}, {3, LOG_INFO}, {3, LOG_DEBUG}, {4, LOG_TRACE}, {4, LOG_TRACE},
};

bool TraceOnFor(int in_traceLevel)
{
    // Level 0 stands for LOG_OFF and is refused here without asking the trace.
    return (0 != in_traceLevel) && tolva_trace_enabled(in_traceLevel);
}

void ToLogger(ILogger* in_logger, LogAndTr4ceType in_type, const char* in_namespace, const char* in_className,
              const char* in_functionName, const char* in_message)
{
    // LogAndOrTr4ce has already aborted on values outside the enum, so there is no default case.
    switch (in_type)
    {
        case LOG_AND_TR4CE_FATAL:
            // The message is already formatted, so it travels as an argument of "%s"; used as the
            // format itself, a text like "50% done" would have its percent sign read as a
            // conversion.
            in_logger->LogFatal(in_namespace, in_className, in_functionName, "%s", in_message);
            break;
        case LOG_AND_TR4CE_ERROR:
            in_logger->LogError(in_namespace, in_className, in_functionName, "%s", in_message);
            break;
        case LOG_AND_TR4CE_WARNING:
            in_logger->LogWarning(in_namespace, in_className, in_functionName, "%s", in_message);
            break;
        case LOG_AND_TR4CE_INFO:
            in_logger->LogInfo(in_namespace, in_className, in_functionName, "%s", in_message);
            break;
        case LOG_AND_TR4CE_DEBUG:
            in_logger->LogDebug(in_namespace, in_className, in_functionName, "%s", in_message);
            break;
        case LOG_AND_TR4CE_TRACE:
            in_logger->LogTrace(in_namespace, in_className, in_functionName, "%s", in_message);
            break;
        case LOG_AND_TR4CE_FUNCTION_ENTRANCE:
            // An entrance is logged by its names alone; the formatted text reaches only the trace.
            in_logger->LogFunctionEntrance(in_namespace, in_className, in_functionName);
            break;
    }
}

} // namespace

int Impl::ToTR4CELevel(LogLevel in_level)
{
    switch (in_level)
    {
        case LOG_OFF: return 0;
        case LOG_FATAL: return 1;
        case LOG_ERROR: return 1;
        case LOG_WARNING: return 2;
        case LOG_INFO: return 3;
        case LOG_DEBUG: return 3;
        case LOG_TRACE: return 4;
        default: tolva_abort(__func__, __FILE__, __LINE__, "Invalid enum value %lld", static_cast<long long>(in_level));
    }
}

bool Impl::WillLogOrTr4ce(const ILogger* in_logger, LogLevel in_level)
{
    // The logger is asked first, so the trace setting matters only when the logger is null or does
    // not admit the level.
    if ((nullptr != in_logger) && (in_logger->GetLogLevel() >= in_level))
    {
        return true;
    }
    return TraceOnFor(ToTR4CELevel(in_level));
}

void Impl::LogAndOrTr4ce(ILogger* in_logger, LogAndTr4ceType in_type, bool in_shouldTr4ce, const char* in_file,
                         const char* in_namespace, const char* in_className, const char* in_functionName,
                         int in_line, const char* in_messageFormat, ...)
{
    TOLVA_ASSERT(nullptr != in_file);
    TOLVA_ASSERT(nullptr != in_namespace);
    TOLVA_ASSERT(nullptr != in_className);
    TOLVA_ASSERT(nullptr != in_functionName);
    TOLVA_ASSERT(nullptr != in_messageFormat);
    // The type is used as an index into TYPE_ROWS just below, so a value outside 0 to 6 must stop
    // here.
    if ((in_type < LOG_AND_TR4CE_FATAL) || (in_type > LOG_AND_TR4CE_FUNCTION_ENTRANCE))
    {
        tolva_abort(__func__, __FILE__, __LINE__, "Invalid enum value %lld", static_cast<long long>(in_type));
    }
    const TypeRow& row = TYPE_ROWS[in_type];

    ILogger* logger = nullptr;
    bool toTrace = false;
    // A null logger takes the else branch, where the trace is the only possible destination: an
    // error with no logger and trace level 1 enabled is traced only.
    if ((nullptr != in_logger) && (in_logger->GetLogLevel() >= row.m_leastLoggerLevel))
    {
        logger = in_logger;
        toTrace = in_shouldTr4ce && TraceOnFor(row.m_traceLevel);
    }
    else
    {
        // Returns before any formatting, so a message nobody wants costs only these tests.
        if (!in_shouldTr4ce || !TraceOnFor(row.m_traceLevel))
        {
            return;
        }
        toTrace = true;
    }

    // Declared outside the block because it has to outlive the buffer, which is released at the
    // closing brace.
    int savedErrno = 0;
    {
        BUF_LOCAL(message);
        va_list args;
        va_start(args, in_messageFormat);
        // The arguments are read once here, and both destinations share the resulting text.
        message.vprintf(in_messageFormat, args);
        va_end(args);
        const char* text = reinterpret_cast<const char*>(message.head());
        // The "%s" below needs a valid pointer, so a null buffer head becomes an empty text.
        if (nullptr == text)
        {
            text = "";
        }
        if (toTrace)
        {
            tolva_trace(row.m_traceLevel, in_functionName, in_file, in_line, "%s", text);
        }
        if (nullptr != logger)
        {
            ToLogger(logger, in_type, in_namespace, in_className, in_functionName, text);
        }
        // Has to be the last step in the block, after both destinations have run and before the
        // buffer goes.
        savedErrno = errno;
    }
    // Releasing the buffer must not disturb errno.
    errno = savedErrno;
}

// Chosen when a call site passes an ErrorException instead of a format. The message type is
// ignored, so the exception is logged as an error whatever type was given, and the logger's level
// is not tested here.
void Impl::LogAndOrTr4ce(ILogger* in_logger, LogAndTr4ceType, bool, const char*, const char* in_namespace,
                         const char* in_className, const char* in_functionName, int, ErrorException in_exception)
{
    if (nullptr != in_logger)
    {
        in_logger->LogError(in_namespace, in_className, in_functionName, in_exception);
    }
}

void Impl::Trace(int in_mode, const char* in_function, const char* in_file, int in_line, const char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    tolva_trace_va(in_mode, in_function, in_file, in_line, in_format, args);
    va_end(args);
}

void Impl::TraceError(const char* in_function, const char* in_file, int in_line, const char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    // Level 1 is the trace level of errors, the same one TOLVA_LOG_ERROR_AND_TR4CE tests before
    // calling.
    tolva_trace_va(1, in_function, in_file, in_line, in_format, args);
    va_end(args);
}

void Impl::TraceError(const char* in_function, const char* in_file, int in_line, const ErrorException& in_exception)
{
    // The conversions stay inside the call so that any temporary strings live until it returns;
    // storing the c_str() pointer first could leave it dangling.
    tolva_trace(1, in_function, in_file, in_line, "Exception: %s", in_exception.ToString().GetAsUTF8().c_str());
}

void Impl::SwallowLoggingFailure(const char* in_file, const char* in_namespace, const char* in_className,
                                 const char* in_functionName, int in_line) noexcept
{
    // An exception leaving a noexcept function ends the program, so a failure of the report itself
    // is dropped too.
    try
    {
        // The null logger keeps this report from going back to the logger whose call may just have
        // failed.
        ErrorException::LogCurrentException(nullptr, in_file, in_namespace, in_className, in_functionName, in_line);
    }
    catch (...)
    {
    }
}
