// Row lists: opaque rows stored in views laid one after another in a file map.
#include "tools/rowlist.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace Tolva {

namespace {

constexpr uint64_t s_header = sizeof(rowlist_view_s);
constexpr uint64_t s_maxRows = 2305843009213693949ULL; // 2^61 - 3
// The largest entry count whose size in bytes still fits 64 bits: (2^61 - 1) * 8 is 2^64 - 8.
constexpr uint64_t s_maxTable = (uint64_t(1) << 61) - 1;
constexpr uint64_t s_viewStep = 1048576;

uint64_t Round8(uint64_t in_value)
{
    return (in_value + 7) & ~uint64_t(7);
}

// _currview doubles as the validity mark: a failed mapping or a failed table growth leaves it
// null, and the functions that call this then throw until rowlist_clear succeeds.
void CheckValid(const rowlist_s* my, const char* in_operation)
{
    if (nullptr == my->_currview)
    {
        TTHROW(std::runtime_error(std::string(in_operation) + ": rowlist is not valid!"));
    }
}

unsigned char* ViewBytes(const rowlist_s* my)
{
    return reinterpret_cast<unsigned char*>(my->_currview);
}

bool CurrentIsLast(const rowlist_s* my)
{
    return my->_viewno == my->_viewv_count - 1;
}

// _viewv holds unrounded ends, so the start of the next view has to be rounded here: a view ending
// at 50 is followed by one at 56.
uint64_t ViewStart(const rowlist_s* my, uint64_t in_viewno)
{
    return (0 == in_viewno) ? 0 : Round8(my->_viewv[in_viewno - 1]);
}

rowlist_view_s* MapView(rowlist_s* my, uint64_t in_start, uint64_t in_size)
{
    rowlist_view_s* view = reinterpret_cast<rowlist_view_s*>(filemap_view(my->_filemap, in_start, in_size));
    // Stored even when null, so a failed mapping makes the whole list invalid without further work
    // by the caller.
    my->_currview = view;
    return view;
}

// Resets the list to an empty view 0 and returns true on failure. It keeps the allocated tables
// and their limits, so a cleared list reuses them. The bookkeeping is reset before the mapping,
// and nothing is written through the view until the mapping has succeeded.
bool DoClear(rowlist_s* my)
{
    // Everything may be written again.
    filemap_seal(my->_filemap, 0);
    my->_rowv = my->_addv;
    my->_viewv_count = 1;
    my->_viewno = 0;
    my->_last_view_size = s_header;
    my->_last_view_rows = 0;
    rowlist_view_s* view = MapView(my, 0, my->_max_view_size);
    if (nullptr == view)
    {
        return true;
    }
    view->nbytes = s_header;
    view->nrows = 0;
    my->_curr_view_size = my->_max_view_size;
    memset(my->_viewv, 0, sizeof(uint64_t) * my->_viewv_limit);
    memset(my->_row_counts, 0, sizeof(uint64_t) * my->_viewv_limit);
    return false;
}

bool TooMuchData(const rowlist_s* my, size_t in_nbytes)
{
    TR4CE(1, "Too much data: CurrBytes=%zu newBytes=%zu", static_cast<size_t>(my->_currview->nbytes), in_nbytes);
    return true;
}

// Doubles both per-view tables; false (row list not valid) on failure.
bool GrowViewTables(rowlist_s* my)
{
    const uint64_t limit = my->_viewv_limit * 2;
    uint64_t* viewv = static_cast<uint64_t*>(realloc(my->_viewv, sizeof(uint64_t) * limit));
    if (nullptr == viewv)
    {
        my->_currview = nullptr;
        return false;
    }
    // Stored at once, because realloc has released the old block. If the second realloc fails,
    // _viewv is merely larger than _viewv_limit says, and both tables still hold the old limit.
    my->_viewv = viewv;
    uint64_t* counts = static_cast<uint64_t*>(realloc(my->_row_counts, sizeof(uint64_t) * limit));
    if (nullptr == counts)
    {
        my->_currview = nullptr;
        return false;
    }
    my->_row_counts = counts;
    my->_viewv_limit = limit;
    return true;
}

// Doubles the table of row ends for the open view, starting from one entry, and returns false with
// the list invalid on failure.
bool GrowAddv(rowlist_s* my)
{
    const uint64_t limit = (0 == my->_addv_limit) ? 1 : my->_addv_limit * 2;
    if ((limit < my->_addv_limit) || (limit > s_maxTable))
    {
        errno = ENOMEM;
        my->_currview = nullptr;
        return false;
    }
    // Compared before realloc, which may move the block. _rowv aliases _addv while the open view
    // is current and has to follow it; for a finished view it points into the mapping and must
    // stay.
    const bool wasCurrent = my->_rowv == my->_addv;
    uint64_t* addv = static_cast<uint64_t*>(realloc(my->_addv, sizeof(uint64_t) * limit));
    if (nullptr == addv)
    {
        my->_currview = nullptr;
        return false;
    }
    my->_addv = addv;
    my->_addv_limit = limit;
    if (wasCurrent)
    {
        my->_rowv = addv;
    }
    return true;
}

} // namespace

