// The time by which the server calls of the calling thread must be done: a
// login or query timeout as a scope. While one is open every connect, read
// and write of a MongoDB client made on this thread waits at most until
// then (see MDDeadlineStream), so a server that stops answering ends the
// call at its timeout instead of at the client's socket timeout.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DocODBC {

class MDDeadline
{
public:
    // A bound in_timeoutMs from now; 0 sets none. Nested scopes keep the
    // earlier of their deadlines; the end of a scope restores the one before.
    // With in_stallMs (not 0) the scope also ends once the server has been
    // silent that long: each Progress moves that end on (an idle time-out).
    explicit MDDeadline(tolva_uint64 in_timeoutMs, tolva_uint64 in_stallMs = 0);
    ~MDDeadline();

    MDDeadline(const MDDeadline&) = delete;
    MDDeadline& operator=(const MDDeadline&) = delete;

    // This scope set a bound and it has passed, or the server fell silent
    // for the scope's stall time.
    bool HasPassed() const;
    // The scope ended because the server fell silent (not at its bound).
    bool HasStalled() const;

    // What is left of the calling thread's deadline, in milliseconds rounded
    // up: -1 without one, 0 once it has passed. The deadline of the statement
    // call under way on the thread (its query time-out) counts as one.
    static tolva_int64 RemainingMs();
    // The server answered this thread (bytes came).
    static void Progress();
    // The deadline of the innermost scope came while the client was checking
    // a server (not in one of its own reads or writes).
    static void NoteExpiredInCheck();
    static bool HasExpiredInCheck();

private:
    // Microseconds of the steady clock; 0 for none.
    tolva_int64 m_previous;
    tolva_int64 m_own;
    tolva_int64 m_previousStallUs;
    tolva_int64 m_previousSilentUntil;
    tolva_int64 m_stallUs;
    bool m_previousExpiredInCheck;
};

} // namespace DocODBC
} // namespace Tolva
