// AES-256 in CBC mode without padding through the Windows CNG primitives.
// Each object makes its own random key and keeps it inside BCrypt only, so
// what it encrypted can be read back only through it, while it lives.
#pragma once

#include "Support/PlatformAbstraction/IBlockEncryption.h"

namespace Tolva {
namespace Support {

class BCryptAes256BlockEncryption : public IBlockEncryption
{
public:
    // Throws "SwapFileEncryptErr" with the system's status text.
    BCryptAes256BlockEncryption();
    ~BCryptAes256BlockEncryption() override;

    BCryptAes256BlockEncryption(const BCryptAes256BlockEncryption&) = delete;
    BCryptAes256BlockEncryption& operator=(const BCryptAes256BlockEncryption&) = delete;

    // Rounded up to whole AES blocks; no padding block is added.
    tolva_uint64 ComputeEncryptedSize(tolva_uint64 in_size) const override;
    // Whole AES blocks only; the result is always in_inputLength.
    tolva_uint64 EncryptBlock(tolva_int64 in_blockNumber, const void* in_input, tolva_uint64 in_inputLength,
                              void* in_output, tolva_uint64 in_outputLength) const override;
    tolva_uint64 DecryptBlock(tolva_int64 in_blockNumber, const void* in_input, tolva_uint64 in_inputLength,
                              void* in_output, tolva_uint64 in_outputLength) const override;

private:
    // The AES provider in CBC mode and a key made from 32 random bytes,
    // which are wiped once BCrypt holds the key.
    class Aes256Key
    {
    public:
        Aes256Key();
        ~Aes256Key();
        Aes256Key(const Aes256Key&) = delete;
        Aes256Key& operator=(const Aes256Key&) = delete;

        void* GetKeyHandle() const { return m_keyHandle; }

    private:
        void* m_algoHandle; // BCRYPT_ALG_HANDLE
        void* m_keyHandle;  // BCRYPT_KEY_HANDLE
    };

    tolva_uint64 Transform(bool in_encrypt, tolva_int64 in_blockNumber, const void* in_input,
                           tolva_uint64 in_inputLength, void* in_output, tolva_uint64 in_outputLength) const;

    Aes256Key m_key;
};

} // namespace Support
} // namespace Tolva
