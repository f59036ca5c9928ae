// The cancel signal of one statement: a request or a passed deadline.
#include "DSI/CancelFlag.h"

#include "DSI/Exceptions/OperationCanceledException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LocalizableDiagnostic.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace Tolva {
namespace DSI {

namespace {

// Far beyond any time-out ODBC can give, and far from overflowing.
const tolva_uint64 LONGEST_TIMEOUT_SECONDS = 1000ULL * 1000 * 1000;

} // namespace

// The steady clock never steps back, so a change of the system time can't move an armed deadline.
tolva_int64 CancelFlag::NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool CancelFlag::IsRaised() const
{
    // The reason comes before the clock, so a request made in time stays a request even when it is
    // noticed after the deadline.
    if (HasReason())
    {
        return true;
    }
    const tolva_int64 deadline = m_deadlineUs.load(std::memory_order_relaxed);
    if ((0 == deadline) || (NowUs() < deadline))
    {
        return false;
    }
    // Another thread may raise its own reason first and this call then changes nothing. The flag
    // is raised either way, so the answer is true whoever wins.
    Raise(CANCEL_TIMED_OUT);
    return true;
}

void CancelFlag::Raise(Reason in_reason) const
{
    tolva_uint8 expected = CANCEL_NONE;
    // The exchange succeeds only from CANCEL_NONE. After CANCEL_REQUESTED, a later
    // CANCEL_TIMED_OUT fails here and the request stays.
    m_reason.compare_exchange_strong(expected, in_reason, std::memory_order_acq_rel);
}

void CancelFlag::Lower()
{
    m_reason.store(CANCEL_NONE, std::memory_order_release);
}

CancelFlag::Deadline CancelFlag::ArmDeadline(tolva_uint64 in_timeoutSeconds)
{
    // Read before anything is overwritten, so nested scopes can unwind to the outer deadline. For
    // a time-out of 0 this is also the current state.
    const Deadline previous = {m_deadlineUs.load(std::memory_order_relaxed),
                               m_timeoutSeconds.load(std::memory_order_relaxed)};
    if (0 == in_timeoutSeconds)
    {
        return previous;
    }
    // The cap keeps the product below in range: 10^9 seconds are 10^15 microseconds, which fit in
    // 64 signed bits.
    const tolva_uint64 seconds = std::min(in_timeoutSeconds, LONGEST_TIMEOUT_SECONDS);
    m_lastTimeoutSeconds.store(seconds, std::memory_order_relaxed);
    RestoreDeadline({NowUs() + static_cast<tolva_int64>(seconds) * 1000000, seconds});
    return previous;
}

void CancelFlag::RestoreDeadline(const Deadline& in_previous)
{
    m_timeoutSeconds.store(in_previous.m_timeoutSeconds, std::memory_order_relaxed);
    m_deadlineUs.store(in_previous.m_atUs, std::memory_order_relaxed);
}

tolva_int64 CancelFlag::RemainingMs() const
{
    const tolva_int64 deadline = m_deadlineUs.load(std::memory_order_relaxed);
    if (0 == deadline)
    {
        return -1;
    }
    const tolva_int64 leftUs = deadline - NowUs();
    // 1500 microseconds give (1500 + 999) / 1000 = 2. Rounding down would turn the last 999 into
    // 0, which means passed.
    return (leftUs <= 0) ? 0 : (leftUs + 999) / 1000;
}

void CancelFlag::Throw() const
{
    if (CANCEL_TIMED_OUT == GetReason())
    {
        TOLVA_THROW(GetError());
    }
    // Thrown here as its own type, since GetError returns an ErrorException by value and so loses
    // the derived type.
    TOLVA_THROW(OperationCanceledException(ODBC_ERROR, tolva_wstring("OperationCanceled")));
}

ErrorException CancelFlag::GetError() const
{
    if (CANCEL_TIMED_OUT == GetReason())
    {
        return ErrorException(DIAG_TIMEOUT_EXPIRED, ODBC_ERROR, tolva_wstring("QueryTimeoutExpired"),
                              std::vector<tolva_wstring>(1, tolva_wstring(std::to_string(GetTimeoutSeconds()))));
    }
    return OperationCanceledException(ODBC_ERROR, tolva_wstring("OperationCanceled"));
}

} // namespace DSI
} // namespace Tolva
