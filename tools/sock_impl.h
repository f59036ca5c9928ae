// Shared pieces of the socket layer's sources.
#pragma once

#include "tools/sock.h"

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace Tolva {
namespace SockImpl {

// The IPv4 and IPv6 socket addresses, family first.
union SockAddress
{
    sockaddr sa;
    sockaddr_in in4;
    sockaddr_in6 in6;
};

// A text for a trace line, which may not take a null pointer.
inline const char* OrNull(const char* in_text)
{
    return (nullptr == in_text) ? "(null)" : in_text;
}

// Ends the process unless the layer has a user.
void CheckInit();

// Closes without changing errno.
void CloseKeepErrno(int in_skt);

// A numeric address and port as a socket address; false when not numeric.
bool MakeAddress(const char* in_ip, int in_port, SockAddress& out_address, socklen_t& out_length);

// Address text (46 bytes) and port of a socket address, each when given.
void AddressText(const sockaddr* in_address, char* out_ip, int* out_port);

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
