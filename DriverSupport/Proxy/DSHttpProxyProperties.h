// The key names a product gives its HTTP proxy settings.
#pragma once

#include "DriverSupport/Core/DSUidPwdProperties.h"

namespace Tolva {
namespace DriverSupport {

struct DSHttpProxyProperties
{
    DSUidPwdProperties m_uidPwdProperties;
    tolva_wstring m_useProxyKey;
    tolva_wstring m_hostKey;
    tolva_wstring m_portKey;
    tolva_wstring m_ignoreListKey;
    // Starting value of the use-proxy flag of the shared-Proxy reader.
    bool m_useProxyDefault = false;
};

} // namespace DriverSupport
} // namespace Tolva
