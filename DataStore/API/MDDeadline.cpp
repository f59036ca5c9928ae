// The time by which the server calls of the calling thread must be done: a login or query timeout as a scope.
#include "DataStore/API/MDDeadline.h"

#include "DSI/CancelScope.h"

#include <algorithm>
#include <chrono>

namespace Tolva {
namespace DocODBC {

namespace {

// The calling thread's deadline in microseconds of the steady clock; 0 for none.
thread_local tolva_int64 t_deadlineUs = 0;

tolva_int64 DeadlineNowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

MDDeadline::MDDeadline(tolva_uint64 in_timeoutMs) : m_previous(t_deadlineUs), m_own(0)
{
    if (0 == in_timeoutMs)
    {
        return;
    }
    // Far beyond any timeout ODBC can give, and far from overflowing.
    const tolva_uint64 cappedMs = std::min<tolva_uint64>(in_timeoutMs, 1000ULL * 1000 * 1000 * 1000);
    m_own = DeadlineNowUs() + static_cast<tolva_int64>(cappedMs) * 1000;
    t_deadlineUs = (0 == m_previous) ? m_own : std::min(m_previous, m_own);
}

MDDeadline::~MDDeadline()
{
    t_deadlineUs = m_previous;
}

bool MDDeadline::HasPassed() const
{
    return (0 != m_own) && (DeadlineNowUs() >= m_own);
}

tolva_int64 MDDeadline::RemainingMs()
{
    // The query time-out of the statement call under way bounds the thread's
    // server calls too (DSI::CancelScope).
    const tolva_int64 callMs = DSI::CancelScope::RemainingMs();
    if (0 == t_deadlineUs)
    {
        return callMs;
    }
    const tolva_int64 leftUs = t_deadlineUs - DeadlineNowUs();
    const tolva_int64 ownMs = (leftUs <= 0) ? 0 : (leftUs + 999) / 1000;
    return (callMs < 0) ? ownMs : std::min(ownMs, callMs);
}

} // namespace DocODBC
} // namespace Tolva
