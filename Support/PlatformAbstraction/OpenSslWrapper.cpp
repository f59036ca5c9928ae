// The system's libcrypto, loaded at run time by name, versioned, initialised and resolved once per process.
#include "Support/PlatformAbstraction/OpenSslWrapper.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/LogIfSet.h"
#include "Support/PlatformAbstraction/OpenSslWrapper_MacOS.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaAbort.h"

#include <memory>

using namespace Tolva;
using namespace Tolva::Support;

namespace Tolva {
namespace Support {

// Loads libcrypto, checks its version and offers its functions through one shared wrapper.
// GetInstance builds the wrapper under s_holderLock: the SharedLibrary base gets the candidate
// names and a LibPred, which judges a library by version and initialises old ones; then Resolve
// fills the function pointers, and a library context and optional FIPS mode follow. FetchCipher
// later uses that context, or the static cipher getter where the library has no fetch. The old
// locking callbacks use a static lock array that outlives the wrapper. ReleaseInstance gives up
// the process's reference.
struct TOLVA_WRAPPED_CS_FOR_OPENSSL
{
    // The library handles the enclosing struct as an opaque pointer, from SslCreateDynamicLock
    // through SslUseDynamicLock to SslDestroyDynamicLock.
    CriticalSection m_section;
};

} // namespace Support
} // namespace Tolva

namespace {

const char* const OPENSSL_WRAPPER_CLASS = "OpenSslWrapper";
// The major version sits in the top hex digit, so 0x30000000 and up count as version 3 or later,
// while 0x2FFFFFFF does not.
const unsigned long VERSION_3_ABOVE = 0x2FFFFFFFUL;

// Lock bits of the pre-1.1 locking callbacks.
const int SSL_LOCK_BIT = 1;
const int SSL_UNLOCK_BIT = 2;

// The process's wrapper and the lock that builds it once.
CriticalSection s_holderLock;
// Null before the first GetInstance and again after ReleaseInstance; read and written under
// s_holderLock.
const OpenSslWrapper* s_instance = nullptr;

// One lock per static lock of a pre-1.1 library; kept until process exit,
// since the library may still hold our callbacks.
std::unique_ptr<CriticalSection[]> s_sslCriticalSections;
// Length of the array above, used to check the lock index the library passes in.
int s_sslCriticalSectionCount = 0;

// Tests single bits because the library also sets read or write bits. Those are ignored, so
// readers and writers take the same exclusive lock: mode 5 (lock and read) enters, mode 6 (unlock
// and read) leaves.
void UseCriticalSectionFromSSL(CriticalSection& io_section, int in_mode)
{
    if (0 != (in_mode & SSL_LOCK_BIT))
    {
        io_section.Enter();
    }
    else if (0 != (in_mode & SSL_UNLOCK_BIT))
    {
        io_section.Leave();
    }
    else
    {
        TOLVA_ABORT("Invalid mode passed from within openSSL %d", in_mode);
    }
}

// Casts the symbol to the type of the variable it fills, so that variable's declared signature
// must match the library's function; nothing checks it.
template <typename F>
void Lookup(const SharedLibrary& in_library, const char* in_symbol, bool in_required, F& out_function)
{
    out_function = reinterpret_cast<F>(in_library.GetSymbol(in_symbol, in_required));
}

} // namespace

extern "C" {

// Called by the library from whichever thread needs static lock in_n. The source file and line
// arguments are not used.
static void SslLockingFunction(int in_mode, int in_n, const char*, int)
{
    TOLVA_ASSERT((0 <= in_n) && (in_n < s_sslCriticalSectionCount));
    UseCriticalSectionFromSSL(s_sslCriticalSections[in_n], in_mode);
}

static TOLVA_WRAPPED_CS_FOR_OPENSSL* SslCreateDynamicLock(const char*, int)
{
    // Uses the non-throwing new because an exception must not unwind through the library's C
    // frames; null tells the library that creation failed.
    TOLVA_WRAPPED_CS_FOR_OPENSSL* lock = new (std::nothrow) TOLVA_WRAPPED_CS_FOR_OPENSSL;
    if (nullptr == lock)
    {
        TR4CE(1, "Failed to allocate a dynamic lock for OpenSSL");
    }
    return lock;
}

static void SslUseDynamicLock(int in_mode, TOLVA_WRAPPED_CS_FOR_OPENSSL* in_lock, const char*, int)
{
    UseCriticalSectionFromSSL(in_lock->m_section, in_mode);
}

// Frees what SslCreateDynamicLock allocated, so both must keep using matching new and delete.
static void SslDestroyDynamicLock(TOLVA_WRAPPED_CS_FOR_OPENSSL* in_lock, const char*, int)
{
    delete in_lock;
}

} // extern "C"

