// Tests of encrypted file: EncryptedFile.
#include "Support/PlatformAbstraction/BlockEncryptionFactory.h"
#include "Support/PlatformAbstraction/EncryptedBlockIOSingleCache.h"
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"
#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/tests/platform_helpers.h"
#include "tools/tests/helpers.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CatchError;
using ToolsTest::TempDir;

namespace {

// Checks a file that encrypts its content in blocks of 4096 bytes on top of another file, usually
// a swap file. Whole blocks are stored as soon as they are written, while a partial last block
// waits in a one-block cache until Flush() or until it is filled. Many tests therefore read before
// and after a flush, and look at the stored bytes or count the writes. The block cache is also
// driven directly, to reach errors that the file above it does not cause here.
std::vector<unsigned char> FilePattern(size_t in_size, unsigned char in_seed)
{
    std::vector<unsigned char> data(in_size);
    for (size_t i = 0; i < in_size; ++i)
    {
        // The pattern repeats every 251 bytes, which does not divide 4096, so neighbouring blocks
        // differ and a swapped block shows. With seed 5 it starts 6, 19, 32; sums above 255 wrap.
        data[i] = static_cast<unsigned char>(in_seed + (i * 13) % 251 + 1);
    }
    return data;
}

// An encrypted file over a swap file whose descriptor stays visible, so
// the test can look at what reached the disk.
class EncryptedOverSwap
{
public:
    // The swap file is handed over inside an AutoPtr, and m_swap stays as a plain pointer for
    // looking into it. It must not be deleted here.
    EncryptedOverSwap()
        : m_swap(new SwapFile(tolva_wstring::CreateFromUTF8(m_dir.Path()), nullptr)),
          m_fd(m_swap->GetFD()),
          m_file(AutoPtr<IFile>(m_swap), nullptr)
    {
    }

    EncryptedRandomAccessFile& File() { return m_file; }
    SwapFile& Swap() { return *m_swap; }

    std::vector<unsigned char> OnDisk() const
    {
        struct stat info;
        EXPECT_EQ(0, fstat(m_fd, &info));
        std::vector<unsigned char> bytes(static_cast<size_t>(info.st_size));
        // pread() leaves the descriptor's offset alone, so looking at the disk does not disturb
        // the file under test. The helper returns a value, which rules out ASSERT macros in it.
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), pread(m_fd, bytes.data(), bytes.size(), 0));
        return bytes;
    }

    std::vector<unsigned char> ReadAt(tolva_int64 in_position, tolva_int64 in_size)
    {
        EXPECT_EQ(in_position, m_file.Seek(in_position, IFile::DIRECTION_START));
        std::vector<unsigned char> back(static_cast<size_t>(in_size));
        const tolva_int64 got = m_file.Read(back.data(), in_size);
        // The result is cut to what was really read; a failed read gives an empty vector, not
        // stale bytes.
        back.resize(got < 0 ? 0 : static_cast<size_t>(got));
        return back;
    }

    void WriteAt(tolva_int64 in_position, const std::vector<unsigned char>& in_data)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(in_position, m_file.Seek(in_position, IFile::DIRECTION_START));
        ASSERT_EQ(static_cast<tolva_int64>(in_data.size()), m_file.Write(in_data.data(), in_data.size()));
    }

private:
    // Members are built in this order and destroyed in reverse: the swap file needs the directory,
    // the descriptor needs the swap file, and the encrypted file has to go before the directory is
    // removed.
    TempDir m_dir;
    SwapFile* m_swap;
    int m_fd;
    EncryptedRandomAccessFile m_file;
};

bool Contains(const std::vector<unsigned char>& in_haystack, const std::vector<unsigned char>& in_needle)
{
    return std::search(in_haystack.begin(), in_haystack.end(), in_needle.begin(), in_needle.end()) !=
           in_haystack.end();
}

} // namespace

