// The Windows socket layer's datagrams, WinSock descriptor sets and named
// pipes.
#include "tools/sock.h"

#include "tools/sock_impl_Windows.h"
#include "tools/tools.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <sddl.h>
#include <iterator>
#include <string>
#include <vector>

namespace Tolva {

namespace {

HANDLE PipeHandle(SKT in_skt)
{
    return reinterpret_cast<HANDLE>(in_skt);
}

// The local pipe namespace.
const char* const s_localPipes = "\\\\.\\PIPE\\";

// A pipe's own name holds no separator: the system folds "\\.\PIPE\..\x"
// into "\\.\x", so a separator could lead the name out of the pipes to a
// device or a file.
bool PlainPipeName(const char* in_name)
{
    if (nullptr != strpbrk(in_name, "\\/"))
    {
        TR4CE(1, "path:%s: not a pipe name", in_name);
        SockImpl::SetError(SockImpl::s_errInvalid);
        return false;
    }
    return true;
}

// "\\.\PIPE\" and the name; false (socket error EINVAL for a name with a
// separator, ENOMEM when memory fails).
bool FullPipeName(const char* in_name, std::string& out_full)
{
    if (!PlainPipeName(in_name))
    {
        return false;
    }
    try
    {
        out_full = s_localPipes;
        out_full += in_name;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        SockImpl::SetError(SockImpl::s_errNoMemory);
        return false;
    }
}

// A security descriptor that lets only the current user open the pipe:
// the default one would let every user of the machine read from it.
class OwnerOnlyPipeSecurity
{
public:
    OwnerOnlyPipeSecurity() : m_descriptor(nullptr) {}
    ~OwnerOnlyPipeSecurity()
    {
        if (nullptr != m_descriptor)
        {
            LocalFree(m_descriptor);
        }
    }
    OwnerOnlyPipeSecurity(const OwnerOnlyPipeSecurity&) = delete;
    OwnerOnlyPipeSecurity& operator=(const OwnerOnlyPipeSecurity&) = delete;

    // Null with the system's error when the descriptor cannot be made.
    SECURITY_ATTRIBUTES* Build()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        {
            return nullptr;
        }
        unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
        DWORD length = 0;
        const BOOL known = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &length);
        const DWORD error = GetLastError();
        CloseHandle(token);
        if (!known)
        {
            SetLastError(error);
            return nullptr;
        }
        char* sid = nullptr;
        if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid))
        {
            return nullptr;
        }
        // A protected list with one entry: everything for the user.
        const std::string sddl = std::string("D:P(A;;GA;;;") + sid + ")";
        LocalFree(sid);
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &m_descriptor, nullptr))
        {
            m_descriptor = nullptr;
            return nullptr;
        }
        m_attributes.nLength = sizeof(m_attributes);
        m_attributes.lpSecurityDescriptor = m_descriptor;
        m_attributes.bInheritHandle = FALSE;
        return &m_attributes;
    }

private:
    PSECURITY_DESCRIPTOR m_descriptor;
    SECURITY_ATTRIBUTES m_attributes = {};
};

// The sockets of a set, sorted.
std::vector<SKT> SortedSockets(const fd_set* in_set)
{
    TASSERT(in_set->fd_count <= FD_SETSIZE);
    std::vector<SKT> sockets(in_set->fd_array, in_set->fd_array + in_set->fd_count);
    std::sort(sockets.begin(), sockets.end());
    return sockets;
}

} // namespace

SKT udp_open(SOCK_TYPE type)
{
    SockImpl::CheckInit();
    TASSERT(type == UDP4 || type == UDP6);
    return SockImpl::Sockit((UDP4 == type) ? AF_INET : AF_INET6, SOCK_DGRAM, IPPROTO_UDP);
}

