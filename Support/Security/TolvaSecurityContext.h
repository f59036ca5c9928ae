// The client side of a Kerberos exchange with the server named by an SPN.
#pragma once

#include "Support/Security/ISecurityContext.h"
#include "Support/Security/TolvaCredentials.h"

namespace Tolva {
namespace Support {

class TolvaSecurityContext : public ISecurityContext
{
public:
    // GSS-API imports the SPN at once: a name the library refuses fails here.
    TolvaSecurityContext(ILogger* in_log, TolvaSecurityAPI& in_api, TolvaSecurityCredentialHandle in_credentials,
                         const tolva_wstring& in_serverSPN);
    ~TolvaSecurityContext() override;

    TolvaSecurityContext(const TolvaSecurityContext&) = delete;
    TolvaSecurityContext& operator=(const TolvaSecurityContext&) = delete;

    AutoArrayPtr<unsigned char> GetToken() override;
    AutoArrayPtr<unsigned char> UpdateToken(const AutoArrayPtr<unsigned char>& in_token) override;
    void SetRequestMutualAuthentication(bool in_request) override;
    bool GetRequestMutualAuthentication() const override { return m_requestMutualAuthentication; }
    void SetRequestDelegation(bool in_request) override;
    bool GetRequestDelegation() const override { return m_requestDelegation; }

private:
    void CheckNotStarted() const;

    ILogger* m_log;
    TolvaSecurityAPI& m_api;
    TolvaSecurityCredentialHandle m_credentials;
    TolvaSPN m_serverSPN;
    TolvaSecurityContextHandle m_outboundContextHandle;
    bool m_requestMutualAuthentication;
    bool m_requestDelegation;
};

} // namespace Support
} // namespace Tolva
