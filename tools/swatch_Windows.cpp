// A socket watcher over WSAPoll on Windows.
#include "tools/swatch.h"

#include "tools/sock_impl_Windows.h"
#include "tools/tools.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Tolva {

namespace {

// Keeps the list that WSAPoll takes as its argument and sorts the sockets it reports into
// readable, writable and failed. fds holds what the next wait covers, while vsteady only marks the
// sockets that stay in it after an event. swatch_get drops an unsteady socket once it has fired,
// and swatch_need puts it back, so one call of swatch_need brings at most one report. add_fd is
// the one place that adds entries and keeps them unique by socket.
constexpr SHORT s_in = POLLRDNORM | POLLRDBAND;
constexpr SHORT s_out = POLLWRNORM;

bool has_steady(const swatch_s* my, SKT skt)
{
    return my->vsteady.end() != std::find(my->vsteady.begin(), my->vsteady.end(), skt);
}

std::vector<WSAPOLLFD>::iterator FindEntry(swatch_s* my, SKT skt)
{
    return std::find_if(my->fds.begin(), my->fds.end(), [skt](const WSAPOLLFD& in_entry) {
        return in_entry.fd == skt;
    });
}

// Watches the socket for the events, replacing what it was watched for.
void add_fd(swatch_s* my, SKT skt, SHORT events)
{
    const std::vector<WSAPOLLFD>::iterator found = FindEntry(my, skt);
    if (my->fds.end() != found)
    {
        found->events = events;
        return;
    }
    // WSAPoll takes the number of entries as a ULONG, which has 32 bits on Windows.
    if (my->fds.size() >= 0xFFFFFFFFu)
    {
        TTHROW(std::runtime_error("Too many sockets in swatch"));
    }
    WSAPOLLFD entry = {};
    entry.fd = skt;
    entry.events = events;
    my->fds.push_back(entry);
    TR4CE(3, "nsockets: %zu, socket: %llu", my->fds.size(), SockImpl::Handle(skt));
}

int Milliseconds(int in_seconds)
{
    if (in_seconds < 0)
    {
        return -1;
    }
    // INT_MAX / 1000 is 2147483: that many seconds give 2147483000 ms, while 2147484 would
    // overflow and becomes INT_MAX.
    return (in_seconds > INT_MAX / 1000) ? INT_MAX : in_seconds * 1000;
}

} // namespace

swatch_s* swatch_create()
{
    return new swatch_s;
}

void swatch_destroy(swatch_s* my)
{
    delete my;
}

void swatch_add(swatch_s* my, SKT skt, bool steady)
{
    TASSERT(my);
    TASSERT_AS(SKT_NONE != skt, "(SOCKET)(~0) != skt");
    // An unsteady socket watched for nothing comes back only when it fails.
    add_fd(my, skt, steady ? s_in : 0);
    if (steady && !has_steady(my, skt))
    {
        my->vsteady.push_back(skt);
    }
    TR4CE(2, "skt %llu%s ", SockImpl::Handle(skt), steady ? " steady" : "");
}

void swatch_need(swatch_s* my, SKT skt, SWATCH_NEED need)
{
    TASSERT(my);
    TASSERT_AS(SKT_NONE != skt, "(SOCKET)(~0) != skt");
    TR4CE(3, "< skt %llu need %d", SockImpl::Handle(skt), static_cast<int>(need));
    TASSERT(!has_steady(my, skt));
    const SHORT events = static_cast<SHORT>(((0 != (need & NEED_RECV)) ? s_in : 0) | ((0 != (need & NEED_SEND)) ? s_out : 0));
    // Enters the socket again if it has fired, or replaces the events of an entry still waiting.
    add_fd(my, skt, events);
}

void swatch_del(swatch_s* my, SKT skt)
{
    TASSERT(my);
    const std::vector<WSAPOLLFD>::iterator found = FindEntry(my, skt);
    // An unsteady socket that has fired has no entry any more, so finding none is normal.
    if (my->fds.end() != found)
    {
        my->fds.erase(found);
    }
    my->vsteady.erase(std::remove(my->vsteady.begin(), my->vsteady.end(), skt), my->vsteady.end());
}

// Unsteady sockets that have fired are missing here until swatch_need enters them again.
void swatch_socks(swatch_s* my, std::vector<SKT>& all)
{
    TASSERT(my);
    all.clear();
    for (std::vector<WSAPOLLFD>::reverse_iterator it = my->fds.rbegin(); it != my->fds.rend(); ++it)
    {
        all.push_back(it->fd);
    }
}

int swatch_get(swatch_s* my, int waitsecs, std::vector<SKT>& ready, std::vector<SKT>& writy,
               std::vector<sw_errors>* errors)
{
    TASSERT(my);
    ready.clear();
    writy.clear();
    // WSAPoll rejects an empty list, so the call returns 0 at once, whatever waitsecs is.
    if (my->fds.empty())
    {
        return 0;
    }
    TASSERT_AS(my->fds.size() <= 2147483647u, "my->fds.size() <= 2147483647");
    int result;
    do
    {
        // Keeps an error left by an earlier call from being taken for one of this wait.
        WSASetLastError(0);
        for (WSAPOLLFD& entry : my->fds)
        {
            entry.revents = 0;
        }
        result = WSAPoll(my->fds.data(), static_cast<ULONG>(my->fds.size()), Milliseconds(waitsecs));
    } while ((result < 0) && SockImpl::Interrupted());
    TR4CE(3, "poll(wait %d) > %d:", waitsecs, result);
    if (result > 0)
    {
        // Collects the entries for the next wait instead of erasing during the walk, which also
        // keeps their order. After a timeout or a failure fds stays as it was.
        std::vector<WSAPOLLFD> kept;
        kept.reserve(my->fds.size());
        for (const WSAPOLLFD& entry : my->fds)
        {
            const SHORT fired = entry.revents;
            if (0 == fired)
            {
                kept.push_back(entry);
                continue;
            }
            const bool in = 0 != (fired & s_in);
            const bool out = 0 != (fired & s_out);
            if (in)
            {
                ready.push_back(entry.fd);
            }
            if (out)
            {
                writy.push_back(entry.fd);
            }
            if (!in && !out)
            {
                TR4CE(3, "eflags[%d], skt=%llu", static_cast<int>(fired), SockImpl::Handle(entry.fd));
                if (nullptr != errors)
                {
                    // Going through unsigned short prevents sign extension: a flag value of 0x8000
                    // stays 0x00008000 instead of becoming 0xFFFF8000.
                    errors->push_back(sw_errors{entry.fd, static_cast<uint32_t>(static_cast<unsigned short>(fired))});
                }
            }
            // One-shot sockets leave the watch once they have fired.
            if (has_steady(my, entry.fd))
            {
                kept.push_back(entry);
            }
        }
        my->fds.swap(kept);
        TR4CE(3, "secs:%d > nevents:%d ready:%zu writy:%zu errors:%zu :", waitsecs, result, ready.size(),
              writy.size(), (nullptr == errors) ? size_t(0) : errors->size());
    }
    return (result < 0) ? getSockErr() : result;
}

} // namespace Tolva
