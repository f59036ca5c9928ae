// Tests of openssl wrapper: OpenSslWrapper.
#include "Support/PlatformAbstraction/OpenSslWrapper.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include "Support/tests/crypto/fake_crypto.h"
#include "Support/tests/platform_helpers.h"
#include "testing/support/TestPaths.h"

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CatchError;

namespace {

// Sets the two settings for one test and empties them after it.
class SettingsGuard
{
public:
    // Both settings have to be in place before a wrapper is built, so a test declares its guard
    // ahead of the GetInstance call or constructor it wants to influence.
    SettingsGuard(const std::string& in_libName, bool in_fips)
    {
        TolvaSettingReader::SetSetting("OPENSSLWRAPPER_LIB_NAME", in_libName, true);
        TolvaSettingReader::SetSetting("EnableFIPS", in_fips ? "1" : "0", true);
    }
    // Empty strings are written, not the earlier values, so a setting made before the guard does
    // not come back. As a destructor it also runs when a failed ASSERT returns early from the
    // test.
    ~SettingsGuard()
    {
        TolvaSettingReader::SetSetting("OPENSSLWRAPPER_LIB_NAME", "", true);
        TolvaSettingReader::SetSetting("EnableFIPS", "", true);
    }
};

// Converting to UTF-8 lets the tests compare whole vectors with plain literals. Order is kept,
// which the check on the first default name relies on.
std::vector<std::string> Names(const std::vector<tolva_wstring>& in_names)
{
    std::vector<std::string> result;
    for (const auto& name : in_names)
    {
        result.push_back(name.GetAsUTF8());
    }
    return result;
}

} // namespace

TEST(OpenSslWrapper, VersionRangeDecidesAcceptanceAndOldInit)
{
    typedef OpenSslWrapper::LibPred P;
    // The values sit on the edges of the ranges: 0x00907FFF is refused and the next number,
    // 0x00908000, is taken with the old initialisation. 0x10100000 needs none, and from 0x30100000
    // on the listed versions are refused again.
    const struct
    {
        unsigned long m_version;
        P::VersionVerdict m_verdict;
    } cases[] = {
        {0x00907FFFUL, P::VERSION_REFUSED},        {0x00908000UL, P::VERSION_NEEDS_OLD_INIT},
        {0x100020FFUL, P::VERSION_NEEDS_OLD_INIT}, {0x10100000UL, P::VERSION_ACCEPTED},
        {0x300000F0UL, P::VERSION_ACCEPTED},       {0x30100000UL, P::VERSION_REFUSED},
        {0x30200000UL, P::VERSION_REFUSED},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_verdict, P::ClassifyVersion(c.m_version)) << std::hex << c.m_version;
    }
}

TEST(OpenSslWrapper, ConfiguredNameIsTheOnlyCandidate)
{
    // A configured name gives a list of exactly one, so no default is tried after it. An empty
    // name gives the default list, whose first entry is checked below.
    EXPECT_EQ(std::vector<std::string>{"/opt/x/libcrypto.so.7"},
              Names(OpenSslWrapper::GetLibNames("/opt/x/libcrypto.so.7", nullptr)));
    const std::vector<std::string> defaults = Names(OpenSslWrapper::GetLibNames("", nullptr));
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ("libcrypto.so.3", defaults.front());
}

TEST(OpenSslWrapper, MissingConfiguredLibraryFailsAndTheNextCallRetries)
{
    // Start with no process wrapper, whatever ran before in this process.
    OpenSslWrapper::ReleaseInstance();
    {
        // The guard lives only in this inner block. Its destructor empties the library name before
        // the second GetInstance call, which therefore goes to the default names.
        SettingsGuard settings("libcrypto-does-not-exist.so.9", false);
        const auto caught = CatchError([] { OpenSslWrapper::GetInstance(nullptr); });
        ASSERT_TRUE(caught.m_thrown);
        EXPECT_EQ("LibsLoadErr", caught.m_key);
        // The error's parameter carries the name inside double quotes, so the quotes belong to the
        // expected text.
        EXPECT_EQ(std::vector<std::string>{"\"libcrypto-does-not-exist.so.9\""}, caught.m_params);
    }
    // Nothing was kept from the failure: the defaults load now.
    SharedPtr<const OpenSslWrapper> wrapper = OpenSslWrapper::GetInstance(nullptr);
    ASSERT_FALSE(wrapper.IsNull());
    // Passes from 0x30000000 upwards, so this test needs a real library of that range on the
    // machine.
    EXPECT_GT(wrapper->GetVersionNumber(), 0x2FFFFFFFUL);
}

