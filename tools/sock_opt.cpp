// Socket options by the portable enumeration, and what a socket is bound to.
#include "tools/sock.h"

#include "tools/CRTFunctions.h"
#include "tools/sock_impl.h"
#include "tools/tools.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tolva {

namespace {

// One row of the option table. A row is found by the value of SOCK_OPT, so the table has to keep
// the enumeration's order. For the two descriptor flags, name holds the bit that SetFlag and
// sock_getopt work on, and those options must branch off before level reaches a system call.
struct OptionInfo
{
    int level;
    int name;
};

// The system level and option of each portable option; the two descriptor
// flags and the missing one have level -1.
const OptionInfo s_options[SOCK_OPTS] = {
    {SOL_SOCKET, SO_KEEPALIVE}, {IPPROTO_TCP, TCP_NODELAY}, {IPPROTO_TCP, TCP_CORK},
    {-1, O_NONBLOCK},           {-1, FD_CLOEXEC},           {SOL_SOCKET, SO_RCVBUF},
    {SOL_SOCKET, SO_SNDBUF},    {SOL_SOCKET, SO_ERROR},     {SOL_SOCKET, SO_LINGER},
    {IPPROTO_TCP, TCP_QUICKACK}, {SOL_SOCKET, SO_REUSEADDR}, {IPPROTO_IPV6, IPV6_V6ONLY},
    {IPPROTO_IP, IP_MULTICAST_LOOP}, {IPPROTO_IP, IP_MULTICAST_TTL}, {-1, 0},
};

constexpr int s_defaultInterval = 75;
constexpr int s_defaultCount = 9;

int GetInt(int in_skt, int in_level, int in_name, int& out_value)
{
    out_value = 0;
    socklen_t length = sizeof(out_value);
    return getsockopt(in_skt, in_level, in_name, &out_value, &length);
}

int SetInt(int in_skt, int in_level, int in_name, int in_value)
{
    return setsockopt(in_skt, in_level, in_name, &in_value, sizeof(in_value));
}

// Sets or clears one descriptor flag (fcntl).
int SetFlag(int in_skt, SOCK_OPT in_opt, bool in_on)
{
    // O_NONBLOCK is a status flag of the open file, which duplicated descriptors share, while
    // FD_CLOEXEC belongs to the one descriptor; each has its own pair of fcntl commands.
    const bool status = SOCK_NOWAIT == in_opt;
    const int flags = fcntl(in_skt, status ? F_GETFL : F_GETFD);
    if (flags < 0)
    {
        return -1;
    }
    const int bit = s_options[in_opt].name;
    // F_SETFL and F_SETFD replace the whole set, so writing the bare bit would clear the other
    // flags.
    const int wanted = in_on ? (flags | bit) : (flags & ~bit);
    return fcntl(in_skt, status ? F_SETFL : F_SETFD, wanted);
}

// Spreads in_value seconds over an idle time and count probes, so that idle + interval * count
// comes to about in_value. The interval and count already on the socket are kept if they leave at
// least one idle second, so an earlier call shapes the next: after 60 has set 6 s and 9 probes,
// 700 gives an idle time of 700 - 54 = 646.
int SetKeepalive(int in_skt, int in_value)
{
    int interval = 0;
    int count = 0;
    if ((0 != GetInt(in_skt, IPPROTO_TCP, TCP_KEEPINTVL, interval)) ||
        (0 != GetInt(in_skt, IPPROTO_TCP, TCP_KEEPCNT, count)))
    {
        return -1;
    }
    interval = (0 == interval) ? s_defaultInterval : interval;
    count = (0 == count) ? s_defaultCount : count;
    // With an interval of 75 and 9 probes, 700 leaves 700 - 675 = 25 s of idle time, while 60
    // gives -615 and takes the branch below.
    int idle = in_value - interval * count;
    if (idle < 1)
    {
        // The time is cut into count + 1 equal parts, one idle and the rest probes. For 60 and 9
        // probes that is 60 / 10 = 6 s each; 65 also gives 6, as the remainder is dropped, and
        // reads back as 60.
        interval = in_value / (count + 1);
        idle = interval;
        if (0 == interval)
        {
            // Fewer seconds than parts: one idle second, then one-second probes for the rest, so 5
            // becomes 1 + 4 * 1.
            idle = 1;
            count = in_value - 1;
            interval = 1;
        }
    }
    TR4CE(3, "KEEPALIVE %d => delay=%d count=%d retry=%d", in_value, idle, count, interval);
    if ((0 != SetInt(in_skt, SOL_SOCKET, SO_KEEPALIVE, 1)) || (0 != SetInt(in_skt, IPPROTO_TCP, TCP_KEEPIDLE, idle)) ||
        (0 != SetInt(in_skt, IPPROTO_TCP, TCP_KEEPINTVL, interval)) ||
        (0 != SetInt(in_skt, IPPROTO_TCP, TCP_KEEPCNT, count)))
    {
        return -1;
    }
    return 0;
}

// Gives 0 when keep-alive is off, otherwise the sum of the times SetKeepalive splits up: 6 s idle
// and 9 probes 6 s apart read as 60.
int GetKeepalive(int in_skt)
{
    int on = 0;
    if (0 != GetInt(in_skt, SOL_SOCKET, SO_KEEPALIVE, on))
    {
        return getSockErr();
    }
    if (0 == on)
    {
        return 0;
    }
    int idle = 0;
    int interval = 0;
    int count = 0;
    if ((0 != GetInt(in_skt, IPPROTO_TCP, TCP_KEEPIDLE, idle)) ||
        (0 != GetInt(in_skt, IPPROTO_TCP, TCP_KEEPINTVL, interval)) ||
        (0 != GetInt(in_skt, IPPROTO_TCP, TCP_KEEPCNT, count)))
    {
        return getSockErr();
    }
    TR4CE(3, "KEEPALIVE delay:%d count:%d retry:%d", idle, count, interval);
    return idle + interval * count;
}

// Cuts a name to size - 1 characters, with errno ENAMETOOLONG when cut.
void CopyName(char* out_host, int in_size, const char* in_name)
{
    const size_t room = static_cast<size_t>(in_size);
    const size_t length = strlen(in_name);
    // A name of exactly in_size characters is cut too, because the terminator needs a place: size
    // 4 turns "host" into "hos". in_size has to be at least 1, or room - 1 would wrap; DescribeEnd
    // returns earlier for size 0.
    if (length >= room)
    {
        tolva_memcpy(out_host, room, in_name, room - 1);
        out_host[room - 1] = '\0';
        errno = ENAMETOOLONG;
        return;
    }
    tolvacopy(out_host, room, in_name, -1);
}

// The name of the machine and its first address, for a socket bound to the
// any-address.
int MachineName(char* io_ip, char* out_host, int in_size)
{
    char machine[256] = "";
    if (0 != gethostname(machine, sizeof(machine) - 1))
    {
        return -1;
    }
    addrinfo hints = {};
    hints.ai_flags = AI_PASSIVE | AI_CANONNAME;
    addrinfo* answers = nullptr;
    const int rc = getaddrinfo(machine, nullptr, &hints, &answers);
    if (0 != rc)
    {
        if (EAI_SYSTEM != rc)
        {
            errno = rc;
        }
        return -1;
    }
    if (nullptr != io_ip)
    {
        SockImpl::AddressText(answers->ai_addr, io_ip, nullptr);
    }
    // Has to come before freeaddrinfo, as ai_canonname points into the list.
    CopyName(out_host, in_size, (nullptr != answers->ai_canonname) ? answers->ai_canonname : machine);
    freeaddrinfo(answers);
    return 0;
}

// Serves sock_addr (local end) and sock_peer (remote end). ip, port and host may each be null; ip
// needs room for sock_ip_size characters. Address and port are written before the name is looked
// up, so they are filled in even when a failed lookup makes the call fail.
int DescribeEnd(int skt, bool in_local, char* ip, int* port, char* host, int size)
{
    TASSERT(size >= 0);
    SockImpl::SockAddress address;
    socklen_t length = sizeof(address);
    const int rc = in_local ? getsockname(skt, &address.sa, &length) : getpeername(skt, &address.sa, &length);
    if (0 != rc)
    {
        return getSockErr();
    }
    char text[sock_ip_size];
    int number = 0;
    SockImpl::AddressText(&address.sa, text, &number);
    if (nullptr != ip)
    {
        tolvacopy(ip, sock_ip_size, text, -1);
    }
    if (nullptr != port)
    {
        *port = number;
    }
    TR4CE(3, "ip=%s port=%d", text, number);
    if ((nullptr == host) || (0 == size))
    {
        return 0;
    }
    if (in_local && ((0 == strcmp(text, "::")) || (0 == strcmp(text, "0.0.0.0"))))
    {
        return MachineName(ip, host, size);
    }
    char name[NI_MAXHOST];
    // A local address without a name comes back as its numeric text; for a peer, NI_NAMEREQD makes
    // the lack of a name a failure.
    const int flags = in_local ? 0 : (NI_NAMEREQD | NI_NOFQDN);
    const int lookup = getnameinfo(&address.sa, length, name, sizeof(name), nullptr, 0, flags);
    if (0 != lookup)
    {
        if (EAI_SYSTEM != lookup)
        {
            errno = lookup;
        }
        return in_local ? -1 : getSockErr();
    }
    // A cut name still counts as success; errno ENAMETOOLONG is the only sign of it.
    CopyName(host, size, name);
    return 0;
}

} // namespace

