// Path splitting, removal, renaming, directories and the working directory.
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/FileUtils.h"
#include "Support/tests/helpers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::KeyThrownBy;
using SupportTest::U8;
using SupportTest::W;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

// Checks the path and file helpers: string splitting first, then calls that change the disk, then
// the working directory, open modes and the location of the binary. The disk helpers report in two
// ways, and the tests pin down which applies: an ordinary outcome, such as nothing to remove,
// comes back as false, while other failures throw an error whose key KeyThrownBy returns. W and U8
// convert between plain text and tolva_wstring.
TEST(FileSystemUtils, SplitPath)
{
    struct Row
    {
        const char* m_path;
        const char* m_dir;
        const char* m_base;
    };
    // The directory keeps its trailing slash, so directory and base name joined give back the path
    // in each row.
    const Row rows[] = {
        {"/a/b.txt", "/a/", "b.txt"}, {"b.txt", "", "b.txt"}, {"/a/", "/a/", ""}, {"/", "/", ""}, {"a/b/c", "a/b/", "c"},
    };
    for (const Row& row : rows)
    {
        // Starts with text so that a path without a directory shows the output being cleared, not
        // left alone or appended to.
        tolva_wstring dir("junk");
        tolva_wstring base;
        FileSystemUtils::SplitPath(W(row.m_path), dir, base);
        EXPECT_EQ(row.m_dir, U8(dir)) << row.m_path;
        EXPECT_EQ(row.m_base, U8(base)) << row.m_path;
    }
}

TEST(FileSystemUtils, SplitFilenameExt)
{
    struct Row
    {
        const char* m_name;
        const char* m_prefix;
        const char* m_ext;
    };
    // The split falls at the last dot, provided at least two characters stand before it: "ab.txt"
    // splits, while "a.txt" and ".profile" stay whole. The extension keeps its dot.
    const Row rows[] = {
        {"log.txt", "log", ".txt"}, {"a.b.c", "a.b", ".c"}, {".profile", ".profile", ""},
        {"a.txt", "a.txt", ""},     {"ab.txt", "ab", ".txt"}, {"noext", "noext", ""},
    };
    for (const Row& row : rows)
    {
        tolva_wstring prefix;
        tolva_wstring ext("junk");
        FileSystemUtils::SplitFilenameExt(W(row.m_name), prefix, ext);
        EXPECT_EQ(row.m_prefix, U8(prefix)) << row.m_name;
        EXPECT_EQ(row.m_ext, U8(ext)) << row.m_name;
    }
    tolva_wstring prefix;
    tolva_wstring ext;
    // Only a bare name is accepted; a path has to go through SplitPath first.
    EXPECT_THROW(FileSystemUtils::SplitFilenameExt(W("x/y.txt"), prefix, ext), std::runtime_error);
}

TEST(FileSystemUtils, RemoveAndRename)
{
    TempDir dir;
    WriteWholeFile(dir.File("a"), "1");
    WriteWholeFile(dir.File("b"), "2");
    // An existing target is replaced: b held "2" and now holds "1". The source is gone, which is
    // why renaming a again fails.
    FileSystemUtils::RenameFile(W(dir.File("a").c_str()), W(dir.File("b").c_str()));
    EXPECT_EQ("1", ToolsTest::ReadWholeFile(dir.File("b")));
    EXPECT_EQ("RenameFileError",
              KeyThrownBy([&] { FileSystemUtils::RenameFile(W(dir.File("a").c_str()), W(dir.File("c").c_str())); }));
    EXPECT_TRUE(FileSystemUtils::RemoveFile(W(dir.File("b").c_str())));
    // A file that is already gone is an answer, not an error.
    EXPECT_FALSE(FileSystemUtils::RemoveFile(W(dir.File("b").c_str())));
    // unlink refuses directories.
    EXPECT_EQ("RemoveFileError", KeyThrownBy([&] { FileSystemUtils::RemoveFile(W(dir.Path().c_str())); }));
}

