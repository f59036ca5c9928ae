// A thin C-style layer over BSD sockets: TCP by host name or address, local
// stream sockets (the pipe functions), UDP datagrams, address helpers,
// descriptor sets, SIGPIPE suppression and portable socket options.
//
// Results: a descriptor, a count, an option value or 0 on success; else
// getSockErr(): -2 for EAGAIN, -1 for any other errno. Sizes are cut to
// INT_MAX; calls interrupted by a signal are repeated. All socket calls need
// a user of the layer (sock_init); without one the process ends with
// "sock not initialized!".
//
// On Windows the layer runs over WinSock: sock_init starts it, the thread's
// socket error is WSAGetLastError() (EINTR, EAGAIN, EINPROGRESS and
// ETIMEDOUT stand for their WinSock twins) and a failed socket is
// SKT_NONE.
#pragma once

#include <cstddef>
#include <cstdio>
#if defined(_WIN32)
#include <winsock2.h>
#else
#include <pthread.h>
#include <sys/select.h>
#endif

namespace Tolva {

// A socket (or, for the pipe functions on Windows, a pipe handle): a
// descriptor here, a WinSock SOCKET on Windows.
#if defined(_WIN32)
typedef SOCKET SKT;
constexpr SKT SKT_NONE = INVALID_SOCKET;
#else
typedef int SKT;
constexpr SKT SKT_NONE = -1;
#endif

enum SOCK_OPT
{
    SOCK_KEEPALIVE = 0, // seconds until a dead peer is noticed; 0 off
    SOCK_NODELAY,
    SOCK_CORK,
    SOCK_NOWAIT,        // non-blocking
    SOCK_EXCLOSE,       // close on exec
    SOCK_RCVSIZE,
    SOCK_SNDSIZE,
    SOCK_ERRNO,
    SOCK_LINGER,        // seconds; 0 off
    SOCK_QUACK,
    SOCK_REUSEADDR,
    SOCK_IPV6ONLY,
    SOCK_MUCAST_LOOP,
    SOCK_MUCAST_TTL,
    SOCK_LOOPBACK_FAST_PATH, // not on this platform
    SOCK_OPTS
};

enum SOCK_TYPE
{
    INVALID = -1,
    UDP4 = 0,
    UDP6 = 1,
    TCP4 = 2,
    TCP6 = 3
};

enum IP_TYPE
{
    IP_UNK = 0,
    IP_V4 = 1,
    IP_V6 = 2,
    IP_V4_V6 = 3 // IPv4 in an IPv4-mapped IPv6 address; as allowed types, "either"
};

// Text of an address with its terminator.
constexpr size_t sock_ip_size = 46;
// Room sock_error_string writes into.
constexpr size_t sock_error_size = 512;

struct fd_vec
{
    unsigned int fd_count;
#if defined(_WIN32)
    SKT fd_array[FD_SETSIZE];
#else
    unsigned int fd_array[FD_SETSIZE];
#endif
};

// Users of the layer.
void sock_init();
void sock_exit();

int getSockErr();
const char* eai_name(int code);
const char* sockoptname(unsigned int opt);
const char* sock_typename(SOCK_TYPE type);
void sock_error_string(int err, char* out);
void sock_error(char* errorString, int* nativeErrorCode);

// Addresses of a host, blank-separated in ips (size bytes), at most max of
// them; the number taken. A numeric address is not resolved.
int host_ips(const char* host, int port, char* ips, size_t size, unsigned int max);
int is_local(const char* host);
// IPv4 224.0.0.0/4 or IPv6 ff00::/8.
int is_mucast(const char* ip);
IP_TYPE ip_type(const char* ip, char* out_normip);

SKT sock_connect(const char* host, int port, int nowait);
// Connects to every address of the host at once; the first that answers.
SKT sock_connects(const char* host, int port, int timeout);
SKT sock_bind(const char* host, int port, bool reuse);
inline SKT sock_bind(const char* host, int port) { return sock_bind(host, port, true); }
SKT sock_accept(SKT asock);
int sock_close(SKT skt);
// mode 0: readable, else writable; wait in seconds, negative forever.
int sock_ready(SKT skt, int mode, int wait);
int sock_recv(SKT skt, unsigned char* buf, size_t size);
int sock_send(SKT skt, const unsigned char* buf, size_t size);
int sock_peek(SKT skt, unsigned char* buf, size_t size, int nowait);
int sock_flush(SKT skt);
int sock_getopt(SKT skt, SOCK_OPT opt);
int sock_setopt(SKT skt, SOCK_OPT opt, int value);
// The local (sock_addr) or remote (sock_peer) end: address text (46 bytes),
// port, and with host and size its name.
int sock_addr(SKT skt, char* ip, int* port, char* host, int size);
int sock_peer(SKT skt, char* ip, int* port, char* host, int size);
SOCK_TYPE sock_type(SKT skt);
void sock_dump(FILE* fp, SKT from, SKT to);

// Local stream sockets by path (shorter than 108 bytes). On Windows, named
// pipes "\\.\PIPE\<path>" (pipe_connect also takes a full name starting
// with a backslash); pipe_ready answers at once with up to 4 bytes waiting.
SKT pipe_bind(const char* path);
SKT pipe_connect(const char* path);
SKT pipe_accept(SKT skt);
int pipe_close(SKT skt);
int pipe_ready(SKT skt, int wait);
int pipe_recv(SKT skt, unsigned char* buf, size_t size);
int pipe_send(SKT skt, const unsigned char* buf, size_t size);
// Not on this platform: -1 with ENOSYS.
int pipe_recvfd(SKT skt, int* fd, unsigned char* buf, size_t size);
int pipe_sendfd(SKT skt, int fd, const unsigned char* buf, size_t size);
// A connected pair; 0, or -1 with both set to -1.
int unpipe(SKT fds[2]);

SKT udp_open(SOCK_TYPE type);
SKT udp_bind(const char* host, int port);
int udp_recv(SKT skt, unsigned char* buf, size_t size, char* ip, int* port);
int udp_send(SKT skt, const unsigned char* data, size_t size, const char* host, int port);

#if defined(_WIN32)
// WinSock sets: a count and up to FD_SETSIZE sockets, none of them invalid
// or above largest (else the process ends). get_fds copies them; clr_fds
// removes src's sockets from dst, leaving dst sorted, and gives its count.
void CheckFDSet(const fd_set* set, SKT largest);
unsigned int get_fds(const fd_set* fds, SKT largest, fd_vec* fdv);
unsigned int clr_fds(const fd_set* src, SKT largest, fd_set* dst);
#else
// Descriptor sets; nfds -1 or 0 is the whole set. The sync_ forms may run
// concurrently on one set.
unsigned int get_fds(const fd_set* fds, int nfds, fd_vec* fdv);
void clr_fds(const fd_set* src, int nfds, fd_set* dst);
void sync_clr_fds(const fd_set* src, int nfds, fd_set* dst);
void sync_fd_set(int fd, fd_set* set);
void sync_fd_clr(int fd, fd_set* set);
#endif

// Around writes without MSG_NOSIGNAL: a SIGPIPE they raise in this thread is
// swallowed. Nestable; true on failure. Windows raises no such signal: both
// only check the layer's user and give false.
bool suppress_epipe_if_needed();
bool unsuppress_epipe_if_needed();

// A host name or address text.
class IP
{
public:
    static const IP Invalid;

    // A copy of in when terminated within 46 bytes, else Invalid. With
    // validate, an invalid, empty or unexpected address throws
    // std::runtime_error.
    static IP FromHostnameOrIP(const char* in, bool validate, IP_TYPE allowed);
    // As FromHostnameOrIP, allowed IP_UNK meaning either family.
    static IP FromIP(const char* in, bool validate, IP_TYPE allowed);

    // ip_type of the text, the normalised address into out when given.
    IP_TYPE GetType(IP* out) const;
    IP_TYPE GetType() const { return GetType(nullptr); }
    bool IsValid() const;
    bool IsEmpty() const { return IsValid() && ('\0' == Data[0]); }

    char Data[sock_ip_size];
};

#if !defined(_WIN32)
typedef void (*ThreadVarDtor)(void*);

// A pthread key whose values are released by dtor when their thread ends.
class ThreadVar
{
public:
    explicit ThreadVar(ThreadVarDtor dtor);
    ~ThreadVar();
    ThreadVar(const ThreadVar&) = delete;
    ThreadVar& operator=(const ThreadVar&) = delete;
    void* Get() const;
    // 0 or the error number.
    int Set(void* in_value);

private:
    pthread_key_t _key;
};
#endif

} // namespace Tolva
