// The client side of a Kerberos exchange with the server named by an SPN, over SSPI.
#include "Support/Security/TolvaSecurityContext.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Runs the client's half of an SSPI exchange and owns the handle that carries its state. Each
// UpdateToken call turns the server's last token into the next one to send, and the caller repeats
// this until an empty token comes back. The handle is null while no exchange is under way; the
// destructor, a restart and a failed first step all get rid of the old one.
const char* const SECURITY_CONTEXT_CLASS = "TolvaSecurityContext";

// Closing the SSPI context and freeing the memory that holds its handle are separate steps, and
// the first needs the second not to have happened yet. Setting the caller's pointer to null makes
// a second call do nothing.
void ReleaseContext(CtxtHandle*& io_context)
{
    if (nullptr != io_context)
    {
        DeleteSecurityContext(io_context);
        delete io_context;
        io_context = nullptr;
    }
}

} // namespace

TolvaSecurityContext::TolvaSecurityContext(ILogger* in_log, TolvaSecurityAPI& in_api,
                                           TolvaSecurityCredentialHandle in_credentials,
                                           const tolva_wstring& in_serverSPN)
    : m_log(in_log),
      m_api(in_api),
      m_credentials(in_credentials),
      m_serverSPN(in_serverSPN),
      m_outboundContextHandle(nullptr),
      m_requestMutualAuthentication(false),
      m_requestDelegation(false)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, SECURITY_CONTEXT_CLASS, SECURITY_CONTEXT_CLASS);
}

TolvaSecurityContext::~TolvaSecurityContext()
{
    ReleaseContext(m_outboundContextHandle);
}

AutoArrayPtr<unsigned char> TolvaSecurityContext::UpdateToken(const AutoArrayPtr<unsigned char>& in_token)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken");
    SSPITokenBuffers buffers(in_token);
    // A step without a token, or the first step, starts a new exchange; an
    // exchange started before is dropped rather than leaked.
    const bool starting = (nullptr == buffers.Input()) || (nullptr == m_outboundContextHandle);
    if (starting)
    {
        ReleaseContext(m_outboundContextHandle);
        m_outboundContextHandle = new CtxtHandle();
    }
    const unsigned long flags = SSPIWrapper::ClientRequestFlags(m_requestMutualAuthentication, m_requestDelegation);
    // A modifiable copy, since SSPI takes the target name through a non-const pointer.
    std::wstring target = m_serverSPN.GetAsPlatformWString();
    unsigned long attributes = 0;
    TimeStamp expiry;
    // A first step passes no existing context and has the new one written to
    // m_outboundContextHandle; later steps pass that same handle both in and out.
    const SECURITY_STATUS status = InitializeSecurityContextW(
        m_credentials, starting ? nullptr : m_outboundContextHandle, &target[0], flags, 0, SECURITY_NETWORK_DREP,
        buffers.Input(), 0, m_outboundContextHandle, buffers.Output(), &attributes, &expiry);
    // SSPI errors are negative; the positive codes for more steps or a needed completion go on
    // below. A failure after the first step keeps the handle, so the request flags stay locked.
    if (status < 0)
    {
        if (starting)
        {
            // No context was made: nothing to delete, and the request flags
            // may change before another try.
            delete m_outboundContextHandle;
            m_outboundContextHandle = nullptr;
        }
        SSPIWrapper::LogAndThrow(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken", "Failed accepting security token: %s",
                                 status, TL_ERR_IS_AUTH_FAILED);
    }
    // Must come before the output is copied, because completion can alter the token in that
    // buffer.
    if (SSPINeedsCompletion(status))
    {
        const SECURITY_STATUS completion = CompleteAuthToken(m_outboundContextHandle, buffers.Output());
        if (completion < 0)
        {
            SSPIWrapper::LogAndThrow(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken",
                                     "Failed completion while accepting security token: %s", completion,
                                     TL_ERR_IS_AUTH_FAILED);
        }
    }
    if (buffers.HasOutput())
    {
        TOLVA_LOG_DEBUG_IF(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken", "Output token size: %llu",
                           static_cast<unsigned long long>(buffers.OutputLength()));
        return buffers.CopyOutput();
    }
    TOLVA_LOG_INFO_IF(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken", "Security context has been established.");
    return AutoArrayPtr<unsigned char>();
}
