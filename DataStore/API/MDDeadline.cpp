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
// The stall time of the innermost scope that set one (0: none), and the
// moment the server will have been silent that long. Once that has come the
// deadline holds it, so that it stays passed whatever moves after.
thread_local tolva_int64 t_stallUs = 0;
thread_local tolva_int64 t_silentUntilUs = 0;
thread_local bool t_expiredInCheck = false;

tolva_int64 DeadlineNowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The thread's deadline, a stall that has come included.
tolva_int64 DeadlineEffectiveUs(tolva_int64 in_nowUs)
{
    if ((0 != t_stallUs) && (in_nowUs >= t_silentUntilUs))
    {
        t_deadlineUs = (0 == t_deadlineUs) ? t_silentUntilUs : std::min(t_deadlineUs, t_silentUntilUs);
        t_stallUs = 0;
    }
    if (0 == t_stallUs)
    {
        return t_deadlineUs;
    }
    return (0 == t_deadlineUs) ? t_silentUntilUs : std::min(t_deadlineUs, t_silentUntilUs);
}

} // namespace

MDDeadline::MDDeadline(tolva_uint64 in_timeoutMs, tolva_uint64 in_stallMs)
    : m_previous(t_deadlineUs),
      m_own(0),
      m_previousStallUs(t_stallUs),
      m_previousSilentUntil(t_silentUntilUs),
      m_stallUs(0),
      m_previousExpiredInCheck(t_expiredInCheck)
{
    t_expiredInCheck = false;
    // Far beyond any timeout ODBC can give, and far from overflowing.
    const tolva_uint64 limitMs = 1000ULL * 1000 * 1000 * 1000;
    const tolva_int64 now = DeadlineNowUs();
    if (0 != in_timeoutMs)
    {
        const tolva_uint64 cappedMs = std::min<tolva_uint64>(in_timeoutMs, limitMs);
        m_own = now + static_cast<tolva_int64>(cappedMs) * 1000;
        t_deadlineUs = (0 == m_previous) ? m_own : std::min(m_previous, m_own);
    }
    if (0 != in_stallMs)
    {
        m_stallUs = static_cast<tolva_int64>(std::min<tolva_uint64>(in_stallMs, limitMs)) * 1000;
        t_stallUs = m_stallUs;
        t_silentUntilUs = now + m_stallUs;
    }
}

MDDeadline::~MDDeadline()
{
    t_deadlineUs = m_previous;
    t_stallUs = m_previousStallUs;
    t_silentUntilUs = m_previousSilentUntil;
    t_expiredInCheck = m_previousExpiredInCheck;
}

bool MDDeadline::HasPassed() const
{
    const tolva_int64 now = DeadlineNowUs();
    return ((0 != m_own) && (now >= m_own)) || ((0 != m_stallUs) && (now >= DeadlineEffectiveUs(now)));
}

bool MDDeadline::HasStalled() const
{
    const tolva_int64 now = DeadlineNowUs();
    return (0 != m_stallUs) && ((0 == m_own) || (now < m_own)) && (now >= DeadlineEffectiveUs(now));
}

tolva_int64 MDDeadline::RemainingMs()
{
    // The query time-out of the statement call under way bounds the thread's
    // server calls too (DSI::CancelScope).
    const tolva_int64 callMs = DSI::CancelScope::RemainingMs();
    const tolva_int64 now = DeadlineNowUs();
    const tolva_int64 deadline = DeadlineEffectiveUs(now);
    if (0 == deadline)
    {
        return callMs;
    }
    const tolva_int64 leftUs = deadline - now;
    const tolva_int64 ownMs = (leftUs <= 0) ? 0 : (leftUs + 999) / 1000;
    return (callMs < 0) ? ownMs : std::min(ownMs, callMs);
}

void MDDeadline::NoteExpiredInCheck()
{
    t_expiredInCheck = true;
}

bool MDDeadline::HasExpiredInCheck()
{
    return t_expiredInCheck;
}

void MDDeadline::Progress()
{
    const tolva_int64 now = DeadlineNowUs();
    // A stall that has come stays: nothing after it revives the scope.
    if ((0 != t_stallUs) && (now < t_silentUntilUs))
    {
        t_silentUntilUs = now + t_stallUs;
    }
}

} // namespace DocODBC
} // namespace Tolva
