// Swap managers and their swap device: rows beyond the memory budget go to
// an unlinked (and, when asked, encrypted) spill file and come back intact
// in any order; the edges of appending, positioning, pooling and transfer.
#include "DSI/IDriver.h"
#include "DSI/TemporaryTable/DiskSwapDevice.h"
#include "DSI/TemporaryTable/SwapDeviceFactory.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "DSI/tests/catalog_support.h"
#include "DSI/tests/memory_support.h"
#include "DSI/tests/temp_table_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlext.h>

using namespace TempTableTest;
using namespace MemoryTest;

namespace {

// Row i: its number and a text that names it (kept off the heap: the tests
// make millions of them).
struct RowName
{
    char m_text[32];
    // Without the terminating zero, which WriteRow leaves out as well.
    tolva_uint32 m_length;
    std::string Str() const { return std::string(m_text, m_length); }
    // Compares in place, without building a string. Null and length are tested first, so memcmp
    // reads no further than either text.
    bool Is(SqlData& in_value) const
    {
        return !in_value.IsNull() && (m_length == in_value.GetLength()) &&
               (0 == memcmp(m_text, in_value.GetBuffer(), m_length));
    }
};

RowName RowText(tolva_uint64 in_row)
{
    RowName name;
    // snprintf returns the length without the terminator. Numbers are padded to seven digits, so
    // rows below ten million have 19 characters: row 42 gives row-0000042-spilled.
    name.m_length = static_cast<tolva_uint32>(
        snprintf(name.m_text, sizeof(name.m_text), "row-%07llu-spilled", static_cast<unsigned long long>(in_row)));
    return name;
}

// The data goes into the row the block appended last, so AppendRow has to come first. 4 is the
// size of the integer column.
void WriteRow(RowBlock& io_block, tolva_uint64 in_row)
{
    const tolva_int32 number = static_cast<tolva_int32>(in_row);
    const RowName text = RowText(in_row);
    io_block.WriteData(0, &number, 4);
    io_block.WriteData(1, text.m_text, text.m_length);
}

// Each row's content follows from its number alone: Append writes it, ExpectRow works it out
// again, and no copy of the expected data is kept. Tests first set the memory strategy, then make
// a context and a manager on top of it; as locals they go in the reverse order, the manager before
// its context and the strategy last.
class SwapManagerTest : public ::testing::Test
{
protected:
    SwapManagerTest() : m_columns(MakeColumns({{SQL_INTEGER}, {SQL_VARCHAR, 24, "c", false, ENC_US_ASCII}})) {}

    // A manager of the test's layout; the assistant goes to it.
    std::unique_ptr<SwapManager> Make(TestMemoryContext& in_context, size_t in_blockSize, size_t in_minimum,
                                      TestSwapAssistant* in_assistant, bool in_compressed = false)
    {
        return std::unique_ptr<SwapManager>(new SwapManager(in_context, in_blockSize, m_columns.get(), nullptr, 256,
                                                            in_minimum, in_assistant, in_compressed));
    }

    void Append(SwapManager& io_manager, tolva_uint64 in_rows)
    {
        for (tolva_uint64 i = 0; i < in_rows; ++i)
        {
            // Taken before AppendRow raises the count, so it is the number of the new row. A later
            // call carries on where the last one stopped.
            const tolva_uint64 row = io_manager.GetRowCount();
            WriteRow(*io_manager.AppendRow(), row);
        }
    }

