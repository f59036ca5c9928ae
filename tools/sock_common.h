// What the socket layer's sources share on every platform: the system's
// address headers, the socket address, small helpers and the resolver's
// traced entry.
#pragma once

#include "tools/sock.h"

#include <climits>
#include <cstddef>
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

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

// A size as the int the socket calls take: at most INT_MAX.
inline int CapSize(size_t in_size)
{
    return (in_size > size_t(INT_MAX)) ? INT_MAX : static_cast<int>(in_size);
}

// A socket for a "%llu" in a trace line.
inline unsigned long long Handle(SKT in_skt)
{
    return static_cast<unsigned long long>(in_skt);
}

// Ends the process unless the layer has a user.
void CheckInit();

// Address text (46 bytes) and port of a socket address, each when given.
void AddressText(const sockaddr* in_address, char* out_ip, int* out_port);

// getaddrinfo with the layer's traces: the answers, or null with the
// resolver's error as the thread's socket error; its code into out_rc.
addrinfo* GETADDRINFO(const char* in_node, const char* in_service, const addrinfo* in_hints, int* out_rc = nullptr);

// The answers of a resolver as one line of text, for the trace (trace
// level 3 and above).
void TraceAnswers(const char* in_node, const char* in_service, const addrinfo* in_answers);

} // namespace SockImpl
} // namespace Tolva
