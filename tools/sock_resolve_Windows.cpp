// The Windows socket layer's name resolution.
#include "tools/sock.h"

#include "tools/CRTFunctions.h"
#include "tools/sock_impl_Windows.h"
#include "tools/tools.h"

#include <cstring>
#include <string>

namespace Tolva {

namespace {

// A numeric address in normal text form; false when not numeric.
bool NumericAddress(const char* in_host, char* out_ip)
{
    unsigned char bytes[sizeof(in6_addr)];
    int family = AF_INET;
    // IPv4 is tried first, and family remembers which parse succeeded so that the bytes are
    // printed back in the same form.
    if (1 != inet_pton(AF_INET, in_host, bytes))
    {
        family = AF_INET6;
        if (1 != inet_pton(AF_INET6, in_host, bytes))
        {
            return false;
        }
    }
    return nullptr != inet_ntop(family, bytes, out_ip, sock_ip_size);
}

// An address text and port as a socket address.
bool MakeAddress(const char* in_ip, int in_port, SockImpl::SockAddress& out_address, int& out_length)
{
    // Zeroes what the branches below leave alone, such as the IPv6 scope.
    memset(&out_address, 0, sizeof(out_address));
    if (1 == inet_pton(AF_INET, in_ip, &out_address.in4.sin_addr))
    {
        out_address.in4.sin_family = AF_INET;
        out_address.in4.sin_port = htons(static_cast<u_short>(in_port));
        out_length = sizeof(out_address.in4);
        return true;
    }
    if (1 == inet_pton(AF_INET6, in_ip, &out_address.in6.sin6_addr))
    {
        out_address.in6.sin6_family = AF_INET6;
        out_address.in6.sin6_port = htons(static_cast<u_short>(in_port));
        out_length = sizeof(out_address.in6);
        return true;
    }
    // No error code is set here; ResolveForConnect sets one when it sees false.
    return false;
}

} // namespace

namespace SockImpl {

// The caller must pass a non-null result to freeaddrinfo. A null result means failure, with the
// code both in out_rc, if given, and in the socket layer's last error.
addrinfo* GETADDRINFO(const char* in_node, const char* in_service, const addrinfo* in_hints, int* out_rc)
{
    TASSERT(in_node || in_service);
    addrinfo* answer = nullptr;
    const int rc = getaddrinfo(in_node, in_service, in_hints, &answer);
    if (nullptr != out_rc)
    {
        *out_rc = rc;
    }
    if (0 != rc)
    {
        // Winsock's getaddrinfo returns ordinary socket error codes, so rc can become the last
        // error without translation.
        WSASetLastError(rc);
        TR4CE(1, "node=%s svc=%s >%d", OrNull(in_node), OrNull(in_service), rc);
        return nullptr;
    }
    TraceAnswers(in_node, in_service, answer);
    return answer;
}

// Returns 0 on success and fills both outputs. A host with several addresses is reduced to the
// first one the resolver lists.
int ResolveForConnect(const char* in_host, int in_port, SockAddress& out_address, int& out_length)
{
    char ip[sock_ip_size] = "";
    // With a maximum of 1, host_ips can give just 1, 0 or -1, so this test catches an empty host,
    // a failed lookup and bad arguments alike.
    if (1 != host_ips(in_host, in_port, ip, sizeof(ip), 1))
    {
        // No address is a failure with a reason, never socket error 0.
        if (0 == WSAGetLastError())
        {
            SetError(s_errInvalid);
        }
        return -1;
    }
    if (!MakeAddress(ip, in_port, out_address, out_length))
    {
        SetError(s_errInvalid);
        return getSockErr();
    }
    return 0;
}

int ResolveForBind(const char* in_host, int in_port, SockAddress& out_address, int& out_length)
{
    // "::", "0.0.0.0", "::1" and "127.0.0.1" parse to the wildcard and
    // loopback addresses of their family.
    return ResolveForConnect(in_host, in_port, out_address, out_length);
}

} // namespace SockImpl

const char* eai_name(int code)
{
    // The A variant returns char text whether or not UNICODE is defined. The text sits in a static
    // buffer that a later call may overwrite, so copy it if it has to last.
    return gai_strerrorA(code);
}

int host_ips(const char* host, int port, char* ips, size_t size, unsigned int max)
{
    if ((nullptr == ips) || (0 == size) || (port > 65535))
    {
        SockImpl::SetError(SockImpl::s_errInvalid);
        return -1;
    }
    ips[0] = '\0';
    if ((nullptr == host) || ('\0' == host[0]))
    {
        // No host counts as an empty result, and the cleared error tells it apart from a failed
        // lookup, which also returns 0.
        WSASetLastError(0);
        return 0;
    }
    char numeric[sock_ip_size];
    if (NumericAddress(host, numeric))
    {
        // A numeric host would yield one address, so a maximum of 0 is refused along with a buffer
        // that lacks room for the text and its terminator.
        if ((0 == max) || (strlen(numeric) >= size))
        {
            SockImpl::SetError(SockImpl::s_errInvalid);
            return -1;
        }
        memcpy(ips, numeric, strlen(numeric) + 1);
        WSASetLastError(0);
        TR4CE(3, "host=%s port=%d > count=%u ips='%s' ", host, port, 1u, ips);
        return 1;
    }
    const std::string service = (port > 0) ? std::to_string(port) : std::string();
    addrinfo hints = {};
    // The service text is a plain number, so the resolver is told not to look it up as a service
    // name.
    hints.ai_flags = (port > 0) ? AI_NUMERICSERV : 0;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    const char* serviceText = service.empty() ? nullptr : service.c_str();
    int rc = 0;
    addrinfo* answers = SockImpl::GETADDRINFO(host, serviceText, &hints, &rc);
    // These are the codes for a service or socket type that is not supported. One retry as UDP can
    // still give the addresses, which are all that is taken from the answers.
    if ((nullptr == answers) && ((WSATYPE_NOT_FOUND == rc) || (WSAESOCKTNOSUPPORT == rc)))
    {
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        answers = SockImpl::GETADDRINFO(host, serviceText, &hints);
    }
    if (nullptr == answers)
    {
        // The reason is in the last error, stored by GETADDRINFO.
        return 0;
    }
    unsigned int count = 0;
    size_t used = 0;
    for (const addrinfo* answer = answers; (nullptr != answer) && (count < max); answer = answer->ai_next)
    {
        char text[sock_ip_size];
        SockImpl::AddressText(answer->ai_addr, text, nullptr);
        const size_t length = strlen(text);
        // Each address after the first needs one more character for the space before it.
        const size_t needed = length + ((0 == used) ? 0 : 1);
        if (used + needed + 1 > size)
        {
            TR4CE(1, "Output buffer overflow after returning %u IPs", count);
            // Stopping at the first address that does not fit keeps count equal to the number of
            // addresses in ips, and leaves the text ending on a whole address.
            break;
        }
        if (0 != used)
        {
            ips[used++] = ' ';
        }
        memcpy(ips + used, text, length + 1);
        used += length;
        ++count;
    }
    freeaddrinfo(answers);
    // Clears codes left by the steps above, such as a first lookup that failed before the UDP
    // retry.
    WSASetLastError(0);
    TR4CE(3, "host=%s port=%d > count=%u ips='%s' ", host, port, count, ips);
    return static_cast<int>(count);
}

} // namespace Tolva
