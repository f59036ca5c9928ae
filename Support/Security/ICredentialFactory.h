// Gives local credentials, or, on the server side, the credentials of a
// client once its tokens have established a context.
#pragma once

#include "Support/AutoArrayPtr.h"
#include "Support/AutoPtr.h"
#include "Support/Security/ICredentials.h"

namespace Tolva {
namespace Support {

class ICredentialFactory
{
public:
    virtual ~ICredentialFactory() {}

    virtual AutoPtr<ICredentials> GetLocalCredentials() = 0;
    // Null while the exchange needs another token from the client; the
    // token to send back is left in out_outputToken.
    virtual AutoPtr<ICredentials> GetAuthenticatedCredentials(const AutoArrayPtr<unsigned char>& in_inputToken,
                                                              AutoArrayPtr<unsigned char>& out_outputToken) = 0;
};

} // namespace Support
} // namespace Tolva
