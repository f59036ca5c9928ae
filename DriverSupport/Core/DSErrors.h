// The driver-support library's component id and its one way of raising an
// error of its own: HY000 with a message key of the "DSMessages" file.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

// The component of the driver-support message file.
#define DS_ERROR 110

namespace Tolva {
namespace DriverSupport {

// Throws an ErrorException (DIAG_GENERAL_ERROR, DS_ERROR, the key and the
// parameters, no row or column), traced like every throw.
[[noreturn]] void ThrowKey(const char* in_key, const std::vector<Support::tolva_wstring>& in_params = {});

} // namespace DriverSupport
} // namespace Tolva
