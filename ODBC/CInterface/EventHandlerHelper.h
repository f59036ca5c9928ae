// Tells the data store driver's event handler that an ODBC function starts
// on one of its objects, and that it has ended. Without a handler it costs
// one read and one test.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {
class IConnection;
class IEnvironment;
class IStatement;
} // namespace DSI

namespace ODBC {

class EventHandlerHelper
{
public:
    explicit EventHandlerHelper(tolva_uint16 in_functionID);
    // The end event, when a start found a handler; never throws.
    ~EventHandlerHelper();

    void StartEnvironmentFunction(DSI::IEnvironment* in_environment);
    void StartConnectionFunction(DSI::IConnection* in_connection);
    void StartStatementFunction(DSI::IStatement* in_statement);

private:
    EventHandlerHelper(const EventHandlerHelper&) = delete;
    EventHandlerHelper& operator=(const EventHandlerHelper&) = delete;

    void Start(Support::ThreadEventID in_event, void* in_object);

    tolva_unsigned_native m_functionID;
    DSI::DSIEventHandler m_eventHandler;
};

} // namespace ODBC
} // namespace Tolva
