// The socket pair on Windows, which has no socketpair: a loopback TCP
// connection to a listen socket shared by the process, whose one accept
// thread keeps AcceptEx calls pending on an I/O completion port and hands
// each accepted end to the caller whose connecting socket it came from.
#include "tools/sock.h"

#include "tools/Win32Error_Windows.h"
#include "tools/enum.h"
#include "tools/sock_impl_Windows.h"
#include "tools/thread.h"
#include "tools/tools.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mswsock.h>
#include <new>
#include <vector>

namespace Tolva {

namespace {

constexpr ULONG_PTR ACCEPT_COMPLETION_KEY = 1;
constexpr ULONG_PTR ACCEPT_THREAD_QUIT_COMPLETION_KEY = 2;
// AcceptEx's room for each of the two addresses.
constexpr DWORD s_addressRoom = 144;
// How long a caller waits for its connection to be accepted.
constexpr double s_timeoutSeconds = 1.0;

std::string SocketErrorText()
{
    char text[sock_error_size];
    sock_error(text, nullptr);
    return text;
}

// One caller's wait for the accepted end of its connection; on the caller's
// stack, registered by address while the caller waits.
struct UnpipeWaiter
{
    SKT m_socket;
    int m_port;

    void Complete(SKT in_socket)
    {
        TASSERT(m_port > 0);
        TASSERT_AS(in_socket != SKT_NONE, "in_socket != (SOCKET)(~0)");
        TASSERT_AS(SKT_NONE == m_socket, "(SOCKET)(~0) == m_socket");
        m_socket = in_socket;
        TR4CE(2, "Completed connection for connecting socket at port %d", m_port);
    }
};

// The process-wide machinery. The locks are statically initialised; the
// waiters, the listen socket and its address, the port and the thread are
// guarded by g_unpipeMutex (waiters) and the init lock (the rest).
SRWLOCK g_unpipeMutex = SRWLOCK_INIT;
CONDITION_VARIABLE g_unpipeCondition = CONDITION_VARIABLE_INIT;
std::vector<UnpipeWaiter*> g_unpipeWaiters;
SKT g_unpipeListenSocket = SKT_NONE;
char g_unpipeListenIp[sock_ip_size] = "";
SockImpl::SockAddress g_unpipeListenAddress = {};
int g_unpipeInAddrLen = 0;
HANDLE g_unpipeListenThreadIOCP = nullptr;
THREAD* g_unpipeListenThread = nullptr;

class UnpipeLock
{
public:
    UnpipeLock() { AcquireSRWLockExclusive(&g_unpipeMutex); }
    ~UnpipeLock() { ReleaseSRWLockExclusive(&g_unpipeMutex); }
    UnpipeLock(const UnpipeLock&) = delete;
    UnpipeLock& operator=(const UnpipeLock&) = delete;
};

std::vector<UnpipeWaiter*>::iterator FindWaiter(UnpipeWaiter* in_waiter)
{
    return std::find(g_unpipeWaiters.begin(), g_unpipeWaiters.end(), in_waiter);
}

// The caller holds g_unpipeMutex.
UnpipeWaiter* GetWaiterForPort(int in_port)
{
    const auto doFind = [in_port](std::vector<UnpipeWaiter*>::iterator in_from) {
        return std::find_if(in_from, g_unpipeWaiters.end(),
                            [in_port](const UnpipeWaiter* in_waiter) { return in_waiter->m_port == in_port; });
    };
    const std::vector<UnpipeWaiter*>::iterator result = doFind(g_unpipeWaiters.begin());
    if (g_unpipeWaiters.end() == result)
    {
        return nullptr;
    }
    TASSERT(g_unpipeWaiters.end() == doFind(result + 1));
    return *result;
}

// The caller holds g_unpipeMutex; the last waiter takes the place.
void QuickEraseWaiter(UnpipeWaiter* in_waiter)
{
    const std::vector<UnpipeWaiter*>::iterator it = FindWaiter(in_waiter);
    TASSERT(g_unpipeWaiters.end() != it);
    *it = g_unpipeWaiters.back();
    g_unpipeWaiters.pop_back();
}

// One pending AcceptEx: the overlapped record first, so that a completion's
// overlapped pointer is the context.
class AcceptContext
{
public:
    static std::atomic<unsigned int> s_numAcceptsInProgress;

