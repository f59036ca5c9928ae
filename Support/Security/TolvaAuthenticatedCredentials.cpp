// The server side's view of a client whose context has been established: it can be named, nothing more.
#include "Support/Security/TolvaAuthenticatedCredentials.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/Security/SecurityHelpers.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Holds an established GSS-API context and answers GetName by asking that context who the peer is.
// The context is owned from construction on and deleted in the destructor. The other operations
// inherited from the credentials interface log their entry and then end in ThrowNotOffered,
// because this object has no credential handle to work with.
const char* const AUTHENTICATED_CREDENTIALS_CLASS = "TolvaAuthenticatedCredentials";

// The exception gets three parameters: operation, file and line. As the function never returns,
// the methods that end with it need no return value.
[[noreturn]] void ThrowNotOffered(const char* in_operation, const char* in_file, int in_line)
{
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring(in_operation), tolva_wstring(in_file),
                                   tolva_wstring(std::to_string(in_line))}));
}

} // namespace

// Ownership of in_context passes to this object, so the caller must not delete the context
// afterwards.
TolvaAuthenticatedCredentials::TolvaAuthenticatedCredentials(ILogger* in_log, TolvaSecurityAPI& in_api,
                                                             TolvaSecurityContextHandle in_context)
    : TolvaCredentials(in_log, in_api), m_securityContext(in_context)
{
}

TolvaAuthenticatedCredentials::~TolvaAuthenticatedCredentials()
{
    // Without a context there is nothing to delete. GSS_C_NO_BUFFER says that no closing token for
    // the peer is wanted.
    if (GSS_C_NO_CONTEXT != m_securityContext)
    {
        OM_uint32 minor = 0;
        m_api.gss_delete_sec_context(&minor, &m_securityContext, GSS_C_NO_BUFFER);
    }
}

tolva_wstring TolvaAuthenticatedCredentials::GetName()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetName");
    OM_uint32 minor = 0;
    gss_name_t name = GSS_C_NO_NAME;
    // Of all the context's attributes just the source name is requested; the null pointers decline
    // the rest. The source is the side that initiated the context, which for an accepted context
    // is the client.
    const OM_uint32 major = m_api.gss_inquire_context(&minor, m_securityContext, &name, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr);
    if (GSS_ERROR(major))
    {
        SecurityHelpers::LogAndThrow(m_api, m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetName",
                                     "Failed to inquire context for name", major, minor, TL_ERR_IS_ACQUIRE_CRED_FAILED);
    }
    // The inquiry allocated a new name, so it is released here along with being displayed. A
    // failure in either step reaches the caller under the same error type, and the text tells them
    // apart.
    return SecurityHelpers::DisplayAndReleaseName(m_api, m_log, AUTHENTICATED_CREDENTIALS_CLASS, name,
                                                  TL_ERR_IS_ACQUIRE_CRED_FAILED);
}

TolvaSecurityCredentialHandle TolvaAuthenticatedCredentials::GetCredentialHandle()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetCredentialHandle(Default)");
    // __FILE__ and __LINE__ are expanded here rather than in the helper, so the exception points
    // at the refused method.
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetCredentialHandle", __FILE__, __LINE__);
}

// The principal name has no influence, so the parameter stays unnamed.
TolvaSecurityCredentialHandle TolvaAuthenticatedCredentials::GetCredentialHandle(const tolva_wstring&)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetCredentialHandle");
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetCredentialHandle", __FILE__, __LINE__);
}

// No further exchange can be started from this object; it throws instead of returning a null
// pointer.
AutoPtr<ISecurityContext> TolvaAuthenticatedCredentials::GetSecurityContext(const tolva_wstring&)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetSecurityContext(Default)");
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetSecurityContext", __FILE__, __LINE__);
}

AutoPtr<ISecurityContext> TolvaAuthenticatedCredentials::GetSecurityContext(const tolva_wstring&,
                                                                            const tolva_wstring&)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetSecurityContext");
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetSecurityContext", __FILE__, __LINE__);
}

// The action is never invoked, so a caller can rely on none of its effects having happened when
// the exception arrives.
void* TolvaAuthenticatedCredentials::ExecuteAs(PrivilegedAction&)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "ExecuteAs");
    ThrowNotOffered("TolvaAuthenticatedCredentials::ExecuteAs", __FILE__, __LINE__);
}