    void ExpectRow(SwapManager& io_manager, RowBlock*& io_block, tolva_uint64 in_row)
    {
        // The pointer goes in as the block in hand and comes out as the one with the row, so a
        // loop passes the same variable each time.
        io_manager.MoveToRow(io_block, in_row, true);
        // A failed ASSERT leaves this helper only, not the test, so the long loops ask
        // HasFatalFailure after each call.
        ASSERT_NE(nullptr, io_block);
        ASSERT_TRUE(io_block->HasRow(in_row));
        if (!m_number)
        {
            m_number.reset(new Value(*m_columns->GetColumn(0)));
            m_text.reset(new Value(*m_columns->GetColumn(1)));
        }
        io_block->RetrieveData(in_row, 0, m_number->Get(), 0, -1);
        io_block->RetrieveData(in_row, 1, m_text->Get(), 0, -1);
        ASSERT_EQ(static_cast<tolva_int32>(in_row), *static_cast<tolva_int32*>((*m_number)->GetBuffer()));
        ASSERT_TRUE(RowText(in_row).Is(*m_text->Get())) << in_row << ": " << BytesOf(*m_text->Get());
    }

    // Appends the rows under a 4 MB budget and reads them back forwards,
    // backwards and at random; what the spill file holds is returned.
    std::string SpillAndReadBack(tolva_uint64 in_rows, bool in_compressed = false)
    {
        // Declared outside the inner block: the manager is gone when the memory is counted at the
        // end, and the context outlives it.
        TestMemoryContext context;
        std::string onDisk;
        {
            std::unique_ptr<SwapManager> manager = Make(context, 65536, 2, new TestSwapAssistant(), in_compressed);
            Append(*manager, in_rows);
            manager->MarkFinishedWriting(false);
            EXPECT_EQ(in_rows, manager->GetRowCount());
            EXPECT_NE(nullptr, manager->GetSwapDevice());
            EXPECT_LE(MemoryManager::GetInstance()->GetAllocatedMemorySize(), 4u << 20);
            // The spill file has no name left in its directory.
            EXPECT_TRUE(NamesIn(m_directory.Path()).empty());
            const std::vector<std::string> files = ReadUnlinkedFilesIn(m_directory.Path());
            EXPECT_EQ(1u, files.size());
            if (!files.empty())
            {
                onDisk = files[0];
            }
            // Most rows are on disk, not in memory; compressed, in far fewer bytes.
            const tolva_uint64 raw = in_rows * (4 + RowText(in_rows).m_length);
            // A row holds 4 + 19 = 23 bytes of data, so 300000 rows make 6900000. Compressed, they
            // must fill fewer than 1500 blocks, and the file must lie between 172500 and 3450000
            // bytes.
            if (in_compressed)
            {
                // Blocks keep near the size hint: their rows follow the bytes per row.
                EXPECT_LT(manager->GetBlockCount(), in_rows / 200);
                EXPECT_GT(onDisk.size(), raw / 40);
                EXPECT_LT(onDisk.size(), raw / 2);
            }
            else
            {
                // Measured against the full row size of the layout; a quarter leaves room for the
                // blocks still in memory and for texts stored at their length.
                EXPECT_GT(onDisk.size(), in_rows * manager->GetBlockProperties().GetMaxRowSize() / 4);
            }

            RowBlock* block = nullptr;
            for (tolva_uint64 row = 0; row < in_rows; ++row)
            {
                ExpectRow(*manager, block, row);
                if (HasFatalFailure())
                {
                    return onDisk;
                }
            }
            // Backwards, every block and a row in seven.
            for (tolva_uint64 row = in_rows; row-- > 0;)
            {
                // Skips a row unless it is a multiple of 7 or the last of a thousand: 14 and 999
                // are read, 15 is not. The unsigned counter is lowered right after its test, so
                // row 0 is still visited.
                if ((0 != row % 7) && (0 != (row + 1) % 1000))
                {
                    continue;
                }
                ExpectRow(*manager, block, row);
                if (HasFatalFailure())
                {
                    return onDisk;
                }
            }
            std::mt19937_64 random(42);
            for (int i = 0; i < 1000; ++i)
            {
                ExpectRow(*manager, block, random() % in_rows);
                if (HasFatalFailure())
                {
                    return onDisk;
                }
            }
        }
        // The manager has gone by now and must have given back its whole charge.
        EXPECT_EQ(0u, MemoryManager::GetInstance()->GetAllocatedMemorySize());
        return onDisk;
    }

