// File maps over reads and writes instead of a descriptor: the window as a
// buffer written back when it moves, the seal that spares finished data,
// and row lists over such a map.
#include "tools/filemap.h"
#include "tools/filemap_platform.h"
#include "tools/rowlist.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace Tolva;

namespace {

// A file in a vector that counts what is written to it.
struct VectorFile
{
    std::vector<unsigned char> m_bytes;
    uint64_t m_bytesWritten = 0;
    bool m_failReads = false;

    static int Read(void* in_ctx, uint64_t in_offset, unsigned char* out_buffer, uint64_t in_length)
    {
        VectorFile& file = *static_cast<VectorFile*>(in_ctx);
        if (file.m_failReads)
        {
            return -1;
        }
        for (uint64_t i = 0; i < in_length; ++i)
        {
            out_buffer[i] = (in_offset + i < file.m_bytes.size()) ? file.m_bytes[in_offset + i] : 0;
        }
        return 0;
    }

    static int Write(void* in_ctx, uint64_t in_offset, const unsigned char* in_buffer, uint64_t in_length)
    {
        VectorFile& file = *static_cast<VectorFile*>(in_ctx);
        if (file.m_bytes.size() < in_offset + in_length)
        {
            file.m_bytes.resize(in_offset + in_length);
        }
        memcpy(file.m_bytes.data() + in_offset, in_buffer, in_length);
        file.m_bytesWritten += in_length;
        return 0;
    }

    filemap_io_s Io() { return filemap_io_s{&Read, &Write, this}; }
};

const unsigned long PAGE = static_cast<unsigned long>(filemap_page_size());

} // namespace

TEST(FileMapIo, MovingTheWindowWritesItBackAndReadsTheNextOne)
{
    VectorFile file;
    const filemap_io_s io = file.Io();
    filemap_s* map = filemap_create_with_io(&io, 2 * PAGE);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(nullptr, filemap_clone(map));
    EXPECT_EQ(EINVAL, errno);

    unsigned char* first = filemap_view(map, 10, 100);
    ASSERT_NE(nullptr, first);
    for (int i = 0; i < 100; ++i)
    {
        first[i] = static_cast<unsigned char>(i + 1);
    }
    EXPECT_EQ(0u, file.m_bytesWritten);
    // Far away: the first window goes to the file.
    unsigned char* distant = filemap_view(map, 5 * PAGE + 3, 10);
    ASSERT_NE(nullptr, distant);
    EXPECT_EQ(PAGE, file.m_bytesWritten);
    EXPECT_EQ(0, distant[0]);
    distant[0] = 77;
    // Back: what was written reads again; growing the window keeps its bytes.
    unsigned char* again = filemap_view(map, 10, 100);
    ASSERT_NE(nullptr, again);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ(i + 1, again[i]) << i;
    }
    unsigned char* longer = filemap_view(map, 10, 3 * PAGE);
    ASSERT_NE(nullptr, longer);
    EXPECT_EQ(100, longer[99]);
    EXPECT_EQ(5 * PAGE + PAGE, filemap_size(map));

    // A failed read leaves the window as it was.
    file.m_failReads = true;
    EXPECT_EQ(nullptr, filemap_view(map, 9 * PAGE, 10));
    file.m_failReads = false;
    unsigned char* still = filemap_view(map, 10, 100);
    ASSERT_NE(nullptr, still);
    EXPECT_EQ(1, still[0]);
    // The far window was written back before the failure.
    EXPECT_EQ(77, file.m_bytes[5 * PAGE + 3]);
    filemap_destroy(map);
}

TEST(FileMapIo, ASealedWindowIsNotWrittenBack)
{
    VectorFile file;
    const filemap_io_s io = file.Io();
    filemap_s* map = filemap_create_with_io(&io, 2 * PAGE);
    ASSERT_NE(nullptr, map);
    memset(filemap_view(map, 0, 2 * PAGE), 5, 2 * PAGE);
    // Below the seal nothing changes any more.
    filemap_seal(map, PAGE);
    filemap_view(map, 4 * PAGE, 1);
    // The window was read in before the seal: all of it goes back.
    EXPECT_EQ(2 * PAGE, file.m_bytesWritten);
    filemap_view(map, 0, PAGE);
    filemap_view(map, 4 * PAGE, 1);
    // Read in under the seal, it had nothing to give back.
    EXPECT_EQ(2 * PAGE + PAGE, file.m_bytesWritten);
    // A seal lowered again (a row list that starts over) lets the bytes of
    // a window read in under the old seal change, and they go back.
    unsigned char* under = filemap_view(map, 0, PAGE);
    ASSERT_NE(nullptr, under);
    filemap_seal(map, 0);
    memset(under, 9, PAGE);
    filemap_view(map, 4 * PAGE, 1);
    EXPECT_EQ(9, file.m_bytes[0]);
    EXPECT_EQ(9, file.m_bytes[PAGE - 1]);
    filemap_destroy(map);
}

