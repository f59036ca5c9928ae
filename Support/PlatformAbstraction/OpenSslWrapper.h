// The system's libcrypto, loaded at run time by name, versioned, initialised
// and resolved once per process; the few calls the swap-file encryption
// needs go through this table. Immutable once built; shared by reference.
#pragma once

#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/SharedPtr.h"
#include "Support/ThreadSafeSharedObject.h"
#include "Support/TolvaTypes.h"

#include <vector>

// The library's own opaque types; only pointers to them cross this table.
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_cipher_st EVP_CIPHER;
typedef struct engine_st ENGINE;
typedef struct ossl_lib_ctx_st OSSL_LIB_CTX;

namespace Tolva {
namespace Support {

class ILogger;

// A dynamic lock handed to a pre-1.1 library.
struct TOLVA_WRAPPED_CS_FOR_OPENSSL;

class OpenSslWrapper : public ThreadSafeSharedObject, public SharedLibrary
{
public:
    static const unsigned long minSupportedVersion = 0x00908000UL;
    static const unsigned long maxVersionWhichNeedsOldInitPlusOne = 0x10100000UL;
    static const unsigned long maxSupportedVersionPlusOne = 0x30100000UL;

    struct OpenSSLLockingCallbacks
    {
        int (*GetNumLocks)();
        void (*SetLockingCallback)(void (*)(int, int, const char*, int));
        void (*(*GetLockingCallback)())(int, int, const char*, int);
        void (*SetCreateDynamicLockCallback)(TOLVA_WRAPPED_CS_FOR_OPENSSL* (*)(const char*, int));
        void (*SetLockDynamicLockCallback)(void (*)(int, TOLVA_WRAPPED_CS_FOR_OPENSSL*, const char*, int));
        void (*SetDestroyDynamicLockCallback)(void (*)(TOLVA_WRAPPED_CS_FOR_OPENSSL*, const char*, int));
    };

    // Accepts a library whose reported version lies in the supported range,
    // initialising libraries before 1.1 on the way.
    class LibPred : public SharedLibrary::Predicate
    {
    public:
        explicit LibPred(ILogger* in_logger);
        bool IsAcceptable(const SharedLibrary& in_library) const override;

        unsigned long GetLibVersionNumber() const { return m_versionNumber; }
        // Null unless this library got our locking callbacks installed.
        const OpenSSLLockingCallbacks* GetLockingCallbacks() const;

        // What IsAcceptable decides for a version once it is known.
        enum VersionVerdict
        {
            VERSION_REFUSED,
            VERSION_NEEDS_OLD_INIT,
            VERSION_ACCEPTED
        };
        static VersionVerdict ClassifyVersion(unsigned long in_version);

    private:
        bool InitOldLib(const SharedLibrary& in_library) const;

        ILogger* m_logger;
        mutable unsigned long m_versionNumber;
        mutable bool m_hasLockingCallbacks;
        mutable OpenSSLLockingCallbacks m_lockingCallbacks;
    };

    // The process-wide wrapper, loaded by the first call. A failed load
    // keeps nothing, so the next call tries again.
    static SharedPtr<const OpenSslWrapper> GetInstance(ILogger* in_logger);
    // Drops the process's own reference (platform tear-down); holders keep
    // the wrapper alive until they let go.
    static void ReleaseInstance();

    // The candidate names: the configured one alone, else the defaults.
    static std::vector<tolva_wstring> GetLibNames(const tolva_string& in_configuredName, ILogger* in_logger);

    OpenSslWrapper(ILogger* in_logger, const LibPred& in_libPred);
    OpenSslWrapper(ILogger* in_logger, const LibPred& in_libPred, const std::vector<tolva_wstring>& in_libNames);

    unsigned long GetVersionNumber() const { return m_versionNumber; }

