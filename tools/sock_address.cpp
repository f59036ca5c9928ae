// The socket layer's address texts and names, on every platform: socket
// addresses as text, address and socket types, the multicast and loopback
// tests, and the names of options and socket types.
#include "tools/sock.h"

#include "tools/Buffer.h"
#include "tools/CRTFunctions.h"
#include "tools/sock_common.h"
#include "tools/tools.h"

#include <cstring>
#if !defined(_WIN32)
#include <arpa/inet.h>
#endif

namespace Tolva {

namespace {

// Turns socket addresses into text, classifies address texts and sockets, and names options and
// types. ip_type tries its text as IPv4, then as IPv6, and only then asks the resolver, while
// TypeOf picks the type from the raw bytes and writes the normalised text. TraceAnswers renders a
// resolver's list by recursion into a buffer, for the trace only. ip_type and sock_type check for
// a user of the layer themselves; the name tables, is_local and is_mucast do not. Buffers for
// address text must hold sock_ip_size bytes.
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
    // The next answer is nested in this one's Next field, so two answers read "{ ... Next={ ...
    // Next=<NULL> } }". The depth equals the length of the list.
    DescribeAnswer(out, in_answer->ai_next);
    out.puts(" }");
}

bool IsMappedV4(const in6_addr& in_address)
{
    // Ten zero bytes and two 0xFF mark an IPv4-mapped address; the last four bytes are the IPv4
    // address.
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

} // namespace

namespace SockImpl {

void AddressText(const sockaddr* in_address, char* out_ip, int* out_port)
{
    // For a family other than IPv4 and IPv6 the text stays "?" and the port 0.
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
        // Unlike TypeOf, this keeps a mapped address in its IPv6 form.
        inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof(text));
        port = ntohs(address->sin6_port);
    }
    if (nullptr != out_ip)
    {
        tolvacopy(out_ip, sock_ip_size, text, -1);
    }
    if (nullptr != out_port)
    {
        *out_port = port;
    }
}

void TraceAnswers(const char* in_node, const char* in_service, const addrinfo* in_answers)
{
    // Tested first, so that no text is built when nobody reads it.
    if (!tolva_trace_enabled(3))
    {
        return;
    }
    // Building the text may throw; a trace must not make the lookup it describes fail.
    try
    {
        Buf text;
        DescribeAnswer(text, in_answers);
        // Appends the single terminating byte that lets head() be read as a C string.
        text.put("", 1);
        TR4CE(3, "node=%s svc=%s > %s:", OrNull(in_node), OrNull(in_service),
              reinterpret_cast<const char*>(text.head()));
    }
    catch (...)
    {
    }
}

} // namespace SockImpl

const char* sockoptname(unsigned int opt)
{
    // Indexed by SOCK_OPT, so the order must follow the enum. An option added there without a name
    // here would leave a null entry.
    static const char* const s_names[SOCK_OPTS] = {
        "KEEPALIVE", "NODELAY", "CORK", "NOWAIT", "EXCLOSE", "RCVSIZE", "SNDSIZE", "ERRNO",
        "LINGER", "QUACK", "REUSEADDR", "IPV6ONLY", "MUCAST_LOOP", "MUCAST_TTL", "LOOPBACK_FAST_PATH",
    };
    // opt is unsigned, so a negative value passed in turns large and is caught as well.
    return (opt < SOCK_OPTS) ? s_names[opt] : "invalid sock_opt";
}

const char* sock_typename(SOCK_TYPE type)
{
    static const char* const s_names[] = {"INVALID", "UDP4", "UDP6", "TCP4", "TCP6"};
    // INVALID is -1, so values shift up by one: INVALID takes index 0 and TCP6, which is 3, takes
    // 4.
    const int index = static_cast<int>(type) + 1;
    return ((index >= 0) && (index < 5)) ? s_names[index] : "UNKNOWN";
}

SOCK_TYPE sock_type(SKT skt)
{
    SockImpl::CheckInit();
    if (SKT_NONE == skt)
    {
        return INVALID;
    }
    int type = 0;
    socklen_t typeLength = sizeof(type);
    SockImpl::SockAddress address;
    socklen_t length = sizeof(address);
    // Asks the system for the kind and the local address, whose family tells IPv4 from IPv6.
    if ((0 != getsockopt(skt, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &typeLength)) ||
        (0 != getsockname(skt, &address.sa, &length)))
    {
        return INVALID;
    }
    const bool v6 = AF_INET6 == address.sa.sa_family;
    // Other families, such as local stream sockets, have no SOCK_TYPE.
    if (!v6 && (AF_INET != address.sa.sa_family))
    {
        return INVALID;
    }
    if (SOCK_STREAM == type)
    {
        return v6 ? TCP6 : TCP4;
    }
    if (SOCK_DGRAM == type)
    {
        return v6 ? UDP6 : UDP4;
    }
    return INVALID;
}

int is_local(const char* host)
{
    // Compares text only: "localhost" or another spelling of a loopback address gives 0.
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
        // ntohl puts the first byte on top, and the shift leaves its upper four bits: 224 is 0xE0
        // and gives 0xE, 240 is 0xF0 and gives 0xF.
        return ((ntohl(v4.s_addr) >> 28) == 0xE) ? 1 : 0;
    }
    in6_addr v6;
    if (1 == inet_pton(AF_INET6, ip, &v6))
    {
        return (0xFF == v6.s6_addr[0]) ? 1 : 0;
    }
    // Host names end here, since nothing is resolved.
    return 0;
}

IP_TYPE ip_type(const char* ip, char* out_normip)
{
    SockImpl::CheckInit();
    // Sixteen bytes hold either kind of address.
    unsigned char bytes[sizeof(in6_addr)];
    if (1 == inet_pton(AF_INET, ip, bytes))
    {
        return TypeOf(AF_INET, bytes, out_normip);
    }
    if (1 == inet_pton(AF_INET6, ip, bytes))
    {
        return TypeOf(AF_INET6, bytes, out_normip);
    }
    // Not a numeric address, so it is looked up as a name, which may block. Only the first answer
    // decides the type.
    addrinfo* answers = SockImpl::GETADDRINFO(ip, nullptr, nullptr);
    if (nullptr == answers)
    {
        if (nullptr != out_normip)
        {
            // Emptied so that the caller does not read stale text after a failure.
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
    // Safe to release only now: TypeOf read the address inside the list and wrote its text to the
    // caller's buffer.
    freeaddrinfo(answers);
    return type;
}

} // namespace Tolva