int sock_getopt(int skt, SOCK_OPT opt)
{
    SockImpl::CheckInit();
    if ((-1 == skt) || (static_cast<unsigned>(opt) >= SOCK_OPTS))
    {
        errno = EINVAL;
        return -1;
    }
    switch (opt)
    {
        case SOCK_LOOPBACK_FAST_PATH:
            TR4CE(3, "%s: unimplemented", sockoptname(opt));
            return 0;
        case SOCK_KEEPALIVE:
            return GetKeepalive(skt);
        case SOCK_NOWAIT:
        case SOCK_EXCLOSE:
        {
            const int flags = fcntl(skt, (SOCK_NOWAIT == opt) ? F_GETFL : F_GETFD);
            if (flags < 0)
            {
                return getSockErr();
            }
            return (0 != (flags & s_options[opt].name)) ? 1 : 0;
        }
        case SOCK_LINGER:
        {
            linger value = {};
            socklen_t length = sizeof(value);
            if (0 != getsockopt(skt, SOL_SOCKET, SO_LINGER, &value, &length))
            {
                TR4CE(1, "LINGER:");
                return getSockErr();
            }
            return (0 != value.l_onoff) ? value.l_linger : 0;
        }
        case SOCK_MUCAST_LOOP:
        case SOCK_MUCAST_TTL:
        {
            unsigned char value = 0;
            socklen_t length = sizeof(value);
            if (0 != getsockopt(skt, s_options[opt].level, s_options[opt].name, &value, &length))
            {
                return getSockErr();
            }
            return value;
        }
        // Reading SO_ERROR also clears it, so a second read gives 0 unless a new error came in.
        // For the buffer sizes Linux reports twice what was set.
        default:
        {
            int value = 0;
            if (0 != GetInt(skt, s_options[opt].level, s_options[opt].name, value))
            {
                return getSockErr();
            }
            return value;
        }
    }
}