TEST(EncryptedFile, TenThousandBytesReadBackAndNeverReachTheDiskInClear)
{
    EncryptedOverSwap e;
    const std::vector<unsigned char> plain = FilePattern(10000, 5);
    e.WriteAt(0, plain);
    // Blocks 0 and 1 are stored at once; the partial block 2 waits in the cache.
    EXPECT_EQ(8192u, e.OnDisk().size());
    EXPECT_EQ(10000, e.File().GetLogicalFileSize());

    // This read joins two stored blocks with 1808 bytes that are still only in the cache.
    EXPECT_EQ(plain, e.ReadAt(0, 10000));
    e.File().Flush();
    const std::vector<unsigned char> disk = e.OnDisk();
    // The flush stores the partial block at full size: 3 * 4096 = 12288, although the logical size
    // stays 10000.
    ASSERT_EQ(12288u, disk.size());
    EXPECT_FALSE(Contains(disk, std::vector<unsigned char>(plain.begin(), plain.begin() + 32)));
    // Offset 9000 lies in block 2, so the block that went through the cache is checked as well as
    // block 0.
    EXPECT_FALSE(Contains(disk, std::vector<unsigned char>(plain.begin() + 9000, plain.begin() + 9032)));
    EXPECT_EQ(12288u, e.Swap().GetChargedSize());
}

TEST(EncryptedFile, ReadsStopAtTheLogicalEnd)
{
    EncryptedOverSwap e;
    const std::vector<unsigned char> plain = FilePattern(100, 1);
    e.WriteAt(0, plain);
    // A read is shortened at the logical end, not at the end of the block: from 90, a request for
    // 50 bytes gets 10. Seeking to the end or past it is allowed, and a read there gets 0 bytes.
    const struct
    {
        tolva_int64 m_position;
        tolva_int64 m_asked;
        size_t m_got;
    } cases[] = {{0, 100, 100}, {90, 50, 10}, {100, 10, 0}, {500, 10, 0}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        const std::vector<unsigned char> back = e.ReadAt(c.m_position, c.m_asked);
        ASSERT_EQ(c.m_got, back.size()) << c.m_position << "+" << c.m_asked;
        EXPECT_TRUE(std::equal(back.begin(), back.end(), plain.begin() + c.m_position));
    }
    // From the end, the distance counts backwards: 100 - 10 = 90.
    EXPECT_EQ(90, e.File().Seek(10, IFile::DIRECTION_END));
}

TEST(EncryptedFile, AppendsAcrossBlocksInAnyPieceSize)
{
    // Small appends leave a partial block cached while later whole blocks
    // are stored past it.
    const std::vector<size_t> pieces[] = {{100, 8192, 5000}, {1, 4095, 4096, 3}, {4097, 4096, 100, 9000}};
    // In the first row, 100 bytes wait in block 0; the next 8192 complete it with 3996, fill block
    // 1 and leave 100 in block 2. The second row lands exactly on the boundary with 1 + 4095.
    for (const auto& sizes : pieces)
    {
        EncryptedOverSwap e;
        std::vector<unsigned char> expected;
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            // A different seed for each piece makes a lost or misplaced piece visible.
            const std::vector<unsigned char> piece = FilePattern(sizes[i], static_cast<unsigned char>(i * 31));
            ASSERT_EQ(static_cast<tolva_int64>(piece.size()), e.File().Write(piece.data(), piece.size()));
            expected.insert(expected.end(), piece.begin(), piece.end());
        }
        // Asking for 10 bytes too many also checks that the read stops at the end.
        EXPECT_EQ(expected, e.ReadAt(0, expected.size() + 10)) << sizes.size();
        e.File().Flush();
        EXPECT_EQ(expected, e.ReadAt(0, expected.size())) << sizes.size();
    }
}

TEST(EncryptedFile, BytesSkippedByAWriteBeyondTheEndReadAsZeros)
{
    // The third row starts from 4096 + 100 in block 1 and writes in block 3, so block 2 is skipped
    // whole and no write ever supplies its bytes.
    const struct
    {
        const char* m_name;
        tolva_int64 m_oldEnd;
        tolva_int64 m_writeAt;
    } cases[] = {
        {"inside the last block", 100, 200},
        {"into the next block", 100, 5000},
        {"several blocks on", 4196, 3 * 4096 + 50},
        {"from a block boundary", 4096, 2 * 4096 + 7},
    };
    for (const auto& c : cases)
    {
        EncryptedOverSwap e;
        // Fill the scratch block with non-zero bytes first.
        const std::vector<unsigned char> first = FilePattern(static_cast<size_t>(c.m_oldEnd), 77);
        e.WriteAt(0, first);
        const std::vector<unsigned char> tail = FilePattern(10, 3);
        e.WriteAt(c.m_writeAt, tail);
        EXPECT_EQ(c.m_writeAt + 10, e.File().GetLogicalFileSize()) << c.m_name;

        // The first round reads with the last block still cached and then flushes; the second sees
        // the same content after the flush.
        for (int flushed = 0; flushed < 2; ++flushed)
        {
            const std::vector<unsigned char> gap = e.ReadAt(c.m_oldEnd, c.m_writeAt - c.m_oldEnd);
            EXPECT_EQ(std::vector<unsigned char>(static_cast<size_t>(c.m_writeAt - c.m_oldEnd), 0), gap)
                << c.m_name << (flushed ? " after flush" : "");
            EXPECT_EQ(first, e.ReadAt(0, c.m_oldEnd)) << c.m_name;
            EXPECT_EQ(tail, e.ReadAt(c.m_writeAt, 10)) << c.m_name;
            e.File().Flush();
        }
    }
}

