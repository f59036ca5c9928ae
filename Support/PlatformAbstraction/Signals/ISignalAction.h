// What to do when a registered signal arrives; runs in signal context.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class ISignalAction
{
public:
    virtual ~ISignalAction() {}
    virtual void DoSignalAction(tolva_int32 in_signal) = 0;
    // True: keep handling the signal; false: give it back to the default.
    virtual bool ResetSignal(tolva_int32 in_signal) = 0;
};

} // namespace Support
} // namespace Tolva
