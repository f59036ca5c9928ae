// The macOS names of OpenSSL's libcrypto, by Darwin kernel release.
#include "Support/PlatformAbstraction/OpenSslWrapper_MacOS.h"

#include "Support/PlatformAbstraction/MacOSCalls.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cerrno>
#include <cstring>

namespace Tolva {
namespace Support {
namespace MacOS {

// Builds the ordered list of libcrypto file names to try on this Mac. The release text read from
// the kernel goes to GetOpenSslLibNamesFor, which puts the versioned names first and adds the
// unversioned one last, only for older systems. A release that cannot be read or split ends the
// process instead of giving a shorter list.
std::vector<tolva_wstring> GetOpenSslLibNames()
{
    return GetOpenSslLibNamesFor(GetOSXVersionString());
}

std::vector<tolva_wstring> GetOpenSslLibNamesFor(const tolva_string& in_osRelease)
{
    std::vector<tolva_wstring> names = {tolva_wstring("libcrypto.3.dylib"), tolva_wstring("libcrypto.1.1.dylib"),
                                        tolva_wstring("libcrypto.0.9.8.dylib")};
    // "18.7.0" gives four names, "19.0.0" only the three versioned ones.
    if (IsOlderThanCatalina(in_osRelease))
    {
        names.push_back(tolva_wstring("libcrypto.dylib"));
    }
    return names;
}

tolva_string GetOSXVersionString()
{
    int name[] = {CTL_KERN, KERN_OSRELEASE};
    size_t length = 0;
    // With no buffer, sysctl only reports the size needed, which sizes the string for the second
    // call.
    if (0 != sysctl(name, 2, nullptr, &length, nullptr, 0))
    {
        TOLVA_ABORT("First sysctl() (getting length) failed: %s", strerror(errno));
    }
    tolva_string release(length, '\0');
    if (0 != sysctl(name, 2, &release[0], &length, nullptr, 0))
    {
        TOLVA_ABORT("Second sysctl() (getting data) failed: %s", strerror(errno));
    }
    // The length counts the terminating NUL.
    release.resize(strnlen(release.c_str(), length));
    TR4CE(1, "OSX version is %s", release.c_str());
    return release;
}

bool IsOlderThanCatalina(const tolva_string& in_osRelease)
{
    const size_t dot = in_osRelease.find('.');
    if (tolva_string::npos == dot)
    {
        TOLVA_ABORT("Invalid OSX version string: %s", in_osRelease.c_str());
    }
    // The dot's position is also the length of the major part: 2 for "18.7.0".
    const tolva_int32 major = NumberConverter::ConvertStringToInt32(in_osRelease.c_str(), dot, true);
    // Darwin 19 is Catalina.
    return major <= 18;
}

} // namespace MacOS
} // namespace Support
} // namespace Tolva
