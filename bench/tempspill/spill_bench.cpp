// Spilling rows through a swap manager under a small memory budget, beside
// a plain sequential write and read of the same bytes in the same run, all
// alternating round by round: write and read throughput (best and median)
// and, for compressed blocks, the ratio of row bytes to spilled bytes. The
// spill's own I/O is measured apart: full block images written through the
// swap device to its spill file and read back (each checked as it comes
// back), the same bytes as the plain file. MB = 2^20; asserts nothing.
//
//   spill_bench [megabytes of rows, 1024] [rounds, 3] [memory limit MB, 64] [block KB, 1024]
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/DiskSwapDevice.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "DSI/tests/memory_support.h"
#include "DSI/tests/temp_table_support.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sqlext.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace TempTableTest;

namespace {

// Uses the steady clock, so an adjustment of the system time during a round cannot distort the
// result.
double Seconds(std::chrono::steady_clock::time_point in_start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_start).count();
}

// Holds seconds, one entry per round in each vector. Best and Median read them after the last
// round, so at least one round must have run.
struct Timing
{
    std::vector<double> m_write;
    std::vector<double> m_read;
};

double Best(std::vector<double> in_times)
{
    return *std::min_element(in_times.begin(), in_times.end());
}

// Takes a copy because it sorts, which leaves the caller's rounds in their order. An even count
// averages the middle two: 1, 2, 4, 9 gives 3. The input must not be empty.
double Median(std::vector<double> in_times)
{
    std::sort(in_times.begin(), in_times.end());
    const size_t n = in_times.size();
    return (0 == n % 2) ? (in_times[n / 2 - 1] + in_times[n / 2]) / 2 : in_times[n / 2];
}

// Order lines: an id, a quantity, a text that repeats itself in parts, a
// price. The texts are made before any timing, 65,536 of them in turn.
struct Rows
{
    // The column order is the contract for the indexes 0 to 3 used with WriteData and RetrieveData
    // below.
    std::unique_ptr<DSIResultSetColumns> m_columns =
        MakeColumns({{SQL_BIGINT}, {SQL_INTEGER}, {SQL_VARCHAR, 60}, {SQL_DOUBLE}});
    std::vector<std::string> m_texts;

    Rows()
    {
        static const char* const s_status[] = {"shipped", "pending", "delivered", "returned"};
        char text[64];
        for (tolva_uint64 i = 0; i < 65536; ++i)
        {
            // The longest text, with a five-digit customer, "delivered" and a three-digit city,
            // has 45 characters, which fits both the buffer of 64 and the column of 60. The
            // multiplier scatters the customer numbers: i = 1 gives 7919 and i = 13 gives 2947.
            snprintf(text, sizeof(text), "customer-%llu@example.com %s city-%llu",
                     static_cast<unsigned long long>(i * 7919 % 100000), s_status[i % 4],
                     static_cast<unsigned long long>(i % 500));
            m_texts.push_back(text);
        }
    }

    // The mask acts as a modulo because 65536 is a power of two: row 65536 gets text 0 again. The
    // count in the constructor and the mask must change together.
    const std::string& Text(tolva_uint64 in_row) const { return m_texts[in_row & 65535]; }
};

// Times are in seconds. m_spilled is in bytes and stays 0 when the manager has no disk device, and
// m_checksum lets main compare two runs over the same rows.
struct SpillResult
{
    double m_write;
    double m_read;
    tolva_uint64 m_spilled;
    tolva_uint64 m_checksum;
};

