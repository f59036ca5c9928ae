// The step hook's connection to a test harness: each mark is sent with its
// NUL byte and the sender waits for one byte back; 0 lets it go on, anything
// else (or a broken connection) gives the connection up for good.
#pragma once

namespace Tolva {

// Allocated in one piece with the prefix after it.
struct step_s
{
    int skt; // -1 once given up
    char pfx[1];
};
typedef step_s STEP;

// From the STEP variable: name[:host[:port]]; in_name, when not empty, wins
// over the variable's name. Null when unset, empty or unreachable.
STEP* step_create(const char* in_name);
void step_destroy(STEP* sp);
void step_send(STEP* sp, const char* msg);
// Sends the prefix "@name:" followed by the mark.
void step_at(STEP* sp, const char* mark);

} // namespace Tolva