TEST(OpenSslWrapper, OneSharedInstanceOutlivesTheProcessReference)
{
    SharedPtr<const OpenSslWrapper> first = OpenSslWrapper::GetInstance(nullptr);
    SharedPtr<const OpenSslWrapper> second = OpenSslWrapper::GetInstance(nullptr);
    EXPECT_EQ(first.Get(), second.Get());

    // Drops the process's own reference while first and second still hold theirs, so the object
    // must survive until both are gone.
    OpenSslWrapper::ReleaseInstance();
    // Still usable through the holders.
    unsigned char bytes[8] = {0};
    EXPECT_EQ(1, first->RAND_bytes(bytes, sizeof(bytes)));
    const EVP_CIPHER* cipher = second->EVP_aes_256_cbc();
    EXPECT_NE(nullptr, cipher);
    // The cipher is given back through the wrapper that supplied it, while second still keeps that
    // wrapper alive.
    second->EVP_CIPHER_free(cipher);
}

TEST(OpenSslWrapper, FipsWithoutItsProviderCannotGiveACipher)
{
    struct stat info;
    // stat returns 0 when the file exists. With the provider present the fetch could succeed and
    // the expected error would not appear, so the test is skipped.
    if (0 == stat("/usr/lib/x86_64-linux-gnu/ossl-modules/fips.so", &info))
    {
        GTEST_SKIP() << "a FIPS provider is installed";
    }
    SettingsGuard settings("", true);
    OpenSslWrapper::LibPred predicate(nullptr);
    // Constructed directly and not through GetInstance, so the test itself owns this object and
    // has to release it.
    OpenSslWrapper* wrapper = new OpenSslWrapper(nullptr, predicate);
    const auto caught = CatchError([wrapper] { wrapper->EVP_aes_256_cbc(); });
    // Released before the checks, since a failing ASSERT would return and leave the wrapper
    // behind. The caught error holds its own copies of the strings and stays readable.
    wrapper->ManualRelease();
    ASSERT_TRUE(caught.m_thrown);
    EXPECT_EQ("SwapFileEncryptErr", caught.m_key);
    ASSERT_EQ(2u, caught.m_params.size());
    // The first parameter is the text of the failing call. The second is only required to be
    // non-empty, because its wording is left to the library.
    EXPECT_EQ("m_cipherFetch(m_osslLibCtx, \"aes-256-cbc\", NULL)", caught.m_params[0]);
    EXPECT_FALSE(caught.m_params[1].empty());
}

namespace {

// The stand-in crypto library's record, reset for each use.
class FakeCrypto
{
public:
    explicit FakeCrypto(unsigned long in_version)
    {
        // Opening a module that is already loaded yields the same module with one more reference.
        // Holding this handle lets a test prepare the state before the wrapper loads the module
        // and read it after the wrapper has gone.
        m_handle = dlopen(DocodbcTest::ModulePath("fake_crypto"), RTLD_NOW);
        EXPECT_NE(nullptr, m_handle);
        fake_crypto_state_fn get = reinterpret_cast<fake_crypto_state_fn>(dlsym(m_handle, "fake_crypto_state_get"));
        EXPECT_NE(nullptr, get);
        m_state = get();
        *m_state = fake_crypto_state();
        m_state->version = in_version;
        m_state->num_locks = 4;
    }
    ~FakeCrypto() { dlclose(m_handle); }

    fake_crypto_state* operator->() { return m_state; }

    // A wrapper over the stand-in alone; release with ManualRelease.
    static OpenSslWrapper* Load()
    {
        OpenSslWrapper::LibPred predicate(nullptr);
        return new OpenSslWrapper(nullptr, predicate,
                                  std::vector<tolva_wstring>{tolva_wstring(DocodbcTest::ModulePath("fake_crypto"))});
    }

private:
    void* m_handle;
    // Points into the module's own memory, so it is valid only while m_handle is open.
    fake_crypto_state* m_state;
};

// Never called by the tests; only its address matters, as a non-null value that can be recognised
// later.
void ForeignLockingCallback(int, int, const char*, int)
{
}

} // namespace