SpillResult Spill(Rows& in_rows, tolva_uint64 in_rowCount, size_t in_blockSize, bool in_compressed)
{
    MemoryTest::TestMemoryContext context;
    SwapManager manager(context, in_blockSize, in_rows.m_columns.get(), nullptr, 256, 2, new TestSwapAssistant(),
                        in_compressed);
    auto start = std::chrono::steady_clock::now();
    for (tolva_uint64 row = 0; row < in_rowCount; ++row)
    {
        // The block is asked for again for each row, since a full one gives way to another. Do not
        // keep the pointer beyond the row.
        RowBlock* block = manager.AppendRow();
        // The values follow from the row number alone, so the compressed and uncompressed runs
        // store the same rows. Quantities run from 0 to 96 and prices from 0.00 to 99.99.
        const tolva_int64 id = static_cast<tolva_int64>(row);
        const tolva_int32 quantity = static_cast<tolva_int32>(row % 97);
        const double price = static_cast<double>(row % 10000) / 100.0;
        const std::string& text = in_rows.Text(row);
        block->WriteData(0, &id, 8);
        block->WriteData(1, &quantity, 4);
        block->WriteData(2, text.data(), static_cast<tolva_uint32>(text.size()));
        block->WriteData(3, &price, 8);
    }
    // Called before the clock is read, so the work of finishing counts as writing.
    manager.MarkFinishedWriting(false);
    SpillResult result{};
    result.m_write = Seconds(start);
    // The cast gives null if there is no device or it is of another kind. Otherwise the next write
    // position serves as the number of bytes spilled.
    DiskSwapDevice* device = dynamic_cast<DiskSwapDevice*>(manager.GetSwapDevice());
    result.m_spilled = (nullptr == device) ? 0 : static_cast<tolva_uint64>(device->GetNextWritePosition());

    Value id(*in_rows.m_columns->GetColumn(0));
    Value quantity(*in_rows.m_columns->GetColumn(1));
    Value value(*in_rows.m_columns->GetColumn(2));
    Value price(*in_rows.m_columns->GetColumn(3));
    RowBlock* block = nullptr;
    start = std::chrono::steady_clock::now();
    for (tolva_uint64 row = 0; row < in_rowCount; ++row)
    {
        // MoveToRow sets block, which starts out null, to the block that holds the row. Rows are
        // visited in ascending order, so this measures a sequential read.
        manager.MoveToRow(block, row, true);
        block->RetrieveData(row, 0, id.Get(), 0, -1);
        block->RetrieveData(row, 1, quantity.Get(), 0, -1);
        block->RetrieveData(row, 2, value.Get(), 0, -1);
        block->RetrieveData(row, 3, price.Get(), 0, -1);
        // Adds the id and the length of the text; row 0 adds 0 + 37. The quantity and the price
        // are fetched for the timing but do not enter the sum.
        result.m_checksum += *static_cast<tolva_int64*>(id->GetBuffer()) + value->GetLength();
    }
    result.m_read = Seconds(start);
    return result;
}

// The same bytes written to and read from a plain unlinked file in the
// same directory, in pieces of the block size.
void Plain(const std::string& in_directory, tolva_uint64 in_bytes, size_t in_blockSize, Timing& io_timing)
{
    // The directory is joined without a separator, so it has to end in one. mkstemp replaces the
    // six X in place, which is why it gets the string's own storage.
    std::string path = in_directory + "plain_bench_XXXXXX";
    const int fd = mkstemp(&path[0]);
    if (fd < 0)
    {
        perror("mkstemp");
        exit(1);
    }
    // With the name gone, the file's space is released when the descriptor closes, on the error
    // exits too.
    unlink(path.c_str());
    std::vector<unsigned char> buffer(in_blockSize);
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        buffer[i] = static_cast<unsigned char>(i * 31);
    }
    auto start = std::chrono::steady_clock::now();
    // Writes whole blocks until in_bytes is reached, so the last one may go past it: 2.5 MB in
    // blocks of 1 MB writes 3 MB. The read loop covers the same blocks.
    for (tolva_uint64 done = 0; done < in_bytes; done += in_blockSize)
    {
        if (write(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
        {
            perror("write");
            exit(1);
        }
    }
    io_timing.m_write.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    tolva_uint64 sum = 0;
    for (tolva_uint64 done = 0; done < in_bytes; done += in_blockSize)
    {
        // Reads at an explicit offset, so the file position left at the end by the writes does not
        // matter and no seek is needed.
        if (pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(done)) != static_cast<ssize_t>(buffer.size()))
        {
            perror("pread");
            exit(1);
        }
        sum += buffer[done % buffer.size()];
    }
    io_timing.m_read.push_back(Seconds(start));
    close(fd);
    // Testing the sum keeps it in use. done is a multiple of the block size, so the byte added is
    // the first of the block, which the pattern sets to 0, and the message does not appear.
    if (1 == sum)
    {
        printf("(unlikely)\n");
    }
}

