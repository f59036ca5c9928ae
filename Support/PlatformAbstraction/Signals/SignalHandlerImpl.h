// Installs and removes process signal handlers.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

typedef void (*SignalHandlerFunction)(int in_signal);

class SignalHandlerImpl
{
public:
    // Both return the previous handler.
    static SignalHandlerFunction SetSignalHandler(tolva_int32 in_signal, SignalHandlerFunction in_handlerFunction);
    static SignalHandlerFunction UnSetSignalHandler(tolva_int32 in_signal);
    // An ignored signal counts as handled.
    static bool IsHandlerSet(tolva_int32 in_signal);
};

} // namespace Support
} // namespace Tolva