TEST(FileSystemUtils, CreatingDirectories)
{
    TempDir dir;
    WriteWholeFile(dir.File("file"), "");
    EXPECT_TRUE(FileSystemUtils::CreateDirectory(W(dir.File("d").c_str())));
    EXPECT_FALSE(FileSystemUtils::CreateDirectory(W(dir.File("d").c_str())));
    // False means that the name is taken, even by a plain file, so it does not prove that a
    // directory is there.
    EXPECT_FALSE(FileSystemUtils::CreateDirectory(W(dir.File("file").c_str())));
    // Only one level is created; the missing parent x makes the call throw.
    EXPECT_EQ("CannotOpenFile", KeyThrownBy([&] { FileSystemUtils::CreateDirectory(W(dir.File("x/y").c_str())); }));

    // The last component is taken as a file name, so new is the directory to create.
    FileSystemUtils::CreateFileDirectory(W(dir.File("new/file.txt").c_str()));
    struct stat info;
    EXPECT_EQ(0, stat(dir.File("new").c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // A bare name has no directory to create.
    FileSystemUtils::CreateFileDirectory(W("bare-name.txt"));
}

TEST(FileSystemUtils, Subdirectories)
{
    TempDir dir;
    mkdir(dir.File("one").c_str(), 0755);
    mkdir(dir.File("two").c_str(), 0755);
    WriteWholeFile(dir.File("plain"), "");
    ASSERT_EQ(0, symlink(dir.File("one").c_str(), dir.File("link").c_str()));
    // The entry already present must survive: results are appended to the vector.
    std::vector<tolva_wstring> found{W("kept")};
    EXPECT_TRUE(FileSystemUtils::GetSubdirectories(W(dir.Path().c_str()), found));
    std::vector<std::string> names;
    for (const tolva_wstring& name : found)
    {
        names.push_back(U8(name));
    }
    // The order in which a directory lists its entries is not defined. The link is expected among
    // them because it points to a directory.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"kept", "link", "one", "two"}), names);

    std::vector<tolva_wstring> none;
    EXPECT_FALSE(FileSystemUtils::GetSubdirectories(W(dir.File("missing").c_str()), none));
    EXPECT_FALSE(FileSystemUtils::GetSubdirectories(W(dir.File("plain").c_str()), none));
    // A failed call adds nothing to the vector.
    EXPECT_TRUE(none.empty());
}

TEST(FileSystemUtils, LongWorkingDirectoryComesBackWhole)
{
    TempDir dir;
    std::string path = dir.Path();
    const std::string part(100, 'd');
    // Grows by 101 characters a level, as a single name is commonly limited to 255 bytes. The
    // result has at least 1500 characters, yet stays well below the 4096 of the buffer used here.
    while (path.size() < 1500)
    {
        path += "/" + part;
        ASSERT_EQ(0, mkdir(path.c_str(), 0755));
    }
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
    ASSERT_EQ(0, chdir(path.c_str()));
    const tolva_wstring cwd = FileSystemUtils::GetCurrentWorkingDirectory();
    // Goes back before comparing, so that the process is out of the temporary directory when
    // TempDir ends.
    ASSERT_EQ(0, chdir(saved));
    EXPECT_EQ(path, U8(cwd));
}

TEST(FileSystemUtils, ModeStringsAndRelativePaths)
{
    // Indexed by mode - 1, so the modes must run without gaps from 1 to 7. The last one opens with
    // the same string as the fifth.
    const char* const expected[] = {"rb", "wb", "ab", "r+b", "w+b", "a+b", "w+b"};
    for (int mode = OPENMODE_READONLY; mode <= OPENMODE_SWAP; ++mode)
    {
        // Holds the longest mode string, three characters, and its terminator.
        char text[4];
        FileUtils::GetModeString(static_cast<FileOpenMode>(mode), text);
        EXPECT_STREQ(expected[mode - 1], text);
    }
    char text[4];
    EXPECT_EQ("UnrecognizedOpenMode", KeyThrownBy([&] { FileUtils::GetModeString(static_cast<FileOpenMode>(8), text); }));

    struct Row
    {
        const char* m_path;
        bool m_relative;
    };
    // An empty path counts as not relative although it has no leading slash. Both string overloads
    // must agree.
    const Row rows[] = {{"", false}, {"./x", true}, {"x", true}, {"/x", false}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_relative, DirectoryUtil::IsPathRelative(tolva_string(row.m_path))) << row.m_path;
        EXPECT_EQ(row.m_relative, DirectoryUtil::IsPathRelative(W(row.m_path))) << row.m_path;
    }
}

TEST(DirectoryUtil, FindsTheBinaryHoldingTheCode)
{
    const tolva_wstring& full = DirectoryUtil::GetBinaryPath();
    ASSERT_FALSE(full.IsNull());
    // Works by plain joining because the directory ends in a slash, as the next check confirms.
    EXPECT_EQ(U8(full), U8(DirectoryUtil::GetDirectoryPath()) + U8(DirectoryUtil::GetDriverLibFileName()));
    EXPECT_EQ('/', U8(DirectoryUtil::GetDirectoryPath()).back());
}
