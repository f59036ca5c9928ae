// The statement work under way on this thread, and the cancel point of loops over rows.
#include "DSI/CancelScope.h"

namespace Tolva {
namespace DSI {

namespace {

thread_local const CancelFlag* t_currentFlag = nullptr;
// Polls left until the next reading of the clock.
thread_local tolva_uint32 t_pollsToClock = CancelScope::POLL_CLOCK_STRIDE;

} // namespace

CancelScope::CancelScope(CancelFlag& io_flag, tolva_uint64 in_timeoutSeconds)
    : m_flag(io_flag), m_previousFlag(t_currentFlag), m_previousDeadline(io_flag.ArmDeadline(in_timeoutSeconds))
{
    t_currentFlag = &io_flag;
}

CancelScope::~CancelScope()
{
    m_flag.RestoreDeadline(m_previousDeadline);
    t_currentFlag = m_previousFlag;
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
    return (nullptr == flag) ? -1 : flag->RemainingMs();
}

} // namespace DSI
} // namespace Tolva