    CatalogTest::CatalogServices m_services;
    ScopedSwapDirectory m_directory;
    ScopedDriver m_driver;
    std::unique_ptr<DSIResultSetColumns> m_columns;
    // Built from the columns of m_columns and declared after it, so destroyed before it.
    std::unique_ptr<Value> m_number;
    std::unique_ptr<Value> m_text;
};

// Whether row texts appear in the bytes: every one ends so, and eight
// bytes of ciphertext match it by chance nowhere in a few megabytes.
bool AnyRowInClear(const std::string& in_bytes, tolva_uint64 in_rows)
{
    // Looks for the tail that the texts share and for one whole text from three quarters in: with
    // 200000 rows, row-0150000-spilled. Both have to be found.
    return (std::string::npos != in_bytes.find("-spilled")) &&
           (std::string::npos != in_bytes.find(RowText(in_rows / 4 * 3).Str()));
}

} // namespace

// About 23 MB of row data against a budget of 4 MB. The reads inside SpillAndReadBack expect plain
// rows, while the bytes taken from the file must not show them, so encryption and decryption are
// both covered.
TEST_F(SwapManagerTest, AMillionRowsSpillEncryptedAndReadBackInAnyOrder)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 4);
    m_driver.Set(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(1));
    const std::string onDisk = SpillAndReadBack(1000000);
    EXPECT_FALSE(AnyRowInClear(onDisk, 1000000));
}

// The counterpart of the encrypted test: the same search finds the texts here, which shows that it
// can. 200000 rows of 23 bytes make 4.6 million, just over the 4 MB budget.
TEST_F(SwapManagerTest, WithoutEncryptionTheSpilledRowsAreThereInClear)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_LARGE_MEM_DISK_SWAP, 4);
    m_driver.Set(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(0));
    const std::string onDisk = SpillAndReadBack(200000);
    EXPECT_TRUE(AnyRowInClear(onDisk, 200000));
}

TEST_F(SwapManagerTest, MemoryOnlyNeverSwapsAndRunsOutInstead)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_MEMORY_ONLY, 1);
    TestMemoryContext context;
    std::unique_ptr<SwapManager> manager = Make(context, 65536, 1, new TestSwapAssistant());
    EXPECT_EQ(nullptr, SwapDeviceFactory::CreateSwapDevice(manager.get()).Get());
    // A million rows cannot fit in 1 MB, and with nowhere to swap to, the budget's error reaches
    // the caller.
    EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { Append(*manager, 1000000); }));
    EXPECT_EQ(nullptr, manager->GetSwapDevice());
    EXPECT_TRUE(ReadUnlinkedFilesIn(m_directory.Path()).empty());
    // What was appended before the budget ran out is all there.
    const tolva_uint64 rows = manager->GetRowCount();
    ASSERT_LT(10000u, rows);
    RowBlock* block = nullptr;
    for (tolva_uint64 row = 0; row < rows; row += 997)
    {
        ExpectRow(*manager, block, row);
    }
    EXPECT_EQ("InvalidNullParam", ErrorKeyOf([&]() { SwapDeviceFactory::CreateSwapDevice(nullptr); }));
}

