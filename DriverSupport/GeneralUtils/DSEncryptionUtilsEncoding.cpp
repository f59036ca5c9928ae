// Digests, random bytes, Base64 and the DES password hash.
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include "DriverSupport/Core/DSErrors.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "tools/tools.h"

#include <cstring>
#include <memory>
#include <openssl/bio.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace Tolva {
namespace DriverSupport {

namespace {

// Digests, random bytes, Base64 and the DES password hash are thin calls into OpenSSL that keep
// nothing between calls. Both Base64 directions share one chain, a filter over a memory buffer:
// encoding writes into it and copies the text out, while decoding first works out the byte count
// from the text, sizes the caller's array and then reads at most that many bytes. Digest functions
// write raw bytes into buffers the caller must have made large enough.
const size_t HMAC_SHA256_LENGTH = 32;

// BIO_free_all releases the memory buffer together with the filter pushed onto it; freeing the
// head alone would leak the buffer.
struct Base64ChainFree
{
    void operator()(BIO* in_bio) const { BIO_free_all(in_bio); }
};
typedef std::unique_ptr<BIO, Base64ChainFree> Base64Chain;

// A Base64 filter without line breaks over a memory buffer.
Base64Chain MakeBase64Chain(BIO* in_memory)
{
    BIO* filter = BIO_new(BIO_f_base64());
    // Without this flag OpenSSL breaks encoded text into lines and expects line ends when
    // decoding.
    BIO_set_flags(filter, BIO_FLAGS_BASE64_NO_NL);
    // BIO_push returns the filter as head of the chain, so the result owns in_memory too and the
    // caller must not free it.
    return Base64Chain(BIO_push(filter, in_memory));
}

// Reallocated only when the length differs; zero-filled.
void SizeBase64Output(Support::AutoArrayPtr<unsigned char>& io_bytes, size_t in_length)
{
    if (io_bytes.IsNull() || (io_bytes.GetLength() != in_length))
    {
        io_bytes = Support::AutoArrayPtr<unsigned char>(in_length);
    }
    if (!io_bytes.IsNull())
    {
        // Bytes that a later read does not fill stay 0.
        memset(io_bytes.Get(), 0, in_length);
    }
}

void ReadBase64(const std::string& in_text, unsigned char* out_bytes, size_t in_length)
{
    if (0 == in_length)
    {
        return;
    }
    // The memory buffer refers to in_text without copying it, so the text must outlive the chain.
    Base64Chain chain = MakeBase64Chain(BIO_new_mem_buf(in_text.data(), static_cast<int>(in_text.size())));
    BIO_read(chain.get(), out_bytes, static_cast<int>(in_length));
}

} // namespace

unsigned int DSEncryptionUtils::hmac(const Support::AutoArrayPtr<unsigned char>& in_key, const std::string& in_data,
                                     unsigned char* out_digest, size_t in_outLength)
{
    if (in_outLength < HMAC_SHA256_LENGTH)
    {
        static const char* const s_message = "Insufficient buffer size for HMAC result. Expected at least 32 bytes.";
        TR4CE(1, "Throwing: %s", s_message);
        // The bare pointer is thrown: a handler must catch const char*, as std::exception does not
        // match.
        throw s_message;
    }
    unsigned int length = static_cast<unsigned int>(in_outLength);
    HMAC(EVP_sha256(), in_key.Get(), static_cast<int>(in_key.GetLength()),
         reinterpret_cast<const unsigned char*>(in_data.data()), in_data.size(), out_digest, &length);
    return length;
}

void DSEncryptionUtils::SHA2Hash(const char* in_data, size_t in_length, char* out_digest)
{
    SHA256(reinterpret_cast<const unsigned char*>(in_data), in_length, reinterpret_cast<unsigned char*>(out_digest));
}

int DSEncryptionUtils::EVP_Q_digestHash(const char* in_digestName, const char* in_data, size_t in_length,
                                        char* out_digest)
{
    // The size is not reported back, so the caller must know it from the digest name, for example
    // 64 bytes for SHA512.
    return EVP_Q_digest(nullptr, in_digestName, nullptr, in_data, in_length,
                        reinterpret_cast<unsigned char*>(out_digest), nullptr);
}

int DSEncryptionUtils::GenerateRandomBytes(unsigned char* out_bytes, size_t in_count)
{
    // The bytes may be used only when the result is 1.
    return RAND_bytes(out_bytes, static_cast<int>(in_count));
}

void DSEncryptionUtils::Base64Encode(const unsigned char* in_data, unsigned int in_length, std::string& out_text)
{
    Base64Chain chain = MakeBase64Chain(BIO_new(BIO_s_mem()));
    BIO_write(chain.get(), in_data, static_cast<int>(in_length));
    // The filter holds back an incomplete group of one or two bytes; the flush writes it out with
    // its padding.
    BIO_flush(chain.get());
    char* text = nullptr;
    // The text lies in the memory buffer, the second link of the chain, and has no terminator, so
    // it is copied by length before the chain is freed.
    const long length = BIO_get_mem_data(BIO_next(chain.get()), &text);
    out_text.assign(text, static_cast<size_t>(length));
}

void DSEncryptionUtils::Base64Decode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes)
{
    const size_t n = in_text.size();
    // Three bytes per group of four characters, less one for each trailing "=": "QUI=" gives 3 - 1
    // = 2 and "QQ==" gives 3 - 2 = 1.
    size_t length = ((n + 3) / 4) * 3;
    if ((n > 1) && ('=' == in_text[n - 1]))
    {
        --length;
        if ('=' == in_text[n - 2])
        {
            --length;
        }
    }
    SizeBase64Output(io_bytes, length);
    ReadBase64(in_text, io_bytes.Get(), length);
}

void DSEncryptionUtils::Base64PadAndDecode(const std::string& in_text, Support::AutoArrayPtr<unsigned char>& io_bytes)
{
    std::string text(in_text);
    switch (text.size() % 4)
    {
        case 3: text += "="; break;
        case 2: text += "=="; break;
        // A single leftover character carries six bits, less than a byte, so no padding can
        // complete it.
        case 1:
            ThrowKey("DSInvalidBase64EncodedStringLenError",
                     {Support::NumberConverter::ConvertUInt64ToWString(in_text.size())});
        default: break;
    }
    size_t length = (text.size() / 4) * 3;
    if ((text.size() >= 2) && (0 == text.compare(text.size() - 2, 2, "==")))
    {
        length -= 2;
    }
    else if (!text.empty() && ('=' == text.back()))
    {
        length -= 1;
    }
    // One byte more than is decoded: the zero fill leaves it 0 as a terminator, and GetLength
    // counts it.
    SizeBase64Output(io_bytes, length + 1);
    ReadBase64(text, io_bytes.Get(), length);
}

void DSEncryptionUtils::DESEncrypt(const std::string& in_password, const std::string& in_salt, std::string& out_hash)
{
    // The hash reads two salt characters: a shorter salt is padded with
    // zeros rather than read past its end.
    char salt[3] = {0, 0, 0};
    // Copies at most two characters and adds no terminator; the array's zeros supply it.
    in_salt.copy(salt, 2);
    // Thirteen characters and the terminator.
    char hash[14] = {0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    DES_fcrypt(in_password.c_str(), salt, hash);
#pragma GCC diagnostic pop
    out_hash.assign(hash);
}

} // namespace DriverSupport
} // namespace Tolva
