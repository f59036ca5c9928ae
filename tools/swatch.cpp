// A socket watcher over one epoll instance.
#include "tools/swatch.h"

#include "tools/sock.h"
#include "tools/tools.h"
#include "tools/tools_util.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <sys/epoll.h>
#include <unistd.h>

namespace Tolva {

namespace {

// Events taken from the stack up to this size.
constexpr size_t s_stackEvents = 1024 / sizeof(epoll_event);

bool Has(const std::vector<int>& in_sockets, int in_skt)
{
    return in_sockets.end() != std::find(in_sockets.begin(), in_sockets.end(), in_skt);
}

bool has_steady(const swatch_s* my, int skt)
{
    return Has(my->vsteady, skt);
}

bool has_unsteady(const swatch_s* my, int skt)
{
    return Has(my->unsteady, skt);
}

void Remove(std::vector<int>& io_sockets, int in_skt)
{
    io_sockets.erase(std::remove(io_sockets.begin(), io_sockets.end(), in_skt), io_sockets.end());
}

// Clamps before the cast, since converting a double beyond the range of int is undefined. 3000000
// seconds would be 3000000000 ms and become INT_MAX.
int Milliseconds(double in_seconds)
{
    return (in_seconds * 1000 >= INT_MAX) ? INT_MAX : static_cast<int>(in_seconds * 1000);
}

} // namespace

swatch_s* swatch_create()
{
    const int epoller = epoll_create1(EPOLL_CLOEXEC);
    TR4CE(3, "epoll_create > %d ", epoller);
    if (epoller < 0)
    {
        return nullptr;
    }
    swatch_s* my = new (std::nothrow) swatch_s;
    if (nullptr == my)
    {
        close(epoller);
        // Set after close(), which may change errno itself.
        errno = ENOMEM;
        return nullptr;
    }
    my->epoller = epoller;
    return my;
}

void swatch_destroy(swatch_s* my)
{
    if (nullptr == my)
    {
        return;
    }
    sock_close(my->epoller);
    delete my;
}

// A socket is either steady or unsteady for as long as it is registered; the asserts catch a
// change of kind without swatch_del in between.
void swatch_add(swatch_s* my, int skt, bool steady)
{
    TASSERT(my);
    TR4CE(3, "my=%p skt %d%s", static_cast<void*>(my), skt, steady ? " steady" : "");
    epoll_event event = {};
    event.data.fd = skt;
    std::vector<int>* joined = nullptr;
    if (steady)
    {
        TASSERT(!has_unsteady(my, skt));
        // Without EPOLLET this is level-triggered: waits go on reporting the socket until its
        // input has been read.
        event.events = EPOLLIN;
        joined = &my->vsteady;
    }
    else
    {
        TASSERT(!has_steady(my, skt));
        // Asks for neither input nor output, but epoll still reports EPOLLERR and EPOLLHUP.
        // swatch_need sets the real interest later.
        event.events = 0;
        joined = &my->unsteady;
    }
    const int rc = epoll_ctl(my->epoller, EPOLL_CTL_ADD, skt, &event);
    if (!Has(*joined, skt))
    {
        joined->push_back(skt);
    }
    TR4CE(2, "skt=%x > %d (nskts=%zu):", static_cast<unsigned>(skt), rc, joined->size());
}

// Changes an existing registration, so swatch_add must come first; otherwise epoll_ctl fails and
// that is fatal.
void swatch_need(swatch_s* my, int skt, SWATCH_NEED need)
{
    TASSERT(my);
    TR4CE(3, "< skt %d need %d", skt, static_cast<int>(need));
    TASSERT(!has_steady(my, skt));
    epoll_event event = {};
    event.data.fd = skt;
    // EPOLLONESHOT disables the socket after one event until the next EPOLL_CTL_MOD.
    // NEED_SEND_RECV is 3, both bits, and asks for EPOLLIN and EPOLLOUT; whichever comes first
    // uses up the shot.
    event.events = EPOLLONESHOT | ((0 != (need & NEED_RECV)) ? EPOLLIN : 0u) | ((0 != (need & NEED_SEND)) ? EPOLLOUT : 0u);
    if (0 != epoll_ctl(my->epoller, EPOLL_CTL_MOD, skt, &event))
    {
        TABORT("epoll_ctl(%d, EPOLL_CTL_MOD, %d, %p) failed:", my->epoller, skt, static_cast<void*>(&event));
    }
    if (!has_unsteady(my, skt))
    {
        my->unsteady.push_back(skt);
    }
    TR4CE(3, "epoll_ctl(MOD,skt %d,need %d):", skt, static_cast<int>(need));
}

// Must run while the socket is still open: epoll_ctl fails for a closed or unregistered
// descriptor, and that is fatal.
void swatch_del(swatch_s* my, int skt)
{
    TASSERT(my);
    epoll_event event = {};
    if (0 != epoll_ctl(my->epoller, EPOLL_CTL_DEL, skt, &event))
    {
        TABORT("epoll_ctl(%d, EPOLL_CTL_DEL, %d, %p) failed:", my->epoller, skt, static_cast<void*>(&event));
    }
    Remove(my->vsteady, skt);
    Remove(my->unsteady, skt);
    TR4CE(2, "epoll_ctl(DEL): (nskts=%zu):", my->vsteady.size() + my->unsteady.size());
}

void swatch_socks(swatch_s* my, std::vector<int>& all)
{
    // The caller gets a copy of the lists, so it may call swatch_del while walking it.
    all.clear();
    all.insert(all.end(), my->vsteady.rbegin(), my->vsteady.rend());
    all.insert(all.end(), my->unsteady.rbegin(), my->unsteady.rend());
}

int swatch_get(swatch_s* my, int waitsecs, std::vector<int>& ready, std::vector<int>& writy,
               std::vector<sw_errors>* errors)
{
    TASSERT(my);
    // One slot per watched socket lets a single wait report all of them, since epoll merges the
    // events of a socket into one entry.
    const size_t nskts = my->vsteady.size() + my->unsteady.size();
    // epoll_wait needs room for one event even when nothing is watched.
    const size_t room = std::max<size_t>(nskts, 1);
    epoll_event onStack[s_stackEvents];
    epoll_event* events = onStack;
    if (room > s_stackEvents)
    {
        events = new (std::nothrow) epoll_event[room];
        if (nullptr == events)
        {
            errno = ENOMEM;
            return -1;
        }
    }
    ready.clear();
    writy.clear();

    const double deadline = tick() + ((waitsecs < 0) ? 0 : waitsecs);
    int timeout = (waitsecs < 0) ? -1 : Milliseconds(waitsecs);
    const int maxEvents = (room > size_t(INT_MAX)) ? INT_MAX : static_cast<int>(room);
    int nevents;
    for (;;)
    {
        nevents = epoll_wait(my->epoller, events, maxEvents, timeout);
        TR4CE(3, "epoll_wait(nskts=%d, wait=%d): %d:", static_cast<int>(nskts), timeout, nevents);
        if ((nevents >= 0) || (EINTR != errno))
        {
            break;
        }
        // After a signal only the remaining time is waited: 5 seconds interrupted after 2 go on
        // with about 3000 ms. Timeouts of 0 and -1 are repeated unchanged.
        if (timeout > 0)
        {
            const double left = deadline - tick();
            timeout = (left <= 0) ? 0 : Milliseconds(left);
        }
    }
    // The vector, delete and trace calls below may change errno, so the value from the wait is
    // kept and put back before getSockErr().
    const int waitErrno = errno;
    // A failed wait leaves nevents at -1, and the loop does not run.
    for (int i = nevents - 1; i >= 0; --i)
    {
        const uint32_t flags = events[i].events;
        const int skt = events[i].data.fd;
        if (0 != (flags & EPOLLIN))
        {
            ready.push_back(skt);
        }
        if (0 != (flags & EPOLLOUT))
        {
            writy.push_back(skt);
        }
        // A hang-up that arrives together with EPOLLIN goes to ready alone, and its flags are not
        // passed on.
        if (0 == (flags & (EPOLLIN | EPOLLOUT)))
        {
            TR4CE(3, "eflags[%d], skt=%d", static_cast<int>(flags), skt);
            if (nullptr != errors)
            {
                // Unlike ready and writy, errors is not cleared at the start, so entries add up
                // when the same vector is passed again.
                errors->push_back(sw_errors{skt, flags});
            }
        }
    }
    if (events != onStack)
    {
        delete[] events;
    }
    errno = waitErrno;
    TR4CE(3, "secs:%d > nevents:%d ready:%zu writy:%zu :", waitsecs, nevents, ready.size(), writy.size());
    // A socket that is both readable and writable stands in both lists but counts as one event.
    return (nevents < 0) ? getSockErr() : nevents;
}

} // namespace Tolva
