// How the per-handle call wrappers turn the exception in flight into the
// handle's diagnostic record. Call only inside a catch handler; nothing
// escapes, a record may be lost but never the caller's SQL_ERROR.
#pragma once

#include "Support/ILogger.h"

namespace Tolva {
namespace ODBC {

class DiagManager;

class WrapperErrors
{
public:
    // An ErrorException as it is, memory exhaustion as HY001 "MemAllocErr",
    // anything else as HY000 "GenErr1" with its description.
    static void PostCurrentException(DiagManager& io_diagManager, Support::ILogger* in_log,
                                     const char* in_className, const char* in_function);
    // Everything as HY000 "GenErr1" with its description.
    static void PostCurrentExceptionAsGeneralError(DiagManager& io_diagManager, Support::ILogger* in_log,
                                                   const char* in_className, const char* in_function);
};

} // namespace ODBC
} // namespace Tolva
