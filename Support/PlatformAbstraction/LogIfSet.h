// Logging from the platform services: a line is formatted only when a
// logger is set and its level admits it.
#pragma once

#include "Support/ILogger.h"

#define TOLVA_LOG_IF(logger, level, method, className, functionName, ...)                                   \
    do                                                                                                      \
    {                                                                                                       \
        Tolva::Support::ILogger* logIfSet_ = (logger);                                                      \
        if ((nullptr != logIfSet_) && (logIfSet_->GetLogLevel() >= (level)))                                \
            logIfSet_->method("Tolva::Support", (className), (functionName), __VA_ARGS__);                  \
    } while (0)

#define TOLVA_LOG_ERROR_IF(logger, cls, fn, ...) TOLVA_LOG_IF(logger, Tolva::Support::LOG_ERROR, LogError, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_WARNING_IF(logger, cls, fn, ...) TOLVA_LOG_IF(logger, Tolva::Support::LOG_WARNING, LogWarning, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_INFO_IF(logger, cls, fn, ...) TOLVA_LOG_IF(logger, Tolva::Support::LOG_INFO, LogInfo, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_DEBUG_IF(logger, cls, fn, ...) TOLVA_LOG_IF(logger, Tolva::Support::LOG_DEBUG, LogDebug, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_TRACE_IF(logger, cls, fn, ...) TOLVA_LOG_IF(logger, Tolva::Support::LOG_TRACE, LogTrace, cls, fn, __VA_ARGS__)

#define TOLVA_LOG_ENTRANCE_IF(logger, cls, fn)                                                              \
    do                                                                                                      \
    {                                                                                                       \
        Tolva::Support::ILogger* logIfSet_ = (logger);                                                      \
        if ((nullptr != logIfSet_) && (logIfSet_->GetLogLevel() >= Tolva::Support::LOG_TRACE))              \
            logIfSet_->LogFunctionEntrance("Tolva::Support", (cls), (fn));                                  \
    } while (0)
