// The server side's view of a client whose context has been established:
// it can be named, nothing more.
#pragma once

#include "Support/Security/TolvaCredentials.h"

namespace Tolva {
namespace Support {

class TolvaAuthenticatedCredentials : public TolvaCredentials
{
public:
    // Takes over the established acceptor context.
    TolvaAuthenticatedCredentials(ILogger* in_log, TolvaSecurityAPI& in_api, TolvaSecurityContextHandle in_context);
    ~TolvaAuthenticatedCredentials() override;

    TolvaAuthenticatedCredentials(const TolvaAuthenticatedCredentials&) = delete;
    TolvaAuthenticatedCredentials& operator=(const TolvaAuthenticatedCredentials&) = delete;

    AutoPtr<ISecurityContext> GetSecurityContext(const tolva_wstring& in_spn) override;
    AutoPtr<ISecurityContext> GetSecurityContext(const tolva_wstring& in_userPrincipalName,
                                                 const tolva_wstring& in_spn) override;
    tolva_wstring GetName() override;
    void* ExecuteAs(PrivilegedAction& in_action) override;

    TolvaSecurityCredentialHandle GetCredentialHandle() override;
    TolvaSecurityCredentialHandle GetCredentialHandle(const tolva_wstring& in_userPrincipalName) override;

private:
    TolvaSecurityContextHandle m_securityContext;
};

} // namespace Support
} // namespace Tolva