int sock_setopt(int skt, SOCK_OPT opt, int value)
{
    SockImpl::CheckInit();
    if (static_cast<unsigned>(opt) >= SOCK_OPTS)
    {
        errno = EINVAL;
        return -1;
    }
    int rc = 0;
    switch (opt)
    {
        case SOCK_LOOPBACK_FAST_PATH:
            TR4CE(3, "%s(%d): unimpl", sockoptname(opt), value);
            return 0;
        case SOCK_MUCAST_LOOP:
        case SOCK_MUCAST_TTL:
        {
            if ((value < 0) || (value > 255))
            {
                errno = EINVAL;
                return -1;
            }
            const unsigned char byte = static_cast<unsigned char>(value);
            rc = setsockopt(skt, s_options[opt].level, s_options[opt].name, &byte, sizeof(byte));
            break;
        }
        case SOCK_NOWAIT:
        case SOCK_EXCLOSE:
            rc = SetFlag(skt, opt, 0 != value);
            break;
        case SOCK_LINGER:
        {
            linger setting = {};
            setting.l_onoff = (value > 0) ? 1 : 0;
            setting.l_linger = (value > 0) ? value : 0;
            rc = setsockopt(skt, SOL_SOCKET, SO_LINGER, &setting, sizeof(setting));
            break;
        }
        case SOCK_KEEPALIVE:
            // Switching off touches only SO_KEEPALIVE; the interval and count stay on the socket
            // for a later SetKeepalive to build on.
            rc = (value > 0) ? SetKeepalive(skt, value) : SetInt(skt, SOL_SOCKET, SO_KEEPALIVE, 0);
            break;
        default:
            rc = SetInt(skt, s_options[opt].level, s_options[opt].name, value);
            break;
    }
    TR4CE(4, "skt=%d opt=%s val=%d > %d ", skt, sockoptname(opt), value, rc);
    return (0 == rc) ? 0 : getSockErr();
}

