// Shared pieces of the socket layer's sources.
#pragma once

#include "tools/sock.h"
#include "tools/sock_common.h"

#include <string>
#include <vector>

namespace Tolva {
namespace SockImpl {

// Closes without changing errno.
void CloseKeepErrno(int in_skt);

// A numeric address and port as a socket address; false when not numeric.
bool MakeAddress(const char* in_ip, int in_port, SockAddress& out_address, socklen_t& out_length);

// The one address of a host into out_ip (46 bytes); false when it has none.
bool OneAddress(const char* in_host, int in_port, char* out_ip);

struct Endpoint
{
    std::string ip;
    int port;
};

// Starts a non-blocking connect to every endpoint and returns the first
// that connects (made blocking again) within timeout seconds, or -1.
int ConnectFirstOf(const std::vector<Endpoint>& in_endpoints, int in_timeout);

} // namespace SockImpl
} // namespace Tolva
