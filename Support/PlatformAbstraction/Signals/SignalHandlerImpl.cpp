// Installs and removes process signal handlers.
#include "Support/PlatformAbstraction/Signals/SignalHandlerImpl.h"

#include <csignal>

using namespace Tolva;
using namespace Tolva::Support;

// Wraps sigaction so that setting, resetting and querying a signal share one system call; a number
// the system refuses comes back as SIG_ERR, with nothing changed.
SignalHandlerFunction SignalHandlerImpl::SetSignalHandler(tolva_int32 in_signal,
                                                          SignalHandlerFunction in_handlerFunction)
{
    struct sigaction action;
    struct sigaction previous;
    action.sa_handler = in_handlerFunction;
    sigemptyset(&action.sa_mask);
    // Without SA_RESETHAND the handler stays installed after it has run, and without SA_RESTART a
    // blocking call it interrupts can fail with EINTR.
    action.sa_flags = 0;
    if (0 != sigaction(in_signal, &action, &previous))
    {
        return SIG_ERR;
    }
    return previous.sa_handler;
}

SignalHandlerFunction SignalHandlerImpl::UnSetSignalHandler(tolva_int32 in_signal)
{
    return SetSignalHandler(in_signal, SIG_DFL);
}

bool SignalHandlerImpl::IsHandlerSet(tolva_int32 in_signal)
{
    struct sigaction current;
    if (0 != sigaction(in_signal, nullptr, &current))
    {
        return false;
    }
    // With SA_SIGINFO the handler is held in sa_sigaction, so the flag alone counts as handled.
    return (0 != (current.sa_flags & SA_SIGINFO)) || (SIG_DFL != current.sa_handler);
}
