// The server side's view of a client whose SSPI context has been established: it can be named and impersonated.
#include "Support/Security/TolvaAuthenticatedCredentials.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Wraps an established SSPI context, from which it reads the client's name and under whose
// identity it can run an action. GetName queries the context and passes the SAM name on for
// translation. ExecuteAs brackets the action with an AutoImpersonate, so the thread's identity
// changes for that call alone. The context handle is owned here and freed in the destructor, so it
// must stay valid until then. Requests for credential handles or new security contexts are refused
// through ThrowNotOffered.
const char* const AUTHENTICATED_CREDENTIALS_CLASS = "TolvaAuthenticatedCredentials";

// The operation, file and line become the exception's three parameters. Being noreturn, it can
// stand as the last statement of methods that have a return type.
[[noreturn]] void ThrowNotOffered(const char* in_operation, const char* in_file, int in_line)
{
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring(in_operation), tolva_wstring(in_file),
                                   tolva_wstring(std::to_string(in_line))}));
}

// Acts as the client from construction until destruction, also when the
// action throws.
class AutoImpersonate
{
public:
    // If impersonation fails the constructor throws, so the object never exists, its destructor
    // does not run, and no revert is tried for an identity that was not taken on.
    AutoImpersonate(ILogger* in_log, CtxtHandle* in_context) : m_context(in_context)
    {
        const SECURITY_STATUS status = ImpersonateSecurityContext(m_context);
        if (SEC_E_OK != status)
        {
            SSPIWrapper::LogAndThrow(in_log, AUTHENTICATED_CREDENTIALS_CLASS, "ExecuteAs",
                                     "Failed to apply credential impersonation: %s", status,
                                     TL_ERR_IS_IMPERSONATION_FAILED);
        }
    }
    ~AutoImpersonate() { RevertSecurityContext(m_context); }

    // A copy would revert a second time, and the first copy destroyed would end the impersonation
    // while the other was still in use.
    AutoImpersonate(const AutoImpersonate&) = delete;
    AutoImpersonate& operator=(const AutoImpersonate&) = delete;

private:
    // Borrowed, not owned: the credentials object keeps the context alive while its ExecuteAs
    // runs.
    CtxtHandle* const m_context;
};

} // namespace

// Takes over in_context, both the SSPI context and the heap object holding its handle, which must
// come from new.
TolvaAuthenticatedCredentials::TolvaAuthenticatedCredentials(ILogger* in_log, TolvaSecurityAPI& in_api,
                                                             TolvaSecurityContextHandle in_context)
    : TolvaCredentials(in_log, in_api), m_securityContext(in_context)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, AUTHENTICATED_CREDENTIALS_CLASS);
}

TolvaAuthenticatedCredentials::~TolvaAuthenticatedCredentials()
{
    if (nullptr != m_securityContext)
    {
        // Two separate releases in a fixed order: SSPI first drops the context the handle refers
        // to, then the handle's own memory is deleted. Swapped, SSPI would read freed memory.
        DeleteSecurityContext(m_securityContext);
        delete m_securityContext;
    }
}

tolva_wstring TolvaAuthenticatedCredentials::GetName()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetName");
    SecPkgContext_NamesW names;
    // Set to null beforehand so that the check after a successful query has a defined value to
    // test.
    names.sUserName = nullptr;
    const SECURITY_STATUS status = QueryContextAttributesW(m_securityContext, SECPKG_ATTR_NAMES, &names);
    if (SEC_E_OK != status)
    {
        SSPIWrapper::LogAndThrow(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetName",
                                 "Failed to query context for name: %s", status, TL_ERR_FAILED_GET_USERNAME);
    }
    if (nullptr == names.sUserName)
    {
        // A context without a user name yields an empty string rather than an error.
        return tolva_wstring::Empty();
    }
    // SSPI allocated the user name, so it is freed with FreeContextBuffer, and not before the
    // translation has read it.
    const tolva_wstring name = SSPIWrapper::TranslateToPrincipalName(names.sUserName);
    FreeContextBuffer(names.sUserName);
    return name;
}

void* TolvaAuthenticatedCredentials::ExecuteAs(PrivilegedAction& in_action)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "ExecuteAs");
    // The guard needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, and the action would run under the server's own identity.
    AutoImpersonate impersonation(m_log, m_securityContext);
    // The action's result is obtained while still impersonating; the guard reverts afterwards, on
    // a normal return as well as on an exception. The returned pointer is passed through
    // unchanged.
    return in_action();
}

TolvaSecurityCredentialHandle TolvaAuthenticatedCredentials::GetCredentialHandle()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetCredentialHandle(Default)");
    // The location macros are expanded at this call, so the exception names the refusing method
    // instead of the shared helper.
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetCredentialHandle", __FILE__, __LINE__);
}

// Refused whatever the principal name is, which is why the parameter is unnamed.
TolvaSecurityCredentialHandle TolvaAuthenticatedCredentials::GetCredentialHandle(const tolva_wstring&)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetCredentialHandle");
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetCredentialHandle", __FILE__, __LINE__);
}

AutoPtr<ISecurityContext> TolvaAuthenticatedCredentials::GetSecurityContext(const tolva_wstring&)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetSecurityContext(Default)");
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetSecurityContext", __FILE__, __LINE__);
}

// Neither name is looked at. A client may be impersonated through ExecuteAs, but this object does
// not start an exchange with another server on its behalf.
AutoPtr<ISecurityContext> TolvaAuthenticatedCredentials::GetSecurityContext(const tolva_wstring&,
                                                                            const tolva_wstring&)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, AUTHENTICATED_CREDENTIALS_CLASS, "GetSecurityContext");
    ThrowNotOffered("TolvaAuthenticatedCredentials::GetSecurityContext", __FILE__, __LINE__);
}
