// Tells a thread-event callback that a pooled thread starts, and at the end of its scope that it finishes.
#include "Support/PlatformAbstraction/Threading/AutoThreadEventHandler.h"

using namespace Tolva::Support;

AutoThreadEventHandler::AutoThreadEventHandler(EventHandler in_threadEventHandler)
    : m_threadEventHandler(in_threadEventHandler)
{
    if (nullptr != m_threadEventHandler)
    {
        m_threadEventHandler(EVENT_THREAD_START, nullptr);
    }
}

AutoThreadEventHandler::~AutoThreadEventHandler()
{
    if (nullptr != m_threadEventHandler)
    {
        m_threadEventHandler(EVENT_THREAD_FINISH, nullptr);
    }
}
