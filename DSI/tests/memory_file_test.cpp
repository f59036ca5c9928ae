// Memory files (blocks made where data is written, holes, seeks, extension,
// refused blocks) and the spill files the factory makes for each strategy.
#include "DSI/FileFactory.h"
#include "DSI/IDriver.h"
#include "DSI/MemoryFile.h"
#include "DSI/MemoryFileBlock.h"
#include "DSI/tests/memory_support.h"
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"
#include "Support/PlatformAbstraction/SwapFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MemoryTest;

namespace {

// Exercises files kept in memory blocks, then the factory that decides between such a file and one
// on disk. Writes, seeks and extensions are checked through returned values, file length and
// position, and through the bytes the installed memory manager has on its books, so a block made
// too early or not given back shows up as a wrong total. Failures are provoked in both error
// modes, as a returned -1 and as an exception with its key. The factory test also looks at the raw
// bytes that reached the disk.
const size_t BLOCK = 16384;
// What one block costs the budget: its data plus the record that describes it.
const tolva_uint64 CHARGE = BLOCK + sizeof(MemoryFileBlock);

// Byte i is (i * 31 + seed) modulo 256, so seed 7 starts 7, 38, 69. As 31 is odd, 256 bytes in a
// row hold each value once, and data shifted by a few bytes does not compare equal.
std::vector<unsigned char> Pattern(size_t in_size, unsigned in_seed)
{
    std::vector<unsigned char> bytes(in_size);
    for (size_t i = 0; i < in_size; ++i)
    {
        bytes[i] = static_cast<unsigned char>((i * 31 + in_seed) & 0xFF);
    }
    return bytes;
}


// Gives each test a fresh manager, so the books start at zero. With 10 MB and a threshold of 100 %
// no block is refused in these tests.
class MemoryFileTest : public ::testing::Test
{
protected:
    MemoryFileTest() : m_manager(new MemoryManager(10 * 1024 * 1024, 100)) {}
    ScopedMemoryManager m_manager;
};

} // namespace

TEST_F(MemoryFileTest, BlocksAreMadeAndChargedOnlyWhereDataIsWritten)
{
    MemoryFile file(BLOCK);
    const std::vector<unsigned char> data = Pattern(40000, 7);
    EXPECT_EQ(40000, file.Write(data.data(), 40000));
    // 40000 bytes fill two blocks of 16384 and 7232 bytes of a third. The third is charged in
    // full.
    EXPECT_EQ(3u, file.GetBlockCount());
    EXPECT_EQ(3 * CHARGE, m_manager->GetAllocatedMemorySize());
    EXPECT_EQ(40000, file.GetLength());
    EXPECT_EQ(0, file.Seek(0, IFile::DIRECTION_START));
    std::vector<unsigned char> back(40000);
    file.ReadFully(back.data(), 40000);
    EXPECT_EQ(data, back);
    // At the end of the file a read returns 0, which sets it apart from the -1 for a hole further
    // down.
    EXPECT_EQ(0, file.Read(back.data(), 1));

    // A write into the second block of a fresh file makes only that block.
    MemoryFile sparse(BLOCK);
    // Position 20000 lies 3616 bytes into the second block. The first block is skipped and stays a
    // hole.
    EXPECT_EQ(20000, sparse.Seek(20000, IFile::DIRECTION_START));
    EXPECT_EQ(10, sparse.Write(data.data(), 10));
    EXPECT_EQ(1u, sparse.GetBlockCount());
    EXPECT_EQ(20010, sparse.GetLength());
    sparse.Seek(0, IFile::DIRECTION_START);
    // Position 0 lies within the length but has no block, so this is an error and not an end of
    // file.
    EXPECT_EQ(-1, sparse.Read(back.data(), 10));
    sparse.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    EXPECT_EQ("SwapReadError", ErrorKeyOf([&]() { sparse.Read(back.data(), 10); }));
    // A read that starts in a block and runs into a hole stops at the hole.
    sparse.Seek(20000, IFile::DIRECTION_START);
    // Of the 100 bytes asked for, the 10 between position 20000 and the length 20010 come back. A
    // short read is no error, even in exception mode.
    EXPECT_EQ(10, sparse.Read(back.data(), 100));
    EXPECT_EQ(0, memcmp(data.data(), back.data(), 10));

    file.Clear();
    sparse.Clear();
    EXPECT_EQ(0u, m_manager->GetAllocatedMemorySize());
    EXPECT_EQ(0, file.GetLength());
    EXPECT_EQ(0, file.GetPosition());
}

