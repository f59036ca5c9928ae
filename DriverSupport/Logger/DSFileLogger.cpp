// The file logger behind each DSLogger: the DSI file logger's line format, file handling and rotation, unchanged.
#include "DriverSupport/Logger/DSFileLogger.h"

namespace Tolva {
namespace DriverSupport {

DSFileLogger::~DSFileLogger()
{
}

} // namespace DriverSupport
} // namespace Tolva
