// Tests of bootstrap: Bootstrap.
#include "test_data_store.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/SharedSingletonManager.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/Threading/ThreadPool.h"
#include "Support/Security/TolvaSecurity.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

using namespace DSITest;

namespace {

// Which of the process-wide services are up, as one text for readable failures.
std::string ServicesUp()
{
    // Each name ends in a space and the order is fixed, because the tests compare the whole text
    // with EVERYTHING.
    std::string up;
    up += DSIDriverSingleton::GetDSIDriver() ? "driver " : "";
    up += Platform::GetPlatform() ? "platform " : "";
    up += SingletonWrapperT<DMCharacteristics>::IsSet() ? "dm " : "";
    up += SingletonWrapperT<ThreadPool>::IsSet() ? "pool " : "";
    up += SingletonWrapperT<TolvaSecurity>::IsSet() ? "security " : "";
    up += SingletonWrapperT<SqlConverterFactory>::IsSet() ? "converters " : "";
    up += SingletonWrapperT<SqlDataFactory>::IsSet() ? "data " : "";
    up += SingletonWrapperT<SqlDataTypeUtilities>::IsSet() ? "sqlutils " : "";
    up += SingletonWrapperT<SqlTypeMetadataFactory>::IsSet() ? "sqlmeta " : "";
    up += SingletonWrapperT<SqlCDataTypeUtilities>::IsSet() ? "cutils " : "";
    up += SingletonWrapperT<SqlCTypeMetadataFactory>::IsSet() ? "cmeta " : "";
    return up;
}

// Must list the names in the order ServicesUp adds them, trailing space included. A new service
// needs a change in both places.
const std::string EVERYTHING = "driver platform dm pool security converters data sqlutils sqlmeta cutils cmeta ";

class Bootstrap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These controls are static and outlive a test, so a failure or log level left by an
        // earlier test is cleared here.
        TestFactoryControl::s_fail = false;
        TestFactoryControl::s_driverLogLevel = LOG_OFF;
        // Other tests install the type utilities for themselves.
        SingletonWrapperT<SqlDataTypeUtilities>::SetInstance(nullptr);
        SingletonWrapperT<SqlCDataTypeUtilities>::SetInstance(nullptr);
        // A fatal failure in SetUp keeps the test body from running, so no test starts with a
        // service already up.
        ASSERT_EQ("", ServicesUp());
    }
    void TearDown() override { TestFactoryControl::s_driverLogLevel = LOG_OFF; }
};

TEST_F(Bootstrap, TheLastUninitializeTearsDownAndAFreshInitializeStartsAgain)
{
    // s_calls is not reset between tests, so the tests compare with the value at the start.
    const int calls = TestFactoryControl::s_calls;
    SharedSingletonManager::Initialize(Platform::ODBC);
    SharedSingletonManager::Initialize(Platform::ODBC);
    // Two Initialize calls, but one driver made: the second call only adds to the count.
    EXPECT_EQ(calls + 1, TestFactoryControl::s_calls);
    IDriver* first = DSIDriverSingleton::GetDSIDriver();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, TestDriver::s_current);
    // The driver's instance ID is expected to be the process ID, stored in a handle.
    EXPECT_EQ(reinterpret_cast<tolva_handle>(static_cast<intptr_t>(getpid())), first->GetInstanceID());

    SharedSingletonManager::Uninitialize();
    // One of two Initialize calls is still open, so nothing may be torn down yet.
    EXPECT_EQ(EVERYTHING, ServicesUp());
    EXPECT_EQ(first, DSIDriverSingleton::GetDSIDriver());
    // IsSet would also be true for a pool that is installed but stopped, hence this separate
    // check.
    EXPECT_FALSE(SingletonWrapperT<ThreadPool>::GetInstance()->IsStopped());

    SharedSingletonManager::Uninitialize();
    // The second Uninitialize balances the second Initialize, and now everything goes, the driver
    // included.
    EXPECT_EQ("", ServicesUp());
    EXPECT_EQ(nullptr, TestDriver::s_current);

    SharedSingletonManager::Initialize(Platform::ODBC);
    // Starting again makes a new driver, so the factory has been called twice since the test
    // began.
    EXPECT_EQ(calls + 2, TestFactoryControl::s_calls);
    EXPECT_EQ(EVERYTHING, ServicesUp());
    SharedSingletonManager::Uninitialize();
    EXPECT_EQ("", ServicesUp());
}

TEST_F(Bootstrap, AFailedFirstInitializeLeavesNothingBehind)
{
    TestFactoryControl::s_fail = true;
    // The factory's exception must come out of Initialize with its key unchanged.
    EXPECT_EQ("TestFactoryFailed", KeyOf([]() { SharedSingletonManager::Initialize(Platform::ODBC); }));
    EXPECT_EQ("", ServicesUp());

    // The count went back too: one Uninitialize balances the next start.
    TestFactoryControl::s_fail = false;
    // Had the failed call kept its count, this one would make it two, and the single Uninitialize
    // below would leave services up.
    SharedSingletonManager::Initialize(Platform::ODBC);
    EXPECT_EQ(EVERYTHING, ServicesUp());
    SharedSingletonManager::Uninitialize();
    EXPECT_EQ("", ServicesUp());
}