TEST_F(MemoryFileTest, SeeksMoveTheLengthButMakeNoBlocks)
{
    MemoryFile file(BLOCK);
    // Seeking past the end extends the length to the target; no memory is charged for it.
    EXPECT_EQ(100000, file.Seek(100000, IFile::DIRECTION_START));
    EXPECT_EQ(100000, file.GetLength());
    EXPECT_EQ(0u, file.GetBlockCount());
    unsigned char byte = 0;
    EXPECT_EQ(0, file.Read(&byte, 1));
    EXPECT_EQ(50000, file.Seek(50000, IFile::DIRECTION_BACKWARD));
    EXPECT_EQ(-1, file.Read(&byte, 1));
    EXPECT_EQ(60000, file.Seek(10000, IFile::DIRECTION_FORWARD));
    // DIRECTION_END counts backwards from the length: 100000 - 10 = 99990. The refused seeks below
    // start from this position.
    EXPECT_EQ(99990, file.Seek(10, IFile::DIRECTION_END));

    struct Case
    {
        tolva_int64 m_offset;
        IFile::SeekDirection m_direction;
        // The direction the error message names. It differs from the one requested for
        // DIRECTION_END, which is reported as a backward seek.
        const char* m_named;
    };
    // Most of these would land on -1, one byte before the start: 99990 - 99991 or 100000 - 100001,
    // for example. INT64_MAX added to 99990 would overflow and must be refused before the sum is
    // used.
    const Case refused[] = {
        {99991, IFile::DIRECTION_BACKWARD, "DIRECTION_BACKWARD"},
        {100001, IFile::DIRECTION_END, "DIRECTION_BACKWARD"},
        {-99991, IFile::DIRECTION_FORWARD, "DIRECTION_FORWARD"},
        {INT64_MAX, IFile::DIRECTION_FORWARD, "DIRECTION_FORWARD"},
        {-1, IFile::DIRECTION_START, "DIRECTION_START"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.m_offset);
        // Set anew for each case, because the previous one left the file throwing.
        file.SetErrorMode(IFile::ERROR_RETURN_VALUE);
        EXPECT_EQ(-1, file.Seek(c.m_offset, c.m_direction));
        file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        EXPECT_EQ("MemFileSeekError", ErrorKeyOf([&]() { file.Seek(c.m_offset, c.m_direction); }));
        const std::vector<std::string> params = ErrorParamsOf([&]() { file.Seek(c.m_offset, c.m_direction); });
        // The parameters are the offset as given, the direction and the position before the seek.
        EXPECT_EQ((std::vector<std::string>{std::to_string(c.m_offset), c.m_named, "99990"}), params);
        EXPECT_EQ(99990, file.GetPosition());
        EXPECT_EQ(100000, file.GetLength());
    }
}

TEST_F(MemoryFileTest, ExtendReOpenAndErrorModes)
{
    MemoryFile file(BLOCK);
    const std::vector<unsigned char> data = Pattern(100, 1);
    file.Write(data.data(), 100);
    // Extending to the present length is allowed and changes nothing; only a smaller size is
    // refused.
    EXPECT_EQ(100, file.Extend(100));
    EXPECT_EQ(5000, file.Extend(5000));
    EXPECT_EQ(-1, file.Extend(4999));
    EXPECT_EQ(-1, file.Extend(-1));
    file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    EXPECT_EQ("BinaryFileExtendTooSmall", ErrorKeyOf([&]() { file.Extend(4999); }));
    // The parameters are the class, the size asked for, the file's name and its present length.
    EXPECT_EQ((std::vector<std::string>{"Tolva::DSI::MemoryFile", "4999", "MemoryFile", "5000"}),
              ErrorParamsOf([&]() { file.Extend(4999); }));
    EXPECT_EQ("BinaryFileNegSize", ErrorKeyOf([&]() { file.Extend(-1); }));
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { file.Write(static_cast<const void*>(nullptr), 1); }));
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { file.Read(static_cast<void*>(nullptr), 1); }));
    // The value 2 is neither of the two modes. It is refused, and the check below shows that the
    // mode set before stays.
    EXPECT_EQ("InvalidArgument", ErrorKeyOf([&]() { file.SetErrorMode(static_cast<IFile::ErrorMode>(2)); }));
    EXPECT_EQ(IFile::ERROR_THROW_EXCEPTION, file.GetErrorMode());
    EXPECT_EQ("MemoryFile", file.GetName().GetAsUTF8());

    EXPECT_TRUE(file.ReOpen(OPENMODE_READONLY));
    // The position is still where the write of 100 bytes left it; neither extending nor reopening
    // moved it.
    EXPECT_EQ(100, file.GetPosition());
    file.Seek(0, IFile::DIRECTION_START);
    std::vector<unsigned char> back(100);
    file.ReadFully(back.data(), 100);
    EXPECT_EQ(data, back);
    // Opening for new writing empties the file and returns its blocks to the budget.
    EXPECT_TRUE(file.ReOpen(OPENMODE_WRITE_NEW));
    EXPECT_EQ(0, file.GetLength());
    EXPECT_EQ(0u, m_manager->GetAllocatedMemorySize());
}

