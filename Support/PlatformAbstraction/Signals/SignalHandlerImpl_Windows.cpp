// Installs and removes process signal handlers on Windows, through the C run
// time's signal table. The run time knows SIGINT and SIGBREAK (Ctrl+C and
// Ctrl+Break of the console, which it receives through a console control
// handler of its own), SIGTERM and SIGABRT (raised in the process), and
// SIGFPE, SIGILL and SIGSEGV (from structured exceptions that reach its
// filter); every other number has no meaning here and is refused (SIG_ERR).
// The run time puts a signal back to its default before calling a handler.
#include "Support/PlatformAbstraction/Signals/SignalHandlerImpl.h"

#include <csignal>

using namespace Tolva;
using namespace Tolva::Support;

SignalHandlerFunction SignalHandlerImpl::SetSignalHandler(tolva_int32 in_signal,
                                                          SignalHandlerFunction in_handlerFunction)
{
    return signal(in_signal, in_handlerFunction);
}

SignalHandlerFunction SignalHandlerImpl::UnSetSignalHandler(tolva_int32 in_signal)
{
    return SetSignalHandler(in_signal, SIG_DFL);
}

// The table can only be read by writing it: the current handler is swapped
// for "ignore" and put back, so a signal that arrives in between is lost
// rather than ending the process.
bool SignalHandlerImpl::IsHandlerSet(tolva_int32 in_signal)
{
    const SignalHandlerFunction current = signal(in_signal, SIG_IGN);
    if (SIG_ERR == current)
    {
        return false;
    }
    signal(in_signal, current);
    return SIG_DFL != current;
}
