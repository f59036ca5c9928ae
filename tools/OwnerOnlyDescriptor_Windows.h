// The security attributes of a private file on Windows: one access entry
// granting everything to the current user, nothing to anyone else.
#pragma once

#include <windows.h>

namespace Tolva {

class OwnerOnlyDescriptor
{
public:
    OwnerOnlyDescriptor() : m_descriptor(nullptr), m_acl(nullptr) {}
    ~OwnerOnlyDescriptor() { Release(); }
    OwnerOnlyDescriptor(const OwnerOnlyDescriptor&) = delete;
    OwnerOnlyDescriptor& operator=(const OwnerOnlyDescriptor&) = delete;

    // False (traced, the thread's last error set) when a step fails.
    bool Build();

    // Not inheritable; valid between Build() and Release().
    SECURITY_ATTRIBUTES* Attributes() { return &m_attributes; }

    // Keeps the thread's last error: the caller reports the failure it saw.
    void Release();

private:
    PSECURITY_DESCRIPTOR m_descriptor;
    PACL m_acl;
    SECURITY_ATTRIBUTES m_attributes = {};
};

} // namespace Tolva
