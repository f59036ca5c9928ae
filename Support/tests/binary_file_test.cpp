// BinaryFile: opening modes, error modes, reads, writes, seeks and sizes.
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/PlatformAbstraction/BinaryFile.h"
#include "Support/tests/file_helpers.h"
#include "Support/tests/helpers.h"
#include "Support/tests/recording_logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Path;
using SupportTest::Exists;
using SupportTest::KeyThrownBy;
using SupportTest::RecordingLogger;
using ToolsTest::ReadWholeFile;
using ToolsTest::TempDir;
using ToolsTest::WriteWholeFile;

namespace {

// Drives BinaryFile on real files in temporary directories and checks the outcome from outside
// too, by reading files back or asking for their permissions. A failure shows up as the key of an
// exception, as a return value such as -1, 0 or false, or as a logged line. The constructor's
// throw flag governs a failed open, while SetErrorMode governs later calls, so several tests
// repeat one mistake in both modes.
mode_t PermissionsOf(const std::string& in_path)
{
    struct stat info;
    EXPECT_EQ(0, stat(in_path.c_str(), &info));
    // Drops the file type bits: 0100600 becomes 0600.
    return info.st_mode & 0777;
}

// Sets the process umask for one scope.
class UmaskGuard
{
public:
    // umask() returns the previous mask, so one call both sets the new one and saves the old.
    explicit UmaskGuard(mode_t in_mask) : m_old(umask(in_mask)) {}
    ~UmaskGuard() { umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST(BinaryFile, EmptyNameThrowsWhateverTheThrowFlag)
{
    for (const bool throwOnError : {false, true})
    {
        // An empty name counts as a bad argument, not as a failed open, so it throws with the flag
        // off as well.
        EXPECT_EQ("InvalidFileName", KeyThrownBy([&] {
                      BinaryFile file(tolva_wstring(""), OPENMODE_APPEND, nullptr, throwOnError, false);
                  }));
    }
}

TEST(BinaryFile, DirectoryIsRefusedInEveryMode)
{
    TempDir dir;
    // The system lets a directory be opened for reading, so this case has a check and a key of its
    // own.
    EXPECT_EQ("CannotOpenFileIsDir",
              KeyThrownBy([&] { BinaryFile file(Path(dir.Path()), OPENMODE_READONLY, nullptr, true, false); }));
    // open() itself refuses a directory for writing.
    EXPECT_EQ("CannotOpenFile",
              KeyThrownBy([&] { BinaryFile file(Path(dir.Path()), OPENMODE_READWRITE, nullptr, true, false); }));

    RecordingLogger logger(LOG_ERROR);
    // With the flag off the object is still constructed, only closed; the log carries the reason.
    BinaryFile quiet(Path(dir.Path()), OPENMODE_READONLY, &logger, false, false);
    EXPECT_FALSE(quiet.IsOpen());
    EXPECT_TRUE(logger.Saw("Failed to open file"));
    // An absolute path does not log the working directory.
    EXPECT_FALSE(logger.Saw("Current working directory"));
}

TEST(BinaryFile, FailedRelativeOpenLogsTheWorkingDirectory)
{
    RecordingLogger logger(LOG_ERROR);
    BinaryFile file(tolva_wstring("no-such-dir-for-test/x.bin"), OPENMODE_READONLY, &logger, false, false);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(logger.Saw("Current working directory: "));
}

TEST(BinaryFile, ParentDirectoryRules)
{
    TempDir dir;
    // Read-only never creates the directory; read-write needs the file.
    BinaryFile readOnly(Path(dir.File("a/f")), OPENMODE_READONLY, nullptr, false, false);
    EXPECT_FALSE(readOnly.IsOpen());
    EXPECT_FALSE(Exists(dir.File("a")));
    // The parent is made before the open is tried, so b stays behind although b/f could not be
    // opened.
    BinaryFile readWrite(Path(dir.File("b/f")), OPENMODE_READWRITE, nullptr, false, false);
    EXPECT_FALSE(readWrite.IsOpen());
    EXPECT_TRUE(Exists(dir.File("b")));
    // Only one level is created; a missing grandparent throws even without the flag.
    EXPECT_EQ("CannotOpenFile",
              KeyThrownBy([&] { BinaryFile file(Path(dir.File("c/d/f")), OPENMODE_APPEND, nullptr, false, false); }));
}

TEST(BinaryFile, PermissionsOfCreatedFiles)
{
    // The mask is cleared so that the requested modes arrive whole; under the common mask 022 a
    // request for 0666 would show as 0644.
    UmaskGuard mask(0);
    TempDir dir;
    {
        BinaryFile owner(Path(dir.File("owner")), OPENMODE_WRITE_NEW, nullptr, true, true);
        BinaryFile everyone(Path(dir.File("everyone")), OPENMODE_WRITE_NEW, nullptr, true, false);
    }
    EXPECT_EQ(0600u, PermissionsOf(dir.File("owner")));
    EXPECT_EQ(0666u, PermissionsOf(dir.File("everyone")));
}

TEST(BinaryFile, WriteReadAndReadOnAfterEndOfFile)
{
    TempDir dir;
    BinaryFile file(Path(dir.File("rw")), OPENMODE_READWRITE_NEW, nullptr, true, false);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(3, file.Write("abc", 3));
    // Stdio needs a reposition or a flush between writing and reading, and without this one the
    // read would start at the end.
    EXPECT_EQ(0, file.Seek(0, IFile::DIRECTION_START));
    char buffer[8] = {};
    // Asks for 8 bytes where 3 exist: the short count is returned and the stream reaches end of
    // file.
    EXPECT_EQ(3, file.Read(buffer, sizeof(buffer)));
    EXPECT_EQ(std::string("abc"), std::string(buffer, 3));
    // The end-of-file indicator was cleared: new bytes can be read later.
    EXPECT_EQ(2, file.Write("de", 2));
    // Back to offset 3, just past "abc", so the next read returns the two new bytes alone.
    EXPECT_EQ(3, file.Seek(3, IFile::DIRECTION_START));
    EXPECT_EQ(2, file.Read(buffer, sizeof(buffer)));
    EXPECT_EQ(std::string("de"), std::string(buffer, 2));
}

TEST(BinaryFile, SizeChecksOfReadsAndWrites)
{
    TempDir dir;
    BinaryFile file(Path(dir.File("sizes")), OPENMODE_READWRITE_NEW, nullptr, true, false);
    char buffer[4];
    // An empty write succeeds with 0, whereas the null buffer below is an error and gives -1.
    EXPECT_EQ(0, file.Write(IFile::WriteBuff(reinterpret_cast<const unsigned char*>("x"), 0)));
    EXPECT_EQ(-1, file.Read(IFile::ReadBuff(nullptr, 4)));
    // The pointer forms refuse a negative size with the number-cast error.
    EXPECT_EQ("NumberCastError", KeyThrownBy([&] { file.Read(buffer, -1); }));
    // From here the null buffer mistake that returned a value throws instead.
    file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    EXPECT_EQ("BinaryFileRWNullBuffer", KeyThrownBy([&] { file.Write(IFile::WriteBuff(nullptr, 1)); }));
    EXPECT_THROW(file.SetErrorMode(static_cast<IFile::ErrorMode>(2)), InvalidArgumentException);
}

TEST(BinaryFile, ReadFullyReportsAShortRead)
{
    TempDir dir;
    WriteWholeFile(dir.File("short"), "abc");
    BinaryFile file(Path(dir.File("short")), OPENMODE_READONLY, nullptr, true, false);
    char buffer[3];
    file.ReadFully(buffer, 3);
    EXPECT_EQ(0, file.Seek(0, IFile::DIRECTION_START));
    char more[5];
    // Asks for 5 bytes of a 3-byte file. ReadFully throws although the file is in return-value
    // mode, because it switches to exceptions while it runs and has to restore the mode on the way
    // out.
    EXPECT_EQ("ReadFullyEOF", KeyThrownBy([&] { file.ReadFully(more, 5); }));
    // The scope guard gave the mode back.
    EXPECT_EQ(IFile::ERROR_RETURN_VALUE, file.GetErrorMode());
}

TEST(BinaryFile, SeekDirections)
{
    TempDir dir;
    WriteWholeFile(dir.File("seek"), "0123456789");
    BinaryFile file(Path(dir.File("seek")), OPENMODE_READWRITE, nullptr, true, false);
    struct Row
    {
        tolva_int64 m_position;
        IFile::SeekDirection m_direction;
        tolva_int64 m_expected;
    };
    // The rows build on each other, so their order matters: 4 from the start, 3 forward to 7, 2
    // back to 5. The end of the 10 bytes gives 9 with -1 and 15 with +5, since a position past the
    // end is allowed. The last row fails because TOLVA_INT64_MIN has no positive counterpart to
    // move back by.
    const Row rows[] = {
        {4, IFile::DIRECTION_START, 4}, {3, IFile::DIRECTION_FORWARD, 7}, {2, IFile::DIRECTION_BACKWARD, 5},
        {-1, IFile::DIRECTION_END, 9},  {5, IFile::DIRECTION_END, 15},    {TOLVA_INT64_MIN, IFile::DIRECTION_BACKWARD, -1},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_expected, file.Seek(row.m_position, row.m_direction)) << row.m_position;
    }
    file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    EXPECT_EQ("BinaryFileSeekCannotNegateINT64MIN",
              KeyThrownBy([&] { file.Seek(TOLVA_INT64_MIN, IFile::DIRECTION_BACKWARD); }));
}

TEST(BinaryFile, ExtendAndClear)
{
    TempDir dir;
    WriteWholeFile(dir.File("ext"), "abcd");
    BinaryFile file(Path(dir.File("ext")), OPENMODE_READWRITE, nullptr, true, false);
    // Extending to the present size succeeds and leaves the position at 0.
    EXPECT_EQ(4, file.Extend(4));
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ(6, file.Extend(6));
    // The explicit length 6 keeps the two zero bytes in the expected string; without it the
    // literal would end after "abcd".
    EXPECT_EQ(std::string("abcd\0\0", 6), ReadWholeFile(dir.File("ext")));
    // Never shrinks; the position is left at the end.
    EXPECT_EQ(-1, file.Extend(2));
    EXPECT_EQ(6, file.GetPosition());
    // Empties the file and also brings the position back from 6 to 0.
    file.Clear();
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ("", ReadWholeFile(dir.File("ext")));
}

TEST(BinaryFile, SwapModeRemovesTheName)
{
    TempDir dir;
    BinaryFile file(Path(dir.File("swap")), OPENMODE_SWAP, nullptr, true, true);
    ASSERT_TRUE(file.IsOpen());
    // On POSIX an open file outlives its name, so the write below still works with nothing left in
    // the directory.
    EXPECT_FALSE(Exists(dir.File("swap")));
    EXPECT_EQ(2, file.Write("xy", 2));
    // Reopening goes by name, and the name is gone: false in return-value mode, an exception in
    // the other.
    EXPECT_FALSE(file.ReOpen(OPENMODE_READWRITE));
    file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    EXPECT_EQ("BinaryFileReOpenSwapFile", KeyThrownBy([&] { file.ReOpen(OPENMODE_READWRITE); }));
    // Closes the file without an error, though exceptions are on and there is no name left to
    // remove.
    file.Delete();
    EXPECT_FALSE(file.IsOpen());
}

TEST(BinaryFile, DeleteRemovesEvenAFileThatFailedToOpen)
{
    // Root ignores permission bits, so the open below would succeed and the case would not arise.
    if (0 == geteuid())
    {
        GTEST_SKIP() << "root opens files without permission";
    }
    TempDir dir;
    WriteWholeFile(dir.File("gone"), "x");
    chmod(dir.File("gone").c_str(), 0);
    BinaryFile file(Path(dir.File("gone")), OPENMODE_READWRITE, nullptr, false, false);
    EXPECT_FALSE(file.IsOpen());
    // Removing a file needs write permission on its directory, not on the file, so mode 0 does not
    // prevent it.
    file.Delete();
    EXPECT_FALSE(Exists(dir.File("gone")));
}

TEST(BinaryFile, AdoptedStreamIsNotClosedAndOpenHandsTheStreamOver)
{
    TempDir dir;
    FILE* stream = fopen(dir.File("adopt").c_str(), "w+");
    ASSERT_NE(nullptr, stream);
    {
        // The caller keeps ownership of an adopted stream. Neither the two Close calls nor the
        // destructor at the end of this block may close it, or the fwrite below would use a dead
        // stream.
        BinaryFile file(Path(dir.File("adopt")), stream, nullptr);
        EXPECT_EQ(1, file.Write("z", 1));
        file.Close();
        file.Close();
    }
    // Still ours to use and close.
    EXPECT_EQ(1u, fwrite("w", 1, 1, stream));
    EXPECT_EQ(0, fclose(stream));
    EXPECT_EQ("zw", ReadWholeFile(dir.File("adopt")));

    // This constructor has no throw flag; a null stream throws.
    EXPECT_EQ("CannotOpenFile", KeyThrownBy([&] { BinaryFile file(Path(dir.File("null")), nullptr, nullptr); }));
    // With the flag off, a failed Open is reported by a null pointer, which the caller must test
    // before use.
    EXPECT_TRUE(BinaryFile::Open(Path(dir.File("x/y/z")), OPENMODE_READONLY, nullptr, false, false).IsNull());
    StdioFilePtr opened = BinaryFile::Open(Path(dir.File("adopt")), OPENMODE_READONLY, nullptr, false, false);
    ASSERT_FALSE(opened.IsNull());
    char buffer[2];
    // Open leaves no BinaryFile behind: the stream is used directly, and StdioFilePtr holds it.
    EXPECT_EQ(2u, fread(buffer, 1, 2, opened.Get()));
}

TEST(BinaryFile, BaseErrorModeRefusesThrowing)
{
    // An IFile that keeps the base's error handling.
    class MinimalFile : public IFile
    {
    public:
        bool IsOpen() override { return true; }
        void Flush() override {}
        const tolva_wstring& GetName() const override { return m_name; }
        tolva_int64 GetPosition() override { return 0; }
        tolva_int64 Read(ReadBuff) override { return 0; }
        bool ReOpen(FileOpenMode) override { return false; }
        tolva_int64 Seek(tolva_int64, SeekDirection) override { return 0; }
        tolva_int64 Write(WriteBuff) override { return 0; }
        tolva_int64 Extend(tolva_int64) override { return -1; }
        void Clear() override {}
        void Close() override {}

    private:
        tolva_wstring m_name;
    };
    MinimalFile file;
    char buffer[1];
    // ReadFully is inherited and first asks for the exception mode. The base class refuses that
    // mode, so the call fails before Read is reached; a subclass that wants ReadFully to work has
    // to support the mode itself.
    EXPECT_THROW(file.ReadFully(buffer, 1), InvalidArgumentException);
}

TEST(BinaryFile, WriteToAdoptedReadOnlyStream)
{
    TempDir dir;
    WriteWholeFile(dir.File("ro"), "abc");
    // The constructor below is told no open mode, so the object learns that the stream is
    // read-only from a write that fails.
    FILE* stream = fopen(dir.File("ro").c_str(), "r");
    ASSERT_NE(nullptr, stream);
    {
        RecordingLogger logger(LOG_WARNING);
        BinaryFile file(Path(dir.File("ro")), stream, &logger);
        // Nothing is written, so the count is 0 and not -1; the warnings hold the detail.
        EXPECT_EQ(0, file.Write("x", 1));
        EXPECT_TRUE(logger.Saw("Assume error was simply due to stream being read-only."));
        EXPECT_TRUE(logger.Saw("fwrite(1) returned 0"));
        file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_EQ("BinaryFileRWError", KeyThrownBy([&] { file.Write("x", 1); }));
        // Now known to be read-only: nothing to flush.
        file.Flush();
    }
    fclose(stream);
    EXPECT_EQ("abc", ReadWholeFile(dir.File("ro")));
}

TEST(BinaryFile, ReOpenSwitchesTheMode)
{
    TempDir dir;
    WriteWholeFile(dir.File("re"), "abc");
    BinaryFile file(Path(dir.File("re")), OPENMODE_READONLY, nullptr, true, false);
    // A write in read-only mode returns 0 and leaves "abc" as it was.
    EXPECT_EQ(0, file.Write("x", 1));
    ASSERT_TRUE(file.ReOpen(OPENMODE_APPEND));
    EXPECT_EQ(2, file.Write("de", 2));
    // Pushes the buffered bytes out before the file is read through a second handle.
    file.Flush();
    EXPECT_EQ("abcde", ReadWholeFile(dir.File("re")));
}
