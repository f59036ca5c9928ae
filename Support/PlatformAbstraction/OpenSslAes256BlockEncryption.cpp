// AES-256 in CBC mode without padding through the run-time loaded libcrypto.
#include "Support/PlatformAbstraction/OpenSslAes256BlockEncryption.h"

#include "Support/Exceptions/SupportException.h"

#include <climits>
#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Encrypts and decrypts numbered data blocks with AES-256, deriving the CBC vector from the block
// number so that no vector has to be stored. EncryptBlock and DecryptBlock check the lengths and
// then share Transform, which runs init, padding off, update and final on a fresh context. Small
// owner classes free the context and the cipher when an exception leaves Transform. Failures
// surface as SupportException with TL_ERR_SWAP_ENCRYPT, and the error queue is cleared before the
// library calls so that the reported text belongs to the call that failed.
const tolva_uint64 AES_BLOCK = 16;

// The exception carries two arguments, the operation and then the reason; decryption failures use
// the same error code as encryption failures.
[[noreturn]] void ThrowEncryptError(const char* in_operation, const tolva_wstring& in_reason)
{
    TOLVA_THROW(SupportException(SupportError(TL_ERR_SWAP_ENCRYPT),
                                 std::vector<tolva_wstring>{tolva_wstring(in_operation), in_reason}));
}

// Reports a failed library call with the oldest queued library error.
[[noreturn]] void ThrowLibraryError(const OpenSslWrapper& in_openSsl, const char* in_call)
{
    char buffer[256] = {0};
    // ERR_get_error removes the entry it returns, and ERR_error_string_n cuts longer text to the
    // buffer and terminates it.
    in_openSsl.ERR_error_string_n(in_openSsl.ERR_get_error(), buffer, sizeof(buffer));
    ThrowEncryptError(in_call, tolva_wstring::CreateFromUTF8(tolva_string(buffer)));
}

// The vector of block b: b as 64-bit little-endian, then eight zero bytes.
class AesIv
{
public:
    explicit AesIv(tolva_int64 in_blockNumber)
    {
        // Unsigned, so the right shift brings in zero bits for a negative block number too: -1
        // gives eight 0xFF bytes.
        tolva_uint64 number = static_cast<tolva_uint64>(in_blockNumber);
        for (int i = 0; i < 8; ++i)
        {
            // Lowest byte first whatever the machine's byte order: block 258 (0x102) gives 02 01
            // and then six zero bytes.
            m_value[i] = static_cast<unsigned char>(number & 0xFF);
            number >>= 8;
        }
        std::memset(m_value + 8, 0, 8);
    }
    const unsigned char* Get() const { return m_value; }

private:
    unsigned char m_value[16];
};

// Owns one cipher context for the length of a Transform call. Copying is deleted because two
// owners would free the same context.
class AutoEVP_CIPHER_CTX
{
public:
    explicit AutoEVP_CIPHER_CTX(const OpenSslWrapper& in_openSsl)
        : m_openSsl(in_openSsl), m_context(nullptr)
    {
        m_openSsl.ERR_clear_error();
        m_context = m_openSsl.EVP_CIPHER_CTX_new();
        if (nullptr == m_context)
        {
            // The destructor does not run when the constructor throws, and there is no context to
            // free here.
            ThrowLibraryError(m_openSsl, "EVP_CIPHER_CTX_new");
        }
    }
    ~AutoEVP_CIPHER_CTX() { m_openSsl.EVP_CIPHER_CTX_free(m_context); }
    AutoEVP_CIPHER_CTX(const AutoEVP_CIPHER_CTX&) = delete;
    AutoEVP_CIPHER_CTX& operator=(const AutoEVP_CIPHER_CTX&) = delete;

    EVP_CIPHER_CTX* Get() const { return m_context; }

private:
    const OpenSslWrapper& m_openSsl;
    EVP_CIPHER_CTX* m_context;
};

// Gives a fetched cipher back on every path.
struct AutoCipher
{
    explicit AutoCipher(const OpenSslWrapper& in_openSsl) : openSsl(in_openSsl), cipher(nullptr)
    {
        openSsl.ERR_clear_error();
        cipher = openSsl.EVP_aes_256_cbc();
    }
    // With a library that has no EVP_CIPHER_free the wrapper ignores this call, so a static cipher
    // is left alone.
    ~AutoCipher() { openSsl.EVP_CIPHER_free(cipher); }
    AutoCipher(const AutoCipher&) = delete;
    AutoCipher& operator=(const AutoCipher&) = delete;

