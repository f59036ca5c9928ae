// Row lists over file maps.
#include "helpers.h"

#include "tools/filemap.h"
#include "tools/rowlist.h"

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Tolva;
using ::testing::KilledBySignal;

namespace {

// Exercises a list of rows kept in a file map and divided into views. Rows are added to the last
// view, a flush closes it with a table of row ends and opens the next, and older views are mapped
// again for reading. Only one view is current at a time, and row numbers passed to rowlist_val
// count within it. Calls that can fail without a pointer to return give false on success, which is
// why the tests expect false. The frame size of 8 MiB leaves room for every view made here.
constexpr unsigned long s_framesize = 8388608;

// A scratch file map and a row list over it.
class RowListFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map = filemap_create(nullptr, s_framesize);
        ASSERT_NE(nullptr, m_map);
        m_list = rowlist_create(m_map, 4096);
        ASSERT_NE(nullptr, m_list);
    }
    void TearDown() override
    {
        // The list works on the map's memory, so it goes first.
        rowlist_destroy(m_list);
        filemap_destroy(m_map);
    }

    // Has to be asked for again after a flush or a growing allocation, since both can put the
    // current view at another address.
    unsigned char* ViewStart() { return reinterpret_cast<unsigned char*>(m_list->_currview); }

    // Adds a row of in_length bytes, each (seed + i) % 251.
    void AddRow(size_t in_length, unsigned in_seed)
    {
        unsigned char* row = rowlist_alloc(m_list, in_length);
        ASSERT_NE(nullptr, row);
        for (size_t i = 0; i < in_length; ++i)
        {
            // The pattern repeats every 251 bytes, which does not divide 4096 or 1 MiB, so data
            // displaced by a page or a megabyte does not match.
            row[i] = static_cast<unsigned char>((in_seed + i) % 251);
        }
    }

    // The row number is relative to the current view. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    void ExpectRow(unsigned long in_rowno, size_t in_length, unsigned in_seed)
    {
        const val_s row = rowlist_val(m_list, in_rowno);
        ASSERT_EQ(static_cast<ssize_t>(in_length), row.leng) << in_rowno;
        for (size_t i = 0; i < in_length; ++i)
        {
            ASSERT_EQ(static_cast<unsigned char>((in_seed + i) % 251), row.data[i]) << in_rowno << " byte " << i;
        }
    }

    filemap_s* m_map = nullptr;
    rowlist_s* m_list = nullptr;
};

uint64_t ReadWord(filemap_s* in_map, uint64_t in_offset)
{
    uint64_t word = 0;
    // The offset is a position in the file, which lets a test check the stored words independently
    // of the row list.
    memcpy(&word, filemap_view(in_map, in_offset, 8), 8);
    return word;
}

} // namespace

TEST_F(RowListFixture, NewListIsOneEmptyView)
{
    EXPECT_TRUE(rowlist_valid(m_list));
    EXPECT_EQ(1u, rowlist_count(m_list));
    EXPECT_EQ(0u, rowlist_rows(m_list));
    // A view begins with two 8-byte words, its byte count and its row count, so even an empty one
    // has size 16.
    EXPECT_EQ(16u, rowlist_last_view_size(m_list));
    EXPECT_EQ(0u, rowlist_rowcount(m_list));
    EXPECT_EQ(0u, rowlist_nonempty_count(m_list));
    EXPECT_EQ(4096u, rowlist_max_view_size(m_list));
    EXPECT_EQ(16u, rowlist_size(m_list, 0));
}

