// The current user's Kerberos credentials, or those of named principals, over SSPI.
#include "Support/Security/TolvaLocalCredentials.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Obtains SSPI credential handles when first needed and keeps them by principal name. Lookups that
// miss go to DelayAcquireCredentials, which checks whom a new handle belongs to before storing it.
// Each handle lives in its own heap cell owned by the map; m_defaultCredentialHandle is a second
// pointer to one of those cells. The pointers given to callers are borrowed and end with this
// object.
const char* const LOCAL_CREDENTIALS_CLASS = "TolvaLocalCredentials";

// For cells that SSPI has filled: the handle is freed first because FreeCredentialsHandle reads it
// from the cell.
void ReleaseCredentials(CredHandle* io_handle)
{
    FreeCredentialsHandle(io_handle);
    delete io_handle;
}

} // namespace

TolvaLocalCredentials::TolvaLocalCredentials(ILogger* in_log, TolvaSecurityAPI& in_api, bool in_inbound)
    : TolvaCredentials(in_log, in_api), m_inbound(in_inbound), m_defaultCredentialHandle(nullptr)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, LOCAL_CREDENTIALS_CLASS);
}

TolvaLocalCredentials::~TolvaLocalCredentials()
{
    // This covers the default handle too, as it points at one of these cells.
    for (auto& entry : m_credentialsMap)
    {
        ReleaseCredentials(entry.second);
    }
}

TolvaSecurityCredentialHandle TolvaLocalCredentials::DelayAcquireCredentials(const tolva_wstring* in_userPrincipalName)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, "DelayAcquireCredentials");
    // An empty name counts as no name and selects the current user, so the result is filed under
    // the name GetName reports.
    const bool named = (nullptr != in_userPrincipalName) && !in_userPrincipalName->IsEmpty();
    std::wstring principal;
    if (named)
    {
        // A local copy, because SSPI takes the principal as a non-const pointer; it must live
        // until the acquire call returns.
        principal = in_userPrincipalName->GetAsPlatformWString();
    }
    CredHandle* handle = new CredHandle();
    TimeStamp expiry;
    // The wide call: a principal name outside the ANSI code page reaches
    // SSPI unchanged.
    const SECURITY_STATUS status = AcquireCredentialsHandleW(
        named ? &principal[0] : nullptr, const_cast<wchar_t*>(SSPIWrapper::PACKAGE_NAME),
        m_inbound ? SECPKG_CRED_INBOUND : SECPKG_CRED_OUTBOUND, nullptr, nullptr, nullptr, nullptr, handle, &expiry);
    if (SEC_E_OK != status)
    {
        // Nothing was acquired, so only the cell is deleted and FreeCredentialsHandle is not
        // called.
        delete handle;
        SSPIWrapper::LogAndThrow(m_log, LOCAL_CREDENTIALS_CLASS, "DelayAcquireCredentials",
                                 "Failed to acquire credentials: %s", status, TL_ERR_IS_ACQUIRE_CRED_FAILED);
    }

    tolva_wstring name;
    try
    {
        // Asked for named handles as well as the default one: the first to verify the principal,
        // the second to find its map key.
        name = GetName(handle);
    }
    catch (...)
    {
        // Until the handle is in the map nothing else owns it, so it is released before the
        // exception goes on.
        ReleaseCredentials(handle);
        throw;
    }
    if (named && !name.IsEqual(*in_userPrincipalName, false))
    {
        // Another principal than the one asked for: never handed out.
        ReleaseCredentials(handle);
        TOLVA_LOG_ERROR_IF(m_log, LOCAL_CREDENTIALS_CLASS, "DelayAcquireCredentials",
                           "Failed to acquire credentials: %s", in_userPrincipalName->GetAsUTF8().c_str());
        TOLVA_THROW(SupportException(SupportError(TL_ERR_IS_ACQUIRE_CRED_FAILED),
                                     std::vector<tolva_wstring>{*in_userPrincipalName}));
    }
    TOLVA_LOG_INFO_IF(m_log, LOCAL_CREDENTIALS_CLASS, "DelayAcquireCredentials",
                      "Successfully acquired credentials for current user.");

    if (named)
    {
        // The caller's lookup has just missed this name, so no earlier cell is overwritten.
        m_credentialsMap[*in_userPrincipalName] = handle;
        return handle;
    }
    const auto found = m_credentialsMap.find(name);
    if (m_credentialsMap.end() != found)
    {
        // The same principal is already cached, for example by an earlier named request. The older
        // cell is kept because callers may hold its pointer, and the new one is released.
        ReleaseCredentials(handle);
        m_defaultCredentialHandle = found->second;
    }
    else
    {
        m_credentialsMap[name] = handle;
        m_defaultCredentialHandle = handle;
    }
    return m_defaultCredentialHandle;
}

TolvaSecurityCredentialHandle TolvaLocalCredentials::GetCredentialHandle()
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, "GetCredentialHandle(Default)");
    // Acquisition happens once; after it succeeds, later calls return the stored pointer.
    if (nullptr == m_defaultCredentialHandle)
    {
        DelayAcquireCredentials(nullptr);
    }
    TOLVA_ASSERT(m_defaultCredentialHandle);
    return m_defaultCredentialHandle;
}

TolvaSecurityCredentialHandle TolvaLocalCredentials::GetCredentialHandle(const tolva_wstring& in_userPrincipalName)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, "GetCredentialHandle");
    const auto found = m_credentialsMap.find(in_userPrincipalName);
    if (m_credentialsMap.end() != found)
    {
        return found->second;
    }
    CredHandle* credHandle = DelayAcquireCredentials(&in_userPrincipalName);
    TOLVA_ASSERT(credHandle);
    return credHandle;
}

tolva_wstring TolvaLocalCredentials::GetName(TolvaSecurityCredentialHandle in_credentialHandle)
{
    TOLVA_LOG_ENTRANCE_IF(m_log, LOCAL_CREDENTIALS_CLASS, "GetName");
    SecPkgCredentials_NamesW names;
    // Gives the null tests below a defined value to check.
    names.sUserName = nullptr;
    const SECURITY_STATUS status = QueryCredentialsAttributesW(in_credentialHandle, SECPKG_CRED_ATTR_NAMES, &names);
    if (SEC_E_OK != status)
    {
        SSPIWrapper::LogAndThrow(m_log, LOCAL_CREDENTIALS_CLASS, "GetName", "Failed to get name: %s", status,
                                 TL_ERR_FAILED_GET_USERNAME);
    }
    // A missing user name becomes an empty string. The translation has to finish before the buffer
    // it reads is freed.
    const tolva_wstring name =
        (nullptr == names.sUserName) ? tolva_wstring::Empty() : SSPIWrapper::TranslateToPrincipalName(names.sUserName);
    if (nullptr != names.sUserName)
    {
        // SSPI allocated this string, so it goes back through FreeContextBuffer and not delete.
        FreeContextBuffer(names.sUserName);
    }
    TOLVA_LOG_INFO_IF(m_log, LOCAL_CREDENTIALS_CLASS, "GetName", "Successfully queried credentials to get username: %s",
                      name.GetAsUTF8().c_str());
    return name;
}