    const OpenSslWrapper& openSsl;
    const EVP_CIPHER* cipher;
};

} // namespace

OpenSslAes256BlockEncryption::Aes256Key::Aes256Key(const OpenSslWrapper& in_openSsl, ILogger* in_logger)
    : m_openSsl(in_openSsl), m_logger(in_logger)
{
    m_openSsl.ERR_clear_error();
    // RAND_bytes returns 1 on success; other results must not leave a usable key object behind.
    if (1 != m_openSsl.RAND_bytes(m_value, static_cast<int>(sizeof(m_value))))
    {
        // A throwing constructor skips the destructor, so partly filled key bytes have to be wiped
        // here.
        m_openSsl.OPENSSL_cleanse(m_value, sizeof(m_value));
        ThrowLibraryError(m_openSsl, "RAND_bytes(m_value, sizeof(m_value))");
    }
}

OpenSslAes256BlockEncryption::Aes256Key::~Aes256Key()
{
    m_openSsl.OPENSSL_cleanse(m_value, sizeof(m_value));
}

// m_openSsl is declared before m_key, so the library is ready when the key is drawn, and on
// destruction the key is wiped before the library reference goes.
OpenSslAes256BlockEncryption::OpenSslAes256BlockEncryption(ILogger* in_logger)
    : m_openSsl(OpenSslWrapper::GetInstance(in_logger)), m_key(*m_openSsl, nullptr), m_logger(in_logger)
{
}

OpenSslAes256BlockEncryption::~OpenSslAes256BlockEncryption()
{
}

// Rounds up to whole 16-byte blocks: 32 stays 32, 33 gives 33 - 1 + 16 = 48, and 0 stays 0.
tolva_uint64 OpenSslAes256BlockEncryption::ComputeEncryptedSize(tolva_uint64 in_size) const
{
    const tolva_uint64 remainder = in_size % AES_BLOCK;
    return (0 == remainder) ? in_size : in_size - remainder + AES_BLOCK;
}

tolva_uint64 OpenSslAes256BlockEncryption::EncryptBlock(tolva_int64 in_blockNumber, const void* in_input,
                                                        tolva_uint64 in_inputLength, void* in_output,
                                                        tolva_uint64 in_outputLength) const
{
    // Checked before the library writes, since the library is not told how large the output buffer
    // is.
    if (ComputeEncryptedSize(in_inputLength) > in_outputLength)
    {
        ThrowEncryptError("OpenSslAes256BlockEncryption::EncryptBlock", tolva_wstring("Output buffer too short"));
    }
    const tolva_uint64 total = Transform(true, in_blockNumber, in_input, in_inputLength, in_output);
    if (total > in_outputLength)
    {
        ThrowEncryptError("OpenSslAes256BlockEncryption::EncryptBlock", tolva_wstring("Encrypted data overflow"));
    }
    return total;
}

tolva_uint64 OpenSslAes256BlockEncryption::DecryptBlock(tolva_int64 in_blockNumber, const void* in_input,
                                                        tolva_uint64 in_inputLength, void* in_output,
                                                        tolva_uint64 in_outputLength) const
{
    // Without padding, ciphertext is a whole number of 16-byte blocks and the plaintext has the
    // same length, so the output must hold at least the input length. Empty input is refused as
    // well.
    if ((0 == in_inputLength) || (0 != (in_inputLength % AES_BLOCK)) || (in_outputLength < in_inputLength))
    {
        ThrowEncryptError("OpenSslAes256BlockEncryption::DecryptBlock",
                          tolva_wstring("Invalid input buffer length or output buffer too short"));
    }
    // The block number must be the one used to encrypt. A different one raises no error: in CBC it
    // garbles just the first 16 bytes.
    const tolva_uint64 total = Transform(false, in_blockNumber, in_input, in_inputLength, in_output);
    if ((total > in_inputLength) || (total > in_outputLength))
    {
        ThrowEncryptError("OpenSslAes256BlockEncryption::DecryptBlock", tolva_wstring("Decrypted data overflow"));
    }
    return total;
}