// Full block images through a swap device, the same bytes as the plain file.
void Device(Rows& in_rows, tolva_uint64 in_bytes, size_t in_blockSize, Timing& io_timing)
{
    MemoryTest::TestMemoryContext context;
    SwapManager manager(context, in_blockSize, in_rows.m_columns.get(), nullptr, 256, 0, new TestSwapAssistant(),
                        false);
    RowBlockProperties layout(in_rows.m_columns.get(), nullptr, 256, in_blockSize, false);
    RowBlock block(layout);
    block.PrepareWrite();
    block.Update(0, 0);
    // Fills one block until AppendRow reports that no further row fits. The count already includes
    // the new row, hence the - 1 for its index.
    while (block.AppendRow())
    {
        const tolva_uint64 row = block.GetRowCount() - 1;
        const std::string& text = in_rows.Text(row);
        const tolva_int64 id = static_cast<tolva_int64>(row);
        block.WriteData(0, &id, 8);
        block.WriteData(2, text.data(), static_cast<tolva_uint32>(text.size()));
    }
    const tolva_uint32 rows = block.GetRowCount();
    // The division drops a remainder, so the images together hold at most in_bytes.
    const tolva_uint64 images = in_bytes / layout.GetMaxBlockSize();
    DiskSwapDevice spill(manager);
    auto start = std::chrono::steady_clock::now();
    for (tolva_uint64 i = 0; i < images; ++i)
    {
        // The same image is given a new first row before each flush: with 1000 rows per block,
        // image 2 starts at row 2000. The read loop asks for the blocks by these same first rows,
        // so both must compute them alike.
        block.Update(i * rows, rows);
        spill.FlushBlock(block);
    }
    io_timing.m_write.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    for (tolva_uint64 i = 0; i < images; ++i)
    {
        spill.ReadBlock(i * rows, block);
    }
    io_timing.m_read.push_back(Seconds(start));
}

// Divides the same megabytes by each time, so the best figure comes from the shortest round: 1024
// MB in 0.5 s prints 2048 MB/s.
void Report(const char* in_name, const Timing& in_timing, double in_megabytes)
{
    printf("%-22s write best %7.0f MB/s (%6.2f s) median %7.0f MB/s   read best %7.0f MB/s (%6.2f s) median %7.0f MB/s\n",
           in_name, in_megabytes / Best(in_timing.m_write), Best(in_timing.m_write),
           in_megabytes / Median(in_timing.m_write), in_megabytes / Best(in_timing.m_read), Best(in_timing.m_read),
           in_megabytes / Median(in_timing.m_read));
}

} // namespace