TEST(MemoryFileBudget, ARefusedBlockKeepsWhatWasWritten)
{
    // Room for two blocks and their records.
    ScopedMemoryManager manager(new MemoryManager(2 * CHARGE + 10, 100));
    const std::vector<unsigned char> data = Pattern(3 * BLOCK, 3);
    {
        MemoryFile file(BLOCK);
        // The third block does not fit into the 10 bytes left over, so the write reports the 32768
        // bytes it stored instead of failing as a whole.
        EXPECT_EQ(static_cast<tolva_int64>(2 * BLOCK), file.Write(data.data(), 3 * BLOCK));
        EXPECT_EQ(static_cast<tolva_int64>(2 * BLOCK), file.GetLength());
        // Nothing at all can be written now.
        EXPECT_EQ(-1, file.Write(data.data(), 1));
    }
    {
        // The first file must be gone by now, or its two blocks would still fill the budget.
        MemoryFile file(BLOCK);
        file.SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
        // In exception mode the same partial write throws, yet the two blocks already written stay
        // readable.
        EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { file.Write(data.data(), 3 * BLOCK); }));
        EXPECT_EQ(static_cast<tolva_int64>(2 * BLOCK), file.GetLength());
        file.Seek(0, IFile::DIRECTION_START);
        std::vector<unsigned char> back(2 * BLOCK);
        file.ReadFully(back.data(), 2 * BLOCK);
        EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.begin() + 2 * BLOCK), back);
    }
    EXPECT_EQ(0u, manager->GetAllocatedMemorySize());
}

TEST(FileFactoryTest, TheStrategyAndTheEncryptionPropertyChooseTheFile)
{
    ScopedSwapDirectory directory;
    ScopedDriver driver;
    const std::string secret = "a row that must never reach the disk in clear";
    struct Case
    {
        tolva_uint16 m_strategy;
        tolva_uint32 m_encrypt;
        const char* m_kind;
    };
    // Memory only wins over the encryption property: no disk file is made, so there is nothing to
    // encrypt.
    const Case cases[] = {
        {DSI_MEM_STRATEGY_MEMORY_ONLY, 1, "memory"},
        {DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 0, "swap"},
        {DSI_MEM_STRATEGY_LARGE_MEM_DISK_SWAP, 0, "swap"},
        {DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 1, "encrypted"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_kind) + " " + std::to_string(c.m_strategy));
        ScopedStrategy strategy(c.m_strategy, 64);
        driver.Set(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(c.m_encrypt));
        AutoPtr<IFile> file = FileFactory::Create(nullptr);
        ASSERT_FALSE(file.IsNull());
        EXPECT_TRUE(file->IsOpen());
        // The encrypted type is tried before the swap type, so an object that were both would
        // count as encrypted.
        const std::string kind = (nullptr != dynamic_cast<MemoryFile*>(file.Get()))                   ? "memory"
                                 : (nullptr != dynamic_cast<EncryptedRandomAccessFile*>(file.Get())) ? "encrypted"
                                 : (nullptr != dynamic_cast<SwapFile*>(file.Get()))                  ? "swap"
                                                                                                     : "other";
        EXPECT_EQ(c.m_kind, kind);
        file->Write(secret.data(), static_cast<tolva_int64>(secret.size()));
        // Pushes the bytes out of the file object, so that the search of the disk below sees them.
        file->Flush();
        // Disk files are unlinked at once; what they hold is in clear only
        // when unencrypted.
        EXPECT_TRUE(NamesIn(directory.Path()).empty());
        const std::vector<std::string> onDisk = ReadUnlinkedFilesIn(directory.Path());
        if ("memory" == kind)
        {
            EXPECT_TRUE(onDisk.empty());
        }
        else
        {
            ASSERT_EQ(1u, onDisk.size());
            // Compares two truths: the text must be found in a plain swap file and must be absent
            // from an encrypted one.
            EXPECT_EQ("swap" == kind, std::string::npos != onDisk[0].find(secret));
            // Finding the directory at index 0 means the name starts with it, although the entry
            // itself is already unlinked.
            EXPECT_EQ(0u, file->GetName().GetAsUTF8().find(directory.Path()));
        }
        file->Seek(0, IFile::DIRECTION_START);
        std::string back(secret.size(), '\0');
        file->ReadFully(&back[0], static_cast<tolva_int64>(back.size()));
        EXPECT_EQ(secret, back);
    }
}
