// Starting the schema editor: the command line holds only the editor and
// the flag that sends it to its environment, where the connection string
// is; the editor runs in its own folder and the setup's folder stays.
#include "DataStore/Setup/MDSchemaEditorLauncher.h"
#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using Tolva::DocODBC::MDSchemaEditorLauncher;

namespace {

// The folder comes back without a closing separator, since the cut falls just before the last
// slash of either kind: "C:\t\a.exe" gives "C:\t". Callers therefore add their own separator
// before a file name.
std::wstring FolderOfThisProgram()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// The current folder belongs to the whole process, so the launch tests take it before and after a
// start and compare the two.
std::wstring CurrentFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return folder;
}

// An environment block is a run of zero-terminated strings closed by an empty one. The walk steps
// over each string and its terminator and stops when it stands on a further zero, so
// "A=1\0B=2\0\0" gives two entries. The block must hold that closing zero, since the loop has no
// other bound.
std::vector<std::wstring> EntriesOf(const std::vector<wchar_t>& in_block)
{
    std::vector<std::wstring> entries;
    for (const wchar_t* entry = in_block.data(); L'\0' != *entry; entry += wcslen(entry) + 1)
    {
        entries.push_back(entry);
    }
    return entries;
}

// A driver folder "bin" with the editor in "Tools\Cartograph" beside it.
class EditorFolders : public ::testing::Test
{
protected:
    // The process id in the folder's name keeps test programs that run at the same time apart.
    // Parents are made before their children, because CreateDirectoryW creates just the last level
    // of a path.
    void SetUp() override
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_root = std::wstring(temp) + L"docodbc_editor_" + std::to_wstring(GetCurrentProcessId());
        m_driver = m_root + L"\\bin";
        m_editor = m_root + L"\\Tools\\Cartograph";
        ASSERT_TRUE(CreateDirectoryW(m_root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(m_driver.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_root + L"\\Tools").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(m_editor.c_str(), nullptr));
    }
    // RemoveDirectoryW takes empty folders only, so the files go first and then the folders from
    // the innermost outwards. The results are not checked: where no editor was installed the two
    // deletions simply find no file.
    void TearDown() override
    {
        DeleteFileW((m_editor + L"\\seen.txt").c_str());
        DeleteFileW((m_editor + L"\\Cartograph.exe").c_str());
        RemoveDirectoryW(m_editor.c_str());
        RemoveDirectoryW((m_root + L"\\Tools").c_str());
        RemoveDirectoryW(m_driver.c_str());
        RemoveDirectoryW(m_root.c_str());
    }

    void InstallEditor()
    {
        const std::wstring fake = FolderOfThisProgram() + L"\\windows_fake_editor.exe";
        ASSERT_TRUE(CopyFileW(fake.c_str(), (m_editor + L"\\Cartograph.exe").c_str(), FALSE)) << GetLastError();
    }

    // The two lines the stand-in wrote.
    void ReadSeen(std::wstring& out_commandLine, std::wstring& out_connection)
    {
        // Binary mode keeps the run time from translating anything, so each read yields one
        // wchar_t exactly as it was written.
        FILE* file = _wfopen((m_editor + L"\\seen.txt").c_str(), L"rb");
        ASSERT_NE(nullptr, file) << "the editor did not run in its own folder";
        std::wstring text;
        wchar_t character;
        while (1 == fread(&character, sizeof(character), 1, file))
        {
            text += character;
        }
        fclose(file);
        const size_t first = text.find(L'\n');
        ASSERT_NE(std::wstring::npos, first);
        out_commandLine = text.substr(0, first);
        // The second line lies between the two line ends. For "a\nb\n" the first is at 1 and the
        // second at 3, so the length is 3 - 1 - 1 = 1 and gives "b". Without a second line end the
        // count becomes huge and substr stops at the end of the text.
        out_connection = text.substr(first + 1, text.find(L'\n', first + 1) - first - 1);
    }

    std::wstring m_root;
    std::wstring m_driver;
    std::wstring m_editor;
};

} // namespace