TEST(EncryptedFile, ExtendGrowsWithZerosAndRefusesToShrink)
{
    EncryptedOverSwap e;
    e.WriteAt(0, FilePattern(100, 2));
    // Extending to the present size succeeds and changes nothing. A smaller or negative size gives
    // -1 in the default error mode.
    EXPECT_EQ(100, e.File().Extend(100));
    EXPECT_EQ(-1, e.File().Extend(50));
    EXPECT_EQ(-1, e.File().Extend(-1));
    EXPECT_EQ(6000, e.File().Extend(6000));
    EXPECT_EQ(6000, e.File().GetLogicalFileSize());
    // A successful extension leaves the position at the new end.
    EXPECT_EQ(6000, e.File().GetPosition());
    EXPECT_EQ(std::vector<unsigned char>(5900, 0), e.ReadAt(100, 5900));

    // While this object is in scope, the same failures arrive as exceptions instead of -1.
    IFile::ExceptionEnabler throwing(e.File());
    const auto shrink = CatchError([&] { e.File().Extend(50); });
    EXPECT_EQ("BinaryFileExtendTooSmall", shrink.m_key);
    ASSERT_EQ(4u, shrink.m_params.size());
    EXPECT_EQ("Tolva::Support::EncryptedRandomAccessFile", shrink.m_params[0]);
    EXPECT_EQ("BinaryFileNegSize", CatchError([&] { e.File().Extend(-5); }).m_key);
}

TEST(EncryptedFile, ClearForgetsTheContent)
{
    EncryptedOverSwap e;
    e.WriteAt(0, FilePattern(5000, 4));
    e.File().Clear();
    EXPECT_EQ(0, e.File().GetLogicalFileSize());
    EXPECT_EQ(0, e.File().GetPosition());
    // Clear() empties the file below as well and gives its bytes back to the swap budget.
    EXPECT_TRUE(e.OnDisk().empty());
    EXPECT_EQ(0u, e.Swap().GetChargedSize());
    EXPECT_TRUE(e.ReadAt(0, 10).empty());

    // The new content has another seed, so bytes left over from before would show.
    const std::vector<unsigned char> again = FilePattern(300, 9);
    e.WriteAt(0, again);
    EXPECT_EQ(again, e.ReadAt(0, 300));
}

TEST(EncryptedFile, SwapBudgetFailuresReachTheCaller)
{
    EncryptedOverSwap e;
    e.WriteAt(0, FilePattern(4096, 1));
    // The first block is already stored and charged, so a limit equal to the used size leaves no
    // room for another one.
    SwapFile::SetSwapFileLimit(SwapFile::GetUsedSwapDiskSize());
    const std::vector<unsigned char> more = FilePattern(4096, 2);
    EXPECT_EQ(-1, e.File().Write(more.data(), more.size()));
    {
        IFile::ExceptionEnabler throwing(e.File());
        // Set the position explicitly, so that the second attempt does not depend on where the
        // failed write left it.
        ASSERT_EQ(4096, e.File().Seek(4096, IFile::DIRECTION_START));
        EXPECT_EQ("SwapLimitErr", CatchError([&] { e.File().Write(more.data(), more.size()); }).m_key);
    }
    // The limit is shared by the swap files of the process, so it is set back before other tests
    // run.
    SwapFile::SetSwapFileLimit(0);
}

