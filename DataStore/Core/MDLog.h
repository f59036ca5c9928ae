// Log lines of the data store: namespace "Tolva::DocODBC", formatted once and
// only when the logger (which may be null) or the internal trace admits the
// level. A failure while logging is swallowed.
#pragma once

#include "Support/LogHelpers.h"

#define MD_LOG_NAMESPACE "Tolva::DocODBC"

#define MD_LOG_AT_(type, level, logger, cls, fn, ...)                                                       \
    TOLVA_LOG_AND_TR4CE((logger), Tolva::Support::Impl::type, Tolva::Support::level, MD_LOG_NAMESPACE, (cls), \
                        (fn), __VA_ARGS__)

#define MD_LOG_ENTRANCE(logger, cls, fn) \
    MD_LOG_AT_(LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, logger, cls, fn, "%s", "")
#define MD_LOG_TRACE(logger, cls, fn, ...) MD_LOG_AT_(LOG_AND_TR4CE_TRACE, LOG_TRACE, logger, cls, fn, __VA_ARGS__)
#define MD_LOG_DEBUG(logger, cls, fn, ...) MD_LOG_AT_(LOG_AND_TR4CE_DEBUG, LOG_DEBUG, logger, cls, fn, __VA_ARGS__)
#define MD_LOG_INFO(logger, cls, fn, ...) MD_LOG_AT_(LOG_AND_TR4CE_INFO, LOG_INFO, logger, cls, fn, __VA_ARGS__)
#define MD_LOG_WARNING(logger, cls, fn, ...) \
    MD_LOG_AT_(LOG_AND_TR4CE_WARNING, LOG_WARNING, logger, cls, fn, __VA_ARGS__)
#define MD_LOG_ERROR(logger, cls, fn, ...) \
    TOLVA_LOG_ERROR_AND_TR4CE((logger), MD_LOG_NAMESPACE, (cls), (fn), __VA_ARGS__)