TEST_F(SwapManagerTest, EdgesOfAppendingAndPositioning)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 16);
    TestMemoryContext context;
    {
        // Nothing reserved and no new block allowed: the first append fails.
        TestSwapAssistant* refusing = new TestSwapAssistant();
        refusing->m_refuseNewBlocks = true;
        std::unique_ptr<SwapManager> manager = Make(context, 4096, 0, refusing);
        EXPECT_EQ("DSIMemAllocErr", ErrorKeyOf([&]() { manager->AppendRow(); }));
        EXPECT_EQ(0u, manager->GetRowCount());
    }
    TestSwapAssistant* assistant = new TestSwapAssistant();
    std::unique_ptr<SwapManager> manager = Make(context, 4096, 2, assistant);
    const tolva_uint64 charge = manager->GetBlockProperties().GetMemManagerBlockSize();
    // The minimum is reserved at once, made into blocks at the first append.
    EXPECT_EQ(2 * charge, MemoryManager::GetInstance()->GetQueryMemoryUsage(&context));
    EXPECT_EQ(0u, manager->GetOwnedBlockCount());
    Append(*manager, 250);
    EXPECT_LE(2u, manager->GetOwnedBlockCount());
    RowBlock* block = nullptr;
    // Rows run from 0 to 249, so 250 is the first number past the end.
    EXPECT_EQ("SwapInvalidRowNum", ErrorKeyOf([&]() { manager->MoveToRow(block, 250, true); }));
    EXPECT_TRUE(manager->MoveToRow(block, 249, true));
    const int releases = assistant->m_releases;
    const int questions = assistant->m_allocationQuestions;
    // MoveToRow returns true when it changes the block and false when the row lies in the block in
    // hand. In that case the assistant is not asked, as its unchanged counters show.
    EXPECT_FALSE(manager->MoveToRow(block, 248, true));
    EXPECT_EQ(releases, assistant->m_releases);
    EXPECT_EQ(questions, assistant->m_allocationQuestions);

    manager->MarkFinishedWriting(false);
    EXPECT_EQ("InvalidOperation", ErrorKeyOf([&]() { manager->AppendRow(); }));
    const size_t owned = manager->GetOwnedBlockCount();
    // Reset drops the rows and lets appending start again after MarkFinishedWriting, but the
    // blocks stay in the manager's pool, ready for the next rows.
    manager->Reset();
    EXPECT_EQ(0u, manager->GetRowCount());
    EXPECT_EQ(0u, manager->GetBlockCount());
    EXPECT_EQ(owned, manager->GetOwnedBlockCount());
    Append(*manager, 3);
    block = nullptr;
    ExpectRow(*manager, block, 2);
    EXPECT_EQ(3u, manager->GetRowCount());
    // The pool gives back all but the minimum.
    manager->Reset();
    manager->FreePool();
    EXPECT_EQ(2u, manager->GetOwnedBlockCount());
}

TEST_F(SwapManagerTest, BlocksMoveBetweenManagersWithTheirCharge)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 16);
    TestMemoryContext context;
    std::unique_ptr<SwapManager> source = Make(context, 4096, 2, new TestSwapAssistant());
    Append(*source, 1);
    source->MarkFinishAppending();
    ASSERT_EQ(2u, source->GetOwnedBlockCount());
    std::unique_ptr<SwapManager> target(new SwapManager(*source, 0));
    // Refused: the source owns two blocks and its minimum is two. Lowering the minimum to 0 frees
    // both for the move.
    EXPECT_FALSE(source->TransferBlock(*target));

    source->SetMinimumNumberOwnedBlocks(0);
    const tolva_uint64 charge = source->GetBlockProperties().GetMemManagerBlockSize();
    MemoryManager* budget = MemoryManager::GetInstance();
    EXPECT_TRUE(source->TransferBlocksUntilDestinationReachesNumber(*target, 2));
    EXPECT_EQ(2u, target->GetOwnedBlockCount());
    EXPECT_EQ(0u, source->GetOwnedBlockCount());
    // The row that was in service went to the spill file on its way out.
    EXPECT_NE(nullptr, source->GetSwapDevice());
    RowBlock* block = nullptr;
    Append(*target, 300);
    ExpectRow(*target, block, 299);
    ExpectRow(*target, block, 0);
    // The target was made with a minimum of 0, so the charge for the two blocks came over with
    // them.
    EXPECT_LE(2 * charge, budget->GetQueryMemoryUsage(&context));
    target.reset();
    source.reset();
    EXPECT_EQ(0u, budget->GetQueryMemoryUsage(&context));

    // A manager made from another one that cannot get its blocks from the
    // budget takes them from the source.
    ScopedStrategy small(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 1);
    // Three blocks of about 300000 bytes take some 900000 of the 1048576 in the budget, so a
    // fourth does not fit.
    std::unique_ptr<SwapManager> big = Make(context, 300000, 3, new TestSwapAssistant());
    Append(*big, 10000);
    ASSERT_LE(3u, big->GetOwnedBlockCount());
    const size_t before = big->GetOwnedBlockCount();
    // Down from 3, so that the source has blocks to give.
    big->SetMinimumNumberOwnedBlocks(1);
    std::unique_ptr<SwapManager> derived(new SwapManager(*big, 2));
    EXPECT_EQ(2u, derived->GetOwnedBlockCount());
    EXPECT_GE(before, big->GetOwnedBlockCount() + 1);
}