// ---------------------------------------------------------------------------
// Library choice
// ---------------------------------------------------------------------------

OpenSslWrapper::LibPred::LibPred(ILogger* in_logger)
    : m_logger(in_logger), m_versionNumber(0), m_hasLockingCallbacks(false), m_lockingCallbacks()
{
}

// Null unless InitOldLib installed our callbacks. The pointer leads into this predicate, so the
// wrapper copies the table before the predicate goes away.
const OpenSslWrapper::OpenSSLLockingCallbacks* OpenSslWrapper::LibPred::GetLockingCallbacks() const
{
    return m_hasLockingCallbacks ? &m_lockingCallbacks : nullptr;
}

// The supported range is half-open: the minimum is accepted and maxSupportedVersionPlusOne is
// already refused. Within it, versions below maxVersionWhichNeedsOldInitPlusOne need InitOldLib.
OpenSslWrapper::LibPred::VersionVerdict OpenSslWrapper::LibPred::ClassifyVersion(unsigned long in_version)
{
    if ((in_version < minSupportedVersion) || (in_version >= maxSupportedVersionPlusOne))
    {
        return VERSION_REFUSED;
    }
    return (in_version < maxVersionWhichNeedsOldInitPlusOne) ? VERSION_NEEDS_OLD_INIT : VERSION_ACCEPTED;
}

// Judges one loaded library and, for an old one, initialises it too. The version and callbacks it
// finds stay in the predicate for the wrapper's constructor to pick up.
bool OpenSslWrapper::LibPred::IsAcceptable(const SharedLibrary& in_library) const
{
    // Clears what an earlier candidate may have left, so the callbacks belong to the library
    // examined now.
    m_hasLockingCallbacks = false;
    m_lockingCallbacks = OpenSSLLockingCallbacks();

    const tolva_string path = SharedLibrary::EscapePath(in_library.GetPath()).GetAsUTF8();
    // Newer libraries export OpenSSL_version_num and pre-1.1 ones SSLeay. Both take no arguments
    // and return the number in the same layout, so one cast serves either.
    const char* getterName = "OpenSSL_version_num";
    void* getter = in_library.GetSymbol(getterName, false);
    if (nullptr == getter)
    {
        getterName = "SSLeay";
        getter = in_library.GetSymbol(getterName, false);
    }
    if (nullptr == getter)
    {
        TOLVA_LOG_WARNING_IF(m_logger, "LibPred", "IsAcceptable",
                             "Couldn't resolve any OpenSSL version getter function, can't determine library "
                             "version of %s.",
                             path.c_str());
        return false;
    }
    m_versionNumber = reinterpret_cast<unsigned long (*)()>(getter)();
    TOLVA_LOG_TRACE_IF(m_logger, "LibPred", "IsAcceptable", "%s -> %s() => 0x%lX", path.c_str(), getterName,
                       m_versionNumber);

    switch (ClassifyVersion(m_versionNumber))
    {
    case VERSION_REFUSED:
        return false;
    case VERSION_NEEDS_OLD_INIT:
        // An old library that cannot be initialised is refused like one of the wrong version.
        return InitOldLib(in_library);
    case VERSION_ACCEPTED:
        break;
    }
    return true;
}

