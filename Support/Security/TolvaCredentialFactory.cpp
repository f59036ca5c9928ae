// Makes local credentials and, on the server side, accepts a client's tokens until its context is established.
#include "Support/Security/TolvaCredentialFactory.h"

#include "Support/PlatformAbstraction/LogIfSet.h"
#include "tools/tools.h"
#include "Support/Security/SecurityHelpers.h"
#include "Support/Security/TolvaAuthenticatedCredentials.h"
#include "Support/Security/TolvaLocalCredentials.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {
// Runs the accepting half of a GSS-API exchange one token at a time, and hands out separate
// credentials for the initiating half. Each round goes through gss_accept_sec_context:
// m_serviceCredentials supplies the acceptor's handle and m_partialContext carries the unfinished
// context to the next call. An empty result asks for another client token; the completing round
// passes the context to TolvaAuthenticatedCredentials. A factory holds one unfinished exchange, so
// tokens of two clients must not be interleaved on it.
const char* const CREDENTIAL_FACTORY_CLASS = "TolvaCredentialFactory";
}

TolvaCredentialFactory::TolvaCredentialFactory(ILogger* in_log, TolvaSecurityAPI& in_api)
    : m_log(in_log), m_api(in_api), m_partialContext(GSS_C_NO_CONTEXT)
{
}

TolvaCredentialFactory::~TolvaCredentialFactory()
{
    // Only an exchange left midway is still held here; a finished one was handed over and the
    // member reset.
    if (GSS_C_NO_CONTEXT != m_partialContext)
    {
        OM_uint32 minor = 0;
        m_api.gss_delete_sec_context(&minor, &m_partialContext, GSS_C_NO_BUFFER);
    }
}

AutoPtr<ICredentials> TolvaCredentialFactory::GetLocalCredentials()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetLocalCredentials");
    return AutoPtr<ICredentials>(new TolvaLocalCredentials(m_log, m_api, false));
}

AutoPtr<ICredentials> TolvaCredentialFactory::GetAuthenticatedCredentials(
    const AutoArrayPtr<unsigned char>& in_inputToken, AutoArrayPtr<unsigned char>& out_outputToken)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials");
    // Created once and reused by later exchanges. The true flag selects accepting credentials,
    // which are acquired when GetCredentialHandle is first called.
    if (m_serviceCredentials.IsNull())
    {
        m_serviceCredentials = new TolvaLocalCredentials(m_log, m_api, true);
    }
    TOLVA_LOG_DEBUG_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                       "The size of received security token from client is : %llu bytes",
                       static_cast<unsigned long long>(in_inputToken.GetLength()));

    gss_buffer_desc input = GSS_C_EMPTY_BUFFER;
    gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
    OM_uint32 minor = 0;
    const OM_uint32 major = m_api.gss_accept_sec_context(
        &minor, &m_partialContext, m_serviceCredentials->GetCredentialHandle(),
        SecurityHelpers::InputBuffer(in_inputToken, input), GSS_C_NO_CHANNEL_BINDINGS, nullptr, nullptr, &output,
        nullptr, nullptr, nullptr);
    if (GSS_ERROR(major))
    {
        // A separate status variable keeps minor intact for GetErrorMessage below.
        OM_uint32 ignored = 0;
        m_api.gss_release_buffer(&ignored, &output);
        const tolva_wstring text = m_api.GetErrorMessage(major, minor);
        TR4CE(1, "Failed to initialize security context: %s", text.GetAsUTF8().c_str());
        TOLVA_LOG_ERROR_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                           "Failed to initialize security context: %s", text.GetAsUTF8().c_str());
        SecurityHelpers::ThrowWithText(TL_ERR_IS_AUTH_FAILED, text);
    }
    if (0 != output.length)
    {
        TOLVA_LOG_DEBUG_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials", "Output token size: %llu",
                           static_cast<unsigned long long>(output.length));
        out_outputToken = SecurityHelpers::CopyToken(output);
    }
    else
    {
        // Clears any token the caller's variable still holds from an earlier round, so that it is
        // not sent twice.
        out_outputToken = AutoArrayPtr<unsigned char>();
    }
    m_api.gss_release_buffer(&minor, &output);

    // GSS_S_CONTINUE_NEEDED is a supplementary bit that GSS_ERROR ignores: a major of 1 passes the
    // error check and returns empty here, while 0 goes on to build the credentials.
    if (0 != (major & GSS_S_CONTINUE_NEEDED))
    {
        return AutoPtr<ICredentials>();
    }
    TOLVA_LOG_INFO_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                      "Security context has been established.");
    // Resetting the member keeps the destructor from deleting the handed-over context and makes
    // the next call start a new exchange.
    TolvaSecurityContextHandle established = m_partialContext;
    m_partialContext = GSS_C_NO_CONTEXT;
    return AutoPtr<ICredentials>(new TolvaAuthenticatedCredentials(m_log, m_api, established));
}