int main(int argc, char** argv)
{
    const tolva_uint64 megabytes = (argc > 1) ? strtoull(argv[1], nullptr, 10) : 1024;
    const int rounds = (argc > 2) ? atoi(argv[2]) : 3;
    const tolva_uint64 memoryMB = (argc > 3) ? strtoull(argv[3], nullptr, 10) : 64;
    const size_t blockSize = ((argc > 4) ? strtoull(argv[4], nullptr, 10) : 1024) * 1024;

    // The type singletons are installed before Rows is built, because its constructor creates
    // columns from SQL types.
    SingletonWrapperT<SqlDataTypeUtilities>::SetInstance(new SqlDataTypeUtilities());
    SingletonWrapperT<SqlTypeMetadataFactory>::SetInstance(new SqlTypeMetadataFactory());
    SingletonWrapperT<SqlDataFactory>::SetInstance(new SqlDataFactory());
    const tolva_unsigned_native smallLimit = static_cast<tolva_unsigned_native>(memoryMB << 20);
    const std::string directory = TolvaSettingReader::GetSwapFilePath().GetAsUTF8();
    MemoryManager::SetInstance(new MemoryManager(static_cast<tolva_unsigned_native>(memoryMB << 20), 100));

    Rows rows;
    const RowBlockProperties layout(rows.m_columns.get(), nullptr, 256, blockSize, false);
    // The row count comes from the largest row size, not from the actual data. If that were 100
    // bytes, 1 MB would give 10485 rows and bytes would be 1048500, slightly under the request.
    const tolva_uint64 rowCount = (megabytes << 20) / layout.GetMaxRowSize();
    const tolva_uint64 bytes = rowCount * layout.GetMaxRowSize();
    const double spilledMB = static_cast<double>(bytes) / (1 << 20);
    printf("%llu rows of %llu bytes (%.0f MB of row buffers), memory limit %llu MB, blocks of %zu KB, %d rounds, in %s\n",
           static_cast<unsigned long long>(rowCount), static_cast<unsigned long long>(layout.GetMaxRowSize()), spilledMB,
           static_cast<unsigned long long>(memoryMB), blockSize / 1024, rounds, directory.c_str());

    Timing plain;
    Timing spill;
    Timing compressed;
    Timing device;
    tolva_uint64 spilledBytes = 0;
    tolva_uint64 compressedBytes = 0;
    for (int round = 0; round < rounds; ++round)
    {
        Plain(directory, bytes, blockSize, plain);
        // A new manager with the same limit is installed each round, so the spills do not start
        // from the accounting of the round before.
        MemoryManager::SetInstance(new MemoryManager(smallLimit, 100));
        const SpillResult uncompressedRun = Spill(rows, rowCount, blockSize, false);
        spill.m_write.push_back(uncompressedRun.m_write);
        spill.m_read.push_back(uncompressedRun.m_read);
        spilledBytes = uncompressedRun.m_spilled;
        const SpillResult compressedRun = Spill(rows, rowCount, blockSize, true);
        compressed.m_write.push_back(compressedRun.m_write);
        compressed.m_read.push_back(compressedRun.m_read);
        compressedBytes = compressedRun.m_spilled;
        Device(rows, bytes, blockSize, device);
        // Both runs stored the same rows, so their sums must agree. A difference ends the program
        // before any throughput is printed.
        if (uncompressedRun.m_checksum != compressedRun.m_checksum)
        {
            printf("the two spills read back different rows\n");
            return 1;
        }
        // Progress goes to stderr, so the results on stdout can be redirected without it.
        fprintf(stderr, "round %d done\n", round + 1);
    }
    // The four lines use the same megabytes of row buffers. The compressed line therefore shows
    // the speed in rows handled, not in bytes that reached the disk.
    Report("plain file", plain, spilledMB);
    Report("swap device", device, spilledMB);
    Report("swap manager", spill, spilledMB);
    Report("swap manager, Slick", compressed, spilledMB);
    // These are ratios of times, so a value above 1 means slower than the plain file: 1.50x took
    // half as long again.
    printf("spill I/O (swap device) / plain time: write best %.2fx median %.2fx, read best %.2fx median %.2fx\n",
           Best(device.m_write) / Best(plain.m_write), Median(device.m_write) / Median(plain.m_write),
           Best(device.m_read) / Best(plain.m_read), Median(device.m_read) / Median(plain.m_read));
    printf("rows end to end / plain time: write best %.2fx median %.2fx, read best %.2fx median %.2fx\n",
           Best(spill.m_write) / Best(plain.m_write), Median(spill.m_write) / Median(plain.m_write),
           Best(spill.m_read) / Best(plain.m_read), Median(spill.m_read) / Median(plain.m_read));
    // The byte counts are those of the last round. The lower bound of 1 avoids a division by zero
    // when the memory limit was large enough that nothing was spilled.
    printf("spilled %.0f MB uncompressed, %.0f MB compressed: ratio %.2f to the row buffers\n",
           static_cast<double>(spilledBytes) / (1 << 20), static_cast<double>(compressedBytes) / (1 << 20),
           static_cast<double>(spilledBytes) / std::max<tolva_uint64>(compressedBytes, 1));
    MemoryManager::SetInstance(nullptr);
    return 0;
}
