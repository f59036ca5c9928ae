// The Windows socket layer's sockets and their options, error texts, and
// what a socket is bound or connected to.
#include "tools/sock.h"

#include "tools/CRTFunctions.h"
#include "tools/sock_impl_Windows.h"
#include "tools/tools.h"

#include <cstring>
#include <mstcpip.h>

#ifndef WSA_FLAG_NO_HANDLE_INHERIT
#define WSA_FLAG_NO_HANDLE_INHERIT 0x80
#endif
#ifndef SIO_LOOPBACK_FAST_PATH
#define SIO_LOOPBACK_FAST_PATH _WSAIOW(IOC_VENDOR, 16)
#endif

namespace Tolva {

namespace {

// How each portable option is set on Windows.
enum class OptionKind
{
    Plain,      // an int through setsockopt / getsockopt
    Keepalive,  // SO_KEEPALIVE and the keep-alive times
    Missing,    // accepted, does nothing
    NonBlocking, // FIONBIO; cannot be read
    Linger,     // a linger record
    Byte,       // a one-byte value up to 255
    FastPath,   // SIO_LOOPBACK_FAST_PATH; reads as 0
};

// One row of the table, found by the value of SOCK_OPT, so the rows have to keep the enumeration's
// order. kind picks the branch in sock_setopt and sock_getopt; level and name matter only for
// Plain, Byte and Keepalive, since the other branches name what they pass to the system
// themselves.
struct OptionInfo
{
    OptionKind kind;
    int level;
    int name;
};

const OptionInfo s_options[SOCK_OPTS] = {
    {OptionKind::Keepalive, SOL_SOCKET, SO_KEEPALIVE},
    {OptionKind::Plain, IPPROTO_TCP, TCP_NODELAY},
    {OptionKind::Missing, 0, 0},
    {OptionKind::NonBlocking, 0, 0},
    // Every socket is made non-inheritable (Sockit).
    {OptionKind::Missing, 0, 0},
    {OptionKind::Plain, SOL_SOCKET, SO_RCVBUF},
    {OptionKind::Plain, SOL_SOCKET, SO_SNDBUF},
    {OptionKind::Plain, SOL_SOCKET, SO_ERROR},
    {OptionKind::Linger, SOL_SOCKET, SO_LINGER},
    {OptionKind::Missing, 0, 0},
    // Exclusive use: SO_REUSEADDR on Windows would let another socket take
    // over a bound port.
    {OptionKind::Plain, SOL_SOCKET, SO_EXCLUSIVEADDRUSE},
    {OptionKind::Plain, IPPROTO_IPV6, IPV6_V6ONLY},
    {OptionKind::Byte, IPPROTO_IP, IP_MULTICAST_LOOP},
    {OptionKind::Byte, IPPROTO_IP, IP_MULTICAST_TTL},
    {OptionKind::FastPath, 0, 0},
};

// The keep-alive times for a value in seconds: a short value is split into
// eleven probes' worth; a longer one waits value - 10 s, then probes every
// second.
int SetKeepaliveTimes(SKT in_skt, int in_value)
{
    const unsigned long ms = static_cast<unsigned long>(in_value) * 1000ul;
    tcp_keepalive times = {};
    times.onoff = 1;
    // 10 s is 10000 ms and still the short case: 10000 / 11 = 909 ms for the idle time and for
    // each interval. Current Windows systems send ten probes, so the idle time and ten intervals
    // come to 9999 ms.
    if (ms <= 10000)
    {
        times.keepalivetime = ms / 11;
        times.keepaliveinterval = ms / 11;
        if (0 == times.keepalivetime)
        {
            times.keepalivetime = 1;
            times.keepaliveinterval = 1;
        }
    }
    else
    {
        // 60 s gives an idle time of 50000 ms and ten probes 1000 ms apart, 60 s in all.
        times.keepalivetime = ms - 10000;
        times.keepaliveinterval = 1000;
    }
    DWORD returned = 0;
    return WSAIoctl(in_skt, SIO_KEEPALIVE_VALS, &times, sizeof(times), nullptr, 0, &returned, nullptr, nullptr);
}

// Cuts a name to size - 1 characters, with socket error ENAMETOOLONG when cut.
void CopyName(char* out_host, int in_size, const char* in_name)
{
    const size_t room = static_cast<size_t>(in_size);
    const size_t length = strlen(in_name);
    // At equality the name is cut as well, since the terminator needs the last place. in_size has
    // to be above 0, which sock_addr and sock_peer check before a name is copied.
    if (length >= room)
    {
        memcpy(out_host, in_name, room - 1);
        out_host[room - 1] = '\0';
        SockImpl::SetError(SockImpl::s_errNameTooLong);
        return;
    }
    memcpy(out_host, in_name, length + 1);
}

// The machine's name and first address, for a socket bound to the wildcard.
int MachineName(char* io_ip, char* out_host, int in_size)
{
    char machine[1024] = "";
    if (0 != gethostname(machine, sizeof(machine) - 1))
    {
        TR4CE(1, "gethostname(%p, %zu) failed:", static_cast<void*>(machine), sizeof(machine) - 1);
        return -1;
    }
    TR4CE(2, "hostname=\"%s\"", machine);
    addrinfo hints = {};
    hints.ai_flags = AI_PASSIVE | AI_CANONNAME;
    addrinfo* answers = nullptr;
    if ((0 != getaddrinfo(machine, nullptr, &hints, &answers)) || (nullptr == answers))
    {
        return -1;
    }
    // io_ip holds the wildcard text on entry and is overwritten here. It must not be null, as the
    // trace below prints it; sock_addr passes a buffer of its own when the caller gave none.
    SockImpl::AddressText(answers->ai_addr, io_ip, nullptr);
    const char* name = (nullptr != answers->ai_canonname) ? answers->ai_canonname : machine;
    TR4CE(2, "GETADDRINFO: aip=%p %d fam=%d type=%d proto=%d ip=%s name=\"%s\"", static_cast<void*>(answers),
          answers->ai_flags, answers->ai_family, answers->ai_socktype, answers->ai_protocol, io_ip, name);
    CopyName(out_host, in_size, name);
    freeaddrinfo(answers);
    return 0;
}

} // namespace

namespace SockImpl {

// Makes the socket overlapped, which AcceptEx in the socket pair needs, and not inheritable by
// child processes. The flag does the latter at creation, leaving no moment in which a process
// started by another thread could inherit the handle; the fallback clears inheritance in a second
// step, and a failure there is only traced. When SKT_NONE is returned, no socket is left open.
SKT Sockit(int in_family, int in_type, int in_protocol)
{
    SKT skt = WSASocketW(in_family, in_type, in_protocol, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (SKT_NONE == skt)
    {
        // Systems before Windows 7 SP1 do not know the inheritance flag.
        TR4CE(2, "First WSASocket failed:");
        skt = WSASocketW(in_family, in_type, in_protocol, nullptr, 0, WSA_FLAG_OVERLAPPED);
        if (SKT_NONE == skt)
        {
            return SKT_NONE;
        }
        if (!SetHandleInformation(reinterpret_cast<HANDLE>(skt), HANDLE_FLAG_INHERIT, 0))
        {
            TR4CE(1, "SetHandleInformation failed:");
        }
    }
    // The option's table row is Missing, so the call succeeds without touching the socket;
    // inheritance was dealt with above.
    if (0 != sock_setopt(skt, SOCK_EXCLOSE, 1))
    {
        CloseKeepError(skt);
        return SKT_NONE;
    }
    // The fast path has to be asked for before the socket connects. The result needs no check,
    // because sock_setopt gives 0 for this option even when the system refuses it.
    sock_setopt(skt, SOCK_LOOPBACK_FAST_PATH, 1);
    return skt;
}

} // namespace SockImpl

// out needs room for sock_error_size characters. It is emptied first and again if no text is
// found, so the caller gets a terminated string either way.
void sock_error_string(int err, char* out)
{
    TASSERT_AS(nullptr != out, "out_errorString");
    out[0] = '\0';
    // FormatMessageA looks up the system's own codes, so an errno value is mapped to its Winsock
    // one first.
    const DWORD code = static_cast<DWORD>(SockImpl::WinsockFromErrno(err));
    const DWORD written = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                         MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), out,
                                         static_cast<DWORD>(sock_error_size), nullptr);
    if (0 == written)
    {
        out[0] = '\0';
    }
}

