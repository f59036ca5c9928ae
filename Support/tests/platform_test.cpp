// The platform object's user count, driver types and standard-error switch.
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/OpenSslWrapper.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

namespace {

// The abort routine ends the process with SIGABRT.
template <typename Body>
void ExpectFatal(Body in_body, const char* in_reason)
{
    // In this style the child process starts the test binary again and runs the test up to the
    // fatal statement, which avoids forking a process that has threads. Code ahead of the call is
    // therefore executed once more in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in the child only, so the parent's platform and its user count are unchanged
    // afterwards. The reason is matched as a regular expression against the child's standard
    // error.
    EXPECT_EXIT(in_body(), KilledBySignal(SIGABRT), in_reason);
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace

TEST(Platform, UsersAreCounted)
{
    // Holds only if earlier tests paired each initialisation with an uninitialisation.
    ASSERT_EQ(nullptr, Platform::GetPlatform());
    Platform* first = Platform::InitializePlatform(false, Platform::ODBC);
    Platform* second = Platform::InitializePlatform(false, Platform::SERVER);
    EXPECT_EQ(first, second);
    // The second initialisation's type is not applied.
    EXPECT_EQ(Platform::ODBC, first->GetDriverType());
    EXPECT_EQ(first->GetWStringConverter(), tolva_wstring::GetWStringConverter());
    EXPECT_EQ(ENC_UTF16_LE, first->GetWStringEncoding());
    EXPECT_EQ(std::to_string(getpid()), first->GetDriverProcessId().GetAsUTF8());
    EXPECT_EQ("Unknown", first->GetApplicationName().GetAsUTF8());
    // Two initialisations made the count 2. This call leaves 1 and the object stays; the next
    // reaches 0 and removes both the platform and the string converter.
    Platform::UninitializePlatform();
    EXPECT_EQ(first, Platform::GetPlatform());
    Platform::UninitializePlatform();
    EXPECT_EQ(nullptr, Platform::GetPlatform());
    EXPECT_EQ(nullptr, tolva_wstring::GetWStringConverter());
    // With the count already 0, one more call must abort.
    ExpectFatal([] { Platform::UninitializePlatform(); }, "Assertion Failed: s_initCount");
}

TEST(Platform, DriverTypes)
{
    Platform* platform = Platform::InitializePlatform(false, Platform::ODBC);
    // Adding the type that is already set is accepted and changes nothing.
    platform->AddDriverType(Platform::ODBC);
    EXPECT_EQ(Platform::ODBC, platform->GetDriverType());
    EXPECT_TRUE(platform->IsDriverType(Platform::ODBC));
    EXPECT_FALSE(platform->IsDriverType(Platform::SERVER));
    ExpectFatal([&] { platform->AddDriverType(Platform::SERVER); },
                "Platform DriverType::SERVER can't be combined with other driver types.");
    Platform::UninitializePlatform();

    // A new platform is needed here, because a second initialisation of a living one would not
    // apply its type. The refusal text differs according to which type came first.
    platform = Platform::InitializePlatform(false, Platform::SERVER);
    ExpectFatal([&] { platform->AddDriverType(Platform::ODBC); }, "Platform DriverType is already set to SERVER");
    Platform::UninitializePlatform();
}

TEST(Platform, StandardErrorSwitch)
{
    // The switch is static and outlives the platform object, so its value is put back at the end.
    const bool saved = Platform::GetLogToStdErr();
    Platform::SetLogToStdErr(false);
    testing::internal::CaptureStderr();
    Platform::LogToStdErr("quiet line");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    Platform::SetLogToStdErr(true);
    testing::internal::CaptureStderr();
    Platform::LogToStdErr("loud line");
    // The newline is added by LogToStdErr.
    EXPECT_EQ("loud line\n", testing::internal::GetCapturedStderr());

    testing::internal::CaptureStderr();
    Platform::InitializePlatform(true, Platform::ODBC);
    Platform::UninitializePlatform();
    // Each line shows the count on entry, before it changes: 0 when initialising, 1 when
    // uninitialising. Another user of the platform would alter both numbers.
    EXPECT_EQ("Entering Tolva::Platform::InitializePlatform(true) with s_initCount ==0.\n"
              "Entering Tolva::Platform::UninitializePlatform() with s_initCount ==1.\n",
              testing::internal::GetCapturedStderr());
    Platform::SetLogToStdErr(saved);
}

TEST(Platform, OneODBCStringConverterForAllThreads)
{
    Platform* platform = Platform::InitializePlatform(false, Platform::ODBC);
    std::vector<IODBCStringConverter*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < seen.size(); ++index)
    {
        // The index is captured by value, since the loop goes on changing its variable while the
        // threads run. Each thread writes only its own element.
        threads.emplace_back([&, index] { seen[index] = platform->GetODBCStringConverter(); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Checked first, because equal null pointers would pass the loop below.
    ASSERT_NE(nullptr, seen[0]);
    for (IODBCStringConverter* converter : seen)
    {
        EXPECT_EQ(seen[0], converter);
    }
    Platform::UninitializePlatform();
}

TEST(Platform, OpenSslLibraryNameComesFromTheSettings)
{
    TolvaSettingReader::Finalize();
    Platform::InitializePlatform(false, Platform::ODBC);
    // Set before GetInstance, which has to find this name when it loads the library.
    TolvaSettingReader::SetSetting("OPENSSLWRAPPER_LIB_NAME", "libcrypto-not-here.so.9", false);
    try
    {
        OpenSslWrapper::GetInstance(nullptr);
        // Reached only when no exception came, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "loaded";
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("LibsLoadErr", e.GetMessageKeyOrText().GetAsUTF8());
        ASSERT_NE(nullptr, e.GetMessageParams());
        EXPECT_EQ("\"libcrypto-not-here.so.9\"", (*e.GetMessageParams())[0].GetAsUTF8());
    }
    Platform::UninitializePlatform();
    TolvaSettingReader::Finalize();
}