TEST_F(Bootstrap, TheDriverLogGetsTheVersionLinesAtInfoAndKeepsItsLevel)
{
    // Set before Initialize, because the driver and its log are made inside that call.
    TestFactoryControl::s_driverLogLevel = LOG_TRACE;
    SharedSingletonManager::Initialize(Platform::ODBC);
    ASSERT_NE(nullptr, TestDriver::s_current);
    const SupportTest::RecordingLogger& log = TestDriver::s_current->m_log;
    const std::vector<std::string> lines = log.Messages("LogInfo");
    // An assertion, since the lines are indexed below.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("SDK Version: 10.02.14.1001", lines[0]);
    EXPECT_EQ("DSII Version: 10.02.1001", lines[1]);
    // find returns 0 when the text is at the very start; what follows it depends on where the test
    // runs.
    EXPECT_EQ(0u, lines[2].find("Executing binary located at "));
    // Goes over the whole log, not just the info lines, so a stray entry from elsewhere would fail
    // the test.
    for (const auto& entry : log.Entries())
    {
        EXPECT_EQ("Tolva::DSI", entry.m_namespace);
        EXPECT_EQ("SharedSingletonManager", entry.m_class);
        EXPECT_EQ("LogVersionsAndLocation", entry.m_function);
    }
    // The lines are written at info level, yet the driver's own level must be the same afterwards.
    EXPECT_EQ(LOG_TRACE, log.GetLogLevel());
    SharedSingletonManager::Uninitialize();
}

TEST_F(Bootstrap, ADriverLogThatIsOffGetsNoVersionLines)
{
    SharedSingletonManager::Initialize(Platform::ODBC);
    ASSERT_NE(nullptr, TestDriver::s_current);
    // SetUp left the driver log level at LOG_OFF, and that must suppress the lines completely.
    EXPECT_TRUE(TestDriver::s_current->m_log.Entries().empty());
    EXPECT_EQ(LOG_OFF, TestDriver::s_current->m_log.GetLogLevel());
    SharedSingletonManager::Uninitialize();
}

TEST_F(Bootstrap, TheInstalledDriverGivesTheChunkSizesAndTheSpillFolder)
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/dsi-chilbert-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    TolvaSettingReader::SetSetting("SWAPFILEPATH", folder, true);
    SharedSingletonManager::Initialize(Platform::ODBC);
    EXPECT_EQ(65532, DSIDriverSingleton::GetMaxRetrieveDataChunkSize());
    EXPECT_EQ(65532, DSIDriverSingleton::GetMaxPushParamDataChunkSize());
    EXPECT_EQ(65532, DSIDriverSingleton::GetMaxExtraRetrieveDataChunkSize());
    // The paths are compared as text, so both slashes at the end matter.
    const std::string expected = std::string(folder) + "//";
    EXPECT_EQ(expected, DSIDriverSingleton::GetChilbertFilePath().GetAsUTF8());
    // An existing folder is returned as it is.
    EXPECT_EQ(expected, DSIDriverSingleton::GetChilbertFilePath().GetAsUTF8());
    EXPECT_LT(0, DSIDriverSingleton::GetL2CacheSize());
    // Two calls must agree: the size may not change between callers.
    EXPECT_EQ(DSIDriverSingleton::GetL2CacheSize(), DSIDriverSingleton::GetL2CacheSize());
    SharedSingletonManager::Uninitialize();
    // rmdir removes only an empty folder, so this cleans up as long as nothing was left inside.
    rmdir(folder);
}

// With swap files to be encrypted, a spill folder that cannot be encrypted
// is refused with a warning, and stays refused once it exists in the clear.
TEST_F(Bootstrap, ASpillFolderThatCannotBeEncryptedIsNeverHandedOut)
{
    char folder[] = "/tmp/dsi-chilbert-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    // This inner folder does not exist yet, so the first call for the path has to make it.
    const std::string swap = std::string(folder) + "/spill";
    TolvaSettingReader::SetSetting("SWAPFILEPATH", swap, true);
    // The setting belongs to the process, which is why it is put back to "0" at the end.
    TolvaSettingReader::SetSetting("EncryptSwapFile", "1", true);
    TestFactoryControl::s_driverLogLevel = LOG_TRACE;
    SharedSingletonManager::Initialize(Platform::ODBC);
    // If encryption were not on, the empty paths below would prove nothing.
    ASSERT_TRUE(DSIDriverSingleton::IsEncryptSwapFile());
    EXPECT_TRUE(DSIDriverSingleton::GetChilbertFilePath().IsEmpty());
    EXPECT_EQ(0, access(swap.c_str(), F_OK)) << "made, though not handed out";
    // The folder exists now, so this call takes the other route from the first and must still
    // refuse.
    EXPECT_TRUE(DSIDriverSingleton::GetChilbertFilePath().IsEmpty());
    const std::vector<std::string> warnings = TestDriver::s_current->m_log.Messages("LogWarning");
    // Two refusals but one warning: the second call, which finds the folder, adds none.
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ("Cannot create encrypted folder for Chilbert on Non-Windows platform currently", warnings[0]);
    SharedSingletonManager::Uninitialize();
    TolvaSettingReader::SetSetting("EncryptSwapFile", "0", true);
    // The inner folder goes first, since the outer one must be empty to be removed.
    rmdir(swap.c_str());
    rmdir(folder);
}

} // namespace
