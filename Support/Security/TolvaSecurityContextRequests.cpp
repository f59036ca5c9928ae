// What a security context does alike on every platform: the first token, and
// request flags that change only before it.
#include "Support/Security/TolvaSecurityContext.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"

using namespace Tolva;
using namespace Tolva::Support;

// Starts an exchange by calling UpdateToken with no server token, which also drops an exchange
// already running. The setters of the request flags go through CheckNotStarted first, so the flags
// stay as they were when that exchange began.
AutoArrayPtr<unsigned char> TolvaSecurityContext::GetToken()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, "TolvaSecurityContext", "GetToken");
    return UpdateToken(AutoArrayPtr<unsigned char>());
}

// The context handle doubles as the sign that an exchange has begun: it is null until the first
// token is requested.
void TolvaSecurityContext::CheckNotStarted() const
{
    if (nullptr != m_outboundContextHandle)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SEC_CONTEXT_IN_PROGRESS)));
    }
}

void TolvaSecurityContext::SetRequestMutualAuthentication(bool in_request)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, "TolvaSecurityContext", "SetRequestMutualAuthentication");
    CheckNotStarted();
    m_requestMutualAuthentication = in_request;
}

void TolvaSecurityContext::SetRequestDelegation(bool in_request)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, "TolvaSecurityContext", "SetRequestDelegation");
    CheckNotStarted();
    m_requestDelegation = in_request;
}
