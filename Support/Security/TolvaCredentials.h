// What both kinds of credentials share: the logger and the security API
// (GSS-API loaded at run time, or SSPI on Windows).
#pragma once

#include "Support/Security/ICredentials.h"
#ifdef _WIN32
#include "Support/Security/SSPIWrapper.h"
#else
#include "Support/Security/GSSAPIWrapper.h"
#endif

namespace Tolva {
namespace Support {

class ILogger;

// The platform's types under the names the security classes use.
#ifdef _WIN32
// SSPI handles live in heap cells of their own, so that a pointer to one
// can pass between objects.
typedef SSPIWrapper TolvaSecurityAPI;
typedef CredHandle* TolvaSecurityCredentialHandle;
typedef CtxtHandle* TolvaSecurityContextHandle;
typedef tolva_wstring TolvaSPN;
#else
typedef GSSAPIWrapper TolvaSecurityAPI;
typedef gss_cred_id_t TolvaSecurityCredentialHandle;
typedef gss_ctx_id_t TolvaSecurityContextHandle;
typedef gss_name_t TolvaSPN;
#endif

class TolvaCredentials : public ICredentials
{
public:
    TolvaCredentials(ILogger* in_log, TolvaSecurityAPI& in_api) : m_log(in_log), m_api(in_api) {}

    virtual TolvaSecurityCredentialHandle GetCredentialHandle() = 0;
    virtual TolvaSecurityCredentialHandle GetCredentialHandle(const tolva_wstring& in_userPrincipalName) = 0;

protected:
    ILogger* m_log;
    TolvaSecurityAPI& m_api;
};

} // namespace Support
} // namespace Tolva
