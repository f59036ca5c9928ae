// Integrated security on Windows: SSPI takes the place of GSS-API, and until
// it is built no credential factory exists, so a connection gets no local
// credentials (the MongoDB client's own SSPI does any Kerberos exchange).
#include "Support/Security/TolvaSecurity.h"

using namespace Tolva;
using namespace Tolva::Support;

TolvaSecurity::TolvaSecurity() : m_api(nullptr)
{
}

TolvaSecurity::TolvaSecurity(const std::vector<std::string>&) : m_api(nullptr)
{
}

TolvaSecurity::~TolvaSecurity()
{
}

AutoPtr<ICredentialFactory> TolvaSecurity::CreateCredentialFactory(ILogger*)
{
    return AutoPtr<ICredentialFactory>();
}
