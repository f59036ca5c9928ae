// The launcher's driver factory, which the data-store-interface library asks
// every program to define: the launcher has no driver.
#include "DSI/DSIDriverFactory.h"

Tolva::DSI::IDriver* Tolva::DSI::DSIDriverFactory(tolva_handle&)
{
    return nullptr;
}
