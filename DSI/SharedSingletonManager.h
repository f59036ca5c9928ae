// The counted bootstrap of the process-wide services: the first Initialize
// brings up the platform, the settings, driver-manager detection, the data
// store's driver, the thread pool, security, the text encodings, the shared
// type factories and the C data pool; the last Uninitialize tears them down.
#pragma once

#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace DSI {

class IDriver;

class SharedSingletonManager
{
public:
    // Later calls only count and add the driver type. A first call that
    // fails rolls back completely, so a later one starts afresh.
    static void Initialize(Support::Platform::DriverType in_driverType);
    static void Initialize(bool in_isServer);
    static void Uninitialize();

private:
    SharedSingletonManager() = delete;

    // What a first Initialize has brought up so far.
    struct Progress
    {
        bool m_platform = false;
        bool m_threadPoolStarted = false;
    };

    static void Bootstrap(Support::Platform::DriverType in_driverType, Progress& io_progress);
    static void InstallTypeFactories(IDriver& in_driver);
    static void TearDown(const Progress& in_progress);
    static void LogVersionsAndLocation(IDriver& in_driver);

    static tolva_uint32 s_initCount;
};

} // namespace DSI
} // namespace Tolva
