// The data store's driver: its log, its message files, its fixed
// properties, and the MongoDB client library's start and its log, which it
// routes into the driver log.
#pragma once

#include "DriverSupport/Core/DSCommonDriver.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"

#include <mongoc/mongoc.h>

namespace Tolva {
namespace DocODBC {

class MDDriver : public DriverSupport::DSCommonDriver
{
public:
    MDDriver();
    ~MDDriver() override;

    DSI::IEnvironment* CreateEnvironment() override;
    Support::ILogger* GetDriverLog() override;

    // Where the MongoDB client library's messages go: in_userData is the
    // driver log.
    static void LoggingCallback(mongoc_log_level_t in_level, const char* in_domain, const char* in_message, void* in_userData);

    // Whether this process has started the client library.
    static bool IsMongoClientInitialized();

private:
    void SetDriverPropertyValues();

    Support::AutoPtr<Support::ILogger> m_driverLog;
};

} // namespace DocODBC
} // namespace Tolva
