// The cancel signal of one statement. A cancelling thread (SQLCancel) raises
// it; so does the statement's own thread once the deadline of the call under
// way (its query time-out) has passed. The executing thread reads it at its
// cancel points. Every field is atomic: the flag is shared across threads
// without a lock, and a read is one relaxed load.
#pragma once

#include "Support/TolvaTypes.h"

#include <atomic>

namespace Tolva {
namespace Support {
class ErrorException;
} // namespace Support

namespace DSI {

class CancelFlag
{
public:
    enum Reason : tolva_uint8
    {
        CANCEL_NONE = 0,
        // SQLCancel, or a flag set from outside the statement.
        CANCEL_REQUESTED = 1,
        // The query time-out of the call under way passed.
        CANCEL_TIMED_OUT = 2
    };

    CancelFlag() = default;
    CancelFlag(const CancelFlag&) = delete;
    CancelFlag& operator=(const CancelFlag&) = delete;

    // A reason is set: one relaxed load, no clock.
    bool HasReason() const { return CANCEL_NONE != m_reason.load(std::memory_order_relaxed); }
    // A reason is set, or the deadline has passed (which then sets
    // CANCEL_TIMED_OUT): reads the clock while a deadline is armed.
    bool IsRaised() const;
    explicit operator bool() const { return IsRaised(); }
    Reason GetReason() const { return static_cast<Reason>(m_reason.load(std::memory_order_acquire)); }

    // The first reason raised stays until Lower.
    void Raise(Reason in_reason = CANCEL_REQUESTED) const;
    // Takes the reason back; an armed deadline stays (it belongs to the call).
    void Lower();

    // The deadline state a scope saves and gives back.
    struct Deadline
    {
        tolva_int64 m_atUs;
        tolva_uint64 m_timeoutSeconds;
    };
    // Arms a deadline in_timeoutSeconds from now (0 leaves the deadline as
    // it is); returns the one to restore afterwards.
    Deadline ArmDeadline(tolva_uint64 in_timeoutSeconds);
    void RestoreDeadline(const Deadline& in_previous);
    // What is left of the deadline in milliseconds, rounded up: -1 without
    // one, 0 once it has passed.
    tolva_int64 RemainingMs() const;
    tolva_uint64 GetTimeoutSeconds() const { return m_timeoutSeconds.load(std::memory_order_relaxed); }
    // The time-out the last armed deadline had (0: never one), which stays
    // when the deadline is given back.
    tolva_uint64 GetLastTimeoutSeconds() const { return m_lastTimeoutSeconds.load(std::memory_order_relaxed); }

    // HY008 ("OperationCanceled") for a request, HYT00 ("QueryTimeoutExpired"
    // with the time-out's seconds) for a passed deadline.
    [[noreturn]] void Throw() const;
    // The error Throw raises, for a caller that hands it on as a value.
    Support::ErrorException GetError() const;
    void ThrowIfRaised() const
    {
        if (IsRaised())
        {
            Throw();
        }
    }

    // Microseconds of the steady clock.
    static tolva_int64 NowUs();

private:
    mutable std::atomic<tolva_uint8> m_reason{CANCEL_NONE};
    // Microseconds of the steady clock; 0 for none.
    std::atomic<tolva_int64> m_deadlineUs{0};
    std::atomic<tolva_uint64> m_timeoutSeconds{0};
    std::atomic<tolva_uint64> m_lastTimeoutSeconds{0};
};

} // namespace DSI
} // namespace Tolva
