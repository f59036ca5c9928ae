// The current user's Kerberos credentials, or those of named principals.
#include "Support/Security/TolvaLocalCredentials.h"

#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/Security/SecurityHelpers.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {
// Acquires GSS-API credentials on demand and caches them by principal name. Both
// GetCredentialHandle forms look for a cached handle first and fall back to
// DelayAcquireCredentials, which stores what it acquires. The map owns the handles, and
// m_defaultCredentialHandle merely points at one of its entries. Callers borrow handles, which
// stay valid until this object is destroyed.
const char* const LOCAL_CREDENTIALS_CLASS = "TolvaLocalCredentials";
}

TolvaLocalCredentials::TolvaLocalCredentials(ILogger* in_log, TolvaSecurityAPI& in_api, bool in_inbound)
    : TolvaCredentials(in_log, in_api), m_inbound(in_inbound), m_defaultCredentialHandle(GSS_C_NO_CREDENTIAL)
{
}

TolvaLocalCredentials::~TolvaLocalCredentials()
{
    // The default handle is one of these entries, so releasing it separately would release it
    // twice.
    for (auto& entry : m_credentialsMap)
    {
        OM_uint32 minor = 0;
        m_api.gss_release_cred(&minor, &entry.second);
    }
}

// Acquires a handle for accepting or initiating, as m_inbound says, and files it in the map. A
// named handle goes under the requested name; a default one must first be asked for its principal
// through GetName.
TolvaSecurityCredentialHandle TolvaLocalCredentials::DelayAcquireCredentials(const tolva_wstring* in_userPrincipalName)
{
    OM_uint32 minor = 0;
    OM_uint32 major = 0;
    gss_name_t name = GSS_C_NO_NAME;
    if (nullptr != in_userPrincipalName)
    {
        major = SecurityHelpers::ImportName(m_api, *in_userPrincipalName, &name, &minor);
        if (GSS_ERROR(major))
        {
            TOLVA_LOG_ERROR_IF(m_log, LOCAL_CREDENTIALS_CLASS, "DelayAcquireCredentials", "Failed to import name: %s",
                               in_userPrincipalName->GetAsUTF8().c_str());
            SecurityHelpers::ThrowWithText(TL_ERR_IS_ACQUIRE_CRED_FAILED, m_api.GetErrorMessage(major, minor));
        }
    }

    gss_cred_id_t credential = GSS_C_NO_CREDENTIAL;
    // With no name given, name is still GSS_C_NO_NAME, which makes GSS-API pick the default
    // principal.
    major = m_api.gss_acquire_cred(&minor, name, GSS_C_INDEFINITE, GSS_C_NO_OID_SET,
                                   m_inbound ? GSS_C_ACCEPT : GSS_C_INITIATE, &credential, nullptr, nullptr);
    // The imported name is needed only for the acquisition. Releasing it before the error check
    // covers both outcomes, and the separate status keeps minor for the error report.
    if (GSS_C_NO_NAME != name)
    {
        OM_uint32 ignored = 0;
        m_api.gss_release_name(&ignored, &name);
    }
    if (GSS_ERROR(major))
    {
        SecurityHelpers::LogAndThrow(m_api, m_log, LOCAL_CREDENTIALS_CLASS, "DelayAcquireCredentials",
                                     "Failed to acquire credentials", major, minor, TL_ERR_IS_ACQUIRE_CRED_FAILED);
    }
    TOLVA_LOG_INFO_IF(m_log, LOCAL_CREDENTIALS_CLASS, "DelayAcquireCredentials",
                      "Successfully acquired credentials for current user.");

    if (nullptr != in_userPrincipalName)
    {
        m_credentialsMap[*in_userPrincipalName] = credential;
        return credential;
    }

    tolva_wstring principal;
    try
    {
        principal = GetName(credential);
    }
    catch (...)
    {
        // The handle is not in the map yet, so the destructor would not release it if GetName
        // throws.
        OM_uint32 ignored = 0;
        m_api.gss_release_cred(&ignored, &credential);
        throw;
    }
    auto found = m_credentialsMap.find(principal);
    if (m_credentialsMap.end() == found)
    {
        m_credentialsMap[principal] = credential;
        m_defaultCredentialHandle = credential;
    }
    else
    {
        // The principal was already acquired by name. If user@REALM was requested earlier and is
        // also the default, the new handle is dropped and both lookups share the first, which
        // callers may still be using.
        m_api.gss_release_cred(&minor, &credential);
        m_defaultCredentialHandle = found->second;
    }
    return m_defaultCredentialHandle;
}

TolvaSecurityCredentialHandle TolvaLocalCredentials::GetCredentialHandle()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, "GetCredentialHandle(Default)");
    if (GSS_C_NO_CREDENTIAL == m_defaultCredentialHandle)
    {
        DelayAcquireCredentials(nullptr);
    }
    TOLVA_ASSERT(m_defaultCredentialHandle);
    return m_defaultCredentialHandle;
}

TolvaSecurityCredentialHandle TolvaLocalCredentials::GetCredentialHandle(const tolva_wstring& in_userPrincipalName)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, "GetCredentialHandle");
    // The map compares names without regard to case, so USER@REALM finds a handle stored as
    // user@REALM.
    const auto found = m_credentialsMap.find(in_userPrincipalName);
    if (m_credentialsMap.end() != found)
    {
        return found->second;
    }
    gss_cred_id_t credHandle = DelayAcquireCredentials(&in_userPrincipalName);
    TOLVA_ASSERT(credHandle);
    return credHandle;
}

tolva_wstring TolvaLocalCredentials::GetName(TolvaSecurityCredentialHandle in_credentialHandle)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, "GetName");
    OM_uint32 minor = 0;
    gss_name_t name = GSS_C_NO_NAME;
    // Only the name is wanted; the null arguments skip lifetime, usage and mechanisms.
    const OM_uint32 major = m_api.gss_inquire_cred(&minor, in_credentialHandle, &name, nullptr, nullptr, nullptr);
    if (GSS_ERROR(major))
    {
        SecurityHelpers::LogAndThrow(m_api, m_log, LOCAL_CREDENTIALS_CLASS, "GetName",
                                     "Failed to inquire credentials for name", major, minor,
                                     TL_ERR_FAILED_GET_USERNAME);
    }
    return SecurityHelpers::DisplayAndReleaseName(m_api, m_log, LOCAL_CREDENTIALS_CLASS, name,
                                                  TL_ERR_FAILED_GET_USERNAME);
}
