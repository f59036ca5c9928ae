// The statement work under way on this thread: the flag its cancel points
// read, with the deadline of the call's query time-out. The ODBC layer opens
// one around every statement function that may run the query; what runs
// inside it (the engine's operators, the data store's reads, spill files)
// reaches the flag through Poll and Current without holding it.
//
// Poll is the one cancel point of a loop over rows: cheap enough for every
// row (a thread-local read and one relaxed load; the clock only every
// POLL_CLOCK_STRIDE polls while a deadline is armed), it throws HY008 once
// the statement is cancelled and HYT00 once the deadline has passed.
#pragma once

#include "DSI/CancelFlag.h"

namespace Tolva {
namespace DSI {

class CancelScope
{
public:
    // How many polls share one reading of the clock.
    static constexpr tolva_uint32 POLL_CLOCK_STRIDE = 1024;

    // Makes in_flag this thread's current flag; with in_timeoutSeconds not 0,
    // arms its deadline. The end of the scope restores both.
    CancelScope(CancelFlag& io_flag, tolva_uint64 in_timeoutSeconds);
    // Only watches the flag, whose deadline another thread arms: for a
    // worker that reads ahead for the statement. Between the statement's
    // calls its waits are bounded by the last query time-out.
    explicit CancelScope(const CancelFlag& in_flag);
    ~CancelScope();

    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

    // The current flag of this thread, or null outside any scope.
    static const CancelFlag* Current();

    // Throws when the current flag is raised; nothing outside any scope.
    static void Poll();
    // What is left of the current deadline in milliseconds: -1 without one
    // (or outside any scope), 0 once it has passed or the flag is raised.
    static tolva_int64 RemainingMs();

private:
    // Null for a scope that only watches.
    CancelFlag* m_armedFlag;
    const CancelFlag* m_previousFlag;
    bool m_previousWatchOnly;
    CancelFlag::Deadline m_previousDeadline;
};

} // namespace DSI
} // namespace Tolva