TEST_F(RowListFixture, OffsetsOfTwoRowsAndTheNextView)
{
    unsigned char* first = rowlist_alloc(m_list, 5);
    unsigned char* second = rowlist_alloc(m_list, 3);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(16, first - ViewStart());
    // The first row ends at 16 + 5 = 21, and the next starts at the following multiple of 8.
    EXPECT_EQ(24, second - ViewStart());
    EXPECT_EQ(5u, m_list->_addv[0]);
    // Ends are counted from behind the header: 24 + 3 - 16 = 11. A row's length is its end minus
    // the previous end rounded up to 8, here 11 - 8 = 3.
    EXPECT_EQ(11u, m_list->_addv[1]);
    EXPECT_EQ(27u, m_list->_currview->nbytes);
    EXPECT_EQ(2u, rowlist_rowcount(m_list));
    memcpy(first, "fifth", 5);
    memcpy(second, "3rd", 3);

    EXPECT_FALSE(rowlist_flush(m_list));
    EXPECT_EQ(2u, rowlist_count(m_list));
    // 27 bytes of header and rows plus two 8-byte table entries. The padding between them is not
    // counted.
    EXPECT_EQ(43u, m_list->_viewv[0]);
    // The new view starts at file offset 48; the finished view's table at 32.
    EXPECT_EQ(m_map->_addr + 48 - m_map->_frame.lo, ViewStart());
    EXPECT_EQ(16u, m_list->_currview->nbytes);
    EXPECT_EQ(0u, m_list->_currview->nrows);
    EXPECT_EQ(43u, ReadWord(m_map, 0));
    EXPECT_EQ(2u, ReadWord(m_map, 8));
    // The table starts at 27 rounded up to 32 and holds the same ends as _addv did.
    EXPECT_EQ(5u, ReadWord(m_map, 32));
    EXPECT_EQ(11u, ReadWord(m_map, 40));
    EXPECT_EQ(2u, rowlist_rowcount(m_list));
    EXPECT_EQ(1u, rowlist_nonempty_count(m_list));
    EXPECT_EQ(43u, rowlist_size(m_list, 0));

    // The finished view is read back from the file, so the row ends now come from its stored
    // table.
    ASSERT_FALSE(rowlist_view(m_list, 0));
    EXPECT_EQ(2u, rowlist_rows(m_list));
    const val_s one = rowlist_val(m_list, 0);
    const val_s two = rowlist_val(m_list, 1);
    EXPECT_EQ("fifth", std::string(reinterpret_cast<char*>(one.data), static_cast<size_t>(one.leng)));
    EXPECT_EQ("3rd", std::string(reinterpret_cast<char*>(two.data), static_cast<size_t>(two.leng)));
    EXPECT_EQ(two.data, rowlist_data(m_list, 1));
}

TEST_F(RowListFixture, LargestRowAndOneByteMore)
{
    ToolsTest::TraceCapture trace(1);
    EXPECT_NE(nullptr, rowlist_alloc(m_list, rowlist_max_row));
    EXPECT_EQ(1048568u, rowlist_max_row);
    // The limit applies to a single row. A refusal returns null but changes nothing: the list
    // stays valid and still has its one row.
    EXPECT_EQ(nullptr, rowlist_alloc(m_list, rowlist_max_row + 1));
    EXPECT_TRUE(rowlist_valid(m_list));
    const std::string text = trace.Text();
    // CurrBytes is the 16-byte header plus the largest row, 16 + 1048568.
    EXPECT_NE(std::string::npos, text.find("Too much data: CurrBytes=1048584 newBytes=1048569")) << text;
    EXPECT_EQ(1u, rowlist_rows(m_list));
}

TEST_F(RowListFixture, GrowingViewRemapsInMegabytesAndKeepsRows)
{
    ToolsTest::QuietTrace quiet;
    // Each row is padded to 8 bytes, so the twenty take 2256 bytes and with the header still fit
    // into 4096.
    for (unsigned r = 0; r < 20; ++r)
    {
        AddRow(100 + r, r);
    }
    EXPECT_EQ(4096u, m_list->_curr_view_size);
    AddRow(300000, 77); // past the view: remapped
    // About 302 KB are needed, rounded up to one whole megabyte. The next row brings the need to
    // about 1.2 MB and so to two.
    EXPECT_EQ(1048576u, m_list->_curr_view_size);
    EXPECT_EQ(1048576u, rowlist_max_view_size(m_list));
    AddRow(900000, 78);
    EXPECT_EQ(2u * 1048576u, m_list->_curr_view_size);
    for (unsigned r = 0; r < 20; ++r)
    {
        ExpectRow(r, 100 + r, r);
    }
    ExpectRow(20, 300000, 77);
    ExpectRow(21, 900000, 78);

    // Trimming shortens the last row and the view.
    const uint64_t before = m_list->_currview->nbytes;
    rowlist_trim(m_list, 10);
    // The last row shrinks from 900000 bytes to 10, and the view gives back the difference.
    EXPECT_EQ(before - 899990, m_list->_currview->nbytes);
    ExpectRow(21, 10, 78);
}