tolva_uint64 OpenSslAes256BlockEncryption::Transform(bool in_encrypt, tolva_int64 in_blockNumber,
                                                     const void* in_input, tolva_uint64 in_inputLength,
                                                     void* in_output) const
{
    // The update length goes to the library as an int.
    if (in_inputLength > static_cast<tolva_uint64>(INT_MAX))
    {
        // The error names the public method the caller used. The largest whole-block length that
        // passes is 2147483632.
        ThrowEncryptError(in_encrypt ? "OpenSslAes256BlockEncryption::EncryptBlock"
                                     : "OpenSslAes256BlockEncryption::DecryptBlock",
                          tolva_wstring("Invalid input buffer length or output buffer too short"));
    }
    const OpenSslWrapper& ssl = *m_openSsl;
    // A new context for each call keeps cipher state from carrying over between blocks.
    AutoEVP_CIPHER_CTX context(ssl);
    AutoCipher cipher(ssl);
    const AesIv iv(in_blockNumber);
    unsigned char* outputPtr = static_cast<unsigned char*>(in_output);
    const unsigned char* input = static_cast<const unsigned char*>(in_input);
    const int inputLength = static_cast<int>(in_inputLength);

    ssl.ERR_clear_error();
    if (in_encrypt)
    {
        // The key and vector are passed together with the cipher, so this single call readies the
        // context.
        if (1 != ssl.EVP_EncryptInit_ex(context.Get(), cipher.cipher, nullptr, m_key.Get(), iv.Get()))
        {
            ThrowLibraryError(ssl, "EVP_EncryptInit_ex( context.Get(), cipher.cipher, __null, m_key.Get(), iv.Get())");
        }
    }
    else if (1 != ssl.EVP_DecryptInit_ex(context.Get(), cipher.cipher, nullptr, m_key.Get(), iv.Get()))
    {
        ThrowLibraryError(ssl, "EVP_DecryptInit_ex( context.Get(), cipher.cipher, __null, m_key.Get(), iv.Get())");
    }

    ssl.ERR_clear_error();
    // Padding is on by default and would add a block to whole-block input. With it off, sizes stay
    // equal, but the final call fails if the input was not a multiple of 16.
    if (1 != ssl.EVP_CIPHER_CTX_set_padding(context.Get(), 0))
    {
        ThrowLibraryError(ssl, "EVP_CIPHER_CTX_set_padding(context.Get(), 0)");
    }

    int updateLength = 0;
    int finalLength = 0;
    ssl.ERR_clear_error();
    if (in_encrypt)
    {
        // For 4096 bytes this writes 4096. For 20 it writes 16 and holds back 4, which makes the
        // final call below fail.
        if (1 != ssl.EVP_EncryptUpdate(context.Get(), outputPtr, &updateLength, input, inputLength))
        {
            ThrowLibraryError(ssl, "EVP_EncryptUpdate( context.Get(), outputPtr, &operationLength, "
                                   "static_cast<const tolva_byte*>(in_input), static_cast<int>(in_inputLength))");
        }
        ssl.ERR_clear_error();
        // The final call writes behind the update's bytes; with padding off it has nothing left to
        // add, so finalLength is 0 on success.
        if (1 != ssl.EVP_EncryptFinal_ex(context.Get(), outputPtr + updateLength, &finalLength))
        {
            ThrowLibraryError(ssl, "EVP_EncryptFinal_ex(context.Get(), outputPtr, &operationLength)");
        }
    }
    else
    {
        // With padding off the last block is released here instead of being held back for the
        // final call.
        if (1 != ssl.EVP_DecryptUpdate(context.Get(), outputPtr, &updateLength, input, inputLength))
        {
            ThrowLibraryError(ssl, "EVP_DecryptUpdate( context.Get(), outputPtr, &decryptLength, "
                                   "static_cast<const tolva_byte*>(in_input), static_cast<int>(in_inputLength))");
        }
        ssl.ERR_clear_error();
        if (1 != ssl.EVP_DecryptFinal_ex(context.Get(), outputPtr + updateLength, &finalLength))
        {
            ThrowLibraryError(ssl, "EVP_DecryptFinal_ex( context.Get(), outputPtr, &finalizeLength)");
        }
        // A negative length would wrap in the unsigned sum below: 32 and -16 would give 16, which
        // passes the caller's range checks.
        if (finalLength < 0)
        {
            ThrowEncryptError("OpenSslAes256BlockEncryption::DecryptBlock", tolva_wstring("Decrypted data overflow"));
        }
    }
    return static_cast<tolva_uint64>(updateLength) + static_cast<tolva_uint64>(finalLength);
}
