// Tests of swap file: SwapFile.
#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/tests/helpers.h"
#include "Support/tests/platform_helpers.h"
#include "tools/tests/helpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Bytes;
using SupportTest::CatchError;
using ToolsTest::TempDir;

namespace {

// Checks swap files against the real file system and against the disk budget that all swap files
// in the process share. Each test works in its own temporary directory and looks at the outcome
// from outside, through directory listings, descriptor status and the static usage total. The
// usage total is compared with a value taken at the start of a test, so only differences matter.
// Failures are checked both as return values and as thrown errors, with ExceptionEnabler switching
// a file to the throwing mode.
tolva_wstring Wide(const std::string& in_text)
{
    return tolva_wstring::CreateFromUTF8(in_text);
}

// Lists the names in a directory without "." and "..", so an empty result means that nothing was
// left there. If the directory cannot be opened, the test fails but the loop and closedir are
// skipped.
std::vector<std::string> Entries(const std::string& in_dir)
{
    std::vector<std::string> names;
    DIR* dir = opendir(in_dir.c_str());
    EXPECT_NE(nullptr, dir);
    while (dirent* entry = (nullptr == dir) ? nullptr : readdir(dir))
    {
        const std::string name = entry->d_name;
        if (("." != name) && (".." != name))
        {
            names.push_back(name);
        }
    }
    if (nullptr != dir)
    {
        closedir(dir);
    }
    return names;
}

// The counter in a swap file's name "<dir>/swp<pid>-<counter>.tmp".
unsigned long IndexOf(const SwapFile& in_file)
{
    const std::string name = in_file.GetName().GetAsUTF8();
    const size_t dash = name.rfind('-');
    return std::stoul(name.substr(dash + 1));
}

// Builds the name that a given counter value leads to, the reverse of IndexOf, so that a test can
// occupy names before SwapFile reaches them.
std::string NameFor(const std::string& in_dir, unsigned long in_index)
{
    return in_dir + "/swp" + std::to_string(getpid()) + "-" + std::to_string(in_index) + ".tmp";
}

// Puts the process budget back to "no limit" after a test.
struct LimitGuard
{
    // The limit is static and would outlive the test. A destructor resets it even when an ASSERT
    // leaves the test early.
    ~LimitGuard() { SwapFile::SetSwapFileLimit(0); }
};

} // namespace

TEST(SwapFile, LeavesNoDirectoryEntryAndIsOwnerOnly)
{
    TempDir dir;
    {
        SwapFile file(Wide(dir.Path()), nullptr);
        EXPECT_TRUE(Entries(dir.Path()).empty());
        struct stat info;
        // Looking the file up by name must fail while fstat on the open descriptor works: the name
        // is already unlinked and the link count is 0, so the data lives only as long as the
        // descriptor.
        EXPECT_NE(0, stat(file.GetName().GetAsUTF8().c_str(), &info));
        ASSERT_EQ(0, fstat(file.GetFD(), &info));
        EXPECT_EQ(0600u, info.st_mode & 0777);
        EXPECT_EQ(0u, info.st_nlink);
        // With close-on-exec set, a program started through exec does not inherit the descriptor.
        EXPECT_NE(0, fcntl(file.GetFD(), F_GETFD) & FD_CLOEXEC);

        const std::vector<unsigned char> data = Bytes(300, 7);
        ASSERT_EQ(300, file.Write(data.data(), 300));
        // The write left the position at 300, so reading the data back needs a return to the
        // start.
        ASSERT_EQ(0, file.Seek(0, IFile::DIRECTION_START));
        std::vector<unsigned char> back(300);
        ASSERT_EQ(300, file.Read(back.data(), 300));
        EXPECT_EQ(data, back);
    }
    EXPECT_TRUE(Entries(dir.Path()).empty());
}

TEST(SwapFile, NamesCountUpAndSkipTakenOnes)
{
    TempDir dir;
    SwapFile first(Wide(dir.Path()), nullptr);
    SwapFile second(Wide(dir.Path()), nullptr);
    // The next number is taken from a live name because swap files made earlier in the process may
    // already have moved the counter.
    const unsigned long next = IndexOf(second) + 1;
    EXPECT_EQ(IndexOf(first) + 1, IndexOf(second));

    ToolsTest::WriteWholeFile(NameFor(dir.Path(), next), "taken");
    ToolsTest::WriteWholeFile(NameFor(dir.Path(), next + 1), "taken");
    SwapFile third(Wide(dir.Path()), nullptr);
    // With next and next + 1 occupied, the counter has to pass both and lands on next + 2.
    EXPECT_EQ(next + 2, IndexOf(third));
    EXPECT_EQ(2u, Entries(dir.Path()).size()) << "only the two files put there";
}