rowlist_s* rowlist_create(filemap_s* filemap, size_t viewChunkSize)
{
    if (0 == viewChunkSize)
    {
        TR4CE(1, "viewChunkSize cannot be 0");
        errno = EINVAL;
        return nullptr;
    }
    rowlist_s* my = static_cast<rowlist_s*>(calloc(1, sizeof(rowlist_s)));
    if (nullptr == my)
    {
        return nullptr;
    }
    my->_filemap = filemap;
    my->_max_view_size = viewChunkSize;
    my->_curr_view_size = viewChunkSize;
    my->_viewv_limit = 16;
    my->_viewv = static_cast<uint64_t*>(calloc(my->_viewv_limit, sizeof(uint64_t)));
    my->_row_counts = static_cast<uint64_t*>(calloc(my->_viewv_limit, sizeof(uint64_t)));
    // DoClear comes last because it clears both tables. _addv stays null with a limit of 0 until
    // the first rowlist_alloc.
    if ((nullptr == my->_viewv) || (nullptr == my->_row_counts) || DoClear(my))
    {
        SaveAndRestoreError keepErrno;
        rowlist_destroy(my);
        return nullptr;
    }
    return my;
}

void rowlist_destroy(rowlist_s* my)
{
    if (nullptr == my)
    {
        return;
    }
    free(my->_viewv);
    free(my->_row_counts);
    free(my->_addv);
    free(my);
}

void rowlist_dump(const rowlist_s* my, FILE* fp)
{
    if (nullptr == fp)
    {
        fp = stderr;
    }
    // There is no validity check here, so an invalid list can be dumped as well; its rows are then
    // left out.
    fprintf(fp, "ROWLIST %p { maxview:%zu currview:%zu nviews:%llu _viewv:%p viewno:%llu addv:%p[%zu] currview:%p",
            static_cast<const void*>(my), static_cast<size_t>(my->_max_view_size),
            static_cast<size_t>(my->_curr_view_size), static_cast<unsigned long long>(my->_viewv_count),
            static_cast<void*>(my->_viewv), static_cast<unsigned long long>(my->_viewno), static_cast<void*>(my->_addv),
            static_cast<size_t>(my->_addv_limit), static_cast<void*>(my->_currview));
    if (nullptr == my->_currview)
    {
        fputc('\n', fp);
    }
    else
    {
        const uint64_t rows = my->_currview->nrows;
        fprintf(fp, " {nbytes:%zu nrows:%zu}\n", static_cast<size_t>(my->_currview->nbytes), static_cast<size_t>(rows));
        if (0 != rows)
        {
            fputs("\t[", fp);
            for (uint64_t i = 0; i < rows; ++i)
            {
                const uint64_t start = (0 == i) ? 0 : Round8(my->_rowv[i - 1]);
                fprintf(fp, " %zu", static_cast<size_t>(my->_rowv[i] - start));
            }
            fputs(" ]\n", fp);
        }
    }
    fputc('\t', fp);
    filemap_dump(my->_filemap, fp);
    fputs("}\n", fp);
    fflush(fp);
}

uint64_t rowlist_rowcount(const rowlist_s* my)
{
    CheckValid(my, "rowlist_rowcount");
    // The entry of the open view stays 0 until rowlist_flush fills it in, so the total is the last
    // finished view's cumulative count plus the open view's rows.
    TASSERT(!my->_row_counts[my->_viewv_count - 1]);
    if (1 == my->_viewv_count)
    {
        return my->_currview->nrows;
    }
    // While another view is current, the row count saved by rowlist_view stands in for the open
    // view's header.
    const uint64_t lastRows = CurrentIsLast(my) ? my->_currview->nrows : my->_last_view_rows;
    return my->_row_counts[my->_viewv_count - 2] + lastRows;
}

