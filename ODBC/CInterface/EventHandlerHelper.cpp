// Tells the data store driver's event handler that an ODBC function starts on one of its objects.
#include "ODBC/CInterface/EventHandlerHelper.h"

#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

// The handler stays null until a start function looks it up, so an object that never started
// anything sends no end event.
EventHandlerHelper::EventHandlerHelper(tolva_uint16 in_functionID)
    : m_functionID(in_functionID), m_eventHandler(nullptr)
{
}

EventHandlerHelper::~EventHandlerHelper()
{
    if (nullptr == m_eventHandler)
    {
        return;
    }
    // An exception that left a destructor would terminate the process.
    try
    {
        // The pointer argument carries the function id itself, not an address.
        m_eventHandler(Support::EVENT_END_ODBC_FUNCTION, reinterpret_cast<void*>(m_functionID));
    }
    catch (...)
    {
        // Logging can throw as well, hence the second guard.
        try
        {
            ErrorException::LogCurrentException(Driver::GetDriverUnchecked()->GetDSILog(), __FILE__, "Tolva::ODBC",
                                                "EventHandlerHelper", "~EventHandlerHelper", __LINE__);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during EXCEPTION_LOG_SWALLOW_EXCEPTIONS.");
        }
    }
}

// Unlike the destructor, this lets an exception from the handler reach the caller.
void EventHandlerHelper::Start(Support::ThreadEventID in_event, void* in_object)
{
    // Stored before the start event is sent, so the end event follows even when the handler throws
    // on the start.
    m_eventHandler = Driver::GetDriverUnchecked()->GetEventHandler();
    if (nullptr != m_eventHandler)
    {
        m_eventHandler(in_event, in_object);
    }
}

// The three start functions differ only in the event id and the object type; each needs a non-null
// object.
void EventHandlerHelper::StartEnvironmentFunction(DSI::IEnvironment* in_environment)
{
    TOLVA_ASSERT(in_environment);
    Start(Support::EVENT_START_ENVIRONMENT_FUNCTION, in_environment);
}

void EventHandlerHelper::StartConnectionFunction(DSI::IConnection* in_connection)
{
    TOLVA_ASSERT(in_connection);
    Start(Support::EVENT_START_CONNECTION_FUNCTION, in_connection);
}

void EventHandlerHelper::StartStatementFunction(DSI::IStatement* in_statement)
{
    TOLVA_ASSERT(in_statement);
    Start(Support::EVENT_START_STATEMENT_FUNCTION, in_statement);
}

} // namespace ODBC
} // namespace Tolva
