// Events told to the process's thread-event callback.
#pragma once

namespace Tolva {
namespace Support {

enum ThreadEventID
{
    EVENT_THREAD_START = 0,
    EVENT_THREAD_FINISH = 1,
    EVENT_START_ENVIRONMENT_FUNCTION = 2,
    EVENT_START_CONNECTION_FUNCTION = 3,
    EVENT_START_STATEMENT_FUNCTION = 4,
    EVENT_END_ODBC_FUNCTION = 5
};

typedef void (*EventHandler)(ThreadEventID in_event, void* in_context);

} // namespace Support
} // namespace Tolva
