// The spill folder of the Hilbert-order join on Windows: a folder of its
// own under the swap folder for each installed driver, made on first use,
// and, when swap files are to be encrypted, handed out only once encrypted.
#include "DSI/DSIDriver.h"
#include "DSI/DSIDriverSingleton.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/tests/recording_logger.h"
#include "tools/tests/windows/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;

namespace {

class SpillDriver : public DSIDriver
{
public:
    explicit SpillDriver(bool in_encrypt)
    {
        SetProperty(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(in_encrypt ? 1 : 0));
    }
    IEnvironment* CreateEnvironment() override { return nullptr; }
    ILogger* GetDriverLog() override { return &m_log; }
    // What the singleton handed to the driver.
    const tolva_wstring& Folder() const { return m_chilbertPath; }
    SupportTest::RecordingLogger m_log;
};

// A swap folder of the test's own, set as SWAPFILEPATH; the driver slot is
// emptied at the end.
class SwapFolder
{
public:
    SwapFolder() { TolvaSettingReader::SetSetting("SWAPFILEPATH", m_folder.Path(), true); }
    ~SwapFolder() { DSIDriverSingleton::SetInstance(nullptr, nullptr); }
    const std::string& Path() const { return m_folder.Path(); }

private:
    WindowsTest::TempFolder m_folder{"docodbc-spill-"};
};

bool IsFolder(const std::string& in_path)
{
    const DWORD attributes = GetFileAttributesA(in_path.c_str());
    return (INVALID_FILE_ATTRIBUTES != attributes) && (0 != (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

} // namespace

TEST(WindowsSpillFolder, EachDriverGetsAFolderOfItsOwnMadeOnFirstUse)
{
    SwapFolder swap;
    SpillDriver first(false);
    DSIDriverSingleton::SetInstance(&first, nullptr);
    const std::string path = DSIDriverSingleton::GetChilbertFilePath().GetAsUTF8();
    // The swap folder, a sequential UUID, a separator.
    const std::string prefix = swap.Path() + "/";
    ASSERT_EQ(prefix.size() + 36 + 1, path.size()) << path;
    EXPECT_EQ(prefix, path.substr(0, prefix.size()));
    EXPECT_EQ('-', path[prefix.size() + 8]);
    EXPECT_EQ('\\', path.back());
    EXPECT_TRUE(IsFolder(path));
    EXPECT_EQ(path, first.Folder().GetAsUTF8());
    EXPECT_EQ(path, DSIDriverSingleton::GetChilbertFilePath().GetAsUTF8());
    EXPECT_TRUE(first.m_log.Entries().empty());

    SpillDriver second(false);
    DSIDriverSingleton::SetInstance(&second, nullptr);
    const std::string other = DSIDriverSingleton::GetChilbertFilePath().GetAsUTF8();
    EXPECT_NE(path, other);
    EXPECT_EQ(0u, other.rfind(prefix, 0));
}

// Where the file system cannot encrypt (Wine has no EFS), the folder stays
// in the clear and is never handed out; where it can, it is.
TEST(WindowsSpillFolder, AFolderThatCannotBeEncryptedIsNeverHandedOut)
{
    SwapFolder swap;
    SpillDriver driver(true);
    DSIDriverSingleton::SetInstance(&driver, nullptr);
    const tolva_wstring first = DSIDriverSingleton::GetChilbertFilePath();
    const tolva_wstring again = DSIDriverSingleton::GetChilbertFilePath();
    EXPECT_EQ(first, again);
    const std::vector<SupportTest::RecordingLogger::Entry> entries = driver.m_log.Entries();
    if (first.IsEmpty())
    {
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ("LogWarning", entries[0].m_operation);
        EXPECT_EQ("Tolva::DSI", entries[0].m_namespace);
        EXPECT_EQ("DSIDriverSingleton", entries[0].m_class);
        EXPECT_EQ("GetChilbertFilePath", entries[0].m_function);
        const std::string start = "Cannot create encrypted folder for Chilbert. Error: ";
        EXPECT_EQ(0u, entries[0].m_message.rfind(start, 0)) << entries[0].m_message;
        EXPECT_LT(start.size(), entries[0].m_message.size());
        EXPECT_TRUE(driver.Folder().IsEmpty());
        // The one folder there is the one that stayed unencrypted.
        size_t folders = 0;
        for (const auto& entry : std::filesystem::directory_iterator(swap.Path()))
        {
            folders += entry.is_directory() ? 1 : 0;
        }
        EXPECT_EQ(1u, folders);
    }
    else
    {
        EXPECT_TRUE(entries.empty());
        const DWORD attributes = GetFileAttributesW(first.GetAsPlatformWString().c_str());
        EXPECT_NE(0u, attributes & FILE_ATTRIBUTE_ENCRYPTED);
        EXPECT_EQ(first, driver.Folder());
    }
}
