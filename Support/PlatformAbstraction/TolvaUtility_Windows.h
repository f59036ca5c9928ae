// The system's message texts of Win32 error codes and NTSTATUS codes (Windows only).
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Support {

// The text of the calling thread's last Win32 error, read before anything else runs.
tolva_wstring GetLastErrorText();

// The text of a Win32 error code, without CR LF pairs. A code the system
// cannot format gives a text that says so, with the formatting failure's
// own text.
tolva_wstring GetLastErrorText(unsigned long in_error);

// The text of an NTSTATUS code from NTDLL's message table, or
// "Unknown NTSTATUS <n>".
tolva_wstring GetNtStatusText(long in_status);

} // namespace Support
} // namespace Tolva
