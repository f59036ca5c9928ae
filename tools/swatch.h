// A socket watcher over one epoll instance. Steady sockets are watched for
// input as long as they are registered; unsteady ones report at most one
// event per swatch_need.
#pragma once

#include "tools/sock.h"

#include <cstdint>
#include <vector>

namespace Tolva {

#if defined(_WIN32)
// On Windows a poll list (WSAPoll): every watched socket once, with its
// events; unsteady ones leave it when they fire.
struct swatch_s
{
    std::vector<SKT> vsteady;
    std::vector<WSAPOLLFD> fds;
};
#else
struct swatch_s
{
    std::vector<int> unsteady; // interest set per wait (one-shot)
    std::vector<int> vsteady;  // always watched for input
    int epoller;
};
#endif

enum SWATCH_NEED
{
    NEED_NONE = 0,
    NEED_SEND = 1,      // writable
    NEED_RECV = 2,      // readable
    NEED_SEND_RECV = 3
};

// A socket that reported neither input nor output, and its event flags.
struct sw_errors
{
    SKT skt;
    uint32_t eflags;
};

// Null with errno from epoll_create (on Windows it throws std::bad_alloc
// instead).
swatch_s* swatch_create();
// Closes the epoll instance only; null is accepted.
void swatch_destroy(swatch_s* my);
void swatch_add(swatch_s* my, SKT skt, bool steady);
// What an unsteady socket waits for, for its next event.
void swatch_need(swatch_s* my, SKT skt, SWATCH_NEED need);
void swatch_del(swatch_s* my, SKT skt);
// The steady sockets last to first, then the unsteady ones last to first
// (on Windows: every watched socket, last to first).
void swatch_socks(swatch_s* my, std::vector<SKT>& all);
// Waits up to waitsecs (negative: forever): the number of events, 0 on
// timeout, or the socket layer's error convention. Readable sockets go to
// ready, writable ones to writy, others are appended to errors when given.
int swatch_get(swatch_s* my, int waitsecs, std::vector<SKT>& ready, std::vector<SKT>& writy,
               std::vector<sw_errors>* errors);

} // namespace Tolva