// Returns false if one of the three init functions is missing. Trouble with the locking functions
// still returns true, but then m_hasLockingCallbacks stays false.
bool OpenSslWrapper::LibPred::InitOldLib(const SharedLibrary& in_library) const
{
    const tolva_string path = SharedLibrary::EscapePath(in_library.GetPath()).GetAsUTF8();
    void (*config)(const char*) = nullptr;
    void (*addAll)() = nullptr;
    void (*loadStrings)() = nullptr;
    struct
    {
        const char* m_name;
        // Pointing at the local variables as void** lets one loop fill function pointers of
        // different types.
        void** m_target;
    } const initSymbols[] = {
        {"OPENSSL_config", reinterpret_cast<void**>(&config)},
        {"OPENSSL_add_all_algorithms_conf", reinterpret_cast<void**>(&addAll)},
        {"ERR_load_crypto_strings", reinterpret_cast<void**>(&loadStrings)},
    };
    // All three symbols are resolved before the first is called, so a refused library is not left
    // half initialised.
    for (const auto& symbol : initSymbols)
    {
        *symbol.m_target = in_library.GetSymbol(symbol.m_name, false);
        if (nullptr == *symbol.m_target)
        {
            TOLVA_LOG_WARNING_IF(m_logger, "LibPred", "InitOldLib",
                                 "Couldn't resolve %s in %s, so cannot initialize pre-1.1 OpenSSL library.",
                                 symbol.m_name, path.c_str());
            return false;
        }
    }
    // Null selects the default configuration section. ERR_load_crypto_strings, called last, is
    // what lets error codes be turned into readable text.
    config(nullptr);
    addAll();
    loadStrings();

    // Filled as a local copy and stored in the member after installation, so the early returns
    // below leave no partial table behind.
    OpenSSLLockingCallbacks callbacks = OpenSSLLockingCallbacks();
    struct
    {
        const char* m_name;
        void** m_target;
    } const lockSymbols[] = {
        {"CRYPTO_num_locks", reinterpret_cast<void**>(&callbacks.GetNumLocks)},
        {"CRYPTO_set_locking_callback", reinterpret_cast<void**>(&callbacks.SetLockingCallback)},
        {"CRYPTO_get_locking_callback", reinterpret_cast<void**>(&callbacks.GetLockingCallback)},
        {"CRYPTO_set_dynlock_create_callback", reinterpret_cast<void**>(&callbacks.SetCreateDynamicLockCallback)},
        {"CRYPTO_set_dynlock_lock_callback", reinterpret_cast<void**>(&callbacks.SetLockDynamicLockCallback)},
        {"CRYPTO_set_dynlock_destroy_callback", reinterpret_cast<void**>(&callbacks.SetDestroyDynamicLockCallback)},
    };
    for (const auto& symbol : lockSymbols)
    {
        *symbol.m_target = in_library.GetSymbol(symbol.m_name, false);
        if (nullptr == *symbol.m_target)
        {
            // Accepted: the library then runs without our locks.
            TOLVA_LOG_WARNING_IF(m_logger, "LibPred", "AllCallbacksResolved", "Couldn't resolve %s from %s",
                                 symbol.m_name, path.c_str());
            return true;
        }
    }
    // Leaving here without setting m_hasLockingCallbacks also keeps the wrapper's destructor from
    // clearing callbacks that belong to others.
    if (nullptr != callbacks.GetLockingCallback())
    {
        // Someone else in the process already serialises this library.
        return true;
    }

    const int count = callbacks.GetNumLocks();
    // Loading the library again with the same lock count reuses the array, so locks the library
    // may still refer to are not destroyed.
    if (!s_sslCriticalSections || (count != s_sslCriticalSectionCount))
    {
        s_sslCriticalSections.reset(new CriticalSection[count > 0 ? count : 0]);
        s_sslCriticalSectionCount = count;
    }
    // The array and its count must be in place first, because the library may call
    // SslLockingFunction as soon as it is set.
    callbacks.SetLockingCallback(&SslLockingFunction);
    callbacks.SetCreateDynamicLockCallback(&SslCreateDynamicLock);
    callbacks.SetLockDynamicLockCallback(&SslUseDynamicLock);
    callbacks.SetDestroyDynamicLockCallback(&SslDestroyDynamicLock);
    m_lockingCallbacks = callbacks;
    // Tells the wrapper that it has callbacks to remove in its destructor.
    m_hasLockingCallbacks = true;
    return true;
}

