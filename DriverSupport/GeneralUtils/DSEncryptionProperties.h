// How one value is encrypted and decrypted: the caller's key bytes and
// salt, and whether the text form carries a marker prefix. Nothing here is
// owned; the caller keeps key and salt alive.
#pragma once

#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace DriverSupport {

struct DSEncryptionProperties
{
    // Written in front of, and expected at the start of, the hexadecimal text.
    std::string m_prefix;
    // Null: no key.
    const unsigned char* m_key = nullptr;
    // Eight bytes, or null.
    const unsigned char* m_salt = nullptr;
    tolva_int16 m_keyLength = 0;
    // 0: EncryptToHex writes the prefix; otherwise the digits alone.
    tolva_int32 m_outputMode = 0;
    bool m_usePrefix = false;
    // A null salt is then an error, else the key is derived without one.
    bool m_isSaltRequired = false;
};

} // namespace DriverSupport
} // namespace Tolva
