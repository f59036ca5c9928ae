// The system's narrow message text of a Win32 error code (Windows only).
#pragma once

#include <string>

namespace Tolva {

// The text in the process's narrow code page, its final CR LF removed. A
// code the system cannot format gives a text that says so. From the trace
// itself (in_callingFromTr4ce), failures end the process instead of being
// traced.
std::string Win32ErrorToString(unsigned long in_error, bool in_callingFromTr4ce = false);

} // namespace Tolva
