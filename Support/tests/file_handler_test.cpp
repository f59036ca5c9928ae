// Log files: opening, writing, rotation by size and count, and the
// size and count settings.
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/FileHandler.h"
#include "Support/SharedPtr.h"
#include "Support/tests/file_helpers.h"
#include "Support/tests/helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Path;
using SupportTest::Exists;
using SupportTest::WriteLine;
using ToolsTest::ReadWholeFile;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

// Drives FileHandler against real files and checks what is left on disk. The first three tests
// feed the two static parsers of setting text and the constructor's check on the count; the others
// pass a path, a size limit in bytes and a file count, then write through WriteLine, which flushes
// so that the file can be read back at once. The rotation tests use limits of a few bytes, so that
// one short line passes them. Each test works in its own temporary directory; the one that changes
// the working directory puts it back.
TEST(FileHandler, MaxFileSizeSetting)
{
    // Differs from the value of every valid row, so a fallback cannot pass for a parsed size.
    const tolva_size_t fallback = 42;
    // A limit beyond what a size holds saturates (at 32 bits, anything from 4 GB).
    auto sized = [](tolva_uint64 in_bytes) {
        return (in_bytes > TOLVA_SIZE_MAX) ? TOLVA_SIZE_MAX : static_cast<tolva_size_t>(in_bytes);
    };
    struct Row
    {
        const char* m_text;
        tolva_size_t m_expected;
    };
    // Suffixes are powers of 1024 in either case, and blanks may surround them: "1.5k" is 1.5 *
    // 1024 = 1536 and "7 G" is 7 * 1073741824 = 7516192768. A missing number, a negative one or an
    // unknown suffix gives the fallback, whereas a number that is merely too large gives the
    // maximum.
    const Row rows[] = {
        {"20MB", 20971520u},      {"1.5k", 1536u},        {"100", 100u},
        {"7 G", sized(7516192768u)}, {"4G", sized(4294967296u)},
        {"2gb \t", 2147483648u},  {"B", fallback},        {"KB", fallback},  {"-1M", fallback},
        {"10X", fallback},        {"abc", fallback},      {"", fallback},    {"   ", fallback},
        {"nan", fallback},        {"1e30G", TOLVA_SIZE_MAX}, {"18446744073709551615", TOLVA_SIZE_MAX},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_expected, FileHandler::ConvertStringToMaxFileSize(row.m_text, fallback)) << row.m_text;
    }
}

TEST(FileHandler, MaxFileCountSetting)
{
    struct Row
    {
        const char* m_text;
        tolva_uint32 m_expected;
    };
    // 4294967296 is one more than 32 bits hold; it gives the default of 7, neither wrapping to 0
    // nor saturating as sizes do.
    const Row rows[] = {{"0", 7}, {"x", 7}, {"-3", 7}, {"", 7}, {"10", 10}, {"4294967296", 7}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_expected, FileHandler::ConvertStringToMaxFileCount(row.m_text, 7)) << row.m_text;
    }
}

TEST(FileHandler, CountZeroIsRefused)
{
    // The file being written is itself counted, so 1 is the smallest count that leaves a file to
    // write to.
    EXPECT_THROW(FileHandler(Path("/tmp/x.log"), 10, 0), InvalidArgumentException);
}

TEST(FileHandler, WritesLinesToAnOwnerOnlyFile)
{
    TempDir dir;
    const std::string path = dir.File("driver.log");
    SharedPtr<FileHandler> handler(new FileHandler(Path(path), 0, 3));
    // Constructing the handler leaves the disk alone; the file is opened on demand.
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(handler->CanWrite());
    EXPECT_TRUE(WriteLine(*handler, "%s=%d", "a", 1));
    EXPECT_TRUE(WriteLine(*handler, "b"));
    // Both lines stay in one file, so a limit of 0 does not mean rotating after each write.
    EXPECT_EQ("a=1\nb\n", ReadWholeFile(path));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    // A new path takes effect at the next write.
    handler->SetFilepath(Path(dir.File("other.log")));
    EXPECT_TRUE(WriteLine(*handler, "c"));
    EXPECT_EQ("c\n", ReadWholeFile(dir.File("other.log")));
}

TEST(FileHandler, UnopenableFileIsReportedNotThrownByCanWrite)
{
    TempDir dir;
    FileHandler handler(Path(dir.File("missing/deeper/driver.log")), 0, 2);
    // Missing parent directories are not created, so the open fails and CanWrite turns that into
    // false.
    EXPECT_FALSE(handler.CanWrite());
    WriteWholeFile(dir.File("plain"), "");
    // Here the parent exists but is a plain file, a different cause with the same answer.
    FileHandler underFile(Path(dir.File("plain/driver.log")), 0, 2);
    EXPECT_FALSE(underFile.CanWrite());
}

