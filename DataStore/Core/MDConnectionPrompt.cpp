// The connection prompt of SQLDriverConnect: none on this platform.
#include "DataStore/Core/MDConnection.h"

#include "DataStore/Core/MDLog.h"

namespace Tolva {
namespace DocODBC {

bool MDConnection::PromptDialog(DSI::DSIConnSettingResponseMap&, DSI::DSIConnSettingRequestMap&, SQLHWND,
                                DSI::PromptType)
{
    MD_LOG_ENTRANCE(GetLog(), "MDConnection", "PromptDialog");
    return false;
}

} // namespace DocODBC
} // namespace Tolva
