// How the keys of one TLS configuration are named for a product.
#pragma once

#include "DriverSupport/Core/DSUidPwdProperties.h"

namespace Tolva {
namespace DriverSupport {

struct DSSSLProperties
{
    // How the client private key and its password are read; needed when
    // two-way TLS is on. Not owned; may be null.
    const DSUidPwdProperties* m_clientPrivateKeyProperties = nullptr;
    // In front of every key name.
    tolva_wstring m_keyPrefix;
    // When set, every key but "SSL" also has this prefix + name as alias.
    const tolva_wstring* m_aliasPrefix = nullptr;
    bool m_isTwoWaySslSupported = false;
    bool m_allowDetailedSslErrorMessagesDefault = false;
    bool m_useWincryptDefault = true;
};

} // namespace DriverSupport
} // namespace Tolva