// Drives the device directly: fill a block, flush it, look it up by row, read it into another
// block. The manager is here because the device is built on one; its minimum of 0 keeps it from
// reserving blocks.
TEST_F(SwapManagerTest, TheDeviceKeepsImagesBackToBackAndFindsThemByRow)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 16);
    TestMemoryContext context;
    // 80-byte rows, 100 to a block; an image holds each text at its length
    // behind its 8-byte header, not the row's 80 bytes.
    std::unique_ptr<DSIResultSetColumns> wide = MakeColumns({{SQL_VARCHAR, 72, "c", false, ENC_US_ASCII}});
    RowBlockProperties layout(wide.get(), nullptr, 256, 8000, false);
    ASSERT_EQ(80u, layout.GetMaxRowSize());
    ASSERT_EQ(100u, layout.GetNonComprRowsPerBlock());
    std::unique_ptr<SwapManager> owner = Make(context, 4096, 0, new TestSwapAssistant());
    DiskSwapDevice device(*owner);
    RowBlock first(layout);
    RowBlock second(layout);
    for (RowBlock* block : {&first, &second})
    {
        // The order counts: the block is made writable, then told its first row, and then filled.
        // The second block starts at 100, so the two cover rows 0 to 199 without a gap.
        block->PrepareWrite();
        block->Update((block == &first) ? 0 : 100, 0);
        for (int i = 0; i < 100; ++i)
        {
            ASSERT_TRUE(block->AppendRow());
            const RowName text = RowText(block->GetStartRow() + i);
            block->WriteData(0, text.m_text, text.m_length);
        }
        device.FlushBlock(*block);
    }
    tolva_int64 imageSizes[2] = {0, 0};
    for (tolva_uint64 row = 0; row < 200; ++row)
    {
        // 8 + 19 = 27 bytes a row and 2700 an image, so the second image starts at 2700 and
        // writing goes on at 5400.
        imageSizes[row / 100] += 8 + RowText(row).m_length;
    }
    ASSERT_GT(4000, imageSizes[0]);
    DiskSwapDevice::FileMarker marker{};
    // Row 150 lies inside the second block, not at its start: the lookup is by range.
    ASSERT_TRUE(device.FindBlock(marker, 150));
    EXPECT_EQ(imageSizes[0], marker.m_fileStartPos);
    EXPECT_EQ(static_cast<size_t>(imageSizes[1]), marker.m_lenBytes);
    ASSERT_TRUE(device.FindBlock(marker, 0));
    EXPECT_EQ(0, marker.m_fileStartPos);
    EXPECT_FALSE(device.FindBlock(marker, 250));
    // This block is on disk already, so flushing it again writes nothing and the position stays at
    // 5400.
    device.FlushBlock(first);
    EXPECT_EQ(imageSizes[0] + imageSizes[1], device.GetNextWritePosition());

    RowBlock back(layout);
    EXPECT_EQ(std::make_pair(tolva_uint64(100), tolva_uint32(100)), device.ReadBlock(150, back));
    back.PrepareRead();
    Value text(*wide->GetColumn(0));
    back.RetrieveData(150, 0, text.Get(), 0, -1);
    EXPECT_EQ(RowText(150).Str(), BytesOf(*text.Get()));
    // FindBlock answers false for an unknown row, while ReadBlock throws.
    EXPECT_EQ("InvalidOperation", ErrorKeyOf([&]() { device.ReadBlock(250, back); }));

    // A corrupt image is refused when it is read back: an indicator of 2,
    // and an image whose lengths run past its end.
    const unsigned char two = 2;
    // 2700 + 8 + 19 = 2727, the first byte of row 101, where its indicator is.
    device.GetFile().Seek(imageSizes[0] + 8 + RowText(100).m_length, IFile::DIRECTION_START);
    device.GetFile().Write(&two, 1);
    ErrorException* caught = nullptr;
    try
    {
        device.ReadBlock(150, back);
    }
    catch (const ErrorException& e)
    {
        // Copied to the heap, since the parameters are looked at after the handler ends; deleted
        // below.
        caught = new ErrorException(e);
    }
    ASSERT_NE(nullptr, caught);
    EXPECT_EQ("SwapFileErr", caught->GetMessageKeyOrText().GetAsUTF8());
    ASSERT_EQ(3u, caught->GetMessageParams()->size());
    EXPECT_EQ("Tolva::DSI::DiskSwapDevice::ReadBlock", (*caught->GetMessageParams())[1].GetAsUTF8());
    delete caught;
    const tolva_uint32 tooLong = 1000;
    // The length of row 100 sits 4 bytes into its header. 1000 takes the place of 19, far beyond
    // the 72 of the column.
    device.GetFile().Seek(imageSizes[0] + 4, IFile::DIRECTION_START);
    device.GetFile().Write(&tooLong, sizeof(tooLong));
    EXPECT_EQ("SwapFileErr", ErrorKeyOf([&]() { device.ReadBlock(150, back); }));

    device.Reset();
    EXPECT_EQ(0, device.GetNextWritePosition());
    EXPECT_EQ("InvalidOperation", ErrorKeyOf([&]() { device.ReadBlock(150, back); }));
    // After a reset the device no longer knows the block, so it is written again, from 0, where a
    // repeated flush was skipped before. The block in memory was not touched by the damage to the
    // file.
    device.FlushBlock(second);
    ASSERT_TRUE(device.FindBlock(marker, 150));
    EXPECT_EQ(0, marker.m_fileStartPos);
}

