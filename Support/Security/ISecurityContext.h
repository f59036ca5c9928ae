// The client side of one authentication exchange with a server.
#pragma once

#include "Support/AutoArrayPtr.h"

namespace Tolva {
namespace Support {

class ISecurityContext
{
public:
    virtual ~ISecurityContext() {}

    // The first token for the server; empty once the context is established.
    virtual AutoArrayPtr<unsigned char> GetToken() = 0;
    // The next token from the server's answer; empty when the exchange is done.
    virtual AutoArrayPtr<unsigned char> UpdateToken(const AutoArrayPtr<unsigned char>& in_token) = 0;

    // The request flags can change only before the first token.
    virtual void SetRequestMutualAuthentication(bool in_request) = 0;
    virtual bool GetRequestMutualAuthentication() const = 0;
    virtual void SetRequestDelegation(bool in_request) = 0;
    virtual bool GetRequestDelegation() const = 0;
};

} // namespace Support
} // namespace Tolva
