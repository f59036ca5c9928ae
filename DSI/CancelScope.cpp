// The statement work under way on this thread, and the cancel point of loops over rows.
#include "DSI/CancelScope.h"

namespace Tolva {
namespace DSI {

namespace {

thread_local const CancelFlag* t_currentFlag = nullptr;
// The current scope only watches its flag.
thread_local bool t_watchOnly = false;
// Polls left until the next reading of the clock.
thread_local tolva_uint32 t_pollsToClock = CancelScope::POLL_CLOCK_STRIDE;

} // namespace

CancelScope::CancelScope(CancelFlag& io_flag, tolva_uint64 in_timeoutSeconds)
    : m_armedFlag(&io_flag), m_previousFlag(t_currentFlag), m_previousWatchOnly(t_watchOnly),
      m_previousDeadline(io_flag.ArmDeadline(in_timeoutSeconds))
{
    t_currentFlag = &io_flag;
    t_watchOnly = false;
}

CancelScope::CancelScope(const CancelFlag& in_flag)
    : m_armedFlag(nullptr), m_previousFlag(t_currentFlag), m_previousWatchOnly(t_watchOnly), m_previousDeadline{0, 0}
{
    t_currentFlag = &in_flag;
    t_watchOnly = true;
}

CancelScope::~CancelScope()
{
    if (nullptr != m_armedFlag)
    {
        m_armedFlag->RestoreDeadline(m_previousDeadline);
    }
    t_currentFlag = m_previousFlag;
    t_watchOnly = m_previousWatchOnly;
}

const CancelFlag* CancelScope::Current()
{
    return t_currentFlag;
}

void CancelScope::Poll()
{
    const CancelFlag* flag = t_currentFlag;
    if (nullptr == flag)
    {
        return;
    }
    if (flag->HasReason())
    {
        flag->Throw();
    }
    if (0 != --t_pollsToClock)
    {
        return;
    }
    t_pollsToClock = POLL_CLOCK_STRIDE;
    flag->ThrowIfRaised();
}

tolva_int64 CancelScope::RemainingMs()
{
    const CancelFlag* flag = t_currentFlag;
    if (nullptr == flag)
    {
        return -1;
    }
    if (flag->HasReason())
    {
        return 0;
    }
    const tolva_int64 remaining = flag->RemainingMs();
    const tolva_uint64 last = flag->GetLastTimeoutSeconds();
    if ((remaining < 0) && t_watchOnly && (0 != last))
    {
        return static_cast<tolva_int64>(last) * 1000;
    }
    return remaining;
}

} // namespace DSI
} // namespace Tolva
