// The macOS names of OpenSSL's libcrypto: which are tried depends on the
// Darwin kernel release (Catalina, Darwin 19, dropped the unversioned one).
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace Support {
namespace MacOS {

// The default candidates on this system, in the order they are tried.
std::vector<tolva_wstring> GetOpenSslLibNames();
// The same for a given kernel release.
std::vector<tolva_wstring> GetOpenSslLibNamesFor(const tolva_string& in_osRelease);
// kern.osrelease, e.g. "18.7.0"; a failing sysctl is fatal.
tolva_string GetOSXVersionString();
// A major release of 18 or less; a text without '.' is fatal, a major part
// that is not a number throws the number converter's error.
bool IsOlderThanCatalina(const tolva_string& in_osRelease);

} // namespace MacOS
} // namespace Support
} // namespace Tolva