    // 0 when an AcceptEx is pending, else -1 (counted back).
    static int Start(bool in_count)
    {
        if (in_count)
        {
            TASSERT(0xffffffff != s_numAcceptsInProgress.fetch_add(1, std::memory_order_relaxed));
        }
        AcceptContext* context = new (std::nothrow) AcceptContext;
        if (nullptr == context)
        {
            OnAcceptComplete();
            SockImpl::SetError(SockImpl::s_errNoMemory);
            return -1;
        }
        context->m_socket = SockImpl::Sockit(g_unpipeListenAddress.sa.sa_family, SOCK_STREAM, IPPROTO_TCP);
        if (SKT_NONE == context->m_socket)
        {
            TR4CE(1, "sockit() failed: %s", SocketErrorText().c_str());
        }
        else
        {
            TR4CE(2, "Starting AcceptEx on socket %llu w/ context %p", SockImpl::Handle(context->m_socket),
                  static_cast<void*>(context));
            DWORD bytes = 0;
            if (AcceptEx(g_unpipeListenSocket, context->m_socket, context->m_addresses, 0, s_addressRoom,
                         s_addressRoom, &bytes, &context->m_overlapped))
            {
                TABORT("AcceptEx() completed synchronously?");
            }
            const int error = WSAGetLastError();
            if (WSA_IO_PENDING == error)
            {
                return 0;
            }
            TR4CE(1, "AcceptEx() failed synchronously: (%u) %s", static_cast<unsigned>(error),
                  SocketErrorText().c_str());
        }
        OnAcceptComplete();
        delete context;
        return -1;
    }

    // So that every waiter has an accept pending (the caller holds
    // g_unpipeMutex).
    static void StartIfNeeded(size_t in_waiters)
    {
        const unsigned int numAcceptsInProgress = s_numAcceptsInProgress.fetch_add(1, std::memory_order_relaxed);
        TASSERT(numAcceptsInProgress != 0xffffffff);
        if (numAcceptsInProgress < in_waiters)
        {
            Start(false);
        }
        else
        {
            OnAcceptComplete();
        }
    }

    // True when no accept is in progress any more.
    static bool OnAcceptComplete()
    {
        const unsigned int numAcceptsInProgress = s_numAcceptsInProgress.fetch_sub(1, std::memory_order_relaxed);
        TASSERT(numAcceptsInProgress);
        return 1 == numAcceptsInProgress;
    }

    static AcceptContext* FromOverlapped(OVERLAPPED* in_overlapped)
    {
        return reinterpret_cast<AcceptContext*>(in_overlapped);
    }

    bool OnError(int in_error, bool in_stopping)
    {
        if (!(in_stopping && (ERROR_OPERATION_ABORTED == in_error)))
        {
            TR4CE(1, "AcceptEx on socket %llu w/ context %p failed: %s", SockImpl::Handle(m_socket), static_cast<void*>(this),
                  Win32ErrorToString(static_cast<unsigned long>(in_error)).c_str());
        }
        delete this;
        return Finished();
    }

    bool OnSuccess()
    {
        TR4CE(2, "AcceptEx on socket %llu w/ context %p succeeded", SockImpl::Handle(m_socket), static_cast<void*>(this));
        Deliver();
        delete this;
        return Finished();
    }

    ~AcceptContext()
    {
        if (SKT_NONE != m_socket)
        {
            sock_close(m_socket);
        }
    }

private:
    AcceptContext() : m_overlapped(), m_socket(SKT_NONE), m_addresses() {}

    // Counts a finished accept and wakes every caller. The count changes
    // under g_unpipeMutex, where callers look at it before they sleep: a
    // caller whose accept another connection used up either sees that and
    // starts a new one, or is asleep and woken to do so.
    static bool Finished()
    {
        bool last;
        {
            UnpipeLock lock;
            last = OnAcceptComplete();
        }
        WakeAllConditionVariable(&g_unpipeCondition);
        return last;
    }

