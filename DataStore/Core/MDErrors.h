// The data store's component id and its one way of raising an error of its
// own: HY000 with a message key of the "MDMessages" file.
#pragma once

#include "Support/DiagState.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

// The component of the data store's message file ("MD").
#define MD_ERROR 19780

namespace Tolva {
namespace DocODBC {

// Throws an ErrorException (DIAG_GENERAL_ERROR, MD_ERROR, the key and the
// parameters), traced like every throw.
[[noreturn]] void ThrowKey(const char* in_key, const std::vector<Support::tolva_wstring>& in_params = {});
// The same with another state, for the few errors ODBC gives their own
// SQLSTATE (HYT00 for a timeout).
[[noreturn]] void ThrowKeyWithState(Support::DiagState in_state, const char* in_key,
                                    const std::vector<Support::tolva_wstring>& in_params = {});

} // namespace DocODBC
} // namespace Tolva