TEST(EncryptedFile, BlockCacheRefusesBadIndexesAndRanges)
{
    TempDir dir;
    SwapFile swap(tolva_wstring::CreateFromUTF8(dir.Path()), nullptr);
    AutoPtr<IBlockEncryption> cipher = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    EncryptedBlockIOSingleCache blocks(swap, *cipher);
    std::vector<unsigned char> block(4096, 1);

    // 4000 + 100 = 4100 passes the end of a 4096-byte block. Block 3 has a valid index but was
    // never stored, so that call gets past the index check and fails in the inner DoReadBlock.
    const struct
    {
        const char* m_operation;
        const char* m_reason;
        std::function<void()> m_call;
    } cases[] = {
        {"EncryptedBlockIOSingleCache::WriteBlock", "Invalid negative block index",
         [&] { blocks.WriteBlock(-1, block.data(), true); }},
        {"EncryptedBlockIOSingleCache::ReadBlock", "Invalid negative block index",
         [&] { blocks.ReadBlock(-1, block.data()); }},
        {"EncryptedBlockIOSingleCache::UpdateBlock", "Invalid negative block index",
         [&] { blocks.UpdateBlock(-1, block.data(), 0, 1); }},
        {"EncryptedBlockIOSingleCache::UpdateBlock",
         "Invalid offset or size or trying to update past a block boundaries",
         [&] { blocks.UpdateBlock(0, block.data(), 4000, 100); }},
        {"EncryptedBlockIOSingleCache::UpdateBlock",
         "Invalid offset or size or trying to update past a block boundaries",
         [&] { blocks.UpdateBlock(0, block.data(), -1, 1); }},
        {"EncryptedBlockIOSingleCache::DoReadBlock", "Disk read error", [&] { blocks.ReadBlock(3, block.data()); }},
    };
    for (const auto& c : cases)
    {
        const auto caught = CatchError(c.m_call);
        EXPECT_EQ("SwapFileEncryptErr", caught.m_key) << c.m_reason;
        EXPECT_EQ((std::vector<std::string>{c.m_operation, c.m_reason}), caught.m_params);
    }
}

namespace {

// Passes everything to a swap file and counts the blocks stored in it.
class CountingFile : public IFile
{
public:
    explicit CountingFile(const std::string& in_dir)
        : m_inner(new SwapFile(tolva_wstring::CreateFromUTF8(in_dir), nullptr))
    {
    }

    using IFile::Read;
    using IFile::Write;

    bool IsOpen() override { return m_inner->IsOpen(); }
    void Flush() override { m_inner->Flush(); }
    ErrorMode GetErrorMode() const override { return m_inner->GetErrorMode(); }
    void SetErrorMode(ErrorMode in_mode) override { m_inner->SetErrorMode(in_mode); }
    const tolva_wstring& GetName() const override { return m_inner->GetName(); }
    tolva_int64 GetPosition() override { return m_inner->GetPosition(); }
    // The using-declarations above keep the other Read and Write overloads of IFile visible, which
    // these overrides would hide.
    tolva_int64 Read(ReadBuff in_buffer) override { return m_inner->Read(in_buffer); }
    bool ReOpen(FileOpenMode in_mode) override { return m_inner->ReOpen(in_mode); }
    tolva_int64 Seek(tolva_int64 in_position, SeekDirection in_direction) override
    {
        return m_inner->Seek(in_position, in_direction);
    }
    tolva_int64 Write(WriteBuff in_buffer) override
    {
        // Counted before the call is passed on, so a write that fails counts too.
        ++m_writes;
        return m_inner->Write(in_buffer);
    }
    tolva_int64 Extend(tolva_int64 in_size) override { return m_inner->Extend(in_size); }
    void Clear() override { m_inner->Clear(); }
    void Close() override { m_inner->Close(); }

    int Writes() const { return m_writes; }

private:
    AutoPtr<IFile> m_inner;
    int m_writes = 0;
};

} // namespace

TEST(EncryptedFile, SmallWritesToOneBlockCostOneStoredBlock)
{
    TempDir dir;
    // The plain pointer is kept to read the counter while the encrypted file uses the object.
    CountingFile* counting = new CountingFile(dir.Path());
    EncryptedRandomAccessFile file(AutoPtr<IFile>(counting), nullptr);
    const std::vector<unsigned char> piece = FilePattern(1000, 6);
    // 4 * 1000 = 4000 bytes still fit into one block of 4096, so nothing is stored yet.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(1000, file.Write(piece.data(), piece.size()));
    }
    EXPECT_EQ(0, counting->Writes()) << "the partial block waits in the cache";
    file.Flush();
    EXPECT_EQ(1, counting->Writes());

    // Crossing into the next block stores the full one once; the new partial one waits.
    ASSERT_EQ(1000, file.Write(piece.data(), piece.size()));
    // 96 of the new bytes complete block 0, which is stored a second time, now full; the other 904
    // wait in block 1.
    EXPECT_EQ(2, counting->Writes());
    file.Flush();
    EXPECT_EQ(3, counting->Writes());
    EXPECT_EQ(5000, file.GetLogicalFileSize());
}
