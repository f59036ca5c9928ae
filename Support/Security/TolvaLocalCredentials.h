// The current user's Kerberos credentials, or those of named principals,
// acquired on first use and kept until this object goes.
#pragma once

#include "Support/Security/TolvaCredentials.h"

#include <map>

namespace Tolva {
namespace Support {

class TolvaLocalCredentials : public TolvaCredentials
{
public:
    // in_inbound: acquire for accepting (server side) instead of initiating.
    TolvaLocalCredentials(ILogger* in_log, TolvaSecurityAPI& in_api, bool in_inbound);
    ~TolvaLocalCredentials() override;

    TolvaLocalCredentials(const TolvaLocalCredentials&) = delete;
    TolvaLocalCredentials& operator=(const TolvaLocalCredentials&) = delete;

    AutoPtr<ISecurityContext> GetSecurityContext(const tolva_wstring& in_spn) override;
    AutoPtr<ISecurityContext> GetSecurityContext(const tolva_wstring& in_userPrincipalName,
                                                 const tolva_wstring& in_spn) override;
    tolva_wstring GetName() override;
    void* ExecuteAs(PrivilegedAction& in_action) override;

    TolvaSecurityCredentialHandle GetCredentialHandle() override;
    TolvaSecurityCredentialHandle GetCredentialHandle(const tolva_wstring& in_userPrincipalName) override;

    virtual tolva_wstring GetName(TolvaSecurityCredentialHandle in_credentialHandle);

private:
    // Null name: the default credentials.
    TolvaSecurityCredentialHandle DelayAcquireCredentials(const tolva_wstring* in_userPrincipalName);

    const bool m_inbound;
    // One of the map's handles once the current user's are acquired.
    TolvaSecurityCredentialHandle m_defaultCredentialHandle;
    std::map<tolva_wstring, TolvaSecurityCredentialHandle, tolva_wstring::CaseInsensitiveComparator>
        m_credentialsMap;
};

} // namespace Support
} // namespace Tolva
