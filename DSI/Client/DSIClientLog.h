// Log lines of the catalog, column and collation classes, under the
// namespace "Tolva::DSI": formatted only when the logger or the internal trace
// admits them; a failure while logging is swallowed.
#pragma once

#include "Support/LogHelpers.h"

#define TOLVA_DSI_CLIENT_NS "Tolva::DSI"

#define TOLVA_DSI_LOG_ENTRANCE(logger, cls, fn)                                                            \
    TOLVA_LOG_AND_TR4CE((logger), Tolva::Support::Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE,                   \
                        Tolva::Support::LOG_TRACE, TOLVA_DSI_CLIENT_NS, (cls), (fn), "%s", "")

#define TOLVA_DSI_LOG_TRACE(logger, cls, fn, ...)                                                          \
    TOLVA_LOG_AND_TR4CE((logger), Tolva::Support::Impl::LOG_AND_TR4CE_TRACE, Tolva::Support::LOG_TRACE,    \
                        TOLVA_DSI_CLIENT_NS, (cls), (fn), __VA_ARGS__)
