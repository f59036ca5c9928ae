// The file logger behind each DSLogger: the DSI file logger's line format,
// file handling and rotation, unchanged.
#pragma once

#include "DSI/DSIFileLogger.h"

namespace Tolva {
namespace DriverSupport {

class DSFileLogger : public DSI::DSIFileLogger
{
public:
    using DSI::DSIFileLogger::DSIFileLogger;
    ~DSFileLogger() override;
};

} // namespace DriverSupport
} // namespace Tolva