void sock_error(char* errorString, int* nativeErrorCode)
{
    if ((nullptr == errorString) && (nullptr == nativeErrorCode))
    {
        return;
    }
    // Read once, before the text is made, so that the code and the text describe the same error.
    const int err = SockImpl::CurrentError();
    if (nullptr != nativeErrorCode)
    {
        *nativeErrorCode = err;
    }
    if (nullptr != errorString)
    {
        sock_error_string(err, errorString);
    }
}

int sock_setopt(SKT skt, SOCK_OPT opt, int value)
{
    SockImpl::CheckInit();
    const unsigned int index = static_cast<unsigned int>(opt);
    // The index is tested first, as the second test reads the table with it. The cast makes a
    // negative value large, so -1 fails the 255 limit just as 256 does.
    if ((index >= SOCK_OPTS) ||
        ((OptionKind::Byte == s_options[index].kind) && (static_cast<unsigned int>(value) > 255)))
    {
        SockImpl::SetError(SockImpl::s_errInvalid);
        return getSockErr();
    }
    WSASetLastError(0);
    const OptionInfo& info = s_options[index];
    int rc = 0;
    switch (info.kind)
    {
        case OptionKind::FastPath:
        {
            DWORD returned = 0;
            rc = WSAIoctl(skt, SIO_LOOPBACK_FAST_PATH, &value, sizeof(value), nullptr, 0, &returned, nullptr, nullptr);
            if (0 != rc)
            {
                TR4CE(2, "WSAIoctl(SIO_LOOPBACK_FAST_PATH) > %d : %d", rc, WSAGetLastError());
            }
            // A system may lack the fast path: its refusal is traced and then wiped, and the
            // caller sees success.
            WSASetLastError(0);
            return 0;
        }
        case OptionKind::Missing:
            TR4CE(2, "%s(%d): unimpl", sockoptname(index), value);
            return 0;
        case OptionKind::Linger:
        {
            linger setting = {};
            setting.l_onoff = (value > 0) ? 1 : 0;
            // l_linger is 16 bits wide. For a negative value the mask gives a number too, -1
            // becoming 65535, but l_onoff is 0 then and the time has no effect.
            setting.l_linger = static_cast<u_short>(value & 0xFFFF);
            rc = setsockopt(skt, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&setting), sizeof(setting));
            break;
        }
        case OptionKind::NonBlocking:
        {
            u_long on = static_cast<u_long>(value);
            rc = ioctlsocket(skt, FIONBIO, &on);
            break;
        }
        case OptionKind::Byte:
        {
            const unsigned char byte = static_cast<unsigned char>(value);
            rc = setsockopt(skt, info.level, info.name, reinterpret_cast<const char*>(&byte), 1);
            break;
        }
        case OptionKind::Keepalive:
        {
            // A value of 0 or below switches keep-alive off.
            const int on = (value > 0) ? value : 0;
            rc = setsockopt(skt, info.level, info.name, reinterpret_cast<const char*>(&on), sizeof(on));
            // Switching off ends with SO_KEEPALIVE; the times are sent only for a positive value,
            // and only if that call worked.
            if ((0 == rc) && (value > 0))
            {
                rc = SetKeepaliveTimes(skt, value);
            }
            break;
        }
        case OptionKind::Plain:
            rc = setsockopt(skt, info.level, info.name, reinterpret_cast<const char*>(&value), sizeof(value));
            break;
    }
    TR4CE(4, "skt=%llu opt=%s val=%d > %d ", SockImpl::Handle(skt), sockoptname(index), value, rc);
    return (0 == rc) ? 0 : getSockErr();
}

