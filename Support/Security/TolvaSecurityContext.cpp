// The client side of a Kerberos exchange with the server named by an SPN.
#include "Support/Security/TolvaSecurityContext.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"
#include "tools/tools.h"
#include "Support/Security/SecurityHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {
// Produces the client's tokens for one GSS-API exchange. The constructor imports the server's
// name, and each UpdateToken call feeds the server's last token to gss_init_sec_context and
// returns the reply to send. m_outboundContextHandle links the rounds: it starts as
// GSS_C_NO_CONTEXT and is filled in by the library. The credential handle is borrowed, so the
// credentials it came from must outlive this object.
const char* const SECURITY_CONTEXT_CLASS = "TolvaSecurityContext";
}

TolvaSecurityContext::TolvaSecurityContext(ILogger* in_log, TolvaSecurityAPI& in_api,
                                           TolvaSecurityCredentialHandle in_credentials,
                                           const tolva_wstring& in_serverSPN)
    : m_log(in_log),
      m_api(in_api),
      m_credentials(in_credentials),
      m_serverSPN(GSS_C_NO_NAME),
      m_outboundContextHandle(GSS_C_NO_CONTEXT),
      m_requestMutualAuthentication(false),
      m_requestDelegation(false)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, SECURITY_CONTEXT_CLASS, SECURITY_CONTEXT_CLASS);
    OM_uint32 minor = 0;
    // The imported name is kept in the member because every round of the exchange passes it again.
    const OM_uint32 major = SecurityHelpers::ImportName(m_api, in_serverSPN, &m_serverSPN, &minor);
    if (GSS_ERROR(major))
    {
        SecurityHelpers::LogAndThrow(m_api, m_log, SECURITY_CONTEXT_CLASS, SECURITY_CONTEXT_CLASS,
                                     "Failed to initialize security context", major, minor, TL_ERR_IS_AUTH_FAILED);
    }
}

TolvaSecurityContext::~TolvaSecurityContext()
{
    OM_uint32 minor = 0;
    // The context and the name are released independently, since an object may be destroyed before
    // its first token was made. m_credentials is left alone because it belongs to the credentials
    // object.
    if (GSS_C_NO_CONTEXT != m_outboundContextHandle)
    {
        m_api.gss_delete_sec_context(&minor, &m_outboundContextHandle, GSS_C_NO_BUFFER);
    }
    if (GSS_C_NO_NAME != m_serverSPN)
    {
        m_api.gss_release_name(&minor, &m_serverSPN);
    }
}

AutoArrayPtr<unsigned char> TolvaSecurityContext::UpdateToken(const AutoArrayPtr<unsigned char>& in_token)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken");
    // Rebuilt from the two settings on each call. Neither gives 0, and both give GSS_C_DELEG_FLAG
    // | GSS_C_MUTUAL_FLAG, which is 1 | 2 = 3.
    OM_uint32 flags = 0;
    if (m_requestDelegation)
    {
        flags |= GSS_C_DELEG_FLAG;
    }
    if (m_requestMutualAuthentication)
    {
        flags |= GSS_C_MUTUAL_FLAG;
    }
    gss_buffer_desc input = GSS_C_EMPTY_BUFFER;
    gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
    OM_uint32 minor = 0;
    // The context handle is passed by address: the first call creates the context and later calls
    // continue it. GSS_C_NO_OID leaves the mechanism to the library's default.
    const OM_uint32 major = m_api.gss_init_sec_context(
        &minor, m_credentials, &m_outboundContextHandle, m_serverSPN, GSS_C_NO_OID, flags, GSS_C_INDEFINITE,
        GSS_C_NO_CHANNEL_BINDINGS, SecurityHelpers::InputBuffer(in_token, input), nullptr, &output, nullptr, nullptr);
    if (GSS_ERROR(major))
    {
        // Releasing the output with its own status variable preserves minor for the message text.
        OM_uint32 ignored = 0;
        m_api.gss_release_buffer(&ignored, &output);
        const tolva_wstring text = m_api.GetErrorMessage(major, minor);
        TR4CE(1, "Failed to initialize security context: %s", text.GetAsUTF8().c_str());
        TOLVA_LOG_ERROR_IF(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken", "Failed to initialize security context: %s",
                           text.GetAsUTF8().c_str());
        SecurityHelpers::ThrowWithText(TL_ERR_IS_AUTH_FAILED, text);
    }
    AutoArrayPtr<unsigned char> result;
    if (0 != output.length)
    {
        TOLVA_LOG_DEBUG_IF(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken", "Output token size: %llu",
                           static_cast<unsigned long long>(output.length));
        // Copied because the output buffer belongs to GSS-API and is released below.
        result = SecurityHelpers::CopyToken(output);
    }
    else
    {
        // Without an output token the result stays empty, so the caller has nothing more to send.
        TOLVA_LOG_INFO_IF(m_log, SECURITY_CONTEXT_CLASS, "UpdateToken", "Security context has been established.");
    }
    m_api.gss_release_buffer(&minor, &output);
    return result;
}
