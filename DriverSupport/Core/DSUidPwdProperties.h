// How a user name and password pair is read: its key names (each after
// m_keyPrefix), the key of the encrypted password and how it decrypts, and
// a second set of names tried as aliases.
#pragma once

#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"

namespace Tolva {
namespace DriverSupport {

struct DSUidPwdProperties
{
    DSEncryptionProperties m_encryptionProperties;
    tolva_wstring m_uidKey;
    tolva_wstring m_pwdKey;
    tolva_wstring m_encryptedPwdKey;
    // A null prefix adds nothing.
    tolva_wstring m_keyPrefix;
    // Not owned; may be null.
    const DSUidPwdProperties* m_aliasProperties = nullptr;
    bool m_isUidRequired = false;
    bool m_isPwdRequired = false;

    tolva_wstring UidKey() const { return m_keyPrefix + m_uidKey; }
    tolva_wstring PwdKey() const { return m_keyPrefix + m_pwdKey; }
    tolva_wstring EncryptedPwdKey() const { return m_keyPrefix + m_encryptedPwdKey; }
};

} // namespace DriverSupport
} // namespace Tolva