// A configured name replaces the built-in list entirely, so there is no fallback to the usual
// names if it cannot be used.
std::vector<tolva_wstring> OpenSslWrapper::GetLibNames(const tolva_string& in_configuredName, ILogger* in_logger)
{
    if (!in_configuredName.empty())
    {
        TOLVA_LOG_INFO_IF(
            in_logger, OPENSSL_WRAPPER_CLASS, "GetLibNames", "OpenSSL library name was overriden to %s",
            SharedLibrary::EscapePath(tolva_wstring::CreateFromUTF8(in_configuredName)).GetAsUTF8().c_str());
        return {tolva_wstring::CreateFromUTF8(in_configuredName)};
    }
#if defined(__APPLE__)
    return MacOS::GetOpenSslLibNames();
#else
    // The last name carries no version, so the library behind it can be of differing versions;
    // LibPred's range check decides whether it will do.
    return {tolva_wstring("libcrypto.so.3"), tolva_wstring("libcrypto.so.1.1"), tolva_wstring("libcrypto.so")};
#endif
}

// ---------------------------------------------------------------------------
// The process-wide instance
// ---------------------------------------------------------------------------

SharedPtr<const OpenSslWrapper> OpenSslWrapper::GetInstance(ILogger* in_logger)
{
    // Held during the whole construction, so a second thread waits and then finds the finished
    // instance instead of loading the library again.
    CriticalSectionLock hold(s_holderLock);
    if (nullptr == s_instance)
    {
        LibPred predicate(in_logger);
        // If the constructor throws, s_instance stays null and the next call tries again.
        const OpenSslWrapper* created = new OpenSslWrapper(in_logger, predicate);
        TOLVA_ASSERT_AS(nullptr != created, "result");
        s_instance = created;
    }
    // Made while the lock is held, so ReleaseInstance cannot clear and release the instance
    // between the check and this line.
    return SharedPtr<const OpenSslWrapper>(s_instance);
}

