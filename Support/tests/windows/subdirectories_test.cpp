// Listing the subdirectories of a folder on Windows.
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// A folder with subfolders a and b and a file c, removed afterwards.
class Tree
{
public:
    Tree()
    {
        // GetTempPathW ends its result with a backslash, so the folder name is appended directly.
        // The process id keeps test programs running at the same time apart.
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_root = std::wstring(base) + L"docodbc_subdirs_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_root.c_str(), nullptr);
        CreateDirectoryW((m_root + L"\\a").c_str(), nullptr);
        CreateDirectoryW((m_root + L"\\b").c_str(), nullptr);
        // The handle is closed straight away; opened with no sharing, it would otherwise keep the
        // destructor from deleting the file.
        const HANDLE file = CreateFileW((m_root + L"\\c").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }
    // RemoveDirectoryW takes only empty folders, so the file and both subfolders go before the
    // root.
    ~Tree()
    {
        DeleteFileW((m_root + L"\\c").c_str());
        RemoveDirectoryW((m_root + L"\\a").c_str());
        RemoveDirectoryW((m_root + L"\\b").c_str());
        RemoveDirectoryW(m_root.c_str());
    }
    tolva_wstring Root(const wchar_t* in_suffix = L"") const { return tolva_wstring((m_root + in_suffix).c_str()); }

private:
    std::wstring m_root;
};

// Skips the entries before in_from and sorts the rest, as the file system promises no order of
// listing.
std::vector<std::string> Sorted(const std::vector<tolva_wstring>& in_names, size_t in_from)
{
    std::vector<std::string> names;
    for (size_t i = in_from; i < in_names.size(); ++i)
    {
        names.push_back(in_names[i].GetAsUTF8());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(WindowsSubdirectories, ListsOnlyTheSubfoldersAfterWhatWasThere)
{
    Tree tree;
    // Written with or without a trailing separator, the same folder.
    for (const wchar_t* suffix : {L"", L"\\", L"/"})
    {
        // The entry already there must stay first: results are appended, so the comparison starts
        // at index 1. The file c must not show up.
        std::vector<tolva_wstring> names{tolva_wstring("kept")};
        ASSERT_TRUE(FileSystemUtils::GetSubdirectories(tree.Root(suffix), names));
        ASSERT_FALSE(names.empty());
        EXPECT_EQ("kept", names[0].GetAsUTF8());
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), Sorted(names, 1));
    }
}

TEST(WindowsSubdirectories, AFileOrAMissingPathIsNoDirectory)
{
    Tree tree;
    std::vector<tolva_wstring> names;
    // This path exists but is a file, the next one does not exist at all. Both give false and
    // leave the list untouched.
    EXPECT_FALSE(FileSystemUtils::GetSubdirectories(tree.Root(L"\\c"), names));
    EXPECT_FALSE(FileSystemUtils::GetSubdirectories(tree.Root(L"\\missing"), names));
    EXPECT_TRUE(names.empty());
}