SKT udp_bind(const char* host, int port)
{
    SockImpl::CheckInit();
    SockImpl::SockAddress address;
    int length = 0;
    if (0 != SockImpl::ResolveForConnect(host, port, address, length))
    {
        return SKT_NONE;
    }
    const bool v6 = AF_INET6 == address.sa.sa_family;
    const SKT usock = udp_open(v6 ? UDP6 : UDP4);
    if (SKT_NONE == usock)
    {
        return SKT_NONE;
    }
    if ((0 != sock_setopt(usock, SOCK_REUSEADDR, 1)) || (0 != bind(usock, &address.sa, length)))
    {
        SockImpl::CloseKeepError(usock);
        return SKT_NONE;
    }
    char ip[sock_ip_size] = "";
    SockImpl::AddressText(&address.sa, ip, nullptr);
    if (is_mucast(ip))
    {
        bool joined;
        if (v6)
        {
            // The group at the IPv6 level, with the same loop and hops as IPv4.
            ipv6_mreq group = {};
            group.ipv6mr_multiaddr = address.in6.sin6_addr;
            const DWORD loop = 1;
            const DWORD hops = 15;
            joined = (0 == setsockopt(usock, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&group),
                                      sizeof(group))) &&
                     (0 == setsockopt(usock, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, reinterpret_cast<const char*>(&loop),
                                      sizeof(loop))) &&
                     (0 == setsockopt(usock, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, reinterpret_cast<const char*>(&hops),
                                      sizeof(hops)));
        }
        else
        {
            ip_mreq group = {};
            group.imr_multiaddr = address.in4.sin_addr;
            group.imr_interface.s_addr = htonl(INADDR_ANY);
            joined = 0 == setsockopt(usock, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&group),
                                     sizeof(group));
            if (!joined)
            {
                TR4CE(1, "setsockopt(usock, IPPROTO_IP, IP_ADD_MEMBERSHIP) failed :");
            }
            joined = joined && (0 == sock_setopt(usock, SOCK_MUCAST_LOOP, 1)) &&
                     (0 == sock_setopt(usock, SOCK_MUCAST_TTL, 15));
        }
        if (!joined)
        {
            // The socket is closed on failure, as on every other path.
            SockImpl::CloseKeepError(usock);
            return SKT_NONE;
        }
    }
    TR4CE(2, "%s %d -> %llu:", SockImpl::OrNull(host), port, SockImpl::Handle(usock));
    return usock;
}

int udp_recv(SKT skt, unsigned char* buf, size_t size, char* ip, int* port)
{
    SockImpl::CheckInit();
    const int asked = SockImpl::CapSize(size);
    SockImpl::SockAddress from;
    memset(&from, 0, sizeof(from));
    int got;
    do
    {
        int length = sizeof(from);
        WSASetLastError(0);
        got = recvfrom(skt, reinterpret_cast<char*>(buf), asked, 0, &from.sa, &length);
    } while ((got < 0) && SockImpl::Interrupted());
    TR4CE(2, "< skt=%llu size=%d > %d ", SockImpl::Handle(skt), asked, got);
    if (got < 0)
    {
        return getSockErr();
    }
    char text[sock_ip_size] = "";
    int number = 0;
    SockImpl::AddressText(&from.sa, text, &number);
    if (nullptr != ip)
    {
        memcpy(ip, text, sizeof(text));
    }
    if (nullptr != port)
    {
        *port = number;
    }
    TR4CE(2, "ip=%s port=%d", text, number);
    if (got > 0)
    {
        TDUMP(3, buf, static_cast<size_t>(got), "buf");
    }
    return got;
}

int udp_send(SKT skt, const unsigned char* data, size_t size, const char* host, int port)
{
    SockImpl::CheckInit();
    SockImpl::SockAddress to;
    int length = 0;
    if (0 != SockImpl::ResolveForConnect(host, port, to, length))
    {
        return -1;
    }
    if (suppress_epipe_if_needed())
    {
        return -1;
    }
    const int asked = SockImpl::CapSize(size);
    int sent;
    do
    {
        WSASetLastError(0);
        sent = sendto(skt, reinterpret_cast<const char*>(data), asked, 0, &to.sa, length);
    } while ((sent < 0) && SockImpl::Interrupted());
    TASSERT_AS(!unsuppress_epipe_if_needed(), "!!0 || !unsuppress_epipe_if_needed()");
    TR4CE(2, "skt=%llu to=%s:%d size=%d > %d ", SockImpl::Handle(skt), SockImpl::OrNull(host), port, asked, sent);
    return (sent < 0) ? getSockErr() : sent;
}

void CheckFDSet(const fd_set* set, SKT largest)
{
    TASSERT(set);
    TASSERT(set->fd_count <= FD_SETSIZE);
    for (unsigned int i = 0; i < set->fd_count; ++i)
    {
        TASSERT_AS(SKT_NONE != set->fd_array[i], "(SOCKET)(~0) != in_toCheck");
    }
    TASSERT_AS(SKT_NONE != largest, "(SOCKET)(~0) != MaxSocket");
    const SKT* end = set->fd_array + set->fd_count;
    TASSERT(end == std::find_if(set->fd_array, end, [largest](SKT in_skt) { return in_skt > largest; }));
}

unsigned int get_fds(const fd_set* fds, SKT largest, fd_vec* fdv)
{
    TASSERT(fds && fdv);
    CheckFDSet(fds, largest);
    fdv->fd_count = fds->fd_count;
    std::copy(fds->fd_array, fds->fd_array + fds->fd_count, fdv->fd_array);
    return fdv->fd_count;
}