TEST(OpenSslWrapper, VersionDecidesThroughSSLeayAlone)
{
    // The last column is the expected count for each of the three old initialisation routines:
    // 0x00908000 loads and calls each once, 0x10100000 loads and calls none, 0x30100000 is refused
    // before any call.
    const struct
    {
        unsigned long m_version;
        bool m_loads;
        int m_oldInitCalls;
    } cases[] = {
        {0x00907FFFUL, false, 0},
        {0x00908000UL, true, 1},
        {0x100020FFUL, true, 1},
        {0x10100000UL, true, 0},
        {0x30100000UL, false, 0},
    };
    for (const auto& c : cases)
    {
        // A new FakeCrypto for each case resets the record, so the counters below belong to this
        // version alone.
        FakeCrypto fake(c.m_version);
        const auto caught = CatchError([&] {
            OpenSslWrapper* wrapper = FakeCrypto::Load();
            EXPECT_EQ(c.m_version, wrapper->GetVersionNumber());
            wrapper->ManualRelease();
        });
        EXPECT_EQ(!c.m_loads, caught.m_thrown) << std::hex << c.m_version;
        if (!c.m_loads)
        {
            // A refused version is reported just like a library that cannot be found, with the
            // quoted path as parameter.
            EXPECT_EQ("LibsLoadErr", caught.m_key);
            EXPECT_EQ(std::vector<std::string>{std::string("\"") + DocodbcTest::ModulePath("fake_crypto") + "\""},
                      caught.m_params);
        }
        EXPECT_EQ(c.m_oldInitCalls, fake->config_calls) << std::hex << c.m_version;
        EXPECT_EQ(c.m_oldInitCalls, fake->add_all_calls);
        EXPECT_EQ(c.m_oldInitCalls, fake->load_strings_calls);
    }
}

TEST(OpenSslWrapper, OldLibraryGetsWorkingLocksUntilTheWrapperGoes)
{
    // Lies between 0x00908000 and 0x100020FF, the range that needs the old initialisation.
    FakeCrypto fake(0x1000207FUL);
    OpenSslWrapper* wrapper = FakeCrypto::Load();
    ASSERT_NE(nullptr, fake->locking_callback);
    EXPECT_NE(nullptr, fake->dynlock_create);
    EXPECT_NE(nullptr, fake->dynlock_lock);
    EXPECT_NE(nullptr, fake->dynlock_destroy);

    // Every static lock can be taken twice by one thread and given back.
    for (int n = 0; n < fake->num_locks; ++n)
    {
        // Two takes are balanced by two releases. A lock that blocks its own holder would hang on
        // the second take.
        fake->locking_callback(1, n, __FILE__, __LINE__);
        fake->locking_callback(1 | 8, n, __FILE__, __LINE__);
        fake->locking_callback(2, n, __FILE__, __LINE__);
        fake->locking_callback(2 | 8, n, __FILE__, __LINE__);
    }
    // The record's pointers are cast before use, so these types must match the signatures of the
    // wrapper's callbacks; a call through a different type is undefined.
    typedef void* (*Create)(const char*, int);
    typedef void (*Use)(int, void*, const char*, int);
    typedef void (*Destroy)(void*, const char*, int);
    void* lock = reinterpret_cast<Create>(fake->dynlock_create)(__FILE__, __LINE__);
    ASSERT_NE(nullptr, lock);
    reinterpret_cast<Use>(fake->dynlock_lock)(1, lock, __FILE__, __LINE__);
    reinterpret_cast<Use>(fake->dynlock_lock)(2, lock, __FILE__, __LINE__);
    reinterpret_cast<Destroy>(fake->dynlock_destroy)(lock, __FILE__, __LINE__);

    wrapper->ManualRelease();
    // The library stays loaded through fake's handle, so callbacks left installed would outlast
    // the wrapper that provided them.
    EXPECT_EQ(nullptr, fake->locking_callback);
    EXPECT_EQ(nullptr, fake->dynlock_create);
}

TEST(OpenSslWrapper, LockingInstalledByOthersIsLeftAlone)
{
    FakeCrypto fake(0x1000207FUL);
    // Planted before Load, so the wrapper finds locking already present when it starts.
    fake->locking_callback = &ForeignLockingCallback;
    OpenSslWrapper* wrapper = FakeCrypto::Load();
    wrapper->ManualRelease();
    // Read after the release, so zero covers both ends: the callback was neither replaced on
    // loading nor cleared on leaving.
    EXPECT_EQ(0, fake->set_locking_calls);
    EXPECT_EQ(&ForeignLockingCallback, fake->locking_callback);
}

TEST(OpenSslWrapper, FipsNeedsAVersionThreeLibrary)
{
    FakeCrypto fake(0x1010107FUL);
    SettingsGuard settings("", true);
    // Load is expected to throw, so ManualRelease is reached only if it does not; the key then
    // stays empty and the next check fails.
    const auto caught = CatchError([] { FakeCrypto::Load()->ManualRelease(); });
    EXPECT_EQ("SwapFileEncryptErr", caught.m_key);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"OpenSslWrapper()", "FIPS not supported by loaded OpenSSL version."}),
              caught.m_params);
}
