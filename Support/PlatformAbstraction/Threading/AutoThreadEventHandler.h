// Tells a thread-event callback that a pooled thread starts, and at the end
// of its scope that it finishes.
#pragma once

#include "Support/PlatformAbstraction/Threading/ThreadEventID.h"

namespace Tolva {
namespace Support {

class AutoThreadEventHandler
{
public:
    // A null callback is told nothing.
    explicit AutoThreadEventHandler(EventHandler in_threadEventHandler);
    ~AutoThreadEventHandler();

    AutoThreadEventHandler(const AutoThreadEventHandler&) = delete;
    AutoThreadEventHandler& operator=(const AutoThreadEventHandler&) = delete;

private:
    EventHandler m_threadEventHandler;
};

} // namespace Support
} // namespace Tolva
