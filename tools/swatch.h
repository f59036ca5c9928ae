// A socket watcher over one epoll instance. Steady sockets are watched for
// input as long as they are registered; unsteady ones report at most one
// event per swatch_need.
#pragma once

#include <cstdint>
#include <vector>

namespace Tolva {

struct swatch_s
{
    std::vector<int> unsteady; // interest set per wait (one-shot)
    std::vector<int> vsteady;  // always watched for input
    int epoller;
};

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
    int skt;
    uint32_t eflags;
};

// Null with errno from epoll_create.
swatch_s* swatch_create();
// Closes the epoll instance only; null is accepted.
void swatch_destroy(swatch_s* my);
void swatch_add(swatch_s* my, int skt, bool steady);
// What an unsteady socket waits for, for its next event.
void swatch_need(swatch_s* my, int skt, SWATCH_NEED need);
void swatch_del(swatch_s* my, int skt);
// The steady sockets last to first, then the unsteady ones last to first.
void swatch_socks(swatch_s* my, std::vector<int>& all);
// Waits up to waitsecs (negative: forever): the number of events, 0 on
// timeout, or the socket layer's error convention. Readable sockets go to
// ready, writable ones to writy, others are appended to errors when given.
int swatch_get(swatch_s* my, int waitsecs, std::vector<int>& ready, std::vector<int>& writy,
               std::vector<sw_errors>* errors);

} // namespace Tolva