uint64_t rowlist_nonempty_count(const rowlist_s* my)
{
    CheckValid(my, "rowlist_nonempty_count");
    const uint64_t lastRows = CurrentIsLast(my) ? my->_currview->nrows : my->_last_view_rows;
    // Only the open last view is tested for being empty.
    return my->_viewv_count - ((0 == lastRows) ? 1 : 0);
}

uint64_t rowlist_start_row(const rowlist_s* my, unsigned long viewno)
{
    CheckValid(my, "rowlist_start_row");
    TASSERT(viewno < my->_viewv_count);
    return (0 == viewno) ? 0 : my->_row_counts[viewno - 1];
}

// The number of the view's last row, counted from 0 over the whole list. An empty single view
// gives 0, the same as a view with one row.
uint64_t rowlist_end_row(const rowlist_s* my, unsigned long viewno)
{
    CheckValid(my, "rowlist_end_row");
    TASSERT(viewno < my->_viewv_count);
    if (1 == my->_viewv_count)
    {
        const uint64_t rows = my->_currview->nrows;
        return (0 == rows) ? 0 : rows - 1;
    }
    // With several views this holds for finished ones only, as the open view's entry is 0.
    TASSERT(my->_row_counts[viewno] > 0);
    return my->_row_counts[viewno] - 1;
}

void rowlist_set_view_size(rowlist_s* my, size_t viewChunkSize)
{
    CheckValid(my, "rowlist_set_view_size");
    // Nothing is remapped here; the new size is used when rowlist_clear maps view 0 again.
    my->_max_view_size = viewChunkSize;
}

bool rowlist_clear(rowlist_s* my)
{
    // The way back from a failed mapping, so it runs on an invalid list too.
    return DoClear(my);
}

uint64_t rowlist_count(const rowlist_s* my)
{
    CheckValid(my, "rowlist_count");
    return my->_viewv_count;
}

uint64_t rowlist_rows(const rowlist_s* my)
{
    CheckValid(my, "rowlist_rows");
    return my->_currview->nrows;
}

uint64_t rowlist_max_view_size(const rowlist_s* my)
{
    CheckValid(my, "rowlist_max_view_size");
    return my->_max_view_size;
}

uint64_t rowlist_last_view_size(const rowlist_s* my)
{
    CheckValid(my, "rowlist_last_view_size");
    return my->_currview->nbytes + 8 * my->_currview->nrows;
}

// Appends a row by moving the header's counters and recording its end, and returns where the
// caller writes the bytes. Null for too many rows or too large a row leaves the list valid, while
// null after a failed table growth or mapping leaves it invalid; rowlist_valid tells the two
// apart.
unsigned char* rowlist_alloc(rowlist_s* my, size_t nbytes)
{
    CheckValid(my, "rowlist_alloc");
    TASSERT(my->_viewno == my->_viewv_count - 1);
    rowlist_view_s* view = my->_currview;
    if (view->nrows > s_maxRows)
    {
        TR4CE(1, "Too many rows.");
        return nullptr;
    }
    if ((nbytes > rowlist_max_row) || (nbytes > UINTPTR_MAX - view->nbytes))
    {
        TooMuchData(my, nbytes);
        return nullptr;
    }
    if ((view->nrows == my->_addv_limit) && !GrowAddv(my))
    {
        return nullptr;
    }

    // Rows of 5 and 10 bytes in an empty view start at 16 and 24. After the second, nbytes is 34
    // and _addv holds 5 and 18, which count from byte 16.
    const uint64_t start = Round8(view->nbytes);
    uint64_t newEnd = 0;
    uint64_t table = 0;
    uint64_t required = 0;
    // The view must hold the rows and also the table that rowlist_flush puts behind them: for
    // those two rows, Round8(34) + 2 * 8 = 56 bytes. The last test leaves room for rounding up to
    // s_viewStep without overflow.
    if (__builtin_add_overflow(start, uint64_t(nbytes), &newEnd) ||
        __builtin_mul_overflow(view->nrows + 1, uint64_t(8), &table) ||
        __builtin_add_overflow(Round8(newEnd), table, &required) || (required > UINT64_MAX - s_viewStep))
    {
        TooMuchData(my, nbytes);
        return nullptr;
    }
    if (required > my->_curr_view_size)
    {
        // Growing in whole steps avoids a new mapping for every row: 1048577 required bytes become
        // 2097152.
        const uint64_t newSize = (required + s_viewStep - 1) / s_viewStep * s_viewStep;
        TR4CE(1, "_curr_view_size: %zu  _max_view_size: %zu  newRequiredSize: %zu",
              static_cast<size_t>(my->_curr_view_size), static_cast<size_t>(my->_max_view_size),
              static_cast<size_t>(newSize));
        // The view's bytes stay where they are in the file; only the mapping moves.
        view = MapView(my, ViewStart(my, my->_viewno), newSize);
        if (nullptr == view)
        {
            return nullptr;
        }
        my->_curr_view_size = newSize;
        if (newSize > my->_max_view_size)
        {
            my->_max_view_size = newSize;
        }
    }
    const uint64_t row = view->nrows;
    // Round8 of the previous end matches Round8 of nbytes above, because the 16-byte header is
    // itself a multiple of 8.
    my->_addv[row] = (0 == row) ? nbytes : Round8(my->_addv[row - 1]) + nbytes;
    view->nrows = row + 1;
    view->nbytes = newEnd;
    // ViewBytes is read again because growing may have replaced _currview.
    return ViewBytes(my) + start;
}

