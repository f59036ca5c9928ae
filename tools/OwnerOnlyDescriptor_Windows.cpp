// The security attributes of a private file on Windows.
#include "tools/OwnerOnlyDescriptor_Windows.h"

#include "tools/Win32Error_Windows.h"
#include "tools/tools.h"

#include <aclapi.h>

namespace Tolva {

// Builds security attributes whose access list has a single entry, full file access for the user
// the thread runs as, and frees them again. Build() must succeed before Attributes() is of use.
// SetSecurityDescriptorDacl stores only a pointer to the list, so m_acl has to live as long as
// m_descriptor, and Release() frees both together. When Build() fails halfway, the parts made so
// far stay in the members until Release() or the destructor frees them.
bool OwnerOnlyDescriptor::Build()
{
    m_descriptor = static_cast<PSECURITY_DESCRIPTOR>(LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH));
    if (nullptr == m_descriptor)
    {
        TR4CE(1, "LocalAlloc: %s", Win32ErrorToString(GetLastError()).c_str());
        return false;
    }
    if (!InitializeSecurityDescriptor(m_descriptor, SECURITY_DESCRIPTOR_REVISION))
    {
        TR4CE(1, "InitializeSecurityDescriptor: %s", Win32ErrorToString(GetLastError()).c_str());
        return false;
    }
    EXPLICIT_ACCESS_W access = {};
    access.grfAccessPermissions = FILE_ALL_ACCESS;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.pMultipleTrustee = nullptr;
    access.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = const_cast<wchar_t*>(L"CURRENT_USER");
    const DWORD status = SetEntriesInAclW(1, &access, nullptr, &m_acl);
    if (ERROR_SUCCESS != status)
    {
        // SetEntriesInAclW returns its error instead of setting it, so it is stored here to let
        // callers read all failures through GetLastError().
        SetLastError(status);
        TR4CE(1, "SetEntriesInAcl: %s", Win32ErrorToString(status).c_str());
        return false;
    }
    if (!SetSecurityDescriptorDacl(m_descriptor, TRUE, m_acl, FALSE))
    {
        TR4CE(1, "SetSecurityDescriptorDacl: %s", Win32ErrorToString(GetLastError()).c_str());
        return false;
    }
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.lpSecurityDescriptor = m_descriptor;
    m_attributes.bInheritHandle = FALSE;
    return true;
}

void OwnerOnlyDescriptor::Release()
{
    const DWORD error = GetLastError();
    // Each pointer is cleared once freed, so the destructor may run Release() again after an
    // explicit call.
    if (nullptr != m_acl)
    {
        LocalFree(m_acl);
        m_acl = nullptr;
    }
    if (nullptr != m_descriptor)
    {
        LocalFree(m_descriptor);
        m_descriptor = nullptr;
    }
    SetLastError(error);
}

} // namespace Tolva