int sock_flush(int skt)
{
    SockImpl::CheckInit();
    // Clearing TCP_CORK sends the partial segment the kernel holds back, and setting it again
    // restores the corked state. The second call is made even if the first fails, and the first
    // error is the one returned. A socket that is not corked gives 0.
    if (1 == sock_getopt(skt, SOCK_CORK))
    {
        const int off = sock_setopt(skt, SOCK_CORK, 0);
        const int on = sock_setopt(skt, SOCK_CORK, 1);
        return (0 != off) ? off : on;
    }
    return 0;
}

int sock_addr(int skt, char* ip, int* port, char* host, int size)
{
    SockImpl::CheckInit();
    return DescribeEnd(skt, true, ip, port, host, size);
}

int sock_peer(int skt, char* ip, int* port, char* host, int size)
{
    SockImpl::CheckInit();
    return DescribeEnd(skt, false, ip, port, host, size);
}

// Walks the descriptors between the two bounds, both included, and skips those that are not
// sockets. A negative from starts at 0, -1 for to picks the upper bound with a probe, and a null
// fp means stderr.
void sock_dump(FILE* fp, int from, int to)
{
    SockImpl::CheckInit();
    if (nullptr == fp)
    {
        fp = stderr;
    }
    if (-1 == to)
    {
        // The next free descriptor bounds the ones in use.
        const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (probe < 0)
        {
            fputs("sock_dump(): Failed to create socket\n", fp);
            return;
        }
        to = probe;
        close(probe);
    }
    for (int skt = (from < 0) ? 0 : from; skt <= to; ++skt)
    {
        struct stat info;
        if ((0 != fstat(skt, &info)) || !S_ISSOCK(info.st_mode))
        {
            continue;
        }
        char ip[sock_ip_size] = "?";
        char host[NI_MAXHOST] = "?";
        int port = 0;
        fprintf(fp, "%3u: ", static_cast<unsigned>(skt));
        if (0 != sock_addr(skt, ip, &port, host, sizeof(host)))
        {
            tolvacopy(host, sizeof(host), "?", -1);
        }
        fprintf(fp, "%s:%d %s >", ip, port, host);
        // Back to "?" so that a socket without a peer does not show its local address again as the
        // remote one.
        tolvacopy(ip, sizeof(ip), "?", -1);
        tolvacopy(host, sizeof(host), "?", -1);
        port = 0;
        if (0 != sock_peer(skt, ip, &port, host, sizeof(host)))
        {
            tolvacopy(host, sizeof(host), "?", -1);
        }
        fprintf(fp, "> %s:%d %s\n", ip, port, host);
    }
    fflush(fp);
}

} // namespace Tolva