    unsigned long ERR_get_error() const { return m_errGetFct(); }
    void ERR_clear_error() const { m_errClearFct(); }
    void ERR_error_string_n(unsigned long in_code, char* out_buffer, size_t in_length) const
    {
        m_errStrFct(in_code, out_buffer, in_length);
    }
    EVP_CIPHER_CTX* EVP_CIPHER_CTX_new() const { return m_newFct(); }
    void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* in_context) const { m_freeFct(in_context); }
    int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* in_context, int in_padding) const
    {
        return m_setPadFct(in_context, in_padding);
    }
    int EVP_EncryptInit_ex(EVP_CIPHER_CTX* in_context, const EVP_CIPHER* in_cipher, ENGINE* in_engine,
                           const unsigned char* in_key, const unsigned char* in_iv) const
    {
        return m_encInitFct(in_context, in_cipher, in_engine, in_key, in_iv);
    }
    int EVP_EncryptUpdate(EVP_CIPHER_CTX* in_context, unsigned char* out_data, int* out_length,
                          const unsigned char* in_data, int in_length) const
    {
        return m_encUpdFct(in_context, out_data, out_length, in_data, in_length);
    }
    int EVP_EncryptFinal_ex(EVP_CIPHER_CTX* in_context, unsigned char* out_data, int* out_length) const
    {
        return m_encFinalFct(in_context, out_data, out_length);
    }
    int EVP_DecryptInit_ex(EVP_CIPHER_CTX* in_context, const EVP_CIPHER* in_cipher, ENGINE* in_engine,
                           const unsigned char* in_key, const unsigned char* in_iv) const
    {
        return m_decInitFct(in_context, in_cipher, in_engine, in_key, in_iv);
    }
    int EVP_DecryptUpdate(EVP_CIPHER_CTX* in_context, unsigned char* out_data, int* out_length,
                          const unsigned char* in_data, int in_length) const
    {
        return m_decUpdFct(in_context, out_data, out_length, in_data, in_length);
    }
    int EVP_DecryptFinal_ex(EVP_CIPHER_CTX* in_context, unsigned char* out_data, int* out_length) const
    {
        return m_decFinalFct(in_context, out_data, out_length);
    }
    int RAND_bytes(unsigned char* out_buffer, int in_count) const { return m_randFct(out_buffer, in_count); }
    void OPENSSL_cleanse(void* io_pointer, size_t in_length) const { m_cleanseFct(io_pointer, in_length); }

    // With a version 3 library the cipher is fetched from our own library
    // context and must go back through EVP_CIPHER_free.
    const EVP_CIPHER* EVP_aes_128_cbc() const;
    const EVP_CIPHER* EVP_aes_256_cbc() const;
    void EVP_CIPHER_free(const EVP_CIPHER* in_cipher) const;

protected:
    ~OpenSslWrapper() override;

private:
    const EVP_CIPHER* FetchCipher(const char* in_name, const char* in_fetchText,
                                  const EVP_CIPHER* (*in_static)()) const;
    // The oldest queued error of the library as text.
    tolva_wstring TakeErrorText() const;
    void Resolve();
    void InitLibraryContext();
    void EnableFIPS();

    ILogger* m_logger;
    unsigned long m_versionNumber;

    unsigned long (*m_errGetFct)();
    void (*m_errClearFct)();
    void (*m_errStrFct)(unsigned long, char*, size_t);
    EVP_CIPHER_CTX* (*m_newFct)();
    void (*m_freeFct)(EVP_CIPHER_CTX*);
    int (*m_setPadFct)(EVP_CIPHER_CTX*, int);
    int (*m_encInitFct)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*, const unsigned char*);
    int (*m_encUpdFct)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int);
    int (*m_encFinalFct)(EVP_CIPHER_CTX*, unsigned char*, int*);
    int (*m_decInitFct)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*, const unsigned char*);
    int (*m_decUpdFct)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int);
    int (*m_decFinalFct)(EVP_CIPHER_CTX*, unsigned char*, int*);
    const EVP_CIPHER* (*m_cipher128Fct)();
    const EVP_CIPHER* (*m_cipher256Fct)();
    int (*m_randFct)(unsigned char*, int);
    void (*m_cleanseFct)(void*, size_t);
    OSSL_LIB_CTX* (*m_libCtxNew)();
    void (*m_libCtxFree)(OSSL_LIB_CTX*);
    EVP_CIPHER* (*m_cipherFetch)(OSSL_LIB_CTX*, const char*, const char*);
    void (*m_cipherFree)(EVP_CIPHER*);

    bool m_hasLockingCallbacks;
    OpenSSLLockingCallbacks m_lockingCallbacks;
    OSSL_LIB_CTX* m_osslLibCtx;
};

} // namespace Support
} // namespace Tolva
