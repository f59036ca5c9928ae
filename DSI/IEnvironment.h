// The DSI object behind one ODBC environment handle.
#pragma once

#include "DSI/DSIEnvPropertyKey.h"
#include "DSI/IWarningSource.h"
#include "Support/AttributeData.h"

namespace Tolva {
namespace Support {
class ICredentials;
class ILogger;
} // namespace Support

namespace DSI {

class IConnection;
class IDriver;

class IEnvironment : public IWarningSource
{
public:
    // Owned by the caller.
    virtual IConnection* CreateConnection() = 0;
    virtual IConnection* CreateConnection(ICredentials* in_credentials) = 0;
    virtual ILogger* GetLog() = 0;
    virtual IDriver* GetParentDriver() = 0;
    // Borrowed.
    virtual const AttributeData* GetProperty(DSIEnvPropertyKey in_key) = 0;
    // Takes the value over.
    virtual void SetProperty(DSIEnvPropertyKey in_key, AttributeData* in_value) = 0;
};

} // namespace DSI
} // namespace Tolva
