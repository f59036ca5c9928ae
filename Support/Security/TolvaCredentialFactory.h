// Makes local credentials and, on the server side, accepts a client's
// tokens until its context is established.
#pragma once

#include "Support/Security/ICredentialFactory.h"
#include "Support/Security/TolvaCredentials.h"

namespace Tolva {
namespace Support {

class TolvaLocalCredentials;

class TolvaCredentialFactory : public ICredentialFactory
{
public:
    TolvaCredentialFactory(ILogger* in_log, TolvaSecurityAPI& in_api);
    ~TolvaCredentialFactory() override;

    TolvaCredentialFactory(const TolvaCredentialFactory&) = delete;
    TolvaCredentialFactory& operator=(const TolvaCredentialFactory&) = delete;

    AutoPtr<ICredentials> GetLocalCredentials() override;
    AutoPtr<ICredentials> GetAuthenticatedCredentials(const AutoArrayPtr<unsigned char>& in_inputToken,
                                                      AutoArrayPtr<unsigned char>& out_outputToken) override;

private:
    ILogger* m_log;
    TolvaSecurityAPI& m_api;
    AutoPtr<TolvaLocalCredentials> m_serviceCredentials;
    TolvaSecurityContextHandle m_partialContext;
};

} // namespace Support
} // namespace Tolva
