// Kerberos security on Windows: SSPI (Secur32, linked) takes the place of the
// run-time loaded GSS-API, so the API object carries nothing to load.
#include "Support/Security/TolvaSecurity.h"

#include "Support/Security/SSPIWrapper.h"
#include "Support/Security/TolvaCredentialFactory.h"

using namespace Tolva;
using namespace Tolva::Support;

TolvaSecurity::TolvaSecurity() : m_api(new SSPIWrapper())
{
}

// No library names to try: SSPI is part of the system.
TolvaSecurity::TolvaSecurity(const std::vector<std::string>&) : m_api(new SSPIWrapper())
{
}

TolvaSecurity::~TolvaSecurity()
{
    delete m_api;
}

AutoPtr<ICredentialFactory> TolvaSecurity::CreateCredentialFactory(ILogger* in_log)
{
    return AutoPtr<ICredentialFactory>(new TolvaCredentialFactory(in_log, *m_api));
}
