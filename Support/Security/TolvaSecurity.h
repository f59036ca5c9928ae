// Kerberos security through the run-time loaded GSS-API (SSPI on Windows):
// owns the loader and makes credential factories over it. Nothing is loaded
// until the first GSS-API call.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/Security/ICredentialFactory.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {

class ILogger;
#ifdef _WIN32
class SSPIWrapper;
typedef SSPIWrapper TolvaSecurityAPI;
#else
class GSSAPIWrapper;
typedef GSSAPIWrapper TolvaSecurityAPI;
#endif

class TolvaSecurity
{
public:
    TolvaSecurity();
    // Tries in_libraryNames instead of the MIT Kerberos defaults.
    explicit TolvaSecurity(const std::vector<std::string>& in_libraryNames);
    ~TolvaSecurity();

    TolvaSecurity(const TolvaSecurity&) = delete;
    TolvaSecurity& operator=(const TolvaSecurity&) = delete;

    // The factory uses this object's loader and must not outlive it.
    AutoPtr<ICredentialFactory> CreateCredentialFactory(ILogger* in_log);

private:
    // Owned; a pointer so that this header needs no GSS-API or SSPI types.
    TolvaSecurityAPI* const m_api;
};

} // namespace Support
} // namespace Tolva
