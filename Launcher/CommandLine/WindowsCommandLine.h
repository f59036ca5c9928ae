// A Windows command line made from separate arguments: each quoted so that
// the system's parsing (CommandLineToArgvW, the C run time's) gives it back
// whole, whatever blanks, quotation marks and backslashes it holds.
#pragma once

#include <string>
#include <vector>

namespace Tolva {
namespace Launcher {

// One argument as it must stand on the command line.
std::wstring QuoteWindowsArgument(const std::wstring& in_argument);

// The arguments quoted and joined by blanks; the first is the program.
std::wstring MakeWindowsCommandLine(const std::vector<std::wstring>& in_arguments);

} // namespace Launcher
} // namespace Tolva
