// The printf-style ILogger operations of a DSI logger class: each asks the
// class's IsLogged(level, namespace), then hands its arguments to LogLine.
#pragma once

#include <cstdarg>

// Generates the bodies of variadic log methods, so that the loggers share one sequence: test the
// event, collect the arguments, pass them on. The class must declare the method and offer IsLogged
// and LogLine with fitting parameters. The test comes before va_start, so the early return leaves
// no list without its va_end. The list is a named local because the LogLine methods take it by
// reference.
#define TOLVA_DSI_PRINTF_LOG_OPERATION(Class, Operation, level)                                            \
    void Class::Operation(const tolva_char* in_namespace, const tolva_char* in_className,                  \
                          const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...)       \
    {                                                                                                       \
        if (!IsLogged((level), in_namespace))                                                               \
        {                                                                                                   \
            return;                                                                                         \
        }                                                                                                   \
        va_list args;                                                                                       \
        va_start(args, in_messageFormat);                                                                   \
        LogLine((level), in_namespace, in_className, in_functionName, in_messageFormat, args);              \
        va_end(args);                                                                                       \
    }

// Ties each method name to its level. The LogError made here is the printf overload; the one
// taking an ErrorException and LogFunctionEntrance are written by hand in each class. The
// expansion consists of full function definitions, so it belongs in one source file per class,
// inside the class's namespace. An operation added here must be declared in each class that
// expands the macro.
#define TOLVA_DSI_PRINTF_LOG_OPERATIONS(Class)                                                             \
    TOLVA_DSI_PRINTF_LOG_OPERATION(Class, LogFatal, LOG_FATAL)                                              \
    TOLVA_DSI_PRINTF_LOG_OPERATION(Class, LogError, LOG_ERROR)                                              \
    TOLVA_DSI_PRINTF_LOG_OPERATION(Class, LogWarning, LOG_WARNING)                                          \
    TOLVA_DSI_PRINTF_LOG_OPERATION(Class, LogInfo, LOG_INFO)                                                \
    TOLVA_DSI_PRINTF_LOG_OPERATION(Class, LogDebug, LOG_DEBUG)                                              \
    TOLVA_DSI_PRINTF_LOG_OPERATION(Class, LogTrace, LOG_TRACE)
