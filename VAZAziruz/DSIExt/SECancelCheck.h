// The engine's cancel points. An operator that reads long stretches of rows
// (joins, sorts, aggregations, caches, filters that keep few rows) calls
// PollCancel once per row or per pass of its loop; one that holds the
// statement's flag may test it with CheckAndThrowIfCanceled. Both are cheap
// enough for every row (a relaxed load; the clock only now and then, see
// DSI::CancelScope), and both end the statement with HY008
// ("OperationCanceled") once it is cancelled and with HYT00 once the query
// time-out of the call under way has passed.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/CancelScope.h"

namespace Tolva {
namespace VAZAziruz {

// "OperationCanceled" (HY008) of the engine.
[[noreturn]] void ThrowOperationCanceled();

// The cancel point of a loop over rows: the flag of the statement at work on
// this thread.
inline void PollCancel()
{
    DSI::CancelScope::Poll();
}

// The cancel point between the long stretches of one piece of work (a value
// of gigabytes built in bulk), where the polls are few: reads the clock each
// time while a deadline is armed.
inline void PollCancelNow()
{
    if (const DSI::CancelFlag* flag = DSI::CancelScope::Current())
    {
        flag->ThrowIfRaised();
    }
}

inline void CheckAndThrowIfCanceled(const DSI::CancelFlag& in_isCanceled)
{
    if (in_isCanceled.HasReason())
    {
        if (DSI::CancelFlag::CANCEL_TIMED_OUT == in_isCanceled.GetReason())
        {
            in_isCanceled.Throw();
        }
        ThrowOperationCanceled();
    }
    DSI::CancelScope::Poll();
}

} // namespace VAZAziruz
} // namespace Tolva