TEST(FileMapIo, ARowListOverReadsAndWritesReadsBackEveryRow)
{
    VectorFile file;
    const filemap_io_s io = file.Io();
    filemap_s* map = filemap_create_with_io(&io, 2 * PAGE);
    ASSERT_NE(nullptr, map);
    RowList list(map, 4096);
    const unsigned rows = 5000;
    for (unsigned row = 0; row < rows; ++row)
    {
        const size_t length = 1 + row % 97;
        unsigned char* bytes = rowlist_alloc(list.get(), length);
        ASSERT_NE(nullptr, bytes) << row;
        for (size_t i = 0; i < length; ++i)
        {
            bytes[i] = static_cast<unsigned char>((row + i) % 251);
        }
        if (rowlist_last_view_size(list.get()) >= 4096)
        {
            ASSERT_FALSE(rowlist_flush(list.get()));
        }
    }
    ASSERT_FALSE(rowlist_flush(list.get()));
    ASSERT_LT(50u, rowlist_count(list.get()));
    const uint64_t writtenBeforeReading = file.m_bytesWritten;
    // Backwards, so that every view is read in again from the file.
    for (unsigned row = rows; row-- > 0;)
    {
        int64_t last = 0;
        const int64_t start = rowlist_move_to_row(list.get(), row, last);
        ASSERT_LE(0, start) << row;
        const val_s value = rowlist_val(list.get(), row - static_cast<unsigned>(start));
        ASSERT_EQ(static_cast<ssize_t>(1 + row % 97), value.leng) << row;
        for (ssize_t i = 0; i < value.leng; ++i)
        {
            ASSERT_EQ(static_cast<unsigned char>((row + i) % 251), value.data[i]) << row;
        }
    }
    // Finished views are read, never written again; only the open last
    // view's window goes back, once.
    EXPECT_LE(file.m_bytesWritten - writtenBeforeReading, 2 * PAGE);
    // A row list that starts again writes over the old views, and reads
    // back the new rows, not the old ones.
    ASSERT_FALSE(rowlist_clear(list.get()));
    EXPECT_EQ(0u, rowlist_rowcount(list.get()));
    const unsigned again = 700;
    for (unsigned row = 0; row < again; ++row)
    {
        unsigned char* bytes = rowlist_alloc(list.get(), 3);
        ASSERT_NE(nullptr, bytes) << row;
        memset(bytes, static_cast<int>(200 + row % 50), 3);
        if (rowlist_last_view_size(list.get()) >= 4096)
        {
            ASSERT_FALSE(rowlist_flush(list.get()));
        }
    }
    ASSERT_FALSE(rowlist_flush(list.get()));
    EXPECT_EQ(again, rowlist_rowcount(list.get()));
    for (unsigned row = again; row-- > 0;)
    {
        int64_t last = 0;
        const int64_t start = rowlist_move_to_row(list.get(), row, last);
        ASSERT_LE(0, start) << row;
        const val_s value = rowlist_val(list.get(), row - static_cast<unsigned>(start));
        ASSERT_EQ(3, value.leng) << row;
        ASSERT_EQ(static_cast<unsigned char>(200 + row % 50), value.data[0]) << row;
    }
    filemap_destroy(map);
}

// Offsets past 4 GiB reach the file as they are (no 32-bit cut, where long
// is 32 bits): a file that keeps only the pages written to it.
TEST(FileMapIo, OffsetsBeyondFourGibibytesReachTheFileWhole)
{
    struct SparseFile
    {
        std::vector<std::pair<uint64_t, std::vector<unsigned char>>> m_writes;

        static int Read(void*, uint64_t, unsigned char* out_buffer, uint64_t in_length)
        {
            memset(out_buffer, 0, in_length);
            return 0;
        }
        static int Write(void* in_ctx, uint64_t in_offset, const unsigned char* in_buffer, uint64_t in_length)
        {
            static_cast<SparseFile*>(in_ctx)->m_writes.emplace_back(
                in_offset, std::vector<unsigned char>(in_buffer, in_buffer + in_length));
            return 0;
        }
    } file;
    const filemap_io_s io{&SparseFile::Read, &SparseFile::Write, &file};
    filemap_s* map = filemap_create_with_io(&io, 2 * PAGE);
    ASSERT_NE(nullptr, map);
    const uint64_t distant = (uint64_t(5) << 30) + 3 * PAGE + 7;
    unsigned char* at = filemap_view(map, distant, 1);
    ASSERT_NE(nullptr, at);
    *at = 0x5A;
    EXPECT_EQ(distant - distant % PAGE + PAGE, filemap_size(map));
    ASSERT_NE(nullptr, filemap_view(map, 0, 1));
    ASSERT_EQ(1u, file.m_writes.size());
    EXPECT_EQ(distant - distant % PAGE, file.m_writes[0].first);
    EXPECT_EQ(0x5A, file.m_writes[0].second[distant % PAGE]);
    filemap_destroy(map);
}