TEST_F(RowListFixture, FindingRowsByNumber)
{
    for (unsigned view = 0; view < 2; ++view)
    {
        for (unsigned r = 0; r < 10; ++r)
        {
            // The seed equals the row's number in the whole list, so landing in the wrong view
            // shows in the contents.
            AddRow(1 + r, view * 10 + r);
        }
        ASSERT_FALSE(rowlist_flush(m_list));
    }
    // Two full views and the empty one that the last flush opened. That one counts as a view but
    // not as a nonempty one.
    EXPECT_EQ(3u, rowlist_count(m_list));
    EXPECT_EQ(20u, rowlist_rowcount(m_list));
    EXPECT_EQ(2u, rowlist_nonempty_count(m_list));

    struct Case
    {
        unsigned long row;
        int64_t first;
        int64_t last;
    };
    for (const Case& c : {Case{10, 10, 19}, Case{9, 0, 9}, Case{0, 0, 9}, Case{19, 10, 19}})
    {
        int64_t last = -7;
        // Makes the view holding the row current and returns the number of its first row, with its
        // last row in the third argument. Row 10 is thus row 0 of a view that spans 10 to 19.
        EXPECT_EQ(c.first, rowlist_move_to_row(m_list, c.row, last)) << c.row;
        EXPECT_EQ(c.last, last) << c.row;
        EXPECT_EQ(10u, rowlist_rows(m_list));
        ExpectRow(c.row - static_cast<unsigned long>(c.first), 1 + c.row % 10, static_cast<unsigned>(c.row));
    }
    int64_t last = -7;
    // One past the end gives -1 and leaves the output argument as it was.
    EXPECT_EQ(-1, rowlist_move_to_row(m_list, 20, last));
    EXPECT_EQ(-7, last);
    EXPECT_EQ(10u, rowlist_start_row(m_list, 1));
    EXPECT_EQ(19u, rowlist_end_row(m_list, 1));
    EXPECT_EQ(0u, rowlist_start_row(m_list, 0));
}

TEST_F(RowListFixture, SingleViewFindsEveryRowInViewZero)
{
    AddRow(4, 1);
    AddRow(4, 2);
    int64_t last = -7;
    // Nothing has been flushed, so the search has to include the view still being written.
    EXPECT_EQ(0, rowlist_move_to_row(m_list, 1, last));
    EXPECT_EQ(1, last);
    EXPECT_EQ(1u, rowlist_end_row(m_list, 0));
}

// Returning to the open last view after reading another maps its rows again
// and lets the writer go on.
TEST_F(RowListFixture, BackToTheLastViewAfterReadingAnother)
{
    ToolsTest::QuietTrace quiet;
    AddRow(40, 1);
    ASSERT_FALSE(rowlist_flush(m_list));
    AddRow(30, 2);
    // Larger than the initial 4096 bytes, so the open view has already grown when it is left.
    AddRow(5000, 3);
    ASSERT_FALSE(rowlist_view(m_list, 0));
    ExpectRow(0, 40, 1);
    // One row in view 0 and two in the open view, whose count must be kept while another view is
    // current.
    EXPECT_EQ(3u, rowlist_rowcount(m_list));
    EXPECT_EQ(2u, rowlist_nonempty_count(m_list));

    ASSERT_FALSE(rowlist_view(m_list, 1));
    EXPECT_EQ(2u, rowlist_rows(m_list));
    ExpectRow(0, 30, 2);
    ExpectRow(1, 5000, 3);
    // Appending works because the last view is current again, and at this size the view may have
    // to grow once more.
    AddRow(7000, 4);
    ExpectRow(2, 7000, 4);
    ExpectRow(1, 5000, 3);
    EXPECT_EQ(4u, rowlist_rowcount(m_list));
}

TEST_F(RowListFixture, ClearStartsAgain)
{
    AddRow(10, 1);
    ASSERT_FALSE(rowlist_flush(m_list));
    AddRow(10, 2);
    // Drops the flushed view as well as the rows of the open one, leaving a single empty view as
    // after creation.
    EXPECT_FALSE(rowlist_clear(m_list));
    EXPECT_EQ(1u, rowlist_count(m_list));
    EXPECT_EQ(0u, rowlist_rowcount(m_list));
    AddRow(3, 9);
    ExpectRow(0, 3, 9);
}

TEST_F(RowListFixture, ManyViewsGrowTheTables)
{
    for (unsigned view = 0; view < 40; ++view)
    {
        AddRow(8, view);
        ASSERT_FALSE(rowlist_flush(m_list));
    }
    EXPECT_EQ(41u, rowlist_count(m_list));
    EXPECT_EQ(40u, rowlist_rowcount(m_list));
    int64_t last = 0;
    // Each view holds one row, so view and row numbers coincide and the first row of view 33 is
    // row 33.
    EXPECT_EQ(33, rowlist_move_to_row(m_list, 33, last));
    ExpectRow(0, 8, 33);
}

TEST(RowList, CreateNeedsAViewSize)
{
    ToolsTest::QuietTrace quiet;
    filemap_s* map = filemap_create(nullptr, s_framesize);
    errno = 0;
    EXPECT_EQ(nullptr, rowlist_create(map, 0));
    EXPECT_EQ(EINVAL, errno);
    filemap_destroy(map);
}