TEST_F(SwapManagerTest, AFullSwapDiskFailsTheSwapAndKeepsTheRows)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 1);
    // Room for a few blocks on disk only.
    SwapFile::SetSwapFileLimit(300000);
    TestMemoryContext context;
    std::unique_ptr<SwapManager> manager = Make(context, 65536, 2, new TestSwapAssistant());
    ErrorException* caught = nullptr;
    try
    {
        Append(*manager, 1000000);
    }
    catch (const ErrorException& e)
    {
        caught = new ErrorException(e);
    }
    ASSERT_NE(nullptr, caught);
    // The budget's own error, which names the setting.
    EXPECT_EQ("SwapLimitErr", caught->GetMessageKeyOrText().GetAsUTF8());
    delete caught;
    // A row reads back as it was written, or the read fails for want of
    // disk; never another row's data.
    const tolva_uint64 rows = manager->GetRowCount();
    ASSERT_LT(5000u, rows);
    RowBlock* block = nullptr;
    int read = 0;
    for (tolva_uint64 row = rows; row-- > 0;)
    {
        // An empty key means that nothing was thrown. After a failed move the block is not read;
        // the loop goes on to the next row.
        const std::string key = ErrorKeyOf([&]() { manager->MoveToRow(block, row, true); });
        if (!key.empty())
        {
            EXPECT_EQ("SwapLimitErr", key);
            continue;
        }
        ++read;
        Value text(*m_columns->GetColumn(1));
        block->RetrieveData(row, 1, text.Get(), 0, -1);
        ASSERT_EQ(RowText(row).Str(), BytesOf(*text.Get()));
    }
    // The rows still in memory at least.
    EXPECT_LT(1000, read);
}

