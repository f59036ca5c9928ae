// The Windows socket layer's core: WinSock start and end under a count of
// users, the error mapping, closing, receiving and sending.
#include "tools/sock.h"

#include "tools/sock_impl_Windows.h"
#include "tools/tools.h"

#include <atomic>
#include <climits>
#include <stdexcept>
#include <string>

namespace Tolva {

namespace {

// Starts WinSock for the first user and cleans it up after the last, and closes, receives and
// sends on top of it. The count changes only under g_sockInitMutex, while CheckInit reads it
// without the lock. Errors stay in the thread's WinSock error; CurrentError and SetError translate
// it, so that getSockErr can give the same -1 and -2 as elsewhere. Hooks given to SetPairHooks run
// just before the start and just before the cleanup.
std::atomic<unsigned int> g_initCount(0);
// Statically initialised, so that it works before and after any
// constructor of the process.
SRWLOCK g_sockInitMutex = SRWLOCK_INIT;
// Both are null until SetPairHooks, so they are tested before use.
SockImpl::PairHooks g_pairHooks = {nullptr, nullptr};

struct ErrorPair
{
    int winsock;
    int errnoStyle;
};

// Codes outside this table pass through unchanged in both directions.
const ErrorPair s_errorPairs[] = {
    {WSAEINTR, EINTR},
    {WSAEWOULDBLOCK, EAGAIN},
    {WSAEINPROGRESS, EINPROGRESS},
    {WSAETIMEDOUT, ETIMEDOUT},
};

// Releases the lock on the way out of a scope, also when sock_init throws. A copy would release it
// twice, hence no copying.
class InitLock
{
public:
    InitLock() { AcquireSRWLockExclusive(&g_sockInitMutex); }
    ~InitLock() { ReleaseSRWLockExclusive(&g_sockInitMutex); }
    InitLock(const InitLock&) = delete;
    InitLock& operator=(const InitLock&) = delete;
};

} // namespace

namespace {

std::string CreateWSAStartupFailureMessage(int in_error)
{
    // 0 is WSAStartup's success, for which there is no failure text.
    TASSERT(in_error);
    std::string text = "WSAStartup() failed: ";
    switch (in_error)
    {
        case WSASYSNOTREADY:
            return text + "WSASYSNOTREADY";
        case WSAVERNOTSUPPORTED:
            return text + "WSAVERNOTSUPPORTED";
        case WSAEINPROGRESS:
            return text + "WSAEINPROGRESS";
        case WSAEPROCLIM:
            return text + "WSAEPROCLIM";
        case WSAEFAULT:
            return text + "WSAEFAULT";
        default:
            return text + "Unknown error " + std::to_string(in_error);
    }
}

} // namespace

namespace SockImpl {

std::string StartupFailureMessage(int in_error)
{
    return CreateWSAStartupFailureMessage(in_error);
}

// The acquire pairs with the release in sock_init: a thread that sees a user also sees WinSock
// started.
void CheckInit()
{
    TASSERT_AS(0 != g_initCount.load(std::memory_order_acquire), "sock not initialized!");
}

int ErrnoFromWinsock(int in_code)
{
    for (const ErrorPair& pair : s_errorPairs)
    {
        if (pair.winsock == in_code)
        {
            return pair.errnoStyle;
        }
    }
    return in_code;
}

int WinsockFromErrno(int in_code)
{
    for (const ErrorPair& pair : s_errorPairs)
    {
        if (pair.errnoStyle == in_code)
        {
            return pair.winsock;
        }
    }
    return in_code;
}

int CurrentError()
{
    return ErrnoFromWinsock(WSAGetLastError());
}

// The reverse mapping makes CurrentError return what was set: EAGAIN is stored as WSAEWOULDBLOCK
// and read back as EAGAIN.
void SetError(int in_errnoStyle)
{
    WSASetLastError(WinsockFromErrno(in_errnoStyle));
}

// Accepts the WinSock code and a plain EINTR, whichever form was stored.
bool Interrupted()
{
    const int code = WSAGetLastError();
    return (WSAEINTR == code) || (EINTR == code);
}

// Closing and its traces may replace the thread's error, which the caller still has to report.
void CloseKeepError(SKT in_skt)
{
    const int saved = WSAGetLastError();
    sock_close(in_skt);
    WSASetLastError(saved);
}

// The same lock that sock_init and sock_exit take. It is not recursive, so calling either of them
// while holding it deadlocks.
void LockInit()
{
    AcquireSRWLockExclusive(&g_sockInitMutex);
}

void UnlockInit()
{
    ReleaseSRWLockExclusive(&g_sockInitMutex);
}

// Answers where CheckInit would end the process. The answer can only be relied on to last while
// LockInit is held.
bool HasUser()
{
    return 0 != g_initCount.load(std::memory_order_relaxed);
}

void SetPairHooks(const PairHooks& in_hooks)
{
    g_pairHooks = in_hooks;
}

} // namespace SockImpl

void sock_init()
{
    InitLock lock;
    const unsigned int oldRefCount = g_initCount.load(std::memory_order_relaxed);
    TASSERT(oldRefCount != 0xffffffff);
    // WinSock is already running, so a further user only counts.
    if (oldRefCount > 0)
    {
        TASSERT(g_initCount.fetch_add(1u, std::memory_order_relaxed) != 0xffffffff);
        return;
    }
    // Runs for the first user only and under the lock, so the hook must not call sock_init,
    // sock_exit or LockInit.
    if (nullptr != g_pairHooks.checkIdle)
    {
        g_pairHooks.checkIdle();
    }
    WSADATA data = {};
    // 0x0202 requests WinSock version 2.2.
    const int ret = WSAStartup(0x0202, &data);
    if (0 != ret)
    {
        // The count stays 0: a later sock_init tries again.
        TTHROW(std::runtime_error(CreateWSAStartupFailureMessage(ret)));
    }
    // Raised only after WSAStartup succeeded, so no other thread passes CheckInit too early.
    TASSERT(g_initCount.fetch_add(1u, std::memory_order_release) == oldRefCount);
}

void sock_exit()
{
    InitLock lock;
    const unsigned int oldRefCount = g_initCount.load(std::memory_order_relaxed);
    TASSERT(oldRefCount);
    // With 2 users the count drops to 1 and WinSock keeps running.
    if (oldRefCount > 1)
    {
        g_initCount.fetch_sub(1u, std::memory_order_relaxed);
        return;
    }
    if (nullptr != g_pairHooks.shutdown)
    {
        // WinSock is still up and the count still 1, so the hook can use socket calls that check
        // for a user.
        g_pairHooks.shutdown();
    }
    if (0 != WSACleanup())
    {
        TABORT("WSACleanup() failed: %d", WSAGetLastError());
    }
    // Lowered last, after the cleanup has succeeded.
    TASSERT(g_initCount.fetch_sub(1u, std::memory_order_release) == 1u);
}

int getSockErr()
{
    // Read before the trace, which could disturb the thread's error.
    const int err = SockImpl::CurrentError();
    TR4CE(4, "err = %d ", err);
    if (EAGAIN == err)
    {
        return -2;
    }
    return (0 != err) ? -1 : 0;
}

int sock_close(SKT skt)
{
    SockImpl::CheckInit();
    // SKT_NONE counts as already closed.
    if (SKT_NONE == skt)
    {
        return 0;
    }
    TR4CE(2, "skt=%llu", static_cast<unsigned long long>(skt));
    if (0 != closesocket(skt))
    {
        TR4CE(1, "closesocket(%llu) failed: %d", static_cast<unsigned long long>(skt), WSAGetLastError());
        return -1;
    }
    return 0;
}

int sock_recv(SKT skt, unsigned char* buf, size_t size)
{
    SockImpl::CheckInit();
    // WinSock takes the length as an int, so larger sizes are cut to INT_MAX.
    const int asked = SockImpl::CapSize(size);
    int got;
    do
    {
        // Clears what an earlier call left, so that the loop condition judges this call alone.
        WSASetLastError(0);
        got = recv(skt, reinterpret_cast<char*>(buf), asked, 0);
        TR4CE(3, "skt=%llu size = %d: %d ", static_cast<unsigned long long>(skt), asked, got);
    } while ((got < 0) && SockImpl::Interrupted());
    if (got < 0)
    {
        return getSockErr();
    }
    if (got > 0)
    {
        TDUMP(3, buf, static_cast<size_t>(got), "buf");
    }
    TR4CE(2, "skt=%llu size = %d > %d ", static_cast<unsigned long long>(skt), asked, got);
    return got;
}

int sock_send(SKT skt, const unsigned char* buf, size_t size)
{
    SockImpl::CheckInit();
    const int asked = SockImpl::CapSize(size);
    // On this platform the pair around the loop only checks for a user; false means success.
    if (suppress_epipe_if_needed())
    {
        return -1;
    }
    int sent;
    do
    {
        WSASetLastError(0);
        // May take fewer bytes than asked; the caller sends the rest.
        sent = send(skt, reinterpret_cast<const char*>(buf), asked, 0);
        TR4CE(4, "skt=%llu size = %d: %d ", static_cast<unsigned long long>(skt), asked, sent);
    } while ((sent < 0) && SockImpl::Interrupted());
    TASSERT_AS(!unsuppress_epipe_if_needed(), "!!0 || !unsuppress_epipe_if_needed()");
    if (sent < 0)
    {
        return getSockErr();
    }
    if (sent > 0)
    {
        TDUMP(4, buf, static_cast<size_t>(sent), "buf");
    }
    TR4CE(3, "skt=%llu size = %d > %d ", static_cast<unsigned long long>(skt), asked, sent);
    return sent;
}

// A broken connection raises no signal on Windows: nothing to suppress.
bool suppress_epipe_if_needed()
{
    SockImpl::CheckInit();
    return false;
}

bool unsuppress_epipe_if_needed()
{
    SockImpl::CheckInit();
    return false;
}

} // namespace Tolva