// Finished views are measured from the recorded file ends, so they need no mapping. The open view
// is measured from its header while it is current.
uint64_t rowlist_size(const rowlist_s* my, unsigned long viewno)
{
    CheckValid(my, "rowlist_size");
    TASSERT(my->_viewv_count > 0);
    TASSERT(viewno < my->_viewv_count);
    if (viewno + 1 < my->_viewv_count)
    {
        return my->_viewv[viewno] - ViewStart(my, viewno);
    }
    if (CurrentIsLast(my))
    {
        return my->_currview->nbytes + 8 * my->_currview->nrows;
    }
    // The last view's header lies outside the current mapping.
    return my->_last_view_size;
}

void rowlist_trim(rowlist_s* my, size_t nbytes)
{
    CheckValid(my, "rowlist_trim");
    TASSERT(my->_viewno == my->_viewv_count - 1);
    TASSERT(my->_currview->nrows > 0);
    const uint64_t last = my->_currview->nrows - 1;
    const uint64_t start = (0 == last) ? 0 : Round8(my->_addv[last - 1]);
    const uint64_t oldsize = my->_addv[last] - start;
    TASSERT(nbytes <= oldsize);
    // The end and nbytes shrink by the same amount, so nbytes stays 16 plus the last end. Trimming
    // the 10-byte row above to 3 turns the end 18 into 11 and nbytes 34 into 27.
    my->_addv[last] = start + nbytes;
    my->_currview->nbytes -= oldsize - nbytes;
}

bool rowlist_view(rowlist_s* my, unsigned long viewno)
{
    CheckValid(my, "rowlist_view");
    TASSERT(viewno < my->_viewv_count);
    // Leaving the open view puts its header out of reach, so its size and row count are saved
    // first for rowlist_size, rowlist_rowcount and the way back.
    if (CurrentIsLast(my) && (viewno != my->_viewno))
    {
        my->_last_view_size = my->_currview->nbytes + 8 * my->_currview->nrows;
        my->_last_view_rows = my->_currview->nrows;
    }
    // Must be computed before _viewno changes, because rowlist_size uses _viewno to decide whether
    // the mapped header is that of the last view.
    const uint64_t size = rowlist_size(my, viewno);
    my->_viewno = viewno;
    rowlist_view_s* view = MapView(my, ViewStart(my, viewno), size);
    if (nullptr == view)
    {
        return true;
    }
    my->_curr_view_size = size;
    // The open view has no table in the file yet, so its row ends come from _addv. A finished
    // view's ends are read in place, from the table that stops at Round8(nbytes).
    if (CurrentIsLast(my))
    {
        my->_rowv = my->_addv;
    }
    else
    {
        my->_rowv = reinterpret_cast<uint64_t*>(ViewBytes(my) + Round8(view->nbytes) - 8 * view->nrows);
    }
    return false;
}

int64_t rowlist_move_to_row(rowlist_s* my, unsigned long rowNumber, int64_t& maxRowNoInView)
{
    CheckValid(my, "rowlist_move_to_row");
    // First finished view whose cumulative count passes the row.
    uint64_t lo = 0;
    // The open view is left out of the search: its count is still 0, and ending at its index means
    // that no finished view holds the row. With counts 3 and 7, row 3 finds view 1, which starts
    // at row 3 and ends at row 6.
    uint64_t hi = my->_viewv_count - 1;
    while (lo < hi)
    {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (my->_row_counts[mid] > rowNumber)
        {
            hi = mid;
        }
        else
        {
            lo = mid + 1;
        }
    }
    uint64_t v = lo;
    if (v == my->_viewv_count - 1)
    {
        // A list with a single view answers with view 0 whatever the row number, so the caller has
        // to compare the row with maxRowNoInView.
        if (1 != my->_viewv_count)
        {
            return -1;
        }
        v = 0;
    }
    maxRowNoInView = static_cast<int64_t>(rowlist_end_row(my, v));
    if ((v != my->_viewno) && rowlist_view(my, v))
    {
        return -2;
    }
    return static_cast<int64_t>(rowlist_start_row(my, v));
}

