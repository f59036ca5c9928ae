// Makes the driver-support loggers, and gives the US English text of an
// error for log lines whatever the connection's locale.
#pragma once

#include "DriverSupport/Logger/DSLogger.h"
#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace DriverSupport {

class DSLoggerFactory
{
public:
    // Owned by the caller.
    static DSLogger* CreateLogger(const Support::tolva_wstring& in_logName);
    // Null before the data store's driver exists.
    static Support::tolva_wstring GetErrorMessageEnUS(const Support::ErrorException& in_exception);
    static void SetActivityId(const Support::tolva_wstring& in_activityId, DSLogger& io_logger);

private:
    DSLoggerFactory() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