// Drops the process's own reference. A second call finds null and does nothing, and a later
// GetInstance builds a new wrapper.
void OpenSslWrapper::ReleaseInstance()
{
    const OpenSslWrapper* instance = nullptr;
    {
        CriticalSectionLock hold(s_holderLock);
        instance = s_instance;
        s_instance = nullptr;
    }
    if (nullptr != instance)
    {
        // Called outside the lock, since the release may run the destructor, which calls into the
        // library.
        instance->ManualRelease();
    }
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

OpenSslWrapper::OpenSslWrapper(ILogger* in_logger, const LibPred& in_libPred)
    : OpenSslWrapper(in_logger, in_libPred, GetLibNames(TolvaSettingReader::ReadSetting("OPENSSLWRAPPER_LIB_NAME"), in_logger))
{
}

// The base is initialised first and runs the predicate, so the version number read from in_libPred
// afterwards is that of the library examined. Reading it earlier would give 0.
OpenSslWrapper::OpenSslWrapper(ILogger* in_logger, const LibPred& in_libPred,
                               const std::vector<tolva_wstring>& in_libNames)
    : SharedLibrary(in_libNames, in_libPred, in_logger),
      m_logger(in_logger),
      m_versionNumber(in_libPred.GetLibVersionNumber()),
      m_hasLockingCallbacks(false),
      m_lockingCallbacks(),
      m_osslLibCtx(nullptr)
{
    // Comes first because the context setup, and the cleanup in the catch block, call through
    // pointers filled here.
    Resolve();
    if (nullptr != in_libPred.GetLockingCallbacks())
    {
        m_hasLockingCallbacks = true;
        m_lockingCallbacks = *in_libPred.GetLockingCallbacks();
    }
    try
    {
        InitLibraryContext();
        EnableFIPS();
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so a context created before
        // EnableFIPS failed is freed here.
        if (nullptr != m_osslLibCtx)
        {
            m_libCtxFree(m_osslLibCtx);
            m_osslLibCtx = nullptr;
        }
        throw;
    }
    // This one reference stands for s_instance and is given back by ReleaseInstance.
    OverrideInitialReferenceCount(1);
}

void OpenSslWrapper::Resolve()
{
    // The last four functions are required from version 3 on. For older libraries they are
    // optional and may stay null, which FetchCipher, EVP_CIPHER_free and the destructor test for.
    const bool version3 = m_versionNumber > VERSION_3_ABOVE;
    Lookup(*this, "ERR_get_error", true, m_errGetFct);
    Lookup(*this, "ERR_clear_error", true, m_errClearFct);
    Lookup(*this, "ERR_error_string_n", true, m_errStrFct);
    Lookup(*this, "EVP_CIPHER_CTX_new", true, m_newFct);
    Lookup(*this, "EVP_CIPHER_CTX_free", true, m_freeFct);
    Lookup(*this, "EVP_CIPHER_CTX_set_padding", true, m_setPadFct);
    Lookup(*this, "EVP_EncryptInit_ex", true, m_encInitFct);
    Lookup(*this, "EVP_EncryptUpdate", true, m_encUpdFct);
    Lookup(*this, "EVP_EncryptFinal_ex", true, m_encFinalFct);
    Lookup(*this, "EVP_DecryptInit_ex", true, m_decInitFct);
    Lookup(*this, "EVP_DecryptUpdate", true, m_decUpdFct);
    Lookup(*this, "EVP_DecryptFinal_ex", true, m_decFinalFct);
    Lookup(*this, "EVP_aes_128_cbc", true, m_cipher128Fct);
    Lookup(*this, "EVP_aes_256_cbc", true, m_cipher256Fct);
    Lookup(*this, "RAND_bytes", true, m_randFct);
    Lookup(*this, "OPENSSL_cleanse", true, m_cleanseFct);
    Lookup(*this, "OSSL_LIB_CTX_new", version3, m_libCtxNew);
    Lookup(*this, "OSSL_LIB_CTX_free", version3, m_libCtxFree);
    Lookup(*this, "EVP_CIPHER_fetch", version3, m_cipherFetch);
    Lookup(*this, "EVP_CIPHER_free", version3, m_cipherFree);
}

// Takes the oldest entry off the error queue, so callers clear the queue before the call whose
// failure they want to describe.
tolva_wstring OpenSslWrapper::TakeErrorText() const
{
    char buffer[256] = {0};
    m_errStrFct(m_errGetFct(), buffer, sizeof(buffer));
    return tolva_wstring::CreateFromUTF8(tolva_string(buffer));
}

void OpenSslWrapper::InitLibraryContext()
{
    // Older libraries have no library contexts. m_osslLibCtx stays null, which EnableFIPS takes as
    // a sign that FIPS cannot be had.
    if (m_versionNumber <= VERSION_3_ABOVE)
    {
        return;
    }
    int (*loadConfig)(OSSL_LIB_CTX*, const char*) = nullptr;
    Lookup(*this, "OSSL_LIB_CTX_load_config", true, loadConfig);
    m_errClearFct();
    // A separate context keeps the configuration and FIPS setting loaded here away from other
    // users of the same library in the process.
    m_osslLibCtx = m_libCtxNew();
    if (nullptr == m_osslLibCtx)
    {
        const tolva_wstring reason = TakeErrorText();
        TOLVA_LOG_ERROR_IF(m_logger, OPENSSL_WRAPPER_CLASS, OPENSSL_WRAPPER_CLASS,
                           "OpenSSL related error: '%s' - reason: '%s'", "Unable initialize OpenSSL",
                           reason.GetAsUTF8().c_str());
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SWAP_ENCRYPT),
                                     std::vector<tolva_wstring>{tolva_wstring("OSSL_LIB_CTX_new()"), reason}));
    }
    // Only the default configuration is wanted; a missing file is not an error here.
    loadConfig(m_osslLibCtx, nullptr);
    // The result of loadConfig is ignored, so errors it queued are dropped before they can be
    // mistaken for those of a later call.
    m_errClearFct();
}

// Must follow InitLibraryContext, as the setting is stored in the context. If FIPS is asked for
// and cannot be enabled, construction fails instead of going on without it.
void OpenSslWrapper::EnableFIPS()
{
    if (!TolvaSettingReader::GetEnableFIPS())
    {
        return;
    }
    if (nullptr == m_osslLibCtx)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SWAP_ENCRYPT),
                                     std::vector<tolva_wstring>{tolva_wstring("OpenSslWrapper()"),
                                                                tolva_wstring("FIPS not supported by loaded OpenSSL version.")}));
    }
    int (*enableFips)(OSSL_LIB_CTX*, int) = nullptr;
    Lookup(*this, "EVP_default_properties_enable_fips", true, enableFips);
    m_errClearFct();
    // Sets the context's default properties, so later fetches that name none of their own accept
    // just FIPS implementations. Whether one exists shows when FetchCipher asks for it.
    if (0 == enableFips(m_osslLibCtx, 1))
    {
        const tolva_wstring reason = TakeErrorText();
        TOLVA_LOG_ERROR_IF(m_logger, OPENSSL_WRAPPER_CLASS, OPENSSL_WRAPPER_CLASS,
                           "OpenSSL related error: '%s' - reason: '%s'", "Unable to enable FIPS",
                           reason.GetAsUTF8().c_str());
        TOLVA_THROW(SupportException(
            SupportError(TL_ERR_SWAP_ENCRYPT),
            std::vector<tolva_wstring>{tolva_wstring("EVP_default_properties_enable_fips()"), reason}));
    }
}

