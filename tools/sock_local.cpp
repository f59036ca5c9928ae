// Local stream sockets, datagrams, descriptor sets and SIGPIPE suppression.
#include "tools/sock.h"

#include "tools/CRTFunctions.h"
#include "tools/enum.h"
#include "tools/sock_impl.h"
#include "tools/tools.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Tolva {

namespace {

// sun_path holds 108 bytes with the terminator.
constexpr size_t s_maxPath = sizeof(sockaddr_un::sun_path);

// The longest path accepted has 107 characters, since 107 + 1 for the terminator just fits the 108
// bytes. A null or longer path gives false with errno EINVAL and leaves out_address untouched.
bool LocalAddress(const char* in_path, sockaddr_un& out_address)
{
    if ((nullptr == in_path) || (strlen(in_path) + 1 > s_maxPath))
    {
        errno = EINVAL;
        return false;
    }
    memset(&out_address, 0, sizeof(out_address));
    out_address.sun_family = AF_UNIX;
    tolvacopy(out_address.sun_path, sizeof(out_address.sun_path), in_path, -1);
    return true;
}

// lstat does not follow links, so a symbolic link to a socket is not a socket file here. A missing
// path also gives false.
bool IsSocketFile(const char* in_path)
{
    struct stat info;
    return (0 == lstat(in_path, &info)) && S_ISSOCK(info.st_mode);
}

// Words of a descriptor set up to descriptor nfds - 1.
size_t WordCount(int in_nfds)
{
    // With 64-bit words, nfds 65 gives (65 + 63) / 64 = 2 words. Zero, a negative count or one
    // above FD_SETSIZE selects the whole set, so callers never index past the array.
    const size_t bits = 8 * sizeof(__fd_mask);
    const size_t fds = ((in_nfds <= 0) || (in_nfds > FD_SETSIZE)) ? FD_SETSIZE : static_cast<size_t>(in_nfds);
    return (fds + bits - 1) / bits;
}

__fd_mask* Words(fd_set* in_set)
{
    return in_set->fds_bits;
}

const __fd_mask* Words(const fd_set* in_set)
{
    return in_set->fds_bits;
}

// Takes the descriptors of src out of dst, a word at a time: 0110 in src and 1100 in dst leave
// 1000. Words past the count are not touched.
void ClearWords(const fd_set* src, int nfds, fd_set* dst, bool in_atomic)
{
    TASSERT(src && dst);
    const size_t words = WordCount(nfds);
    for (size_t i = 0; i < words; ++i)
    {
        const __fd_mask remove = Words(src)[i];
        if (in_atomic)
        {
            // One indivisible read and write, so a bit that another thread changes in the same
            // word at that moment is not lost. This holds for each word on its own; the set as a
            // whole is not changed in one step.
            __atomic_fetch_and(&Words(dst)[i], ~remove, __ATOMIC_SEQ_CST);
        }
        else
        {
            Words(dst)[i] &= ~remove;
        }
        TASSERT_AS(!(Words(src)[i] & __atomic_load_n(&Words(dst)[i], __ATOMIC_SEQ_CST)),
                   "!(src->fds_bits[i] & dst->fds_bits[i])");
    }
}

// Sets or clears one descriptor's bit without a lock. The descriptor must be below FD_SETSIZE, as
// the word index comes straight from it: with 64-bit words, descriptor 70 is bit 6 of word 1.
void ChangeBit(int in_fd, fd_set* in_set, bool in_on)
{
    TASSERT((in_fd >= 0) && (in_fd < FD_SETSIZE));
    const size_t bits = 8 * sizeof(__fd_mask);
    __fd_mask* word = &Words(in_set)[static_cast<size_t>(in_fd) / bits];
    const __fd_mask bit = static_cast<__fd_mask>(1UL << (static_cast<size_t>(in_fd) % bits));
    // A relaxed load is enough for a first guess, because the exchange below succeeds only if the
    // word still holds that value.
    __fd_mask old = __atomic_load_n(word, __ATOMIC_RELAXED);
    __fd_mask wanted;
    do
    {
        // A failed exchange puts the word's current value into old, so wanted has to be worked out
        // anew on each round; otherwise another thread's change would be overwritten.
        wanted = in_on ? (old | bit) : (old & ~bit);
    } while (!__atomic_compare_exchange_n(word, &old, wanted, false, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED));
}

// One thread's SIGPIPE bookkeeping. It hangs on a thread key and is reached by its own thread
// alone, so it needs no lock.
struct SigPipeState
{
    // Nesting depth: the signal mask is changed on the way up from 0 and restored on the way down
    // from 1.
    size_t RefCount;
    // A SIGPIPE was already waiting before the outermost suppression. It belongs to someone else,
    // so it is neither consumed nor is the mask touched.
    bool SigPipeIsPending;
    // The thread's mask before the outermost suppression; written and read only when
    // SigPipeIsPending is false.
    bool SigPipeWasBlocked;
};

// The key's destructor: the thread library calls it at thread exit with the thread's value, if
// that is not null.
void FreeSigPipeState(void* in_state)
{
    delete static_cast<SigPipeState*>(in_state);
}

// A static inside the function is constructed on first use, so the order in which source files are
// initialised does not matter.
ThreadVar& SigPipeStates()
{
    static ThreadVar s_states(FreeSigPipeState);
    return s_states;
}

// Made at program start, so that the key exists before any thread asks.
ThreadVar& s_sigPipeStatesAtStart = SigPipeStates();

// Counts signals pending for the thread as well as for the whole process. A failed query reads as
// not pending.
bool SigPipePending()
{
    sigset_t pending;
    sigemptyset(&pending);
    return (0 == sigpending(&pending)) && (1 == sigismember(&pending, SIGPIPE));
}

} // namespace