TEST(FileHandler, RotationWithEarlierFilesPresent)
{
    TempDir dir;
    WriteWholeFile(dir.File("driver.log"), "current\n");
    WriteWholeFile(dir.File("driver.1.log"), "older\n");
    WriteWholeFile(dir.File("driver.2.log"), "oldest\n");
    // Names that are not rotated files of this log.
    WriteWholeFile(dir.File("driver.x.log"), "x");
    WriteWholeFile(dir.File("driver.1.txt"), "t");
    WriteWholeFile(dir.File("other.1.log"), "o");
    // Bytes already in the file count towards the limit: 8 from "current\n" and 5 from "line\n"
    // make 13. The check follows the write, so the line that crosses the limit moves away with the
    // older text.
    FileHandler handler(Path(dir.File("driver.log")), 10, 3);
    EXPECT_TRUE(WriteLine(handler, "line"));
    // "current\nline\n" passed 10 bytes: rotated once.
    EXPECT_EQ("", ReadWholeFile(dir.File("driver.log")));
    EXPECT_EQ("current\nline\n", ReadWholeFile(dir.File("driver.1.log")));
    // A count of 3 covers driver.log and the indexes 1 and 2. Each file moves up by one, and what
    // was at index 2 is dropped.
    EXPECT_EQ("older\n", ReadWholeFile(dir.File("driver.2.log")));
    EXPECT_FALSE(Exists(dir.File("driver.3.log")));
    EXPECT_EQ("x", ReadWholeFile(dir.File("driver.x.log")));
    EXPECT_EQ("t", ReadWholeFile(dir.File("driver.1.txt")));
    EXPECT_EQ("o", ReadWholeFile(dir.File("other.1.log")));

    EXPECT_TRUE(WriteLine(handler, "0123456789"));
    EXPECT_EQ("0123456789\n", ReadWholeFile(dir.File("driver.1.log")));
    EXPECT_EQ("current\nline\n", ReadWholeFile(dir.File("driver.2.log")));
    EXPECT_TRUE(handler.CanWrite());
}

TEST(FileHandler, RotationCountsFromAnEmptyDirectory)
{
    TempDir dir;
    // Each line takes 5 bytes with its newline, over the limit of 4, so every write rotates. After
    // four writes "aaaa" and "bbbb" have been pushed out.
    FileHandler handler(Path(dir.File("app.log")), 4, 3);
    for (const char* line : {"aaaa", "bbbb", "cccc", "dddd"})
    {
        EXPECT_TRUE(WriteLine(handler, "%s", line));
    }
    EXPECT_EQ("dddd\n", ReadWholeFile(dir.File("app.1.log")));
    EXPECT_EQ("cccc\n", ReadWholeFile(dir.File("app.2.log")));
    EXPECT_FALSE(Exists(dir.File("app.3.log")));
}

TEST(FileHandler, HighIndexIsCappedAndGapsDoNotStopTheLog)
{
    TempDir dir;
    WriteWholeFile(dir.File("driver.log"), "");
    WriteWholeFile(dir.File("driver.12.log"), "far");
    WriteWholeFile(dir.File("driver.2.log"), "two");
    FileHandler handler(Path(dir.File("driver.log")), 1, 3);
    EXPECT_TRUE(WriteLine(handler, "a"));
    EXPECT_EQ("a\n", ReadWholeFile(dir.File("driver.1.log")));
    // Index 2 is the highest that a count of 3 allows, so its file is dropped, and with no
    // driver.1.log there was nothing to take its place. Index 12 is out of range and stays
    // untouched.
    EXPECT_FALSE(Exists(dir.File("driver.2.log")));
    EXPECT_EQ("far", ReadWholeFile(dir.File("driver.12.log")));
    EXPECT_TRUE(handler.CanWrite());
}

TEST(FileHandler, CountOneTruncatesInPlace)
{
    TempDir dir;
    // With no numbered file to move to, passing the limit empties the file itself: "abc\n" has 4
    // bytes against 3, while "d\n" has 2 and stays.
    FileHandler handler(Path(dir.File("solo.log")), 3, 1);
    EXPECT_TRUE(WriteLine(handler, "abc"));
    EXPECT_EQ("", ReadWholeFile(dir.File("solo.log")));
    EXPECT_TRUE(WriteLine(handler, "d"));
    EXPECT_EQ("d\n", ReadWholeFile(dir.File("solo.log")));
    EXPECT_FALSE(Exists(dir.File("solo.1.log")));
}

TEST(FileHandler, BareFileNameRotatesInTheWorkingDirectory)
{
    TempDir dir;
    char saved[4096];
    ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    {
        // The path is relative, so the handler lives only while the working directory is the
        // temporary one. The checks in this block are EXPECTs, which do not return early and so
        // let the directory be restored.
        FileHandler handler(Path("bare.log"), 1, 2);
        EXPECT_TRUE(WriteLine(handler, "x"));
        EXPECT_TRUE(handler.CanWrite());
    }
    ASSERT_EQ(0, chdir(saved));
    EXPECT_EQ("x\n", ReadWholeFile(dir.File("bare.1.log")));
}

TEST(FileHandler, FailedRotationStopsWritingUntilANewPath)
{
    TempDir dir;
    WriteWholeFile(dir.File("driver.1.log"), "one");
    // A directory where the oldest file should be cannot be removed.
    ASSERT_EQ(0, mkdir(dir.File("driver.2.log").c_str(), 0755));
    FileHandler handler(Path(dir.File("driver.log")), 1, 3);
    // The line is on disk before rotation is tried, so this write still succeeds; the failure
    // shows from the next call on.
    EXPECT_TRUE(WriteLine(handler, "a"));
    EXPECT_FALSE(handler.CanWrite());
    EXPECT_FALSE(WriteLine(handler, "b"));
    // The oldest file is dealt with before the others move, so a failure there leaves driver.1.log
    // as it was.
    EXPECT_EQ("one", ReadWholeFile(dir.File("driver.1.log")));
    handler.SetFilepath(Path(dir.File("fresh.log")));
    EXPECT_TRUE(handler.CanWrite());
}
