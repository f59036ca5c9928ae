// TextFile: lines, string writes, locking, and the refused Extend.
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TextFile.h"
#include "Support/tests/file_helpers.h"
#include "Support/tests/helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Path;
using SupportTest::KeyThrownBy;
using ToolsTest::ReadWholeFile;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

namespace {

// Checks TextFile by comparing what it reads and writes with the raw bytes on disk. Reading goes
// through AllLines, which collects lines until ReadLine returns false and also requires the line
// variable to be empty at that point. Locks are checked from a forked child, because a process
// does not see its own record locks as conflicts. The remaining tests cover operations that are
// refused, by exception or by return value.
std::vector<std::string> AllLines(const std::string& in_path)
{
    TextFile file(Path(in_path), OPENMODE_READONLY, nullptr, true, false);
    std::vector<std::string> lines;
    tolva_string line;
    while (file.ReadLine(line))
    {
        lines.push_back(line);
    }
    EXPECT_TRUE(line.empty());
    return lines;
}

// Whether another process sees a lock on the whole file.
bool OtherProcessSeesLock(const std::string& in_path)
{
    const pid_t child = fork();
    if (0 == child)
    {
        const int fd = open(in_path.c_str(), O_RDWR);
        struct flock query = {};
        // A write lock conflicts with read and write locks alike, so the query finds either kind.
        // Start and length stay zero from the initializer, which stands for the whole file.
        query.l_type = F_WRLCK;
        query.l_whence = SEEK_SET;
        const int rc = fcntl(fd, F_GETLK, &query);
        // _exit ends the child without running the exit handlers or flushing the stream buffers it
        // inherited from the test process.
        _exit((0 == rc) && (F_UNLCK != query.l_type) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && (1 == WEXITSTATUS(status));
}

} // namespace

TEST(TextFile, ReadLine)
{
    struct Row
    {
        std::string m_content;
        std::vector<std::string> m_lines;
    };
    // A final newline ends its line and does not open an empty one, so "a\n" gives one line and
    // empty content gives none. Only "\n" is a line end: a preceding "\r" stays in the text.
    const Row rows[] = {
        {"a\nb", {"a", "b"}},
        {"a\n", {"a"}},
        {"", {}},
        {"x\r\ny\n", {"x\r", "y"}},
        {"\n\nz", {"", "", "z"}},
        {std::string(10000, 'L') + "\nshort", {std::string(10000, 'L'), "short"}},
    };
    TempDir dir;
    for (const Row& row : rows)
    {
        WriteWholeFile(dir.File("lines"), row.m_content);
        EXPECT_EQ(row.m_lines, AllLines(dir.File("lines"))) << row.m_content.substr(0, 20);
    }
}

TEST(TextFile, WritingStringsAndLines)
{
    TempDir dir;
    {
        TextFile file(Path(dir.File("out")), OPENMODE_WRITE_NEW, nullptr, true, false);
        file.WriteLine("abc");
        // The explicit length of 3 keeps the zero byte in the string; without it the text would
        // end after "d".
        file.WriteString(std::string("d\0e", 3));
        file.WriteLine(tolva_wstring("fg"));
        file.WriteFormattedString("%d-%s", 42, "x");
        file.WriteLine();
    }
    // Read after the block has closed the file. The 15 bytes are 4 for "abc\n", 3 for the string
    // with the zero byte, 3 for "fg\n", 4 for "42-x" and 1 for the bare line end.
    EXPECT_EQ(std::string("abc\nd\0efg\n42-x\n", 15), ReadWholeFile(dir.File("out")));
}

TEST(TextFile, WriteToReadOnlyFileThrows)
{
    TempDir dir;
    WriteWholeFile(dir.File("ro"), "data");
    TextFile file(Path(dir.File("ro")), OPENMODE_READONLY, nullptr, true, false);
    // The write throws even though the file is in return-value mode, as the next line confirms.
    EXPECT_NE("", KeyThrownBy([&] { file.WriteLine("x"); }));
    EXPECT_EQ(IFile::ERROR_RETURN_VALUE, file.GetErrorMode());
}

TEST(TextFile, LockingRules)
{
    TempDir dir;
    const std::string path = dir.File("locked");
    TextFile file(Path(path), OPENMODE_READAPPEND, nullptr, true, false);
    // Unlocking without holding the lock is an error, and so is locking twice, even from the same
    // file object.
    EXPECT_EQ("IOErrorWContext", KeyThrownBy([&] { file.UnlockFile(); }));
    file.LockFile();
    EXPECT_TRUE(OtherProcessSeesLock(path));
    EXPECT_EQ("IOErrorWContext", KeyThrownBy([&] { file.LockFile(); }));
    file.UnlockFile();
    EXPECT_FALSE(OtherProcessSeesLock(path));
    file.LockFile();
    // Closing without an UnlockFile call must also release the lock.
    file.Close();
    EXPECT_FALSE(OtherProcessSeesLock(path));
}

TEST(TextFile, ExtendIsRefused)
{
    TempDir dir;
    WriteWholeFile(dir.File("ext"), "abc");
    TextFile file(Path(dir.File("ext")), OPENMODE_READWRITE, nullptr, true, false);
    EXPECT_EQ(-1, file.Extend(10));
    file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    // Switching to exceptions changes nothing here: Extend still reports refusal by returning -1,
    // and the content stays as it was.
    EXPECT_EQ(-1, file.Extend(10));
    EXPECT_EQ("abc", ReadWholeFile(dir.File("ext")));
    EXPECT_EQ(3u, file.GetSize());
}
