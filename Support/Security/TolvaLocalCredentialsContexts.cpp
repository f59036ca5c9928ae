// What the local credentials do alike on every platform: their name, acting as
// themselves, and security contexts over their handles.
#include "Support/Security/TolvaLocalCredentials.h"

#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/Security/TolvaSecurityContext.h"

using namespace Tolva;
using namespace Tolva::Support;

tolva_wstring TolvaLocalCredentials::GetName()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, "TolvaLocalCredentials", "GetName");
    return GetName(GetCredentialHandle());
}

void* TolvaLocalCredentials::ExecuteAs(PrivilegedAction& in_action)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, "TolvaLocalCredentials", "ExecuteAs");
    // The process already acts as the local user: nothing to impersonate.
    return in_action();
}

AutoPtr<ISecurityContext> TolvaLocalCredentials::GetSecurityContext(const tolva_wstring& in_spn)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, "TolvaLocalCredentials", "GetSecurityContext(Default)");
    return AutoPtr<ISecurityContext>(new TolvaSecurityContext(m_log, m_api, GetCredentialHandle(), in_spn));
}

AutoPtr<ISecurityContext> TolvaLocalCredentials::GetSecurityContext(const tolva_wstring& in_userPrincipalName,
                                                                    const tolva_wstring& in_spn)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, "TolvaLocalCredentials", "GetSecurityContext");
    return AutoPtr<ISecurityContext>(
        new TolvaSecurityContext(m_log, m_api, GetCredentialHandle(in_userPrincipalName), in_spn));
}
