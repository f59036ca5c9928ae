// The Windows socket layer's name resolution and address texts.
#include "tools/sock.h"

#include "tools/Buffer.h"
#include "tools/CRTFunctions.h"
#include "tools/sock_impl_Windows.h"
#include "tools/tools.h"

#include <cstring>
#include <string>

namespace Tolva {

namespace {

void DescribeAnswer(Buf& out, const addrinfo* in_answer)
{
    if (nullptr == in_answer)
    {
        out.puts("<NULL>");
        return;
    }
    char ip[sock_ip_size] = "";
    SockImpl::AddressText(in_answer->ai_addr, ip, nullptr);
    const bool named = nullptr != in_answer->ai_canonname;
    out.printf("{ Flags=%d Family=%d SockType=%d Protocol=%d AddrLen=%zu Addr=%s CanonName=%s%s%s Next=",
               in_answer->ai_flags, in_answer->ai_family, in_answer->ai_socktype, in_answer->ai_protocol,
               static_cast<size_t>(in_answer->ai_addrlen), ip, named ? "'" : "",
               named ? in_answer->ai_canonname : "<NULL>", named ? "'" : "");
    DescribeAnswer(out, in_answer->ai_next);
    out.puts(" }");
}

// getaddrinfo with the layer's traces; null with the resolver's error as
// the socket error.
addrinfo* GETADDRINFO(const char* in_node, const char* in_service, const addrinfo* in_hints, int* out_rc = nullptr)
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
        WSASetLastError(rc);
        TR4CE(1, "node=%s svc=%s >%d", SockImpl::OrNull(in_node), SockImpl::OrNull(in_service), rc);
        return nullptr;
    }
    if (tolva_trace_enabled(3))
    {
        try
        {
            Buf text;
            DescribeAnswer(text, answer);
            text.put("", 1);
            TR4CE(3, "node=%s svc=%s > %s:", SockImpl::OrNull(in_node), SockImpl::OrNull(in_service),
                  reinterpret_cast<const char*>(text.head()));
        }
        catch (...)
        {
        }
    }
    return answer;
}

bool IsMappedV4(const in6_addr& in_address)
{
    static const unsigned char s_prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return 0 == memcmp(in_address.s6_addr, s_prefix, sizeof(s_prefix));
}

// The type of one address; its text (mapped IPv6 as IPv4) into out_ip.
IP_TYPE TypeOf(int in_family, const void* in_bytes, char* out_ip)
{
    if (AF_INET == in_family)
    {
        if (nullptr != out_ip)
        {
            inet_ntop(AF_INET, in_bytes, out_ip, sock_ip_size);
        }
        return IP_V4;
    }
    const in6_addr* address = static_cast<const in6_addr*>(in_bytes);
    if (IsMappedV4(*address))
    {
        if (nullptr != out_ip)
        {
            inet_ntop(AF_INET, address->s6_addr + 12, out_ip, sock_ip_size);
        }
        return IP_V4_V6;
    }
    if (nullptr != out_ip)
    {
        inet_ntop(AF_INET6, address, out_ip, sock_ip_size);
    }
    return IP_V6;
}

// A numeric address in normal text form; false when not numeric.
bool NumericAddress(const char* in_host, char* out_ip)
{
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
    return nullptr != inet_ntop(family, bytes, out_ip, sock_ip_size);
}

// An address text and port as a socket address.
bool MakeAddress(const char* in_ip, int in_port, SockImpl::SockAddress& out_address, int& out_length)
{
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
    return false;
}

} // namespace

namespace SockImpl {

void AddressText(const sockaddr* in_address, char* out_ip, int* out_port)
{
    char text[sock_ip_size] = "?";
    int port = 0;
    if (AF_INET == in_address->sa_family)
    {
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(in_address);
        inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text));
        port = ntohs(address->sin_port);
    }
    else if (AF_INET6 == in_address->sa_family)
    {
        const sockaddr_in6* address = reinterpret_cast<const sockaddr_in6*>(in_address);
        inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof(text));
        port = ntohs(address->sin6_port);
    }
    if (nullptr != out_ip)
    {
        memcpy(out_ip, text, sizeof(text));
    }
    if (nullptr != out_port)
    {
        *out_port = port;
    }
}

int ResolveForConnect(const char* in_host, int in_port, SockAddress& out_address, int& out_length)
{
    char ip[sock_ip_size] = "";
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
        WSASetLastError(0);
        return 0;
    }
    char numeric[sock_ip_size];
    if (NumericAddress(host, numeric))
    {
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
    hints.ai_flags = (port > 0) ? AI_NUMERICSERV : 0;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    const char* serviceText = service.empty() ? nullptr : service.c_str();
    int rc = 0;
    addrinfo* answers = GETADDRINFO(host, serviceText, &hints, &rc);
    if ((nullptr == answers) && ((WSATYPE_NOT_FOUND == rc) || (WSAESOCKTNOSUPPORT == rc)))
    {
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        answers = GETADDRINFO(host, serviceText, &hints);
    }
    if (nullptr == answers)
    {
        return 0;
    }
    unsigned int count = 0;
    size_t used = 0;
    for (const addrinfo* answer = answers; (nullptr != answer) && (count < max); answer = answer->ai_next)
    {
        char text[sock_ip_size];
        SockImpl::AddressText(answer->ai_addr, text, nullptr);
        const size_t length = strlen(text);
        const size_t needed = length + ((0 == used) ? 0 : 1);
        if (used + needed + 1 > size)
        {
            TR4CE(1, "Output buffer overflow after returning %u IPs", count);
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
    WSASetLastError(0);
    TR4CE(3, "host=%s port=%d > count=%u ips='%s' ", host, port, count, ips);
    return static_cast<int>(count);
}

int is_local(const char* host)
{
    return ((nullptr != host) && ((0 == strcmp(host, "::1")) || (0 == strcmp(host, "127.0.0.1")))) ? 1 : 0;
}

int is_mucast(const char* ip)
{
    if (nullptr == ip)
    {
        return 0;
    }
    in_addr v4;
    if (1 == inet_pton(AF_INET, ip, &v4))
    {
        return ((ntohl(v4.s_addr) >> 28) == 0xE) ? 1 : 0;
    }
    in6_addr v6;
    if (1 == inet_pton(AF_INET6, ip, &v6))
    {
        return (0xFF == v6.s6_addr[0]) ? 1 : 0;
    }
    return 0;
}

IP_TYPE ip_type(const char* ip, char* out_normip)
{
    SockImpl::CheckInit();
    unsigned char bytes[sizeof(in6_addr)];
    if (1 == inet_pton(AF_INET, ip, bytes))
    {
        return TypeOf(AF_INET, bytes, out_normip);
    }
    if (1 == inet_pton(AF_INET6, ip, bytes))
    {
        return TypeOf(AF_INET6, bytes, out_normip);
    }
    addrinfo* answers = GETADDRINFO(ip, nullptr, nullptr);
    if (nullptr == answers)
    {
        if (nullptr != out_normip)
        {
            out_normip[0] = '\0';
        }
        return IP_UNK;
    }
    IP_TYPE type = IP_UNK;
    if (AF_INET == answers->ai_family)
    {
        type = TypeOf(AF_INET, &reinterpret_cast<const sockaddr_in*>(answers->ai_addr)->sin_addr, out_normip);
    }
    else if (AF_INET6 == answers->ai_family)
    {
        type = TypeOf(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(answers->ai_addr)->sin6_addr, out_normip);
    }
    else if (nullptr != out_normip)
    {
        out_normip[0] = '\0';
    }
    freeaddrinfo(answers);
    return type;
}

} // namespace Tolva
