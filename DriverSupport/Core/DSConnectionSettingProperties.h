// How connection settings are read: the alias keys and the sources to ask.
#pragma once

#include "DriverSupport/Core/DSTypes.h"

namespace Tolva {
namespace DriverSupport {

struct DSConnectionSettingProperties
{
    DSAliasMap m_aliasKeys;
    // Also ask the driver-wide configuration.
    bool m_useDriverWideConfigurations = false;
    // With the driver-wide configuration in use, ask it first.
    bool m_driverConfigTakePrecedence = false;
    // A typed reader lets a conversion error through instead of logging it.
    bool m_throwOnInvalidValue = false;
};

} // namespace DriverSupport
} // namespace Tolva
