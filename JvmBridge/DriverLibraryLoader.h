// The platform half of loading a driver library: open by path, find one
// symbol, close. Failures carry the system loader's text.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>

namespace Tolva {
namespace JvmBridge {

// Opens the library at in_path; null with out_error (UTF-8) on failure.
void* OpenDriverLibrary(const Support::tolva_wstring& in_path, std::string& out_error);

// The address of in_name in the library, or null.
void* FindDriverSymbol(void* in_library, const char* in_name);

void CloseDriverLibrary(void* in_library);

} // namespace JvmBridge
} // namespace Tolva
