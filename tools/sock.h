// A thin C-style layer over BSD sockets: TCP by host name or address, local
// stream sockets (the pipe functions), UDP datagrams, address helpers,
// descriptor sets, SIGPIPE suppression and portable socket options.
//
// Results: a descriptor, a count, an option value or 0 on success; else
// getSockErr(): -2 for EAGAIN, -1 for any other errno. Sizes are cut to
// INT_MAX; calls interrupted by a signal are repeated. All socket calls need
// a user of the layer (sock_init); without one the process ends with
// "sock not initialized!".
#pragma once

#include <cstddef>
#include <cstdio>
#include <pthread.h>
#include <sys/select.h>

namespace Tolva {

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
    unsigned int fd_array[FD_SETSIZE];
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

int sock_connect(const char* host, int port, int nowait);
// Connects to every address of the host at once; the first that answers.
int sock_connects(const char* host, int port, int timeout);
int sock_bind(const char* host, int port, bool reuse);
inline int sock_bind(const char* host, int port) { return sock_bind(host, port, true); }
int sock_accept(int asock);
int sock_close(int skt);
// mode 0: readable, else writable; wait in seconds, negative forever.
int sock_ready(int skt, int mode, int wait);
int sock_recv(int skt, unsigned char* buf, size_t size);
int sock_send(int skt, const unsigned char* buf, size_t size);
int sock_peek(int skt, unsigned char* buf, size_t size, int nowait);
int sock_flush(int skt);
int sock_getopt(int skt, SOCK_OPT opt);
int sock_setopt(int skt, SOCK_OPT opt, int value);
// The local (sock_addr) or remote (sock_peer) end: address text (46 bytes),
// port, and with host and size its name.
int sock_addr(int skt, char* ip, int* port, char* host, int size);
int sock_peer(int skt, char* ip, int* port, char* host, int size);
SOCK_TYPE sock_type(int skt);
void sock_dump(FILE* fp, int from, int to);

// Local stream sockets by path (shorter than 108 bytes).
int pipe_bind(const char* path);
int pipe_connect(const char* path);
int pipe_accept(int skt);
int pipe_close(int skt);
int pipe_ready(int skt, int wait);
int pipe_recv(int skt, unsigned char* buf, size_t size);
int pipe_send(int skt, const unsigned char* buf, size_t size);
// Not on this platform: -1 with ENOSYS.
int pipe_recvfd(int skt, int* fd, unsigned char* buf, size_t size);
int pipe_sendfd(int skt, int fd, const unsigned char* buf, size_t size);
// A connected pair; 0, or -1 with both set to -1.
int unpipe(int fds[2]);

int udp_open(SOCK_TYPE type);
int udp_bind(const char* host, int port);
int udp_recv(int skt, unsigned char* buf, size_t size, char* ip, int* port);
int udp_send(int skt, const unsigned char* data, size_t size, const char* host, int port);

// Descriptor sets; nfds -1 or 0 is the whole set. The sync_ forms may run
// concurrently on one set.
unsigned int get_fds(const fd_set* fds, int nfds, fd_vec* fdv);
void clr_fds(const fd_set* src, int nfds, fd_set* dst);
void sync_clr_fds(const fd_set* src, int nfds, fd_set* dst);
void sync_fd_set(int fd, fd_set* set);
void sync_fd_clr(int fd, fd_set* set);

// Around writes without MSG_NOSIGNAL: a SIGPIPE they raise in this thread is
// swallowed. Nestable; true on failure.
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

} // namespace Tolva