TEST_F(SwapManagerTest, CompressedRowsSpillSmallerAndReadBack)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 4);
    m_driver.Set(DSI_DRIVER_ENCRYPT_SWAP_FILE, AttributeData::MakeNewUInt32AttributeData(0));
    SpillAndReadBack(300000, true);
}

TEST_F(SwapManagerTest, ACompressedLayoutKeepsOneEncoderInItsScratchBlock)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 16);
    TestMemoryContext context;
    std::unique_ptr<SwapManager> manager = Make(context, 4096, 2, new TestSwapAssistant(), true);
    const tolva_uint64 charge = manager->GetBlockProperties().GetMemManagerBlockSize();
    // Two charges for the minimum and a third for the scratch block, which is made at the first
    // append and not counted among the owned blocks.
    EXPECT_EQ(3 * charge, MemoryManager::GetInstance()->GetQueryMemoryUsage(&context));
    EXPECT_EQ(nullptr, manager->GetScratchBlock());
    Append(*manager, 1);
    EXPECT_NE(nullptr, manager->GetScratchBlock());
    EXPECT_EQ(2u, manager->GetOwnedBlockCount());

    // Reading in the middle of appending, then appending on.
    Append(*manager, 2000);
    RowBlock* block = nullptr;
    // 2001 rows so far, so 2000 is the newest. Moving away to read must not disturb the appending
    // that goes on afterwards.
    ExpectRow(*manager, block, 1500);
    ExpectRow(*manager, block, 2000);
    Append(*manager, 3000);
    for (tolva_uint64 row = 0; row < 5001; row += 3)
    {
        ExpectRow(*manager, block, row);
    }
    Append(*manager, 10);
    ExpectRow(*manager, block, 5010);

    // A reset drops the rows the encoder held: what comes after is clean.
    manager->Reset();
    block = nullptr;
    Append(*manager, 700);
    for (tolva_uint64 row = 0; row < 700; ++row)
    {
        ExpectRow(*manager, block, row);
    }
    // True gives up the scratch block; false, as in the next test, keeps it for a derived manager.
    // Reading does not need it.
    manager->MarkFinishedWriting(true);
    EXPECT_EQ(nullptr, manager->GetScratchBlock());
    ExpectRow(*manager, block, 0);
    ExpectRow(*manager, block, 699);
}

TEST_F(SwapManagerTest, ADerivedCompressedManagerTakesTheFinishedSourcesScratchBlock)
{
    ScopedStrategy strategy(DSI_MEM_STRATEGY_REG_MEM_DISK_SWAP, 16);
    TestMemoryContext context;
    std::unique_ptr<SwapManager> source = Make(context, 4096, 1, new TestSwapAssistant(), true);
    Append(*source, 10);
    source->MarkFinishedWriting(false);
    RowBlock* scratch = source->GetScratchBlock();
    ASSERT_NE(nullptr, scratch);
    // Made from a finished source, this manager takes over the scratch block: the same pointer
    // turns up here and is gone there.
    SwapManager derived(*source, 1);
    EXPECT_EQ(scratch, derived.GetScratchBlock());
    EXPECT_EQ(nullptr, source->GetScratchBlock());
    EXPECT_EQ(1u, derived.GetOwnedBlockCount());
    RowBlock* block = nullptr;
    ExpectRow(*source, block, 9);
    Append(derived, 500);
    // The pointer still names a block of source, so it is cleared before it is used with another
    // manager.
    block = nullptr;
    ExpectRow(derived, block, 499);
    ExpectRow(derived, block, 0);
}