OpenSslWrapper::~OpenSslWrapper()
{
    if (m_hasLockingCallbacks)
    {
        // Another component may have put its own callback in place since; clearing that would
        // leave its threads without locking.
        if (m_lockingCallbacks.GetLockingCallback() == &SslLockingFunction)
        {
            m_lockingCallbacks.SetLockingCallback(nullptr);
            m_lockingCallbacks.SetCreateDynamicLockCallback(nullptr);
            m_lockingCallbacks.SetLockDynamicLockCallback(nullptr);
            m_lockingCallbacks.SetDestroyDynamicLockCallback(nullptr);
        }
        else
        {
            TR4CE(1, "CRYPTO_get_locking_callback() returned a different address than we previously set using "
                     "CRYPTO_set_locking_callback(). Assume that some other component in the process has taken "
                     "over this task, so don't unset the callbacks.");
            // Leaves the destructor body only; the SharedLibrary base is still destroyed
            // afterwards.
            return;
        }
    }
    // The context goes while the base class, and with it the loaded library, still exists.
    if ((nullptr != m_osslLibCtx) && (nullptr != m_libCtxFree))
    {
        m_libCtxFree(m_osslLibCtx);
    }
}

// ---------------------------------------------------------------------------
// Ciphers
// ---------------------------------------------------------------------------

const EVP_CIPHER* OpenSslWrapper::FetchCipher(const char* in_name, const char* in_fetchText,
                                              const EVP_CIPHER* (*in_static)()) const
{
    // Libraries without fetch hand out a static cipher that the caller does not own, and there is
    // no error to report.
    if (nullptr == m_cipherFetch)
    {
        return in_static();
    }
    m_errClearFct();
    // Null properties mean the context's defaults apply, including the FIPS setting made by
    // EnableFIPS.
    const EVP_CIPHER* cipher = m_cipherFetch(m_osslLibCtx, in_name, nullptr);
    if (nullptr == cipher)
    {
        const tolva_wstring reason = TakeErrorText();
        TOLVA_LOG_ERROR_IF(m_logger, OPENSSL_WRAPPER_CLASS, "FetchCipher", "OpenSSL related error: '%s' - reason: '%s'",
                           "Unable to get cipher", reason.GetAsUTF8().c_str());
        TOLVA_THROW(SupportException(SupportError(TL_ERR_SWAP_ENCRYPT),
                                     std::vector<tolva_wstring>{tolva_wstring(in_fetchText), reason}));
    }
    // A fetched cipher carries a reference that the caller must return through EVP_CIPHER_free.
    return cipher;
}

const EVP_CIPHER* OpenSslWrapper::EVP_aes_128_cbc() const
{
    return FetchCipher("aes-128-cbc", "m_cipherFetch(m_osslLibCtx, \"aes-128-cbc\", NULL)", m_cipher128Fct);
}

// Fetches anew on each call, so callers pair it with EVP_CIPHER_free, as they do for the 128-bit
// getter.
const EVP_CIPHER* OpenSslWrapper::EVP_aes_256_cbc() const
{
    return FetchCipher("aes-256-cbc", "m_cipherFetch(m_osslLibCtx, \"aes-256-cbc\", NULL)", m_cipher256Fct);
}

void OpenSslWrapper::EVP_CIPHER_free(const EVP_CIPHER* in_cipher) const
{
    // Both tests make the call harmless for static ciphers of older libraries and for a null
    // cipher, so callers need not know which kind they hold.
    if ((nullptr != m_cipherFree) && (nullptr != in_cipher))
    {
        // The library's function takes a non-const pointer because it changes the reference count.
        m_cipherFree(const_cast<EVP_CIPHER*>(in_cipher));
    }
}
