// The cipher of stored setting values and its hexadecimal text form.
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include "DSI/DSITypeUtilities.h"
#include "DriverSupport/Core/DSErrors.h"
#include "DriverSupport/Core/DSTypes.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <memory>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace Tolva {
namespace DriverSupport {

namespace {

// Encrypts a setting value with AES-256-GCM and writes it as hexadecimal text, and reverses both
// steps. PrepareCipher checks key and salt, derives the cipher key and hands back a context that
// Encrypt or Decrypt then initialises and runs. The sealed bytes are the IV, the cipher text and
// the tag in that order, and both directions must agree on this layout and on the derivation.
// Nothing is kept between calls, and failures leave as exceptions.
const size_t CIPHER_KEY_LENGTH = 32;

// Lets unique_ptr release the context on the throwing paths as well as on return.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* in_context) const { EVP_CIPHER_CTX_free(in_context); }
};
typedef std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> CipherContext;

// The derived key, wiped when it goes.
struct DerivedKey
{
    unsigned char m_bytes[CIPHER_KEY_LENGTH];
    // OPENSSL_cleanse rather than memset, because a compiler may drop a plain write to memory that
    // is about to die. As a destructor it also runs when a later cipher step throws.
    ~DerivedKey() { OPENSSL_cleanse(m_bytes, sizeof(m_bytes)); }
};

// Reports the oldest entry of OpenSSL's per-thread error queue, so callers clear the queue just
// before the call they check; otherwise a stale error would be shown. in_call is the text naming
// the failed call.
[[noreturn]] void ThrowOpenSslError(const char* in_call)
{
    char text[256] = {0};
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    ThrowKey("DSOpenSSLError", {tolva_wstring(in_call), tolva_wstring::CreateFromUTF8(text)});
}

// The key and salt checks, a context, and the key derived from the
// caller's key bytes (SHA-256, 5 rounds, the 8-byte salt when there is one).
CipherContext PrepareCipher(const DSEncryptionProperties& in_props, bool in_isEncrypt, DerivedKey& out_key)
{
    // A null key has to be stopped before EVP_BytesToKey, which returns a non-zero length for null
    // data without deriving anything, so the check on its result would not notice. in_isEncrypt
    // only chooses the message.
    if ((nullptr == in_props.m_key) && in_isEncrypt)
    {
        ThrowKey("DSOpenSSLEncryptKeyMissingErr");
    }
    if (nullptr == in_props.m_key)
    {
        ThrowKey("DSOpenSSLDecryptKeyMissingErr");
    }
    if ((nullptr == in_props.m_salt) && in_props.m_isSaltRequired && in_isEncrypt)
    {
        ThrowKey("DSOpenSSLEncryptSaltMissingErr");
    }
    if ((nullptr == in_props.m_salt) && in_props.m_isSaltRequired)
    {
        ThrowKey("DSOpenSSLDecryptSaltMissingErr");
    }
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
    {
        ThrowKey("DSOpenSSLOutofMemory", {tolva_wstring("EVP_CIPHER_CTX")});
    }
    ERR_clear_error();
    // The result is the key length, 0 on failure. No IV is derived, hence the null last argument.
    // The same key bytes and salt give the same key each time, which is how Decrypt finds it
    // again; changing the digest, the count or the salt makes stored values unreadable.
    if (0 == EVP_BytesToKey(EVP_aes_256_gcm(), EVP_sha256(), in_props.m_salt, in_props.m_key, in_props.m_keyLength, 5,
                            out_key.m_bytes, nullptr))
    {
        ThrowOpenSslError("EVP_BytesToKey(EVP_aes_256_gcm(), EVP_sha256(), salt, key, keyLength, 5, key, NULL)");
    }
    return context;
}

std::string Encrypt(const std::string& in_plain, const DSEncryptionProperties& in_props)
{
    DerivedKey key;
    CipherContext context = PrepareCipher(in_props, true, key);
    // One buffer for all three parts: with a 12-byte IV and a 16-byte tag, 5 plain bytes give 12 +
    // 5 + 16 = 33.
    std::string sealed(DSEncryptionUtils::IV_LENGTH + in_plain.size() + DSEncryptionUtils::TAG_LENGTH, '\0');
    unsigned char* iv = reinterpret_cast<unsigned char*>(&sealed[0]);
    unsigned char* cipherText = iv + DSEncryptionUtils::IV_LENGTH;
    ERR_clear_error();
    // A fresh IV for each value, since the derived key repeats and GCM must not see the same key
    // and IV twice. It need not be secret and travels in front of the cipher text.
    if (1 != RAND_bytes(iv, static_cast<int>(DSEncryptionUtils::IV_LENGTH)))
    {
        ThrowOpenSslError("RAND_bytes(iv, 12)");
    }
    ERR_clear_error();
    if (1 != EVP_EncryptInit_ex2(context.get(), EVP_aes_256_gcm(), key.m_bytes, iv, nullptr))
    {
        ThrowOpenSslError("EVP_EncryptInit_ex2(out_eCtx, EVP_aes_256_gcm(), key, iv, NULL)");
    }
    int length = 0;
    ERR_clear_error();
    if (1 != EVP_EncryptUpdate(context.get(), cipherText, &length,
                               reinterpret_cast<const unsigned char*>(in_plain.data()),
                               static_cast<int>(in_plain.size())))
    {
        ThrowOpenSslError("EVP_EncryptUpdate(en.Get(), &encryptedText[0], &len, plainText, plainTextLen)");
    }
    int finalLength = 0;
    ERR_clear_error();
    if (1 != EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength))
    {
        ThrowOpenSslError("EVP_EncryptFinal_ex(en.Get(), &encryptedText[0] + len, &f_len)");
    }
    ERR_clear_error();
    // The tag exists only after EVP_EncryptFinal_ex. GCM adds no padding, so the cipher text is as
    // long as the plain text and the tag starts right behind it.
    if (1 != EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(DSEncryptionUtils::TAG_LENGTH),
                                 cipherText + in_plain.size()))
    {
        ThrowOpenSslError("EVP_CIPHER_CTX_ctrl(en.Get(), EVP_CTRL_GCM_GET_TAG, 16, tag)");
    }
    return sealed;
}

