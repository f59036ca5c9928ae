// AES-256 in CBC mode without padding through the run-time loaded libcrypto.
// Each object draws its own random key and keeps it in memory only, so
// what it encrypted can be read back only through it, while it lives.
#pragma once

#include "Support/PlatformAbstraction/IBlockEncryption.h"
#include "Support/PlatformAbstraction/OpenSslWrapper.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace Support {

class ILogger;

class OpenSslAes256BlockEncryption : public IBlockEncryption
{
public:
    explicit OpenSslAes256BlockEncryption(ILogger* in_logger);
    ~OpenSslAes256BlockEncryption() override;

    OpenSslAes256BlockEncryption(const OpenSslAes256BlockEncryption&) = delete;
    OpenSslAes256BlockEncryption& operator=(const OpenSslAes256BlockEncryption&) = delete;

    tolva_uint64 ComputeEncryptedSize(tolva_uint64 in_size) const override;
    tolva_uint64 EncryptBlock(tolva_int64 in_blockNumber, const void* in_input, tolva_uint64 in_inputLength,
                              void* in_output, tolva_uint64 in_outputLength) const override;
    tolva_uint64 DecryptBlock(tolva_int64 in_blockNumber, const void* in_input, tolva_uint64 in_inputLength,
                              void* in_output, tolva_uint64 in_outputLength) const override;

private:
    // The key, wiped with the library's cleanse when it goes.
    class Aes256Key
    {
    public:
        Aes256Key(const OpenSslWrapper& in_openSsl, ILogger* in_logger);
        ~Aes256Key();
        Aes256Key(const Aes256Key&) = delete;
        Aes256Key& operator=(const Aes256Key&) = delete;

        tolva_size_t GetSize() const { return sizeof(m_value); }
        const unsigned char* Get() const { return m_value; }

    private:
        const OpenSslWrapper& m_openSsl;
        unsigned char m_value[32];
        ILogger* m_logger;
    };

    tolva_uint64 Transform(bool in_encrypt, tolva_int64 in_blockNumber, const void* in_input,
                           tolva_uint64 in_inputLength, void* in_output) const;

    SharedPtr<const OpenSslWrapper> m_openSsl;
    Aes256Key m_key;
    ILogger* m_logger;
};

} // namespace Support
} // namespace Tolva