// Returns a listening socket, or -1 with nothing left open.
int pipe_bind(const char* path)
{
    SockImpl::CheckInit();
    sockaddr_un address;
    if (!LocalAddress(path, address))
    {
        return -1;
    }
    // A stale socket at the path is replaced; any other file is left alone.
    struct stat info;
    // bind fails on a path that exists, even if no process serves it any more, so an old socket
    // file has to go first. A symbolic link counts as another file and gives EADDRINUSE.
    if (0 == lstat(path, &info))
    {
        if (!S_ISSOCK(info.st_mode))
        {
            errno = EADDRINUSE;
            return -1;
        }
        unlink(path);
    }
    const int skt = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (skt < 0)
    {
        return -1;
    }
    sock_setopt(skt, SOCK_REUSEADDR, 1);
    if ((0 != bind(skt, reinterpret_cast<const sockaddr*>(&address), sizeof(address))) || (0 != listen(skt, 128)))
    {
        SockImpl::CloseKeepErrno(skt);
        return -1;
    }
    TR4CE(3, "< path=%s > %d ", path, skt);
    return skt;
}

// A path that is missing or no socket file is reported as EINVAL before a socket is made, instead
// of the error connect would give.
int pipe_connect(const char* path)
{
    SockImpl::CheckInit();
    sockaddr_un address;
    if (!LocalAddress(path, address))
    {
        return -1;
    }
    if (!IsSocketFile(path))
    {
        errno = EINVAL;
        return -1;
    }
    const int skt = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (skt < 0)
    {
        return -1;
    }
    int rc;
    do
    {
        rc = connect(skt, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while ((0 != rc) && (EINTR == errno));
    if ((0 != rc) && (EAGAIN != errno))
    {
        SockImpl::CloseKeepErrno(skt);
        return -1;
    }
    return skt;
}

// A local stream is an ordinary socket here, so this and the close, ready, recv and send calls
// below pass straight to the sock_ functions and return their results.
int pipe_accept(int skt)
{
    return sock_accept(skt);
}

int pipe_close(int skt)
{
    return sock_close(skt);
}

int pipe_ready(int skt, int wait)
{
    return sock_ready(skt, 0, wait);
}

int pipe_recv(int skt, unsigned char* buf, size_t size)
{
    return sock_recv(skt, buf, size);
}

int pipe_send(int skt, const unsigned char* buf, size_t size)
{
    return sock_send(skt, buf, size);
}

// Passing descriptors is not offered: both calls ignore their arguments and fail with ENOSYS.
int pipe_recvfd(int, int*, unsigned char*, size_t)
{
    SockImpl::CheckInit();
    errno = ENOSYS;
    return -1;
}

int pipe_sendfd(int, int, const unsigned char*, size_t)
{
    SockImpl::CheckInit();
    errno = ENOSYS;
    return -1;
}

// Makes two connected stream sockets; each end can both read and write, unlike the ends of a plain
// pipe.
int unpipe(int fds[2])
{
    SockImpl::CheckInit();
    if (nullptr == fds)
    {
        errno = EINVAL;
        return -1;
    }
    // Set before the attempt, so that after a failure the caller holds -1 twice and not old
    // numbers it might close by mistake.
    fds[0] = -1;
    fds[1] = -1;
    int pair[2];
    if (0 != socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair))
    {
        return -1;
    }
    fds[0] = pair[0];
    fds[1] = pair[1];
    return 0;
}

int udp_open(SOCK_TYPE type)
{
    SockImpl::CheckInit();
    TASSERT(type == UDP4 || type == UDP6);
    return socket((UDP4 == type) ? AF_INET : AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
}

// The host is first reduced to one numeric address, whose family then decides the kind of socket.
// A multicast address is also joined as a group after the bind.
int udp_bind(const char* host, int port)
{
    SockImpl::CheckInit();
    char ip[sock_ip_size];
    SockImpl::SockAddress address;
    socklen_t length = 0;
    if (!SockImpl::OneAddress(host, port, ip) || !SockImpl::MakeAddress(ip, port, address, length))
    {
        return -1;
    }
    const bool v6 = AF_INET6 == address.sa.sa_family;
    const int usock = udp_open(v6 ? UDP6 : UDP4);
    if (usock < 0)
    {
        return -1;
    }
    // Has to come before bind, which is where address reuse is decided.
    sock_setopt(usock, SOCK_REUSEADDR, 1);
    if (0 != bind(usock, &address.sa, length))
    {
        SockImpl::CloseKeepErrno(usock);
        return -1;
    }
    if (is_mucast(ip))
    {
        bool joined;
        if (v6)
        {
            // The interface index stays 0, which lets the system choose the interface, as
            // INADDR_ANY does in the IPv4 branch.
            ipv6_mreq group = {};
            group.ipv6mr_multiaddr = address.in6.sin6_addr;
            joined = 0 == setsockopt(usock, IPPROTO_IPV6, IPV6_JOIN_GROUP, &group, sizeof(group));
            const int loop = 1;
            const int hops = 15;
            // Both branches set loopback on and a limit of 15 hops. Each step runs only if the one
            // before succeeded, and one failure gives up the whole socket.
            joined = joined && (0 == setsockopt(usock, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, &loop, sizeof(loop))) &&
                     (0 == setsockopt(usock, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops)));
        }
        else
        {
            ip_mreq group = {};
            group.imr_multiaddr = address.in4.sin_addr;
            group.imr_interface.s_addr = htonl(INADDR_ANY);
            joined = 0 == setsockopt(usock, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof(group));
            joined = joined && (0 == sock_setopt(usock, SOCK_MUCAST_LOOP, 1)) &&
                     (0 == sock_setopt(usock, SOCK_MUCAST_TTL, 15));
        }
        if (!joined)
        {
            TR4CE(1, "setsockopt(usock, IPPROTO_IP, IP_ADD_MEMBERSHIP) failed :");
            SockImpl::CloseKeepErrno(usock);
            return -1;
        }
    }
    TR4CE(2, "%s %d -> %d:", ip, port, usock);
    return usock;
}

// Returns the datagram's size and its sender. 0 means an empty datagram, not an end of stream;
// bytes that do not fit into buf are lost, as usual for datagrams.
int udp_recv(int skt, unsigned char* buf, size_t size, char* ip, int* port)
{
    SockImpl::CheckInit();
    // The non-blocking choice is read from the socket on each call and passed as a flag for this
    // one receive.
    const int flags = (1 == sock_getopt(skt, SOCK_NOWAIT)) ? MSG_DONTWAIT : 0;
    SockImpl::SockAddress from;
    socklen_t length = sizeof(from);
    memset(&from, 0, sizeof(from));
    ssize_t got;
    do
    {
        // The cap keeps the byte count within the int that is returned.
        got = recvfrom(skt, buf, (size > size_t(INT_MAX)) ? size_t(INT_MAX) : size, flags, &from.sa, &length);
    } while ((got < 0) && (EINTR == errno));
    if (got < 0)
    {
        return getSockErr();
    }
    SockImpl::AddressText(&from.sa, ip, port);
    return static_cast<int>(got);
}

int udp_send(int skt, const unsigned char* data, size_t size, const char* host, int port)
{
    SockImpl::CheckInit();
    char ip[sock_ip_size];
    SockImpl::SockAddress to;
    socklen_t length = 0;
    if (!SockImpl::OneAddress(host, port, ip) || !SockImpl::MakeAddress(ip, port, to, length))
    {
        return -1;
    }
    // An IPv6 socket reaches IPv4 peers through their mapped address.
    SockImpl::SockAddress own;
    socklen_t ownLength = sizeof(own);
    // Only an IPv4 target on an IPv6 socket is rewritten; if getsockname fails, the address stays
    // as it was.
    if ((AF_INET == to.sa.sa_family) && (0 == getsockname(skt, &own.sa, &ownLength)) &&
        (AF_INET6 == own.sa.sa_family))
    {
        // Room for the address text plus the seven characters of the prefix.
        char mapped[sock_ip_size + 8];
        tolva_sprintf(mapped, sizeof(mapped), "::ffff:%s", ip);
        // Replaces both the address and its length, since sendto now needs the larger IPv6
        // structure.
        SockImpl::MakeAddress(mapped, port, to, length);
    }
    ssize_t sent;
    do
    {
        // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE.
        sent = sendto(skt, data, (size > size_t(INT_MAX)) ? size_t(INT_MAX) : size, MSG_NOSIGNAL, &to.sa, length);
    } while ((sent < 0) && (EINTR == errno));
    TR4CE(4, "skt=%d to=%s:%d size=%d > %d ", skt, ip, port, static_cast<int>(size), static_cast<int>(sent));
    return (sent < 0) ? getSockErr() : static_cast<int>(sent);
}

// Lists the set's descriptors in ascending order. fd_array needs room for each bit found, at worst
// FD_SETSIZE entries.
unsigned int get_fds(const fd_set* fds, int nfds, fd_vec* fdv)
{
    TASSERT(fds && fdv);
    const size_t bits = 8 * sizeof(__fd_mask);
    const size_t words = WordCount(nfds);
    unsigned int count = 0;
    for (size_t i = 0; i < words; ++i)
    {
        const __fd_mask word = Words(fds)[i];
        // An empty word is skipped without looking at its bits.
        for (size_t b = 0; (0 != word) && (b < bits); ++b)
        {
            if (0 != (word & static_cast<__fd_mask>(1UL << b)))
            {
                // With 64-bit words, bit 6 of word 1 becomes 1 * 64 + 6 = 70.
                fdv->fd_array[count++] = static_cast<unsigned int>(i * bits + b);
            }
        }
    }
    fdv->fd_count = count;
    return count;
}

// For sets that no other thread changes meanwhile; sync_clr_fds is the variant for shared ones.
void clr_fds(const fd_set* src, int nfds, fd_set* dst)
{
    ClearWords(src, nfds, dst, false);
}

void sync_clr_fds(const fd_set* src, int nfds, fd_set* dst)
{
    ClearWords(src, nfds, dst, true);
}

void sync_fd_set(int fd, fd_set* set)
{
    ChangeBit(fd, set, true);
}

void sync_fd_clr(int fd, fd_set* set)
{
    ChangeBit(fd, set, false);
}

// Returns true on failure, with the reason in errno, and false on success. Each success must be
// matched by one unsuppress_epipe_if_needed on the same thread, because both the mask and the
// count belong to the thread.
bool suppress_epipe_if_needed()
{
    ThreadVar& states = SigPipeStates();
    SigPipeState* state = static_cast<SigPipeState*>(states.Get());
    if (nullptr == state)
    {
        state = new (std::nothrow) SigPipeState{0, false, false};
        if (nullptr == state)
        {
            errno = ENOMEM;
            return true;
        }
        const int rc = states.Set(state);
        if (0 != rc)
        {
            TR4CE(1, "pthread_setspecific() failed: %d", rc);
            // The key did not take the state, so its destructor will never free it.
            delete state;
            errno = rc;
            return true;
        }
    }
    TR4CE(3, "count=%zu", state->RefCount);
    if (0 == state->RefCount)
    {
        // Must be asked before blocking: only then can a SIGPIPE found later be told apart from
        // one that was already waiting.
        state->SigPipeIsPending = SigPipePending();
        if (!state->SigPipeIsPending)
        {
            sigset_t pipeOnly;
            sigset_t before;
            sigemptyset(&pipeOnly);
            sigaddset(&pipeOnly, SIGPIPE);
            const int rc = pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
            if (0 != rc)
            {
                // The pthread calls return their error and do not set errno. The state stays
                // stored with a count of 0, so a later call starts afresh.
                errno = rc;
                TR4CE(1, "pthread_sigmask(SIG_BLOCK) failed:");
                return true;
            }
            state->SigPipeWasBlocked = 1 == sigismember(&before, SIGPIPE);
        }
    }
    TASSERT(++state->RefCount);
    return false;
}

bool unsuppress_epipe_if_needed()
{
    SigPipeState* state = static_cast<SigPipeState*>(SigPipeStates().Get());
    TASSERT_AS((nullptr != state) && (0 != state->RefCount), "succeeded && state && state->RefCount");
    if ((1 == state->RefCount) && !state->SigPipeIsPending)
    {
        // sigwait would block with nothing pending, hence the question first. The signal must be
        // consumed before the mask is lifted below, or it would be delivered then and by default
        // end the process.
        if (SigPipePending())
        {
            // Ours: raised by this thread's own writes while it was blocked.
            sigset_t pipeOnly;
            sigemptyset(&pipeOnly);
            sigaddset(&pipeOnly, SIGPIPE);
            int received = 0;
            int rc;
            do
            {
                rc = sigwait(&pipeOnly, &received);
            } while (EINTR == rc);
            if (0 != rc)
            {
                errno = rc;
                TR4CE(1, "sigwait() failed:");
                return true;
            }
        }
        // A thread that had SIGPIPE blocked by its own choice keeps it blocked.
        if (!state->SigPipeWasBlocked)
        {
            sigset_t pipeOnly;
            sigemptyset(&pipeOnly);
            sigaddset(&pipeOnly, SIGPIPE);
            pthread_sigmask(SIG_UNBLOCK, &pipeOnly, nullptr);
        }
    }
    TASSERT(state->RefCount--);
    return false;
}

// Every thread starts with a null value under the new key, which is how suppress_epipe_if_needed
// recognises a thread's first call.
ThreadVar::ThreadVar(ThreadVarDtor dtor) : _key()
{
    const int rc = pthread_key_create(&_key, dtor);
    if (0 != rc)
    {
        errno = rc;
        TR4CE(1, "pthread_key_create() failed:");
        TTHROW(std::runtime_error("ThreadVar::ThreadVar(): pthread_key_create() failed."));
    }
}

ThreadVar::~ThreadVar()
{
    TASSERT(!pthread_key_delete(_key));
}

void* ThreadVar::Get() const
{
    return pthread_getspecific(_key);
}

// Returns 0 or the error number itself, and a value already stored is replaced without being
// freed.
int ThreadVar::Set(void* in_value)
{
    return pthread_setspecific(_key, in_value);
}

} // namespace Tolva