std::string Decrypt(const std::string& in_sealed, const DSEncryptionProperties& in_props)
{
    DerivedKey key;
    CipherContext context = PrepareCipher(in_props, false, key);
    // Must precede the subtraction below, which is unsigned: 20 bytes less 28 would wrap to a huge
    // length. Exactly 28 passes and means an empty plain text.
    if (in_sealed.size() < DSEncryptionUtils::IV_LENGTH + DSEncryptionUtils::TAG_LENGTH)
    {
        ThrowKey("DSDecryptIntegrityCheckFailedErr");
    }
    const size_t cipherLength = in_sealed.size() - DSEncryptionUtils::IV_LENGTH - DSEncryptionUtils::TAG_LENGTH;
    const unsigned char* iv = reinterpret_cast<const unsigned char*>(in_sealed.data());
    const unsigned char* cipherText = iv + DSEncryptionUtils::IV_LENGTH;
    // A copy, because EVP_CIPHER_CTX_ctrl takes a non-const pointer.
    std::string tag(in_sealed, DSEncryptionUtils::IV_LENGTH + cipherLength);
    std::string plain(cipherLength, '\0');
    ERR_clear_error();
    if (1 != EVP_DecryptInit_ex2(context.get(), EVP_aes_256_gcm(), key.m_bytes, iv, nullptr))
    {
        ThrowOpenSslError("EVP_DecryptInit_ex2(out_dCtx, EVP_aes_256_gcm(), key, iv, NULL)");
    }
    int length = 0;
    ERR_clear_error();
    // The bytes written here are not yet authenticated; they must not leave this function before
    // EVP_DecryptFinal_ex has accepted the tag.
    if (1 != EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(&plain[0]), &length, cipherText,
                               static_cast<int>(cipherLength)))
    {
        ThrowOpenSslError("EVP_DecryptUpdate(de.Get(), &decryptedText[0], &len, encryptedText, encryptedTextLen)");
    }
    ERR_clear_error();
    // Has to come before EVP_DecryptFinal_ex, which compares this tag with the computed one.
    if (1 != EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(DSEncryptionUtils::TAG_LENGTH),
                                 &tag[0]))
    {
        ThrowOpenSslError("EVP_CIPHER_CTX_ctrl(de.Get(), EVP_CTRL_GCM_SET_TAG, 16, tag)");
    }
    int finalLength = 0;
    ERR_clear_error();
    if (1 != EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(&plain[0]) + length, &finalLength))
    {
        // A wrong key, or a value changed since it was written.
        OPENSSL_cleanse(&plain[0], plain.size());
        ThrowKey("DSDecryptIntegrityCheckFailedErr");
    }
    return plain;
}

} // namespace

void DSEncryptionUtils::EncryptToHex(const std::string& in_plain, std::string& out_hex,
                                     const DSEncryptionProperties& in_props)
{
    // Empty stays empty, with no prefix and no key needed; DecryptFromHex mirrors this.
    if (in_plain.empty())
    {
        out_hex.clear();
        return;
    }
    const std::string sealed = Encrypt(in_plain, in_props);
    // Two digits a byte, so 33 sealed bytes become 66 digits.
    std::string hex(2 * sealed.size(), '\0');
    DSI::DSITypeUtilities::BinaryToHexString(sealed.data(), sealed.size(), &hex[0]);
    out_hex = (in_props.m_usePrefix && (0 == in_props.m_outputMode)) ? in_props.m_prefix + hex : hex;
}

void DSEncryptionUtils::DecryptFromHex(const std::string& in_hex, std::string& out_plain,
                                       const DSEncryptionProperties& in_props)
{
    if (in_hex.empty())
    {
        out_plain.clear();
        return;
    }
    size_t start = 0;
    if (in_props.m_usePrefix)
    {
        if (!Support::DoesStringBeginWithCI(in_hex, in_props.m_prefix))
        {
            ThrowKey("DSDecryptPrefixMissingErr", {tolva_wstring::CreateFromUTF8(in_props.m_prefix)});
        }
        // The digits begin after the prefix; without one they begin at 0.
        start = in_props.m_prefix.size();
    }
    const std::string hex = in_hex.substr(start);
    std::string sealed(hex.size() / 2, '\0');
    DSI::DSITypeUtilities::HexStringToBinary(hex.c_str(), hex.size(), &sealed[0]);
    // Assigned only once Decrypt has returned, so a failure leaves out_plain as it was.
    out_plain = Decrypt(sealed, in_props);
}

} // namespace DriverSupport
} // namespace Tolva