// A descriptor that can no longer lengthen the file makes the next growing
// view fail: the row list turns invalid and only rowlist_clear revives it.
TEST(RowList, FailedMappingMakesTheListInvalid)
{
    ToolsTest::QuietTrace quiet;
    ToolsTest::TempDir dir;
    const std::string path = dir.File("rows");
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    filemap_s* map = filemap_create_with_file(fd, s_framesize);
    rowlist_s* list = rowlist_create(map, 4096);
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, rowlist_alloc(list, 100));
    const int readOnly = open(path.c_str(), O_RDONLY);
    // dup2 puts the read-only descriptor under the same number, so the map goes on using fd
    // without noticing the change.
    ASSERT_EQ(fd, dup2(readOnly, fd));
    close(readOnly);

    // The first 100 bytes fitted the 4096-byte view. This row needs a larger one and therefore a
    // longer file.
    EXPECT_EQ(nullptr, rowlist_alloc(list, 100000));
    EXPECT_FALSE(rowlist_valid(list));
    // Each call has to throw with its own name in the message instead of touching the view that is
    // gone.
    const struct
    {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"rowlist_alloc", [&] { rowlist_alloc(list, 1); }},
        {"rowlist_rows", [&] { rowlist_rows(list); }},
        {"rowlist_rowcount", [&] { rowlist_rowcount(list); }},
        {"rowlist_flush", [&] { rowlist_flush(list); }},
        {"rowlist_view", [&] { rowlist_view(list, 0); }},
        {"rowlist_val", [&] { rowlist_val(list, 0); }},
        {"rowlist_count", [&] { rowlist_count(list); }},
        {"rowlist_last_view_size", [&] { rowlist_last_view_size(list); }},
    };
    for (const auto& c : calls)
    {
        try
        {
            c.call();
            ADD_FAILURE() << c.name;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(c.name) + ": rowlist is not valid!", e.what());
        }
    }
    FILE* fp = fopen(dir.File("dump").c_str(), "w+");
    // Dumping must work on an invalid list too. glibc prints a null pointer as (nil), which shows
    // that no view is mapped.
    rowlist_dump(list, fp);
    fclose(fp);
    EXPECT_NE(std::string::npos, ToolsTest::ReadWholeFile(dir.File("dump")).find(" currview:(nil)\n\tFILEMAP "));

    // Succeeds although the descriptor is still read-only.
    EXPECT_FALSE(rowlist_clear(list));
    EXPECT_TRUE(rowlist_valid(list));
    EXPECT_EQ(0u, rowlist_rows(list));
    rowlist_destroy(list);
    filemap_destroy(map);
    close(fd);
}

TEST(RowListDeathTest, AllocOnlyIntoTheLastView)
{
    ToolsTest::QuietTrace quiet;
    filemap_s* map = filemap_create(nullptr, s_framesize);
    rowlist_s* list = rowlist_create(map, 4096);
    ASSERT_NE(nullptr, rowlist_alloc(list, 8));
    ASSERT_FALSE(rowlist_flush(list));
    ASSERT_FALSE(rowlist_view(list, 0));
    // Each statement runs in a child process that aborts, so the list here stays intact for the
    // next check and for the clean-up.
    EXPECT_EXIT(rowlist_alloc(list, 8), KilledBySignal(SIGABRT), "my->_viewno == my->_viewv_count - 1");
    EXPECT_EXIT(rowlist_trim(list, 1), KilledBySignal(SIGABRT), "my->_viewno == my->_viewv_count - 1");
    // View 0 has one row, so 1 is the first number out of range. The same holds for view 2 of two
    // below.
    EXPECT_EXIT(rowlist_val(list, 1), KilledBySignal(SIGABRT), "rowno < rowlist_rows\\(my\\)");
    EXPECT_EXIT(rowlist_view(list, 2), KilledBySignal(SIGABRT), "viewno < my->_viewv_count");
    rowlist_destroy(list);
    filemap_destroy(map);
}

TEST(RowList, DumpShowsTheViewAndItsRows)
{
    ToolsTest::TempDir dir;
    filemap_s* map = filemap_create(nullptr, s_framesize);
    rowlist_s* list = rowlist_create(map, 4096);
    rowlist_alloc(list, 5);
    rowlist_alloc(list, 3);
    FILE* fp = fopen(dir.File("dump").c_str(), "w+");
    rowlist_dump(list, fp);
    fclose(fp);
    const std::string text = ToolsTest::ReadWholeFile(dir.File("dump"));
    // The dump lists row lengths, 5 and 3, and not the stored ends 5 and 11. Addresses differ from
    // run to run and are matched by pattern.
    EXPECT_TRUE(ToolsTest::Matches(text, "ROWLIST 0x[0-9a-f]+ \\{ maxview:4096 currview:4096 nviews:1 _viewv:0x[0-9a-f]+ "
                                         "viewno:0 addv:0x[0-9a-f]+\\[2\\] currview:0x[0-9a-f]+ "
                                         "\\{nbytes:27 nrows:2\\}\n\t\\[ 5 3 \\]\n\tFILEMAP [^\n]*\n\\}\n"))
        << text;
    rowlist_destroy(list);
    filemap_destroy(map);
}
