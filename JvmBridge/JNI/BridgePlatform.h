// The support layer's platform start-up that the bridges' text conversions need.
#pragma once

namespace Tolva {
namespace JvmBridge {

// When no platform object exists yet: starts the platform layer (no copy of
// its output to standard error, driver type ODBC), the settings reader with
// no file of its own, and the application char encoding. Otherwise nothing.
void EnsurePlatform();

} // namespace JvmBridge
} // namespace Tolva