TEST(EditorLaunchTest, ArgumentsAreQuotedByTheRunTimeRules)
{
    // An argument is quoted when it is empty, which would otherwise vanish from the command line,
    // or holds a blank or a quote. Backslashes double only before a quote: in "a b\" the last one
    // would otherwise escape the closing quote, and in a\"b the one backslash becomes two, plus
    // one more for the quote itself. Backslashes elsewhere stay single.
    const struct
    {
        const wchar_t* m_argument;
        const wchar_t* m_quoted;
    } cases[] = {
        {L"plain", L"plain"},
        {L"", L"\"\""},
        {L"C:\\Program Files\\x.exe", L"\"C:\\Program Files\\x.exe\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a b\\", L"\"a b\\\\\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},
        {L"C:\\no\\blanks", L"C:\\no\\blanks"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::wstring(c.m_quoted), MDSchemaEditorLauncher::QuoteArgument(c.m_argument)) << c.m_argument;
    }
}

TEST(EditorLaunchTest, TheEditorLiesInToolsBesideTheDriverFolder)
{
    // The last folder of the driver's path is replaced, whatever separators it was given with; the
    // result has backslashes and no closing one.
    EXPECT_EQ(L"C:\\drv\\Tools\\Cartograph", MDSchemaEditorLauncher::GetEditorDirectory(L"C:\\drv\\bin\\"));
    EXPECT_EQ(L"C:\\drv\\Tools\\Cartograph", MDSchemaEditorLauncher::GetEditorDirectory(L"C:/drv/bin/"));
    EXPECT_EQ(L"C:\\drv\\Tools\\Cartograph\\Cartograph.exe",
              MDSchemaEditorLauncher::GetEditorPath(L"C:\\drv\\Tools\\Cartograph"));
    EXPECT_EQ(L"\"C:\\Program Files\\Tools\\Cartograph\\Cartograph.exe\" --connStringFromEnvironment",
              MDSchemaEditorLauncher::BuildCommandLine(L"C:\\Program Files\\Tools\\Cartograph\\Cartograph.exe"));
}

TEST(EditorLaunchTest, TheEnvironmentCarriesTheConnectionStringOnceAndSorted)
{
    // The literal's own terminator supplies the second zero that closes the block. The entries are
    // unsorted, one name starts with '=' as Windows writes its per-drive folders, and the old
    // connection string stands under a lower-case name, which must still be replaced because
    // Windows compares these names without case.
    const wchar_t current[] = L"=C:=C:\\x\0Zeta=1\0cartograph_connection_string=old secret\0Alpha=2\0PATH=C:\\w\0";
    const std::vector<wchar_t> block =
        MDSchemaEditorLauncher::BuildEnvironmentBlock(current, L"Driver={d};PWD={s=;\"}");
    // Checked first, since size() - 2 would wrap around on a shorter block.
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(L'\0', block[block.size() - 1]);
    EXPECT_EQ(L'\0', block[block.size() - 2]);
    const std::vector<std::wstring> expected = {L"=C:=C:\\x", L"Alpha=2",
                                                L"CARTOGRAPH_CONNECTION_STRING=Driver={d};PWD={s=;\"}", L"PATH=C:\\w",
                                                L"Zeta=1"};
    EXPECT_EQ(expected, EntriesOf(block));
    // No environment at all still gives the one variable.
    EXPECT_EQ(std::vector<std::wstring>{L"CARTOGRAPH_CONNECTION_STRING=x"},
              EntriesOf(MDSchemaEditorLauncher::BuildEnvironmentBlock(nullptr, L"x")));
}

TEST_F(EditorFolders, TheEditorGetsTheSecretInItsEnvironmentOnly)
{
    ASSERT_NO_FATAL_FAILURE(InstallEditor());
    const std::wstring before = CurrentFolder();
    // Blanks, quotes, a backslash and equals signs in the value would show any quoting or
    // splitting on its way to the editor.
    const Tolva::Support::tolva_wstring connection(L"Driver={Tolva DocODBC};UID={ann};PWD={p \"q\" \\r};Port={27017}");
    MDSchemaEditorLauncher::Launch(m_driver + L"\\", connection);
    EXPECT_EQ(before, CurrentFolder());
    std::wstring commandLine;
    std::wstring seenConnection;
    ASSERT_NO_FATAL_FAILURE(ReadSeen(commandLine, seenConnection));
    EXPECT_EQ(connection.GetAsPlatformWString(), seenConnection);
    EXPECT_EQ(std::wstring::npos, commandLine.find(L"PWD")) << "the secret reached the command line";
    const std::wstring flag = L" --connStringFromEnvironment";
    // Keeps the subtraction below from wrapping when the command line is shorter than the flag.
    ASSERT_GT(commandLine.size(), flag.size());
    EXPECT_EQ(flag, commandLine.substr(commandLine.size() - flag.size()));
}

TEST_F(EditorFolders, AMissingEditorIsReportedAndTheFolderStays)
{
    const std::wstring before = CurrentFolder();
    try
    {
        // InstallEditor was not called, so the editor's folder exists but is empty and the start
        // itself has to fail.
        MDSchemaEditorLauncher::Launch(m_driver + L"\\", Tolva::Support::tolva_wstring("Driver={x}"));
        ADD_FAILURE() << "a missing editor started";
    }
    catch (Tolva::Support::ErrorException& error)
    {
        EXPECT_EQ("MDUnableToLaunchEditor", error.GetMessageKeyOrText().GetAsUTF8());
    }
    // Stands after the catch, so it covers the way out through the exception as well.
    EXPECT_EQ(before, CurrentFolder());
}
