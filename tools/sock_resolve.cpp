// Resolving names and handling address texts.
#include "tools/sock.h"

#include "tools/sock_impl.h"
#include "tools/tools.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <string>

namespace Tolva {

namespace {

// A numeric address in normal text form; false when not numeric.
bool NumericAddress(const char* in_host, char* out_ip, int* out_family)
{
    // Sized for the 16 bytes of an IPv6 address, so the 4 bytes of an IPv4 address fit as well.
    unsigned char bytes[sizeof(in6_addr)];
    int family = AF_INET;
    if (1 != inet_pton(AF_INET, in_host, bytes))
    {
        family = AF_INET6;
        if (1 != inet_pton(AF_INET6, in_host, bytes))
        {
            return false;
        }
    }
    if (nullptr != out_ip)
    {
        // Printing the parsed bytes back normalizes the spelling: "0:0:0:0:0:0:0:1" comes out as
        // "::1". The caller's buffer must hold sock_ip_size characters.
        inet_ntop(family, bytes, out_ip, sock_ip_size);
    }
    if (nullptr != out_family)
    {
        *out_family = family;
    }
    return true;
}

} // namespace

namespace SockImpl {

// On success the caller owns the returned list and must release it with freeaddrinfo. On failure
// the result is null, and out_rc, if given, holds the raw resolver code.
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
        // EAI_SYSTEM means the real reason is already in errno, so it must not be overwritten.
        // Other codes are stored in errno themselves.
        if (EAI_SYSTEM != rc)
        {
            errno = rc;
        }
        TR4CE(1, "node=%s svc=%s >%d %s", OrNull(in_node), OrNull(in_service), rc, eai_name(rc));
        return nullptr;
    }
    TraceAnswers(in_node, in_service, answer);
    return answer;
}

bool MakeAddress(const char* in_ip, int in_port, SockAddress& out_address, socklen_t& out_length)
{
    // Clears the fields that are not set below, such as the IPv6 scope and flow information.
    memset(&out_address, 0, sizeof(out_address));
    if (1 == inet_pton(AF_INET, in_ip, &out_address.in4.sin_addr))
    {
        out_address.in4.sin_family = AF_INET;
        // The cast keeps just the low 16 bits, so the caller has to pass a port in range.
        out_address.in4.sin_port = htons(static_cast<uint16_t>(in_port));
        out_length = sizeof(out_address.in4);
        return true;
    }
    if (1 == inet_pton(AF_INET6, in_ip, &out_address.in6.sin6_addr))
    {
        out_address.in6.sin6_family = AF_INET6;
        out_address.in6.sin6_port = htons(static_cast<uint16_t>(in_port));
        out_length = sizeof(out_address.in6);
        return true;
    }
    errno = EINVAL;
    return false;
}

bool OneAddress(const char* in_host, int in_port, char* out_ip)
{
    if (1 != host_ips(in_host, in_port, out_ip, sock_ip_size, 1) || ('\0' == out_ip[0]))
    {
        // host_ips reports a null or empty host as 0 addresses with errno 0. Setting EINVAL gives
        // a false result a reason in that case too.
        if (0 == errno)
        {
            errno = EINVAL;
        }
        return false;
    }
    return true;
}

} // namespace SockImpl

const char* eai_name(int code)
{
    return gai_strerror(code);
}

int host_ips(const char* host, int port, char* ips, size_t size, unsigned int max)
{
    // Negative ports pass this check and are handled like 0 below, which means no service is
    // looked up.
    if ((port >= 65536) || (0 == size) || (nullptr == ips))
    {
        errno = EINVAL;
        return -1;
    }
    // From here on ips is a terminated string, even when the lookup fails.
    ips[0] = '\0';
    if ((nullptr == host) || ('\0' == host[0]))
    {
        errno = 0;
        return 0;
    }
    char numeric[sock_ip_size];
    if (NumericAddress(host, numeric, nullptr))
    {
        if (strlen(numeric) >= size)
        {
            errno = EINVAL;
            return -1;
        }
        tolvacopy(ips, size, numeric, -1);
        errno = 0;
        TR4CE(3, "host=%s port=%d > count=%u ips='%s' ", host, port, 1u, ips);
        return 1;
    }

    const std::string service = (port > 0) ? std::to_string(port) : std::string();
    addrinfo hints = {};
    hints.ai_flags = (port > 0) ? AI_NUMERICSERV : 0;
    hints.ai_family = AF_UNSPEC;
    // Asking for one socket type keeps the resolver from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    const char* serviceText = service.empty() ? nullptr : service.c_str();
    int rc = 0;
    addrinfo* answers = SockImpl::GETADDRINFO(host, serviceText, &hints, &rc);
    // The service or socket type was refused for TCP, so the lookup is tried once more as UDP.
    // Only the addresses are used, so the protocol does not matter to the result.
    if ((nullptr == answers) && ((EAI_SERVICE == rc) || (EAI_SOCKTYPE == rc)))
    {
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        answers = SockImpl::GETADDRINFO(host, serviceText, &hints);
    }
    if (nullptr == answers)
    {
        return -1;
    }
    unsigned int count = 0;
    size_t used = 0;
    bool overflowed = false;
    for (const addrinfo* answer = answers; (nullptr != answer) && (count < max); answer = answer->ai_next)
    {
        char text[sock_ip_size];
        SockImpl::AddressText(answer->ai_addr, text, nullptr);
        const size_t length = strlen(text) + ((0 == used) ? 0 : 1);
        if (!overflowed && (used + length + 1 > size))
        {
            TR4CE(1, "Output buffer overflow after returning %u IPs", count);
            // Stays set, so a shorter address later in the list cannot slip in after a skipped
            // one.
            overflowed = true;
        }
        if (overflowed)
        {
            TR4CE(1, "No space to return '%s'", text);
        }
        else
        {
            if (0 != used)
            {
                ips[used++] = ' ';
            }
            tolvacopy(ips + used, size - used, text, -1);
            used += strlen(text);
        }
        // Addresses that found no space are counted too, so the result can exceed the number of
        // addresses in ips.
        ++count;
    }
    freeaddrinfo(answers);
    errno = 0;
    TR4CE(3, "host=%s port=%d > count=%u ips='%s' ", host, port, count, ips);
    return static_cast<int>(count);
}

} // namespace Tolva