// The open view must be current, as _addv is copied into the view that _currview names. At least
// one row must have been allocated at some time, or _addv is still null.
bool rowlist_flush(rowlist_s* my)
{
    CheckValid(my, "rowlist_flush");
    TASSERT(my->_addv);
    // Grown ahead of time, since the new view needs an entry of its own at index last + 1.
    if ((my->_viewv_count == my->_viewv_limit) && !GrowViewTables(my))
    {
        return true;
    }
    rowlist_view_s* view = my->_currview;
    TASSERT(my->_currview->nrows <= my->_addv_limit);
    const uint64_t destOffset = Round8(view->nbytes);
    TASSERT(destOffset <= my->_curr_view_size);
    const uint64_t tableBytes = 8 * view->nrows;
    tolva_memcpy(ViewBytes(my) + destOffset, my->_curr_view_size - destOffset, my->_addv, tableBytes);
    // Only the table is added, not the gap before it; rounding up later gives the table's end.
    // With nbytes 34 and two rows the table lies at 40, nbytes becomes 50, and Round8(50) - 16
    // leads back to 40.
    view->nbytes += tableBytes;
    TASSERT(my->_currview->nbytes <= my->_curr_view_size);

    const uint64_t last = my->_viewv_count - 1;
    my->_viewv[last] = view->nbytes + ViewStart(my, last);
    // Counts are cumulative, which lets rowlist_move_to_row search them by halves and gives
    // rowlist_start_row its answer from the entry before.
    my->_row_counts[last] = view->nrows + ((0 == last) ? 0 : my->_row_counts[last - 1]);

    // A finished view never changes: a map that writes its window back
    // need not write it again.
    filemap_seal(my->_filemap, my->_viewv[last]);
    my->_viewv_count += 1;
    // rowlist_view below takes this as the mapping size of the new view, whose header does not
    // exist yet; rowlist_alloc enlarges the mapping when rows need more.
    my->_last_view_size = view->nbytes + 8 * view->nrows;
    my->_last_view_rows = 0;
    if (rowlist_view(my, static_cast<unsigned long>(last + 1)))
    {
        return true;
    }
    // Written only after the mapping has succeeded. From here _addv is filled again from index 0,
    // and the finished view's ends live on in its own table.
    my->_currview->nbytes = s_header;
    my->_currview->nrows = 0;
    // Entries gained through realloc are not cleared, and rowlist_rowcount expects 0 for the open
    // view.
    my->_row_counts[last + 1] = 0;
    return false;
}

val_s rowlist_val(const rowlist_s* my, unsigned long rowno)
{
    CheckValid(my, "rowlist_val");
    TASSERT(rowno < rowlist_rows(my));
    // rowno counts within the current view, not over the list; rowlist_move_to_row returns the
    // first row number to subtract.
    const uint64_t start = (0 == rowno) ? 0 : Round8(my->_rowv[rowno - 1]);
    return val_s{ViewBytes(my) + s_header + start, static_cast<ssize_t>(my->_rowv[rowno] - start)};
}

// The same address as in rowlist_val without the length; rowno must be below rowlist_rows.
unsigned char* rowlist_data(const rowlist_s* my, unsigned long rowno)
{
    CheckValid(my, "rowlist_data");
    const uint64_t start = (0 == rowno) ? 0 : Round8(my->_rowv[rowno - 1]);
    return ViewBytes(my) + s_header + start;
}

RowList::RowList(filemap_s* in_filemap, size_t in_viewSize) : m_list(nullptr)
{
    TASSERT_AS(nullptr != in_filemap, "nullptr != filemap");
    m_list = rowlist_create(in_filemap, in_viewSize);
    if (nullptr == m_list)
    {
        TTHROW(std::runtime_error("rowlist_create() failed"));
    }
}

RowList::~RowList()
{
    rowlist_destroy(m_list);
}

} // namespace Tolva