int sock_getopt(SKT skt, SOCK_OPT opt)
{
    SockImpl::CheckInit();
    const unsigned int index = static_cast<unsigned int>(opt);
    if ((SKT_NONE == skt) || (index >= SOCK_OPTS))
    {
        SockImpl::SetError(SockImpl::s_errInvalid);
        return getSockErr();
    }
    const OptionInfo& info = s_options[index];
    switch (info.kind)
    {
        case OptionKind::Missing:
        case OptionKind::FastPath:
            TR4CE(2, "%s: unimplemented", sockoptname(index));
            return 0;
        case OptionKind::NonBlocking:
            // Windows cannot tell whether a socket is non-blocking.
            SockImpl::SetError(SockImpl::s_errInvalid);
            return -1;
        case OptionKind::Linger:
        {
            linger value = {};
            int length = sizeof(value);
            if (0 != getsockopt(skt, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&value), &length))
            {
                TR4CE(1, "LINGER:");
                return getSockErr();
            }
            return (0 != value.l_onoff) ? value.l_linger : 0;
        }
        case OptionKind::Byte:
        {
            // Read as a whole int: the system may write more than a byte.
            int value = 0;
            int length = sizeof(value);
            if (0 != getsockopt(skt, info.level, info.name, reinterpret_cast<char*>(&value), &length))
            {
                return getSockErr();
            }
            // With a length of 1 only the first byte was written, which is the low one on Windows;
            // otherwise the value is taken as a whole int.
            return (1 == length) ? (value & 0xFF) : value;
        }
        // For keep-alive this tells whether it is on, not the number of seconds that was given to
        // sock_setopt.
        case OptionKind::Keepalive:
        case OptionKind::Plain:
        {
            int value = 0;
            int length = sizeof(value);
            if (0 != getsockopt(skt, info.level, info.name, reinterpret_cast<char*>(&value), &length))
            {
                return getSockErr();
            }
            return value;
        }
    }
    return 0;
}

int sock_flush(SKT skt)
{
    SockImpl::CheckInit();
    // Corking is not available on Windows: nothing is ever held back.
    return 0;
}

