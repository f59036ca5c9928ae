// AES-256 in CBC mode without padding through the Windows CNG primitives.
#include "Support/PlatformAbstraction/BCryptAes256BlockEncryption_Windows.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "Support/TolvaAbort.h"

#include <bcrypt.h>
#include <cstdint>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

const tolva_uint64 AES_BLOCK = 16;
const ULONG AES256_KEY_BYTES = 32;

bool Succeeded(NTSTATUS in_status)
{
    return in_status >= 0;
}

[[noreturn]] void ThrowSwapEncryptError(const char* in_where, const tolva_wstring& in_reason)
{
    TOLVA_THROW(SupportException(SupportError(TL_ERR_SWAP_ENCRYPT),
                                 std::vector<tolva_wstring>{tolva_wstring(in_where), in_reason}));
}

[[noreturn]] void ThrowStatus(const char* in_where, NTSTATUS in_status)
{
    ThrowSwapEncryptError(in_where, GetNtStatusText(static_cast<long>(in_status)));
}

} // namespace

BCryptAes256BlockEncryption::Aes256Key::Aes256Key() : m_algoHandle(nullptr), m_keyHandle(nullptr)
{
    const char* const where = "Aes256Key::Aes256Key";
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_AES_ALGORITHM, nullptr, 0);
    if (!Succeeded(status))
    {
        ThrowStatus(where, status);
    }
    TOLVA_ASSERT_AS(algorithm, "m_algoHandle");
    // The provider goes back whenever the key cannot be made.
    struct ProviderGuard
    {
        BCRYPT_ALG_HANDLE m_handle;
        ~ProviderGuard()
        {
            if (nullptr != m_handle)
            {
                BCryptCloseAlgorithmProvider(m_handle, 0);
            }
        }
    } guard{algorithm};

    DWORD blockLength = 0;
    ULONG resultLength = 0;
    status = BCryptGetProperty(algorithm, BCRYPT_BLOCK_LENGTH, reinterpret_cast<PUCHAR>(&blockLength),
                               sizeof(blockLength), &resultLength, 0);
    if (!Succeeded(status))
    {
        ThrowStatus(where, status);
    }
    if ((sizeof(blockLength) != resultLength) || (AES_BLOCK != blockLength))
    {
        ThrowSwapEncryptError(where, tolva_wstring("Invalid encryption algorithm block length"));
    }
    status = BCryptSetProperty(algorithm, BCRYPT_CHAINING_MODE,
                               reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                               sizeof(BCRYPT_CHAIN_MODE_CBC), 0);
    if (!Succeeded(status))
    {
        ThrowStatus(where, status);
    }

    UCHAR secret[AES256_KEY_BYTES];
    status = BCryptGenRandom(nullptr, secret, sizeof(secret), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    BCRYPT_KEY_HANDLE key = nullptr;
    if (Succeeded(status))
    {
        status = BCryptGenerateSymmetricKey(algorithm, &key, nullptr, 0, secret, sizeof(secret), 0);
    }
    SecureZeroMemory(secret, sizeof(secret));
    if (!Succeeded(status))
    {
        ThrowStatus(where, status);
    }
    TOLVA_ASSERT_AS(key, "m_keyHandle");
    m_algoHandle = algorithm;
    m_keyHandle = key;
    guard.m_handle = nullptr;
}

BCryptAes256BlockEncryption::Aes256Key::~Aes256Key()
{
    TOLVA_ASSERT_AS(m_keyHandle && m_algoHandle, "m_keyHandle && m_algoHandle");
    BCryptDestroyKey(m_keyHandle);
    BCryptCloseAlgorithmProvider(m_algoHandle, 0);
}

BCryptAes256BlockEncryption::BCryptAes256BlockEncryption()
{
}

BCryptAes256BlockEncryption::~BCryptAes256BlockEncryption()
{
}

tolva_uint64 BCryptAes256BlockEncryption::ComputeEncryptedSize(tolva_uint64 in_size) const
{
    const tolva_uint64 remainder = in_size % AES_BLOCK;
    return (0 == remainder) ? in_size : in_size - remainder + AES_BLOCK;
}

tolva_uint64 BCryptAes256BlockEncryption::EncryptBlock(tolva_int64 in_blockNumber, const void* in_input,
                                                       tolva_uint64 in_inputLength, void* in_output,
                                                       tolva_uint64 in_outputLength) const
{
    return Transform(true, in_blockNumber, in_input, in_inputLength, in_output, in_outputLength);
}

tolva_uint64 BCryptAes256BlockEncryption::DecryptBlock(tolva_int64 in_blockNumber, const void* in_input,
                                                       tolva_uint64 in_inputLength, void* in_output,
                                                       tolva_uint64 in_outputLength) const
{
    return Transform(false, in_blockNumber, in_input, in_inputLength, in_output, in_outputLength);
}

// Block n is AES-256-CBC under the object's key with the vector (n as eight
// bytes little-endian, eight zero bytes). BCrypt writes the last cipher block
// into the vector, so each call builds its own.
tolva_uint64 BCryptAes256BlockEncryption::Transform(bool in_encrypt, tolva_int64 in_blockNumber,
                                                    const void* in_input, tolva_uint64 in_inputLength,
                                                    void* in_output, tolva_uint64 in_outputLength) const
{
    const char* const where =
        in_encrypt ? "BCryptAes256BlockEncryption::EncryptBlock" : "BCryptAes256BlockEncryption::DecryptBlock";
    // BCrypt takes 32-bit lengths: a longer buffer is refused, not cut.
    if ((in_inputLength > UINT32_MAX) || (in_outputLength > UINT32_MAX))
    {
        ThrowSwapEncryptError(where, tolva_wstring("Invalid input buffer length or output buffer too short"));
    }
    UCHAR iv[AES_BLOCK] = {};
    const tolva_uint64 number = static_cast<tolva_uint64>(in_blockNumber);
    for (unsigned int i = 0; i < 8; ++i)
    {
        iv[i] = static_cast<UCHAR>(number >> (8 * i));
    }
    PUCHAR input = static_cast<PUCHAR>(const_cast<void*>(in_input));
    const ULONG inputLength = static_cast<ULONG>(in_inputLength);
    const ULONG outputLength = static_cast<ULONG>(in_outputLength);
    // Each call works on a copy of the key: some BCrypt implementations keep
    // the chaining state of the last call in the key object and go on from
    // it when the next vector equals the last one, which would garble a block
    // read back right after it was written. A copy starts from the vector.
    BCRYPT_KEY_HANDLE key = nullptr;
    NTSTATUS status = BCryptDuplicateKey(m_key.GetKeyHandle(), &key, nullptr, 0, 0);
    if (!Succeeded(status))
    {
        ThrowStatus(where, status);
    }
    ULONG written = 0;
    // No padding flag: a length that is not a whole number of AES blocks is
    // BCrypt's failure.
    status = in_encrypt ? BCryptEncrypt(key, input, inputLength, nullptr, iv, sizeof(iv),
                                        static_cast<PUCHAR>(in_output), outputLength, &written, 0)
                        : BCryptDecrypt(key, input, inputLength, nullptr, iv, sizeof(iv),
                                        static_cast<PUCHAR>(in_output), outputLength, &written, 0);
    BCryptDestroyKey(key);
    if (!Succeeded(status))
    {
        ThrowStatus(where, status);
    }
    if (written != inputLength)
    {
        ThrowSwapEncryptError(where, tolva_wstring("Invalid encrypted length"));
    }
    return written;
}
