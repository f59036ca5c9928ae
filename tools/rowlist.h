// Row lists: opaque rows stored in views laid one after another in a file
// map. Rows are appended to the last view; rowlist_flush finishes it (its
// table of row ends goes behind its data) and opens the next. Readers make
// any view current and read its rows by index, or find a row by number.
//
// A view: nbytes (8 bytes), nrows (8 bytes), the rows from offset 16, each
// on an 8-byte boundary, and in a finished view the nrows row ends (offsets
// relative to byte 16) at round8(nbytes) - 8 * nrows. The next view starts
// at round8 of the previous view's end.
#pragma once

#include "tools/filemap.h"
#include "tools/tools.h"

#include <cstdint>
#include <cstdio>

namespace Tolva {

struct rowlist_view_s
{
    uint64_t nbytes;
    uint64_t nrows;
};

struct rowlist_s
{
    filemap_s* _filemap;        // not owned
    uint64_t _max_view_size;
    uint64_t _curr_view_size;   // bytes mapped for the current view
    uint64_t* _viewv;           // file end of each finished view
    uint64_t _viewv_limit;      // capacity of _viewv and _row_counts
    uint64_t _viewv_count;      // views, the open last one included
    uint64_t _viewno;           // the current view
    rowlist_view_s* _currview;  // null when the row list is not valid
    uint64_t* _rowv;            // row ends of the current view
    uint64_t* _addv;            // row ends of the open last view
    uint64_t _addv_limit;
    uint64_t* _row_counts;      // rows in views 0 to v, per finished view
    uint64_t _last_view_size;   // the last view's size while another is current
    uint64_t _last_view_rows;   // and its row count
};

// Largest row.
constexpr size_t rowlist_max_row = 0xffff8;

// New row list with view 0 mapped over viewChunkSize bytes; null with errno.
rowlist_s* rowlist_create(filemap_s* filemap, size_t viewChunkSize);
inline bool rowlist_valid(const rowlist_s* my) { return nullptr != my->_currview; }
// Frees the bookkeeping; the file map stays with its owner.
void rowlist_destroy(rowlist_s* my);
void rowlist_dump(const rowlist_s* my, FILE* fp);

// Every function below throws std::runtime_error "<name>: rowlist is not
// valid!" on a row list that is not valid, rowlist_clear excepted.
uint64_t rowlist_rowcount(const rowlist_s* my);
uint64_t rowlist_nonempty_count(const rowlist_s* my);
uint64_t rowlist_start_row(const rowlist_s* my, unsigned long viewno);
uint64_t rowlist_end_row(const rowlist_s* my, unsigned long viewno);
void rowlist_set_view_size(rowlist_s* my, size_t viewChunkSize);
// Back to one empty view; true on failure.
bool rowlist_clear(rowlist_s* my);
uint64_t rowlist_count(const rowlist_s* my);
uint64_t rowlist_rows(const rowlist_s* my);
uint64_t rowlist_max_view_size(const rowlist_s* my);
uint64_t rowlist_last_view_size(const rowlist_s* my);
// Room for a new row of nbytes in the last view (which must be current), or
// null: too many rows, a row above rowlist_max_row, or a failed mapping.
unsigned char* rowlist_alloc(rowlist_s* my, size_t nbytes);
uint64_t rowlist_size(const rowlist_s* my, unsigned long viewno);
// Shortens the last row of the last view to nbytes.
void rowlist_trim(rowlist_s* my, size_t nbytes);
// Makes a view current; true on failure.
bool rowlist_view(rowlist_s* my, unsigned long viewno);
// Makes the view holding the row current: its first row number, -1 when no
// finished view holds it, -2 when it cannot be mapped.
int64_t rowlist_move_to_row(rowlist_s* my, unsigned long rowNumber, int64_t& maxRowNoInView);
// Finishes the last view and opens the next; true on failure.
bool rowlist_flush(rowlist_s* my);
// Row rowno of the current view.
val_s rowlist_val(const rowlist_s* my, unsigned long rowno);
unsigned char* rowlist_data(const rowlist_s* my, unsigned long rowno);

// Owns a row list over a file map that its caller keeps alive; creation
// failures become std::runtime_error "rowlist_create() failed".
class RowList
{
public:
    RowList(filemap_s* in_filemap, size_t in_viewSize);
    ~RowList();
    RowList(const RowList&) = delete;
    RowList& operator=(const RowList&) = delete;

    rowlist_s* get() const { return m_list; }

private:
    rowlist_s* m_list;
};

} // namespace Tolva
