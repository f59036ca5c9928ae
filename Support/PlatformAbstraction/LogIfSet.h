// Logging from the platform services under "Tolva::Support": a line is
// formatted once, only when the logger or the internal trace admits it.
#pragma once

#include "Support/LogHelpers.h"

#define TOLVA_PA_LOG(type, level, logger, cls, fn, ...)                                                                \
    TOLVA_LOG_AND_TR4CE((logger), Tolva::Support::Impl::type, Tolva::Support::level, Tolva::Support::Impl::SUPPORT_NS, \
                        (cls), (fn), __VA_ARGS__)

#define TOLVA_LOG_ERROR_IF(logger, cls, fn, ...) TOLVA_PA_LOG(LOG_AND_TR4CE_ERROR, LOG_ERROR, logger, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_WARNING_IF(logger, cls, fn, ...) TOLVA_PA_LOG(LOG_AND_TR4CE_WARNING, LOG_WARNING, logger, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_INFO_IF(logger, cls, fn, ...) TOLVA_PA_LOG(LOG_AND_TR4CE_INFO, LOG_INFO, logger, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_DEBUG_IF(logger, cls, fn, ...) TOLVA_PA_LOG(LOG_AND_TR4CE_DEBUG, LOG_DEBUG, logger, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_TRACE_IF(logger, cls, fn, ...) TOLVA_PA_LOG(LOG_AND_TR4CE_TRACE, LOG_TRACE, logger, cls, fn, __VA_ARGS__)
#define TOLVA_LOG_ENTRANCE_IF(logger, cls, fn) \
    TOLVA_PA_LOG(LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, logger, cls, fn, "%s", "")
