// An HTTP proxy as the record form of the proxy reader fills it.
#pragma once

#include "DriverSupport/Core/DSUidPwdSettings.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace DriverSupport {

struct DSHttpProxySettings
{
    DSUidPwdSettings m_credentials;
    std::string m_host;
    tolva_uint16 m_port = 0;
    // 1 once a user name was read.
    tolva_int32 m_authType = 0;
    bool m_useProxy = false;
};

} // namespace DriverSupport
} // namespace Tolva