TEST(SwapFile, CreationFailuresAlwaysThrow)
{
    TempDir dir;
    {
        SwapFile probe(Wide(dir.Path()), nullptr);
        const unsigned long next = IndexOf(probe) + 1;
        // Occupies the 100 names that follow the probe's. A run of that many collisions makes the
        // constructor give up with an error.
        for (unsigned long i = 0; i < 100; ++i)
        {
            ToolsTest::WriteWholeFile(NameFor(dir.Path(), next + i), "");
        }
    }
    const auto collisions = CatchError([&] { SwapFile file(Wide(dir.Path()), nullptr); });
    EXPECT_EQ("CannotGenerateTempFileNoError", collisions.m_key);
    // No system error belongs to a collision, so the directory is the only parameter. The missing
    // directory below adds a second, non-empty one.
    EXPECT_EQ(std::vector<std::string>{dir.Path()}, collisions.m_params);

    const std::string missing = dir.Path() + "/no/such/dir";
    const auto noDirectory = CatchError([&] { SwapFile file(Wide(missing), nullptr); });
    EXPECT_EQ("CannotGenerateTempFileName", noDirectory.m_key);
    ASSERT_EQ(2u, noDirectory.m_params.size());
    EXPECT_EQ(missing, noDirectory.m_params[0]);
    EXPECT_FALSE(noDirectory.m_params[1].empty());
}

TEST(SwapFile, ChargesOnlyGrowthAndReturnsItAll)
{
    TempDir dir;
    const tolva_uint64 before = SwapFile::GetUsedSwapDiskSize();
    {
        SwapFile file(Wide(dir.Path()), nullptr);
        const std::vector<unsigned char> data = Bytes(100, 1);
        // The rows run in order on one file, and m_charged is the running total, not the cost of
        // the step. In the third row, 100 bytes written at 50 end at 150; the file already had
        // 100, so only 50 are added to the charge.
        const struct
        {
            tolva_int64 m_position;
            tolva_int64 m_size;
            tolva_uint64 m_charged;
        } steps[] = {
            {0, 100, 100},   // new bytes
            {50, 30, 100},   // overwrite only
            {50, 100, 150},  // straddles the end: only the part beyond it
            {150, 0, 150},   // nothing
        };
        for (const auto& step : steps)
        {
            ASSERT_EQ(step.m_position, file.Seek(step.m_position, IFile::DIRECTION_START));
            ASSERT_EQ(step.m_size, file.Write(data.data(), step.m_size));
            EXPECT_EQ(step.m_charged, file.GetChargedSize()) << step.m_position << "+" << step.m_size;
            EXPECT_EQ(before + step.m_charged, SwapFile::GetUsedSwapDiskSize());
        }

        // A read past the end gives what exists and charges nothing.
        std::vector<unsigned char> back(100);
        // The file holds 150 bytes, so a read of 100 from position 120 delivers 30.
        ASSERT_EQ(120, file.Seek(120, IFile::DIRECTION_START));
        EXPECT_EQ(30, file.Read(back.data(), 100));
        EXPECT_EQ(150u, file.GetChargedSize());

        // Extend takes the new total size, not an amount to add: the charge rises from 150 to
        // 4096, that is by 3946.
        EXPECT_EQ(4096, file.Extend(4096));
        EXPECT_EQ(4096u, file.GetChargedSize());
        EXPECT_EQ(before + 4096, SwapFile::GetUsedSwapDiskSize());
    }
    // Leaving the block destroyed the file, which must hand its whole charge back.
    EXPECT_EQ(before, SwapFile::GetUsedSwapDiskSize());
}

