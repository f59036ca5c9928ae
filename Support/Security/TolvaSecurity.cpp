// Kerberos security through the run-time loaded GSS-API: owns the loader and makes credential factories over it.
#include "Support/Security/TolvaSecurity.h"

#include "Support/Security/GSSAPIWrapper.h"
#include "Support/Security/TolvaCredentialFactory.h"

using namespace Tolva;
using namespace Tolva::Support;

TolvaSecurity::TolvaSecurity() : m_api(new GSSAPIWrapper())
{
}

TolvaSecurity::TolvaSecurity(const std::vector<std::string>& in_libraryNames)
    : m_api(new GSSAPIWrapper(in_libraryNames))
{
}

TolvaSecurity::~TolvaSecurity()
{
    m_api->Unload();
    delete m_api;
}

AutoPtr<ICredentialFactory> TolvaSecurity::CreateCredentialFactory(ILogger* in_log)
{
    return AutoPtr<ICredentialFactory>(new TolvaCredentialFactory(in_log, *m_api));
}
