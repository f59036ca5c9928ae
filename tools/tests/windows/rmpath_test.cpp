// Removing a file or a whole tree on Windows, and what is never removed.
#include "tools/tools.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace Tolva;

namespace {

// Builds small trees and files in the temporary folder, hands their paths to rmpath and looks at
// what is left on disk. Names start from a base carrying the process id, and each test adds its
// own suffix, so tests and simultaneous runs stay apart.
std::string TempBase()
{
    char dir[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "docodbc_rmpath_" + std::to_string(GetCurrentProcessId());
}

// Attributes exist for files and folders alike, so this answers for both.
bool Exists(const std::string& in_path)
{
    return INVALID_FILE_ATTRIBUTES != GetFileAttributesA(in_path.c_str());
}

void Touch(const std::string& in_path)
{
    const HANDLE file = CreateFileA(in_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A fatal assertion needs a function returning void, and it leaves only Touch: the calling
    // test goes on.
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << in_path;
    DWORD written = 0;
    WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
}

} // namespace

TEST(WindowsRmpath, RemovesATreeOrOneFile)
{
    const std::string root = TempBase() + "_tree";
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "\\sub\\deeper").c_str(), nullptr));
    Touch(root + "\\a.txt");
    Touch(root + "\\sub\\b.txt");
    Touch(root + "\\sub\\deeper\\c.txt");
    const std::string single = TempBase() + "_single.txt";
    Touch(single);

    EXPECT_EQ(0, rmpath(single.c_str()));
    EXPECT_FALSE(Exists(single));
    EXPECT_EQ(0, rmpath(root.c_str()));
    EXPECT_FALSE(Exists(root));
    // Gone: removing it again is a failure.
    EXPECT_NE(0, rmpath(root.c_str()));
}

TEST(WindowsRmpath, APatternOrAnEmptyNameRemovesNothing)
{
    const std::string root = TempBase() + "_pattern";
    ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    Touch(root + "\\keep1.txt");
    Touch(root + "\\keep2.txt");
    // Both patterns match keep1.txt and keep2.txt, so expanding either one would show as a missing
    // file below.
    EXPECT_NE(0, rmpath((root + "\\*.txt").c_str()));
    EXPECT_NE(0, rmpath((root + "\\keep?.txt").c_str()));
    EXPECT_TRUE(Exists(root + "\\keep1.txt"));
    EXPECT_TRUE(Exists(root + "\\keep2.txt"));
    EXPECT_NE(0, rmpath(""));
    EXPECT_NE(0, rmpath(nullptr));
    // The plain folder name does work, contents included, which also cleans up.
    EXPECT_EQ(0, rmpath(root.c_str()));
    EXPECT_FALSE(Exists(root));
}
