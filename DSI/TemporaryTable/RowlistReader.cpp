// Reads a row list block by block.
#include "DSI/TemporaryTable/RowlistReader.h"

#include "DSI/TemporaryTable/RowlistFile.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

#include <stdexcept>

namespace Tolva {
namespace DSI {

// A lower bound of -1 means that no block is decoded, so the first MoveToRow has to go to the row
// list.
RowlistReader::RowlistReader(rowlist_s* in_rowlist, const RowForm& in_rowform, RowlistFile* in_file)
    : m_rowlist(in_rowlist),
      m_rowform(in_rowform),
      m_file(in_file),
      m_columnCount(in_rowform.Cols()),
      m_rowNumberInBlock(0),
      m_lowRowInBlock(-1),
      m_highRowInBlock(-1)
{
}

// An error kept by the file tells more than the general text, so it is thrown in preference.
// Without a file, or without a kept error, the text is used.
void RowlistReader::Fail(const char* in_text) const
{
    if (nullptr != m_file)
    {
        m_file->RethrowFileError();
    }
    TOLVA_THROW(std::runtime_error(in_text));
}

tolva_uint64 RowlistReader::GetRowCount() const
{
    return rowlist_rowcount(m_rowlist);
}

tolva_uint64 RowlistReader::GetBlockCount() const
{
    return rowlist_count(m_rowlist);
}

tolva_uint64 RowlistReader::GetNonEmptyBlockCount() const
{
    return rowlist_nonempty_count(m_rowlist);
}

// Unpacks the rows of the current block into one flat array, row after row: with 3 columns, column
// 1 of row 2 is at index 2 * 3 + 1 = 7. The earlier contents are overwritten, so references from
// RetrieveData do not outlast a move to another block.
void RowlistReader::Decode()
{
    const tolva_uint64 rows = rowlist_rows(m_rowlist);
    m_readBuffers.resize(rows * m_columnCount);
    for (tolva_uint64 row = 0; row < rows; ++row)
    {
        const val_s encoded = rowlist_val(m_rowlist, static_cast<unsigned long>(row));
        m_rowform.Map(&m_readBuffers[row * m_columnCount], encoded.data);
    }
}

tolva_int32 RowlistReader::MoveToBlock(tolva_uint64 in_block)
{
    if (in_block >= rowlist_count(m_rowlist))
    {
        return -1;
    }
    if (rowlist_view(m_rowlist, static_cast<unsigned long>(in_block)))
    {
        Fail("rowlist_view() failed");
    }
    Decode();
    // The block's rows are readable by number, the last block's too while
    // it is still open for appends.
    const tolva_int32 rows = static_cast<tolva_int32>(rowlist_rows(m_rowlist));
    // A block starting at row 100 with 20 rows gives the window 100 to 119. An empty block gives
    // -1 for both, so MoveToRow does not take it for a match.
    m_lowRowInBlock = (0 < rows) ? static_cast<tolva_int64>(rowlist_start_row(m_rowlist, static_cast<unsigned long>(in_block))) : -1;
    m_highRowInBlock = (0 < rows) ? m_lowRowInBlock + rows - 1 : -1;
    m_rowNumberInBlock = 0;
    return rows;
}

bool RowlistReader::MoveToRow(tolva_uint64 in_row)
{
    const tolva_int64 row = static_cast<tolva_int64>(in_row);
    // A row inside the window needs no new decoding, only a new index: row 105 in a window from
    // 100 becomes index 5.
    if ((m_lowRowInBlock < 0) || (row < m_lowRowInBlock) || (row > m_highRowInBlock))
    {
        tolva_int64 last = 0;
        const tolva_int64 first = rowlist_move_to_row(m_rowlist, static_cast<unsigned long>(in_row), last);
        // The return value has three meanings: below -1 the call failed, -1 means there is no such
        // row, and otherwise it is the first row number of the block found.
        if (first < -1)
        {
            Fail("rowlist_move_to_row() failed");
        }
        if ((-1 == first) || (row > last))
        {
            return false;
        }
        Decode();
        m_lowRowInBlock = first;
        m_highRowInBlock = last;
    }
    m_rowNumberInBlock = static_cast<tolva_uint64>(row - m_lowRowInBlock);
    return true;
}

void RowlistReader::MoveToRowInBlock(tolva_uint64 in_index)
{
    // The index counts from the start of the block, not of the list. 20 rows of 3 columns fill 60
    // entries, so index 19 passes (57) and 20 does not (60).
    TOLVA_ASSERT(in_index * m_columnCount < m_readBuffers.size());
    m_rowNumberInBlock = in_index;
}

const val_s& RowlistReader::RetrieveData(tolva_uint16 in_column) const
{
    TOLVA_ASSERT((in_column < m_columnCount) &&
                 (m_rowNumberInBlock * m_columnCount + in_column < m_readBuffers.size()));
    return m_readBuffers[m_rowNumberInBlock * m_columnCount + in_column];
}

void RowlistReader::Clear()
{
    if (rowlist_clear(m_rowlist))
    {
        Fail("rowlist_clear() failed");
    }
    // Without this, MoveToRow would still find its row in the old window and serve decoded rows
    // that the list no longer holds.
    ForgetWindow();
}

void RowlistReader::ForgetWindow()
{
    m_lowRowInBlock = -1;
    m_highRowInBlock = -1;
    m_readBuffers.clear();
    m_rowNumberInBlock = 0;
}

} // namespace DSI
} // namespace Tolva
