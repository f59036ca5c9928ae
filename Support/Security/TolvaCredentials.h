// What both kinds of GSS-API credentials share: the logger and the loader.
#pragma once

#include "Support/Security/GSSAPIWrapper.h"
#include "Support/Security/ICredentials.h"

namespace Tolva {
namespace Support {

class ILogger;

// The GSS-API types under the names the security classes use.
typedef GSSAPIWrapper TolvaSecurityAPI;
typedef gss_cred_id_t TolvaSecurityCredentialHandle;
typedef gss_ctx_id_t TolvaSecurityContextHandle;
typedef gss_name_t TolvaSPN;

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
