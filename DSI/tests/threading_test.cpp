// Start-up, message lookups and logging shared by several threads. A lock
// taken in the wrong order shows here as a hang, and under the thread
// sanitizer as a report.
#include "test_data_store.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSIFileLogger.h"
#include "DSI/DSIMessageSource.h"
#include "DSI/SharedSingletonManager.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/tests/file_helpers.h"
#include "Support/tests/helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

using namespace DSITest;

namespace {

// Sets several threads on one shared object at a time: the driver singleton, a message source and
// a file logger. RunOnThreads starts the threads and waits for them, and the tests judge the
// outcome afterwards on their own thread, from atomic counters or from the finished log file. The
// first two tests work on process-wide state, so they first set what they depend on and shut it
// down at the end.
const int SHARED_USE_THREADS = 4;

// Gives each thread its index, from 0 to in_count - 1. It returns only after all are joined, so a
// body may capture the caller's locals by reference. An exception leaving a body would end the
// process.
void RunOnThreads(int in_count, const std::function<void(int)>& in_body)
{
    std::vector<std::thread> threads;
    for (int index = 0; index < in_count; ++index)
    {
        threads.emplace_back(in_body, index);
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
}

TEST(SharedUse, ThreadsStartingAndStoppingShareOneDriver)
{
    // The flag is static and may still be set from another test.
    TestFactoryControl::s_fail = false;
    SingletonWrapperT<SqlDataTypeUtilities>::SetInstance(nullptr);
    SingletonWrapperT<SqlCDataTypeUtilities>::SetInstance(nullptr);
    const int calls = TestFactoryControl::s_calls;
    // This start is held while the threads run, so their paired calls never stop the last user and
    // the driver stays. That is why the factory is called just once in 80 rounds.
    SharedSingletonManager::Initialize(Platform::ODBC);
    IDriver* const driver = DSIDriverSingleton::GetDSIDriver();
    ASSERT_NE(nullptr, driver);

    std::atomic<int> otherDrivers(0);
    RunOnThreads(SHARED_USE_THREADS, [&](int) {
        for (int round = 0; round < 20; ++round)
        {
            SharedSingletonManager::Initialize(Platform::ODBC);
            if (DSIDriverSingleton::GetDSIDriver() != driver)
            {
                ++otherDrivers;
            }
            SharedSingletonManager::Uninitialize();
        }
    });
    EXPECT_EQ(0, otherDrivers.load());
    EXPECT_EQ(calls + 1, TestFactoryControl::s_calls);
    EXPECT_EQ(driver, DSIDriverSingleton::GetDSIDriver());
    SharedSingletonManager::Uninitialize();
    // Only this last Uninitialize, matching the test's own start, lets the driver go.
    EXPECT_EQ(nullptr, DSIDriverSingleton::GetDSIDriver());
}

TEST(SharedUse, LookupsGoOnWhileTheMessagesFolderChanges)
{
    ToolsTest::TempDir first;
    ToolsTest::TempDir second;
    const char* const fileFormat = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Messages><Package ID=\"1\" "
                                   "DefaultComponent=\"ODBC\"><Error Key=\"Where\" NativeErrorCode=\"%d\">%s</Error>"
                                   "</Package></Messages>\n";
    // Both files have the same name and key, so only the folder decides which text and code are
    // found.
    ToolsTest::WriteWholeFile(first.File("ODBCMessages_en-US.xml"), FormatString(fileFormat, 1, "first folder"));
    ToolsTest::WriteWholeFile(second.File("ODBCMessages_en-US.xml"), FormatString(fileFormat, 2, "second folder"));
    TolvaSettingReader::SetErrorMessagesPath(first.Path());
    SharedPtr<DSIMessageSource> source(new DSIMessageSource(true));

    // A lookup during a change may see either folder, but a mixture or a missing message counts as
    // wrong.
    const std::set<std::string> expected = {"[Tolva][ODBC] (1) first folder", "[Tolva][ODBC] (2) second folder"};
    std::atomic<int> wrongTexts(0);
    std::atomic<bool> lookupsDone(false);
    std::thread changer([&]() {
        // Keeps switching until the lookups end, starting with the second folder, as the first is
        // already set.
        for (int change = 0; !lookupsDone.load(); ++change)
        {
            TolvaSettingReader::SetErrorMessagesPath((0 == change % 2) ? second.Path() : first.Path());
            std::this_thread::yield();
        }
    });
    RunOnThreads(SHARED_USE_THREADS, [&](int) {
        for (int lookup = 0; lookup < 200; ++lookup)
        {
            tolva_wstring text;
            tolva_int32 code = 0;
            source->LoadMessage("en-US", tolva_wstring("Where"), 1, std::vector<tolva_wstring>(), text, code);
            if (0 == expected.count(text.GetAsUTF8()))
            {
                ++wrongTexts;
            }
        }
    });
    // Must come before the join, or the changer would never leave its loop.
    lookupsDone = true;
    changer.join();
    EXPECT_EQ(0, wrongTexts.load());

    // Once the folder is settled, the next lookup reads from it.
    TolvaSettingReader::SetErrorMessagesPath(second.Path());
    tolva_wstring text;
    tolva_int32 code = 0;
    source->LoadMessage("en-US", tolva_wstring("Where"), 1, std::vector<tolva_wstring>(), text, code);
    EXPECT_EQ("[Tolva][ODBC] (2) second folder", text.GetAsUTF8());
    // The source is released before the settings it reads from are finalized.
    source.Reset();
    TolvaSettingReader::Finalize();
}

TEST(SharedUse, ThreadsWritingToOneLoggerKeepTheirLinesWhole)
{
    ToolsTest::TempDir directory;
    {
        // The inner block destroys the logger before the file is read.
        DSIFileLogger logger(SupportTest::Path(directory.File("shared.log")), LOG_INFO, "");
        RunOnThreads(SHARED_USE_THREADS, [&](int in_thread) {
            for (int line = 0; line < 100; ++line)
            {
                logger.LogInfo("ns", "cls", "fn", "thread %d line %d of a line long enough to be cut", in_thread, line);
            }
        });
    }
    const std::string text = ToolsTest::ReadWholeFile(directory.File("shared.log"));
    std::set<std::string> seen;
    size_t start = 0;
    for (size_t end = text.find('\n'); std::string::npos != end; end = text.find('\n', start))
    {
        const std::string line = text.substr(start, end - start);
        const size_t body = line.find("ns::cls::fn: thread ");
        ASSERT_NE(std::string::npos, body) << line;
        // A second prefix in the same line would mean that two threads' lines had run together.
        EXPECT_EQ(std::string::npos, line.find("ns::cls::fn", body + 1)) << line;
        // Drops what precedes the prefix, so lines are compared by thread and line number alone.
        seen.insert(line.substr(body));
        start = end + 1;
    }
    // Holds only if the file ends with a newline, with no partial line after it.
    EXPECT_EQ(text.size(), start);
    // The 4 x 100 messages all differ, so a lost line makes the set smaller and a torn one adds a
    // text or fails above.
    EXPECT_EQ(static_cast<size_t>(SHARED_USE_THREADS * 100), seen.size());
}

} // namespace