TEST(SwapFile, LimitEqualToTheBytesInUseStopsTheNextGrowingWrite)
{
    // Declared before the file and so destroyed after it: the limit stays in force until the file
    // is gone.
    LimitGuard guard;
    TempDir dir;
    SwapFile file(Wide(dir.Path()), nullptr);
    const std::vector<unsigned char> data = Bytes(64, 9);
    ASSERT_EQ(64, file.Write(data.data(), 64));
    const tolva_uint64 used = SwapFile::GetUsedSwapDiskSize();

    // A limit below the bytes already in use is rejected, while one exactly equal to them is
    // accepted and leaves no room for growth.
    const auto below = CatchError([&] { SwapFile::SetSwapFileLimit(used - 1); });
    EXPECT_EQ("InvalidArgument", below.m_key);
    SwapFile::SetSwapFileLimit(used);

    // Return-value mode: -1 and nothing charged.
    EXPECT_EQ(-1, file.Write(data.data(), 1));
    EXPECT_EQ(64u, file.GetChargedSize());
    EXPECT_EQ(-1, file.Extend(65));

    // Throwing mode: the budget's own error.
    {
        IFile::ExceptionEnabler throwing(file);
        EXPECT_EQ("SwapLimitErr", CatchError([&] { file.Write(data.data(), 1); }).m_key);
        EXPECT_EQ("SwapLimitErr", CatchError([&] { file.Extend(100); }).m_key);
    }
    EXPECT_EQ(used, SwapFile::GetUsedSwapDiskSize());

    // Overwriting needs no budget; removing the limit lets it grow again.
    ASSERT_EQ(0, file.Seek(0, IFile::DIRECTION_START));
    // These 64 bytes cover exactly what is already charged, so the write passes with the budget
    // used up. It ends at position 64, which makes the later one-byte write a growing one.
    EXPECT_EQ(64, file.Write(data.data(), 64));
    SwapFile::SetSwapFileLimit(0);
    EXPECT_EQ(1, file.Write(data.data(), 1));
    EXPECT_EQ(65u, file.GetChargedSize());
}

TEST(SwapFile, RefusesToReopenAndToShrink)
{
    TempDir dir;
    SwapFile file(Wide(dir.Path()), nullptr);
    const std::vector<unsigned char> data = Bytes(10, 3);
    ASSERT_EQ(10, file.Write(data.data(), 10));

    EXPECT_FALSE(file.ReOpen(OPENMODE_READWRITE));
    // The file has 10 bytes. Smaller and negative sizes are refused, but its current size is
    // accepted and returned.
    EXPECT_EQ(-1, file.Extend(5));
    EXPECT_EQ(-1, file.Extend(-1));
    EXPECT_EQ(10, file.Extend(10));

    IFile::ExceptionEnabler throwing(file);
    const auto reopen = CatchError([&] { file.ReOpen(OPENMODE_READWRITE); });
    EXPECT_EQ("CannotReopenSwapFile", reopen.m_key);
    EXPECT_EQ(std::vector<std::string>{file.GetName().GetAsUTF8()}, reopen.m_params);
    const auto shrink = CatchError([&] { file.Extend(5); });
    EXPECT_EQ("BinaryFileExtendTooSmall", shrink.m_key);
    ASSERT_EQ(4u, shrink.m_params.size());
    EXPECT_EQ("Tolva::Support::SwapFile", shrink.m_params[0]);
    // A negative size has its own error key, distinct from that of a size merely below the current
    // one.
    EXPECT_EQ("BinaryFileNegSize", CatchError([&] { file.Extend(-1); }).m_key);
}

TEST(SwapFile, ClearAndCloseReturnTheCharge)
{
    TempDir dir;
    const tolva_uint64 before = SwapFile::GetUsedSwapDiskSize();
    SwapFile file(Wide(dir.Path()), nullptr);
    const std::vector<unsigned char> data = Bytes(500, 4);
    ASSERT_EQ(500, file.Write(data.data(), 500));
    file.Clear();
    EXPECT_EQ(0u, file.GetChargedSize());
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ(before, SwapFile::GetUsedSwapDiskSize());

    // Clear put the position back to 0 and dropped the charge, so the same 500 bytes are charged
    // in full again.
    ASSERT_EQ(500, file.Write(data.data(), 500));
    EXPECT_EQ(before + 500, SwapFile::GetUsedSwapDiskSize());
    // The charge must be gone once the file is closed, without waiting for the destructor.
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(before, SwapFile::GetUsedSwapDiskSize());
}