unsigned int clr_fds(const fd_set* src, SKT largest, fd_set* dst)
{
    TASSERT(src && dst);
    CheckFDSet(src, largest);
    const std::vector<SKT> removed = SortedSockets(src);
    const std::vector<SKT> before = SortedSockets(dst);
    std::vector<SKT> after;
    std::set_difference(before.begin(), before.end(), removed.begin(), removed.end(), std::back_inserter(after));
    std::copy(after.begin(), after.end(), dst->fd_array);
    dst->fd_count = static_cast<u_int>(after.size());
    return dst->fd_count;
}

SKT pipe_bind(const char* path)
{
    SockImpl::CheckInit();
    if (nullptr == path)
    {
        SockImpl::SetError(SockImpl::s_errInvalid);
        return SKT_NONE;
    }
    std::string full;
    if (!FullPipeName(path, full))
    {
        return SKT_NONE;
    }
    OwnerOnlyPipeSecurity security;
    SECURITY_ATTRIBUTES* attributes = security.Build();
    if (nullptr == attributes)
    {
        TR4CE(1, "path:%s: no owner-only security descriptor:", path);
        return SKT_NONE;
    }
    // The first instance only: a name someone else already serves is
    // refused instead of joined, so no other program receives our clients.
    const HANDLE pipe = CreateNamedPipeA(full.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                         PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, attributes);
    TR4CE(1, "path:%s -> handle:%p", path, pipe);
    return reinterpret_cast<SKT>(pipe);
}

SKT pipe_accept(SKT skt)
{
    SockImpl::CheckInit();
    // The connected end of a named pipe is the server pipe itself; a client
    // that opened it before the call is connected already.
    if (ConnectNamedPipe(PipeHandle(skt), nullptr) || (ERROR_PIPE_CONNECTED == GetLastError()))
    {
        WSASetLastError(0);
        return skt;
    }
    SockImpl::SetError(static_cast<int>(GetLastError()));
    return SKT_NONE;
}

SKT pipe_connect(const char* path)
{
    SockImpl::CheckInit();
    if (nullptr == path)
    {
        SockImpl::SetError(SockImpl::s_errInvalid);
        return SKT_NONE;
    }
    std::string full;
    if ('\\' == path[0])
    {
        // A full name only of this machine's pipes: "\\host\pipe\..." would
        // reach out to another machine and log on to it as the caller.
        const size_t prefix = strlen(s_localPipes);
        if (0 != _strnicmp(path, s_localPipes, prefix))
        {
            TR4CE(1, "path:%s: not a local pipe", path);
            SockImpl::SetError(SockImpl::s_errInvalid);
            return SKT_NONE;
        }
        if (!PlainPipeName(path + prefix))
        {
            return SKT_NONE;
        }
        full = path;
    }
    else if (!FullPipeName(path, full))
    {
        return SKT_NONE;
    }
    // Identification only: the server may learn who we are, never act as us.
    const HANDLE handle = CreateFileA(full.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    TR4CE(1, "path:%s -> handle:%p", full.c_str(), handle);
    return reinterpret_cast<SKT>(handle);
}

int pipe_ready(SKT skt, int)
{
    SockImpl::CheckInit();
    char buffer[4];
    DWORD copied = 0;
    if (!PeekNamedPipe(PipeHandle(skt), buffer, sizeof(buffer), &copied, nullptr, nullptr))
    {
        SockImpl::SetError(static_cast<int>(GetLastError()));
        return -1;
    }
    return static_cast<int>(copied);
}

int pipe_recv(SKT skt, unsigned char* buf, size_t size)
{
    SockImpl::CheckInit();
    // The count is an int: at most INT_MAX bytes at a time.
    DWORD got = 0;
    if (!ReadFile(PipeHandle(skt), buf, static_cast<DWORD>(SockImpl::CapSize(size)), &got, nullptr))
    {
        return -1;
    }
    return static_cast<int>(got);
}

int pipe_send(SKT skt, const unsigned char* buf, size_t size)
{
    SockImpl::CheckInit();
    DWORD sent = 0;
    if (!WriteFile(PipeHandle(skt), buf, static_cast<DWORD>(SockImpl::CapSize(size)), &sent, nullptr))
    {
        return -1;
    }
    return static_cast<int>(sent);
}

int pipe_close(SKT skt)
{
    SockImpl::CheckInit();
    // 0 on success, as for every other close of the layer.
    return CloseHandle(PipeHandle(skt)) ? 0 : -1;
}

int pipe_recvfd(SKT, int*, unsigned char*, size_t)
{
    // A descriptor cannot travel over a pipe on Windows.
    SockImpl::SetError(ERROR_NOT_SUPPORTED);
    return -1;
}

int pipe_sendfd(SKT, int, const unsigned char*, size_t)
{
    SockImpl::SetError(ERROR_NOT_SUPPORTED);
    return -1;
}

} // namespace Tolva
