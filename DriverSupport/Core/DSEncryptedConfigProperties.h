// One setting that may be given in plain text or, under a second key, as
// encrypted hexadecimal text; the reader writes m_value.
#pragma once

#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"

namespace Tolva {
namespace DriverSupport {

struct DSEncryptedConfigProperties
{
    DSEncryptionProperties m_encryptionProperties;
    tolva_wstring m_plainKey;
    // Carried along; the reader does not use it.
    tolva_wstring m_aliasKey;
    tolva_wstring m_encryptedKey;
    std::string m_value;
    // The plain key is required when the encrypted one is absent.
    bool m_isRequired = false;
};

} // namespace DriverSupport
} // namespace Tolva
