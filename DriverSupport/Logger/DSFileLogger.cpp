#include "DriverSupport/Logger/DSFileLogger.h"

namespace Tolva {
namespace DriverSupport {

DSFileLogger::~DSFileLogger()
{
}

} // namespace DriverSupport
} // namespace Tolva