    // Hands the accepted end to the waiter whose connecting socket it came
    // from; anything else is closed with the context.
    void Deliver()
    {
        if (0 != setsockopt(m_socket, SOL_SOCKET, SO_UPDATE_ACCEPT_CONTEXT,
                            reinterpret_cast<const char*>(&g_unpipeListenSocket), sizeof(g_unpipeListenSocket)))
        {
            TR4CE(1, "setsockopt(%llu, SO_UPDATE_ACCEPT_CONTEXT) failed: %s", SockImpl::Handle(m_socket),
                  SocketErrorText().c_str());
            return;
        }
        SockImpl::SockAddress peer;
        int length = sizeof(peer);
        if (0 != getpeername(m_socket, &peer.sa, &length))
        {
            return;
        }
        char ip[sock_ip_size] = "";
        int port = 0;
        SockImpl::AddressText(&peer.sa, ip, &port);
        if (0 == strcmp(ip, g_unpipeListenIp))
        {
            bool delivered = false;
            {
                UnpipeLock lock;
                UnpipeWaiter* waiter = GetWaiterForPort(port);
                if (nullptr != waiter)
                {
                    waiter->Complete(m_socket);
                    delivered = true;
                }
            }
            if (delivered)
            {
                m_socket = SKT_NONE;
                return;
            }
        }
        TR4CE(1, "Accepted unexpected connection from %s:%d", ip, port);
    }