// ip, port and host may each be null, and ip needs room for sock_ip_size characters. ip is emptied
// before the first system call, so it is "" when the address cannot be read. A failed name lookup
// gives -1 with ip and port already filled in.
int sock_addr(SKT skt, char* ip, int* port, char* host, int size)
{
    SockImpl::CheckInit();
    TASSERT(size >= 0);
    char own[sock_ip_size] = "";
    char* text = (nullptr != ip) ? ip : own;
    text[0] = '\0';
    SockImpl::SockAddress address;
    int length = sizeof(address);
    // Windows refuses this for a socket that is not bound yet.
    if (0 != getsockname(skt, &address.sa, &length))
    {
        return -1;
    }
    int number = 0;
    SockImpl::AddressText(&address.sa, text, &number);
    if (nullptr != port)
    {
        *port = number;
    }
    TR4CE(1, "ip=%s port=%d", text, number);
    // Clears the last error so that the one CopyName sets stands out: a cut name still returns 0,
    // and that error is the only sign of it.
    WSASetLastError(0);
    int rc = 0;
    if ((nullptr != host) && (size > 0))
    {
        if ((0 == strcmp(text, "::")) || (0 == strcmp(text, "0.0.0.0")))
        {
            rc = MachineName(text, host, size);
        }
        else
        {
            char name[NI_MAXHOST] = "";
            const int lookup = getnameinfo(&address.sa, length, name, sizeof(name), nullptr, 0, 0);
            TR4CE(1, "getnameinfo(%s) > %d", text, lookup);
            rc = (0 == lookup) ? 0 : -1;
            if (0 == lookup)
            {
                CopyName(host, size, name);
            }
        }
    }
    TR4CE(2, "< skt=%llu > ip=%s port=%d name=%s > %d ", SockImpl::Handle(skt), text, number,
          ((nullptr != host) && (size > 0) && (0 == rc)) ? host : "", rc);
    return rc;
}

int sock_peer(SKT skt, char* ip, int* port, char* host, int size)
{
    SockImpl::CheckInit();
    SockImpl::SockAddress address;
    int length = sizeof(address);
    if (0 != getpeername(skt, &address.sa, &length))
    {
        return getSockErr();
    }
    char text[sock_ip_size] = "";
    int number = 0;
    SockImpl::AddressText(&address.sa, text, &number);
    if (nullptr != ip)
    {
        memcpy(ip, text, sizeof(text));
    }
    if (nullptr != port)
    {
        *port = number;
    }
    if ((nullptr != host) && (size > 0))
    {
        char name[NI_MAXHOST] = "";
        // NI_NAMEREQD turns a peer without a name into a failure, where sock_addr would give the
        // numeric text. ip and port are already written by then.
        if (0 != getnameinfo(&address.sa, length, name, sizeof(name), nullptr, 0, NI_NAMEREQD | NI_NOFQDN))
        {
            return getSockErr();
        }
        CopyName(host, size, name);
    }
    return 0;
}

// Prints a line for every fourth handle value between the bounds, whether or not it is a socket;
// one that is not shows an empty local address, port 0 and "?" for the names and the peer. from
// should be a multiple of 4, since the steps keep its remainder.
void sock_dump(FILE* fp, SKT from, SKT to)
{
    SockImpl::CheckInit();
    if (nullptr == fp)
    {
        fp = stderr;
    }
    if (SKT_NONE == to)
    {
        // A fresh handle bounds the ones in use.
        const SKT probe = SockImpl::Sockit(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (SKT_NONE == probe)
        {
            fputs("sock_dump(): Failed to create socket\n", fp);
            return;
        }
        to = probe;
        sock_close(probe);
    }
    // WinSock handles are multiples of 4.
    for (SKT skt = from; skt <= to; skt += 4)
    {
        fprintf(fp, "%3u: ", static_cast<unsigned>(skt));
        char ip[sock_ip_size] = "?";
        char host[1000] = "?";
        int port = 0;
        if (0 != sock_addr(skt, ip, &port, host, 999))
        {
            strcpy(host, "?");
        }
        fprintf(fp, "%s:%d %s >", ip, port, host);
        strcpy(ip, "?");
        strcpy(host, "?");
        port = 0;
        SockImpl::SockAddress address;
        int length = sizeof(address);
        if (0 == getpeername(skt, &address.sa, &length))
        {
            SockImpl::AddressText(&address.sa, ip, &port);
            if (0 != getnameinfo(&address.sa, length, host, sizeof(host), nullptr, 0, NI_NAMEREQD | NI_NOFQDN))
            {
                strcpy(host, "?");
            }
        }
        fprintf(fp, "> %s:%d %s\n", ip, port, host);
        // Stops before the step, since adding 4 near the top of the unsigned range would wrap to a
        // small handle and the loop would go on. With to at 10 and skt at 8 the difference is 2,
        // and the walk ends.
        if (to - skt < 4)
        {
            break;
        }
    }
    fflush(fp);
}

} // namespace Tolva
