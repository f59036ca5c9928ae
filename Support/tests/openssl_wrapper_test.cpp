#include "Support/PlatformAbstraction/OpenSslWrapper.h"

#include "Support/tests/platform_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CatchError;

namespace {

OpenSslSettings s_testSettings;

OpenSslSettings TestSettings()
{
    return s_testSettings;
}

// Installs settings for one test and puts the defaults back after it.
class SettingsGuard
{
public:
    SettingsGuard(const std::string& in_libName, bool in_fips)
    {
        s_testSettings = OpenSslSettings{in_libName, in_fips};
        OpenSslWrapper::SetSettingsSource(&TestSettings);
    }
    ~SettingsGuard() { OpenSslWrapper::SetSettingsSource(nullptr); }
};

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
    EXPECT_EQ(std::vector<std::string>{"/opt/x/libcrypto.so.7"},
              Names(OpenSslWrapper::GetLibNames("/opt/x/libcrypto.so.7", nullptr)));
    const std::vector<std::string> defaults = Names(OpenSslWrapper::GetLibNames("", nullptr));
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ("libcrypto.so.3", defaults.front());
}

TEST(OpenSslWrapper, MissingConfiguredLibraryFailsAndTheNextCallRetries)
{
    {
        SettingsGuard settings("libcrypto-does-not-exist.so.9", false);
        const auto caught = CatchError([] { OpenSslWrapper::GetInstance(nullptr); });
        ASSERT_TRUE(caught.m_thrown);
        EXPECT_EQ("LibsLoadErr", caught.m_key);
        EXPECT_EQ(std::vector<std::string>{"\"libcrypto-does-not-exist.so.9\""}, caught.m_params);
    }
    // Nothing was kept from the failure: the defaults load now.
    SharedPtr<const OpenSslWrapper> wrapper = OpenSslWrapper::GetInstance(nullptr);
    ASSERT_FALSE(wrapper.IsNull());
    EXPECT_GT(wrapper->GetVersionNumber(), 0x2FFFFFFFUL);
}

TEST(OpenSslWrapper, OneSharedInstanceOutlivesTheProcessReference)
{
    SharedPtr<const OpenSslWrapper> first = OpenSslWrapper::GetInstance(nullptr);
    SharedPtr<const OpenSslWrapper> second = OpenSslWrapper::GetInstance(nullptr);
    EXPECT_EQ(first.Get(), second.Get());

    OpenSslWrapper::ReleaseInstance();
    // Still usable through the holders.
    unsigned char bytes[8] = {0};
    EXPECT_EQ(1, first->RAND_bytes(bytes, sizeof(bytes)));
    const EVP_CIPHER* cipher = second->EVP_aes_256_cbc();
    EXPECT_NE(nullptr, cipher);
    second->EVP_CIPHER_free(cipher);
}

TEST(OpenSslWrapper, FipsWithoutItsProviderCannotGiveACipher)
{
    struct stat info;
    if (0 == stat("/usr/lib/x86_64-linux-gnu/ossl-modules/fips.so", &info))
    {
        GTEST_SKIP() << "a FIPS provider is installed";
    }
    SettingsGuard settings("", true);
    OpenSslWrapper::LibPred predicate(nullptr);
    OpenSslWrapper* wrapper = new OpenSslWrapper(nullptr, predicate);
    const auto caught = CatchError([wrapper] { wrapper->EVP_aes_256_cbc(); });
    wrapper->ManualRelease();
    ASSERT_TRUE(caught.m_thrown);
    EXPECT_EQ("SwapFileEncryptErr", caught.m_key);
    ASSERT_EQ(2u, caught.m_params.size());
    EXPECT_EQ("m_cipherFetch(m_osslLibCtx, \"aes-256-cbc\", NULL)", caught.m_params[0]);
    EXPECT_FALSE(caught.m_params[1].empty());
}
