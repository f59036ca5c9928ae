// Makes local credentials and, on the server side, accepts a client's tokens over SSPI until its context is established.
#include "Support/Security/TolvaCredentialFactory.h"

#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/Security/TolvaAuthenticatedCredentials.h"
#include "Support/Security/TolvaLocalCredentials.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Runs the server side of an SSPI exchange across repeated calls and creates outbound credentials
// on request. The unfinished context sits in a heap cell owned through m_partialContext, where
// null means that the next token opens a new exchange. Each round accepts the token, completes it
// if SSPI asks for that, copies out any reply and then either returns empty to ask for more or
// gives the cell to TolvaAuthenticatedCredentials. Since there is one cell, a client's exchange
// must end before another client's begins.
const char* const CREDENTIAL_FACTORY_CLASS = "TolvaCredentialFactory";

// Frees the cell and, if in_made says SSPI has put a context in it, deletes that context first,
// while the handle is still readable. The pointer is taken by reference and nulled, so a second
// call does nothing.
void DropPartialContext(CtxtHandle*& io_context, bool in_made)
{
    if (nullptr != io_context)
    {
        if (in_made)
        {
            DeleteSecurityContext(io_context);
        }
        delete io_context;
        io_context = nullptr;
    }
}

} // namespace

TolvaCredentialFactory::TolvaCredentialFactory(ILogger* in_log, TolvaSecurityAPI& in_api)
    : m_log(in_log), m_api(in_api), m_partialContext(nullptr)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, CREDENTIAL_FACTORY_CLASS, CREDENTIAL_FACTORY_CLASS);
}

TolvaCredentialFactory::~TolvaCredentialFactory()
{
    DropPartialContext(m_partialContext, true);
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
    if (m_serviceCredentials.IsNull())
    {
        m_serviceCredentials = new TolvaLocalCredentials(m_log, m_api, true);
    }
    CredHandle* serviceHandle = m_serviceCredentials->GetCredentialHandle();
    // Remembered before the cell is allocated, because afterwards the pointer no longer tells a
    // first round from a later one.
    const bool starting = (nullptr == m_partialContext);
    if (starting)
    {
        m_partialContext = new CtxtHandle();
    }
    TOLVA_LOG_DEBUG_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                       "The size of received security token from client is : %llu bytes",
                       static_cast<unsigned long long>(in_inputToken.GetLength()));

    SSPITokenBuffers buffers(in_inputToken);
    unsigned long attributes = 0;
    TimeStamp expiry;
    // The first round passes null as the existing context and the cell as the place for the new
    // one; later rounds pass the same cell as both, so the context is updated in place.
    const SECURITY_STATUS status = AcceptSecurityContext(
        serviceHandle, starting ? nullptr : m_partialContext, buffers.Input(), SSPIWrapper::SERVER_REQUEST_FLAGS,
        SECURITY_NETWORK_DREP, m_partialContext, buffers.Output(), &attributes, &expiry);
    // SSPI errors have the top bit set and so are negative, while notices such as
    // SEC_I_CONTINUE_NEEDED are positive and must not end the exchange.
    if (status < 0)
    {
        // The exchange is over: the next client starts a new one instead of
        // continuing a context that failed.
        DropPartialContext(m_partialContext, !starting);
        SSPIWrapper::LogAndThrow(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                                 "Failed accepting security token: %s", status, TL_ERR_IS_AUTH_FAILED);
    }
    if (SSPINeedsCompletion(status))
    {
        // Completion works on the output token, so it has to come before CopyOutput.
        const SECURITY_STATUS completion = CompleteAuthToken(m_partialContext, buffers.Output());
        if (completion < 0)
        {
            // The accept call succeeded, so a context exists even in the first round and must be
            // deleted along with its cell.
            DropPartialContext(m_partialContext, true);
            SSPIWrapper::LogAndThrow(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                                     "Failed completion while accepting security token: %s", completion,
                                     TL_ERR_IS_AUTH_FAILED);
        }
    }
    // SEC_I_COMPLETE_AND_CONTINUE needs both the completion above and another client token;
    // SEC_I_COMPLETE_NEEDED is not listed because the exchange ends once completion succeeds.
    const bool continues = (SEC_I_CONTINUE_NEEDED == status) || (SEC_I_COMPLETE_AND_CONTINUE == status);
    if (!continues)
    {
        TOLVA_LOG_INFO_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                          "Security context has been established.");
    }
    // Done before the return for unfinished exchanges and also in the last round, since the client
    // may need a final token even when credentials are returned.
    if (buffers.HasOutput())
    {
        TOLVA_LOG_DEBUG_IF(m_log, CREDENTIAL_FACTORY_CLASS, "GetAuthenticatedCredentials",
                           "The generated security token to be sent is %llu bytes.",
                           static_cast<unsigned long long>(buffers.OutputLength()));
        out_outputToken = buffers.CopyOutput();
    }
    else
    {
        out_outputToken = AutoArrayPtr<unsigned char>();
    }
    if (continues)
    {
        return AutoPtr<ICredentials>();
    }
    // The factory gives up the cell, so its destructor leaves it alone and the next token starts a
    // new exchange.
    CtxtHandle* established = m_partialContext;
    m_partialContext = nullptr;
    return AutoPtr<ICredentials>(new TolvaAuthenticatedCredentials(m_log, m_api, established));
}
