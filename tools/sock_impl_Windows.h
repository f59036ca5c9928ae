// Shared pieces of the Windows socket layer's sources (WinSock 2).
#pragma once

#include "tools/sock.h"
#include "tools/sock_common.h"

#include <cerrno>
#include <string>

namespace Tolva {
namespace SockImpl {

// The run time's errno values the layer writes as socket errors.
constexpr int s_errInvalid = EINVAL;            // 22
constexpr int s_errNoMemory = ENOMEM;           // 12
constexpr int s_errNameTooLong = ENAMETOOLONG;  // 38

// "WSAStartup() failed: " and the error's name (or "Unknown error <n>").
std::string StartupFailureMessage(int in_error);

// The thread's socket error in errno style: WSAEINTR, WSAEWOULDBLOCK,
// WSAEINPROGRESS and WSAETIMEDOUT become EINTR, EAGAIN, EINPROGRESS and
// ETIMEDOUT; every other code passes unchanged.
int CurrentError();
// Sets an errno-style code (mapped back to WinSock where it has a twin).
void SetError(int in_errnoStyle);
// The two directions of that mapping.
int ErrnoFromWinsock(int in_code);
int WinsockFromErrno(int in_code);
// Whether the last call was interrupted.
bool Interrupted();

// Closes without changing the thread's socket error.
void CloseKeepError(SKT in_skt);

// Every socket of the layer: overlapped-capable, not inherited, asking for
// the loopback fast path. SKT_NONE with the system's error on failure.
SKT Sockit(int in_family, int in_type, int in_protocol);

// The one address of a host (an address literal or its only resolved
// address) as a socket address with the port; for binding, "::",
// "0.0.0.0", "::1" and "127.0.0.1" are the wildcard and loopback
// addresses. 0, or -1 / getSockErr() with the socket error set.
int ResolveForConnect(const char* in_host, int in_port, SockAddress& out_address, int& out_length);
int ResolveForBind(const char* in_host, int in_port, SockAddress& out_address, int& out_length);

int do_bind(SKT in_socket, const sockaddr* in_address, int in_length, bool in_reuse);
int do_bind(SKT in_socket, const char* in_host, int in_port, bool in_reuse);
int do_connect(SKT in_socket, const sockaddr* in_address, int in_length, bool in_nowait);

// The lock of the layer's start and end, also held while the socket pair's
// machinery is made.
void LockInit();
void UnlockInit();
// Whether the layer has a user (the caller holds the lock).
bool HasUser();

// The socket pair's machinery registers these when it is first made: the
// first sock_init checks that nothing of it is left, the last sock_exit
// ends it (both under the init lock). The driver's build has no pair and
// leaves them unset.
struct PairHooks
{
    void (*checkIdle)();
    void (*shutdown)();
};
void SetPairHooks(const PairHooks& in_hooks);

} // namespace SockImpl
} // namespace Tolva
