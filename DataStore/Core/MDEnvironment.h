// The data store's environment: it makes the connections.
#pragma once

#include "DSI/DSIEnvironment.h"

namespace Tolva {
namespace DocODBC {

class MDEnvironment : public DSI::DSIEnvironment
{
public:
    explicit MDEnvironment(DSI::IDriver* in_driver);
    ~MDEnvironment() override;

    DSI::IConnection* CreateConnection() override;
    DSI::IConnection* CreateConnection(Support::ICredentials* in_credentials) override;
};

} // namespace DocODBC
} // namespace Tolva