    OVERLAPPED m_overlapped;
    SKT m_socket;
    char m_addresses[2 * s_addressRoom];
};

std::atomic<unsigned int> AcceptContext::s_numAcceptsInProgress(0);

enum class AcceptState
{
    RUNNING,
    STOPPING,
    STOPPED,
};

void* AcceptThread(void*)
{
    TASSERT_AS(g_unpipeListenSocket != SKT_NONE, "g_unpipeListenSocket != (SOCKET)(~0)");
    AcceptState state = AcceptState::RUNNING;
    while (AcceptState::STOPPED != state)
    {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        bool done = false;
        if (GetQueuedCompletionStatus(g_unpipeListenThreadIOCP, &bytes, &key, &overlapped, INFINITE))
        {
            if (ACCEPT_COMPLETION_KEY == key)
            {
                done = AcceptContext::FromOverlapped(overlapped)->OnSuccess();
            }
            else if (ACCEPT_THREAD_QUIT_COMPLETION_KEY == key)
            {
                TR4CE(2, "Got quit message");
                TASSERT(AcceptState::RUNNING == state);
                if (0 == AcceptContext::s_numAcceptsInProgress.load(std::memory_order_relaxed))
                {
                    state = AcceptState::STOPPED;
                }
                else
                {
                    state = AcceptState::STOPPING;
                    if (!CancelIoEx(reinterpret_cast<HANDLE>(g_unpipeListenSocket), nullptr) &&
                        (ERROR_NOT_FOUND != GetLastError()))
                    {
                        TABORT("CancelIoEx() failed: %s", Win32ErrorToString(GetLastError()).c_str());
                    }
                }
                continue;
            }
            else
            {
                TABORT("Unexpected completion key returned: %zu", static_cast<size_t>(key));
            }
        }
        else
        {
            if ((nullptr == overlapped) || (ACCEPT_COMPLETION_KEY != key))
            {
                TABORT("overlappedPtr=%p completionKey=%zu GetLastError()='%s'", static_cast<void*>(overlapped),
                       static_cast<size_t>(key), Win32ErrorToString(GetLastError()).c_str());
            }
            DWORD flags = 0;
            TASSERT(!WSAGetOverlappedResult(g_unpipeListenSocket, overlapped, &bytes, FALSE, &flags));
            const int error = WSAGetLastError();
            done = AcceptContext::FromOverlapped(overlapped)->OnError(error, AcceptState::STOPPING == state);
        }
        if (done && (AcceptState::STOPPING == state))
        {
            break;
        }
    }
    sock_close(g_unpipeListenSocket);
    g_unpipeListenSocket = SKT_NONE;
    return nullptr;
}

// Closes the listen socket keeping the error (the caller holds the init lock).
void DropListenSocket()
{
    SockImpl::CloseKeepError(g_unpipeListenSocket);
    g_unpipeListenSocket = SKT_NONE;
}

void CheckIdle()
{
    TASSERT(!g_unpipeListenThread);
    UnpipeLock lock;
    TASSERT(g_unpipeWaiters.empty());
}

// The last sock_exit: ends the accept thread and the port (the caller holds
// the init lock).
void Shutdown()
{
    {
        UnpipeLock lock;
        TASSERT_AS(g_unpipeWaiters.empty(), "sock_exit() called while threads calling unpipe()!");
    }
    if (nullptr == g_unpipeListenThread)
    {
        return;
    }
    TASSERT(g_unpipeListenThreadIOCP);
    if (!PostQueuedCompletionStatus(g_unpipeListenThreadIOCP, 0, ACCEPT_THREAD_QUIT_COMPLETION_KEY, nullptr))
    {
        TABORT("PostQueuedCompletionStatus(ACCEPT_THREAD_QUIT_COMPLETION_KEY) failed: %s",
               Win32ErrorToString(GetLastError()).c_str());
    }
    errno = 0;
    TASSERT(!thread_result(g_unpipeListenThread));
    if (0 != errno)
    {
        TABORT("thread_result() failed: (%d) %s", errno, errname(errno));
    }
    g_unpipeListenThread = nullptr;
    if (!CloseHandle(g_unpipeListenThreadIOCP))
    {
        TABORT("CloseHandle(g_unpipeListenThreadIOCP) failed: %s", Win32ErrorToString(GetLastError()).c_str());
    }
    g_unpipeListenThreadIOCP = nullptr;
}

// Makes the listen socket, the port and the accept thread (the caller holds
// the init lock); 0 or -1, leaving nothing behind on failure.
int StartMachinery()
{
    TASSERT_AS(SKT_NONE == g_unpipeListenSocket, "(SOCKET)(~0) == g_unpipeListenSocket");
    TASSERT(!g_unpipeListenThreadIOCP);
    {
        UnpipeLock lock;
        TASSERT(g_unpipeWaiters.empty());
    }
    g_unpipeListenSocket = sock_bind("localhost", 0, false);
    if (SKT_NONE == g_unpipeListenSocket)
    {
        return -1;
    }
    int port = 0;
    if (0 != sock_addr(g_unpipeListenSocket, g_unpipeListenIp, &port, nullptr, 0))
    {
        DropListenSocket();
        return -1;
    }
    memset(&g_unpipeListenAddress, 0, sizeof(g_unpipeListenAddress));
    if (1 == inet_pton(AF_INET, g_unpipeListenIp, &g_unpipeListenAddress.in4.sin_addr))
    {
        g_unpipeListenAddress.in4.sin_family = AF_INET;
        g_unpipeListenAddress.in4.sin_port = htons(static_cast<u_short>(port));
        g_unpipeInAddrLen = sizeof(g_unpipeListenAddress.in4);
    }
    else if (1 == inet_pton(AF_INET6, g_unpipeListenIp, &g_unpipeListenAddress.in6.sin6_addr))
    {
        g_unpipeListenAddress.in6.sin6_family = AF_INET6;
        g_unpipeListenAddress.in6.sin6_port = htons(static_cast<u_short>(port));
        g_unpipeInAddrLen = sizeof(g_unpipeListenAddress.in6);
    }
    else
    {
        g_unpipeInAddrLen = 0;
    }
    TASSERT(g_unpipeInAddrLen > 0);
    g_unpipeListenThreadIOCP = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    if (nullptr == g_unpipeListenThreadIOCP)
    {
        TR4CE(1, "CreateIoCompletionPort(Create) failed: %s", Win32ErrorToString(GetLastError()).c_str());
        DropListenSocket();
        return -1;
    }
    if (nullptr == CreateIoCompletionPort(reinterpret_cast<HANDLE>(g_unpipeListenSocket), g_unpipeListenThreadIOCP,
                                          ACCEPT_COMPLETION_KEY, 0))
    {
        TR4CE(1, "CreateIoCompletionPort(Associate) failed: %s", Win32ErrorToString(GetLastError()).c_str());
        CloseHandle(g_unpipeListenThreadIOCP);
        g_unpipeListenThreadIOCP = nullptr;
        DropListenSocket();
        return -1;
    }
    g_unpipeListenThread = thread_start(AcceptThread, nullptr);
    if (nullptr == g_unpipeListenThread)
    {
        CloseHandle(g_unpipeListenThreadIOCP);
        g_unpipeListenThreadIOCP = nullptr;
        DropListenSocket();
        return -1;
    }
    SockImpl::SetPairHooks(SockImpl::PairHooks{CheckIdle, Shutdown});
    return 0;
}

int EnsureAcceptThreadStartedAndRegisterWaiterAndStartAcceptIfNeeded(UnpipeWaiter* in_waiter)
{
    SockImpl::LockInit();
    if (!SockImpl::HasUser())
    {
        SockImpl::UnlockInit();
        TABORT("sock not initialized!");
    }
    if ((nullptr == g_unpipeListenThread) && (0 != StartMachinery()))
    {
        SockImpl::UnlockInit();
        return -1;
    }
    int result = 0;
    {
        UnpipeLock lock;
        TASSERT(g_unpipeWaiters.end() == FindWaiter(in_waiter));
        try
        {
            g_unpipeWaiters.push_back(in_waiter);
        }
        catch (const std::bad_alloc&)
        {
            TR4CE(1, "std::bad_alloc& on vector push_back, _really_ low on memory!");
            SockImpl::SetError(SockImpl::s_errNoMemory);
            result = -1;
        }
        if ((0 == result) && (AcceptContext::s_numAcceptsInProgress.load(std::memory_order_relaxed) <
                              g_unpipeWaiters.size()))
        {
            result = AcceptContext::Start(true);
            if (0 != result)
            {
                QuickEraseWaiter(in_waiter);
            }
        }
    }
    SockImpl::UnlockInit();
    return result;
}

double Now()
{
    return static_cast<double>(GetTickCount64()) / 1000.0;
}

// One sleep on the condition until the deadline (the caller holds
// g_unpipeMutex); true when the time is up.
bool WaitStep(double in_deadline)
{
    // An accept for every waiter before the sleep, too: the one this caller
    // counted on may have gone to another connection.
    AcceptContext::StartIfNeeded(g_unpipeWaiters.size());
    bool timedOut = false;
    const double now = Now();
    if (now >= in_deadline)
    {
        timedOut = true;
    }
    else
    {
        const double left = std::min(in_deadline - now, s_timeoutSeconds);
        const DWORD ms = static_cast<DWORD>(left * 1000.0);
        if (0 == ms)
        {
            timedOut = true;
        }
        else if (!SleepConditionVariableSRW(&g_unpipeCondition, &g_unpipeMutex, ms, 0))
        {
            const DWORD error = GetLastError();
            if (ERROR_TIMEOUT != error)
            {
                TABORT("[this=%p, in_mutex=%p] SleepConditionVariableSRW(%p, %p, %u) failed: %u",
                       static_cast<void*>(&g_unpipeCondition), static_cast<void*>(&g_unpipeMutex),
                       static_cast<void*>(&g_unpipeCondition), static_cast<void*>(&g_unpipeMutex),
                       static_cast<unsigned>(ms), static_cast<unsigned>(error));
            }
            timedOut = true;
        }
    }
    // The accept thread may have used an accept of another waiter's.
    AcceptContext::StartIfNeeded(g_unpipeWaiters.size());
    return timedOut;
}

// Gives up after the deadline (the caller holds g_unpipeMutex).
int TimedOut(UnpipeWaiter& io_waiter, SKT* io_pair)
{
    TR4CE(1, "Timeout expired while waiting for connection");
    QuickEraseWaiter(&io_waiter);
    SockImpl::CloseKeepError(io_pair[1]);
    io_pair[1] = SKT_NONE;
    WSASetLastError(WSAETIMEDOUT);
    return -1;
}

int _unpipe(SKT* io_pair)
{
    io_pair[0] = SKT_NONE;
    io_pair[1] = SKT_NONE;
    UnpipeWaiter waiter = {SKT_NONE, -1};
    if (0 != EnsureAcceptThreadStartedAndRegisterWaiterAndStartAcceptIfNeeded(&waiter))
    {
        return -1;
    }
    TASSERT(g_unpipeListenThread);
    const auto unregister = [&waiter]() {
        UnpipeLock lock;
        QuickEraseWaiter(&waiter);
    };
    io_pair[1] = SockImpl::Sockit(g_unpipeListenAddress.sa.sa_family, SOCK_STREAM, IPPROTO_TCP);
    if (SKT_NONE == io_pair[1])
    {
        unregister();
        return -1;
    }
    // Bound for exclusive use, so that no other socket can share the port
    // the accepted end is matched by.
    int port = 0;
    if ((0 != SockImpl::do_bind(io_pair[1], g_unpipeListenIp, 0, true)) ||
        (0 != sock_addr(io_pair[1], nullptr, &port, nullptr, 0)))
    {
        SockImpl::CloseKeepError(io_pair[1]);
        io_pair[1] = SKT_NONE;
        unregister();
        return -1;
    }
    TR4CE(2, "Connecting socket bound to port %d", port);
    const double deadline = Now() + s_timeoutSeconds;
    AcquireSRWLockExclusive(&g_unpipeMutex);
    AcceptContext::StartIfNeeded(g_unpipeWaiters.size());
    TASSERT(-1 == waiter.m_port);
    TASSERT_AS(SKT_NONE == waiter.m_socket, "(SOCKET)(~0) == waiter.m_socket");
    while (nullptr != GetWaiterForPort(port))
    {
        TR4CE(1, "There's still a waiter for port %d, waiting...", port);
        if (WaitStep(deadline))
        {
            const int rc = TimedOut(waiter, io_pair);
            ReleaseSRWLockExclusive(&g_unpipeMutex);
            return rc;
        }
        TASSERT(-1 == waiter.m_port);
    }
    waiter.m_port = port;
    ReleaseSRWLockExclusive(&g_unpipeMutex);

    if (0 != SockImpl::do_connect(io_pair[1], &g_unpipeListenAddress.sa, g_unpipeInAddrLen, true))
    {
        SockImpl::CloseKeepError(io_pair[1]);
        io_pair[1] = SKT_NONE;
        unregister();
        return -1;
    }
    // The accepted end is looked for once more after the last wait, so that
    // one delivered as the time ran out is taken, not left open.
    AcquireSRWLockExclusive(&g_unpipeMutex);
    bool timedOut = false;
    for (;;)
    {
        if (SKT_NONE != waiter.m_socket)
        {
            io_pair[0] = waiter.m_socket;
            waiter.m_socket = SKT_NONE;
            QuickEraseWaiter(&waiter);
            ReleaseSRWLockExclusive(&g_unpipeMutex);
            const SKT connectSideSocket = io_pair[1];
            TASSERT(!sock_setopt(connectSideSocket, SOCK_NOWAIT, 0));
            return 0;
        }
        if (timedOut)
        {
            const int rc = TimedOut(waiter, io_pair);
            ReleaseSRWLockExclusive(&g_unpipeMutex);
            return rc;
        }
        timedOut = WaitStep(deadline);
    }
}

} // namespace

int unpipe(SKT fds[2])
{
    SockImpl::CheckInit();
    if (nullptr == fds)
    {
        SockImpl::SetError(SockImpl::s_errInvalid);
        return -1;
    }
    return _unpipe(fds);
}

} // namespace Tolva
