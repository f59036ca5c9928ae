// The macOS application name: the running executable's file name.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {
namespace MacOS {

// "Unknown" when the path cannot be read.
tolva_wstring GetApplicationName();

} // namespace MacOS
} // namespace Support
} // namespace Tolva
