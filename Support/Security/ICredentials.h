// Credentials of a principal: the local user's (client side) or an
// authenticated client's (server side).
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/Security/ISecurityContext.h"

namespace Tolva {
namespace Support {

class ICredentials
{
public:
    class PrivilegedAction
    {
    public:
        virtual ~PrivilegedAction() {}
        virtual void* operator()() = 0;
    };

    virtual ~ICredentials() {}

    virtual AutoPtr<ISecurityContext> GetSecurityContext(const tolva_wstring& in_spn) = 0;
    virtual AutoPtr<ISecurityContext> GetSecurityContext(const tolva_wstring& in_userPrincipalName,
                                                         const tolva_wstring& in_spn) = 0;
    virtual tolva_wstring GetName() = 0;
    virtual void* ExecuteAs(PrivilegedAction& in_action) = 0;
};

} // namespace Support
} // namespace Tolva
