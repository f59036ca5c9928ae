// The data store's environment: it makes the connections.
#include "DataStore/Core/MDEnvironment.h"

#include "DataStore/Core/MDConnection.h"

namespace Tolva {
namespace DocODBC {

MDEnvironment::MDEnvironment(DSI::IDriver* in_driver) : DSI::DSIEnvironment(in_driver)
{
}

MDEnvironment::~MDEnvironment()
{
}

DSI::IConnection* MDEnvironment::CreateConnection()
{
    return CreateConnection(nullptr);
}

DSI::IConnection* MDEnvironment::CreateConnection(Support::ICredentials* in_credentials)
{
    return new MDConnection(this, in_credentials);
}

} // namespace DocODBC
} // namespace Tolva
