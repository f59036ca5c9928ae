// Cryptographic helpers over OpenSSL: authenticated encryption of short
// setting values with a hexadecimal text form, HMAC-SHA-256, SHA-256 and
// named digests, random bytes, Base64 and the traditional DES password
// hash. Keys and salts always come from the caller.
#pragma once

#include "DriverSupport/GeneralUtils/DSEncryptionProperties.h"
#include "Support/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>

#if defined(_WIN32)
struct _CRYPTOAPI_BLOB;
#endif

namespace Tolva {
namespace DriverSupport {

class DSEncryptionUtils
{
public:
    // The text form: the prefix (when the properties write one), then two
    // upper-case hexadecimal digits per byte of a fresh random IV, the
    // AES-256-GCM cipher text and its authentication tag. The key is
    // derived from the caller's key bytes and salt.
    static void EncryptToHex(const std::string& in_plain, std::string& out_hex, const DSEncryptionProperties& in_props);
    // The reverse. A value without the expected prefix, too short to hold
    // IV and tag, or whose tag does not match is refused; nothing that was
    // not decrypted is ever returned as plain text.
    static void DecryptFromHex(const std::string& in_hex, std::string& out_plain, const DSEncryptionProperties& in_props);

    // HMAC-SHA-256 into out (at least 32 bytes, else a C-string exception);
    // the number of bytes written.
    static unsigned int hmac(const Support::AutoArrayPtr<unsigned char>& in_key, const std::string& in_data,
                             unsigned char* out_digest, size_t in_outLength);
    // 32 bytes into out.
    static void SHA2Hash(const char* in_data, size_t in_length, char* out_digest);
    // OpenSSL's result (1 on success); out holds the digest's size.
    static int EVP_Q_digestHash(const char* in_digestName, const char* in_data, size_t in_length, char* out_digest);
    static int GenerateRandomBytes(unsigned char* out_bytes, size_t in_count);

    // Standard alphabet, padded, no line breaks.
    static void Base64Encode(const unsigned char* in_data, unsigned int in_length, std::string& out_text);
    static void Base64Decode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes);
    // For text whose trailing "=" were dropped; the bytes end with an extra 0.
    static void Base64PadAndDecode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes);

    // The 13-character traditional hash: two salt characters, eleven of hash.
    static void DESEncrypt(const std::string& in_password, const std::string& in_salt, std::string& out_hash);

#if defined(_WIN32)
    // Windows Data Protection of a stored secret: the text's bytes with
    // their NUL, for the current user or (in_machineScope) every user of the
    // machine. The caller frees out_blob's data with LocalFree.
    static bool DPAPIEncrypt(const char* in_value, bool in_machineScope, _CRYPTOAPI_BLOB* out_blob);
    // out_value unchanged when the blob cannot be unprotected.
    static bool DPAPIDecrypt(_CRYPTOAPI_BLOB* in_blob, std::string& out_value);
    // The Base64 text of the protected password; empty when protection
    // failed, so nothing is ever built from an unfilled blob.
    static std::string ProtectPassword(const std::string& in_password, bool in_machineScope);
    // The clear password of a stored text; empty when the text is no Base64
    // of a blob this user and machine can unprotect.
    static Support::tolva_wstring UnprotectPassword(const Support::tolva_wstring& in_stored);
#endif

    // Bytes the cipher adds to each value: the IV and the tag.
    static const size_t IV_LENGTH = 12;
    static const size_t TAG_LENGTH = 16;

private:
    DSEncryptionUtils() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
