// A temporary table over a row list, for the engine's block joins.
#include "DSI/TemporaryTable/TableInRowlist.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "DSI/TemporaryTable/RowlistFile.h"
#include "DSI/TemporaryTable/RowlistReader.h"
#include "DSI/TemporaryTable/RowlistWriter.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "tools/rowform.h"
#include "tools/rowlist.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Tolva {
namespace DSI {

namespace {

// Stores rows in a row list backed by a spill file and reads them back through a cursor. The
// constructor makes the file and the list; InitializeColumns then fixes the row form and makes the
// reader and writer, and Move, reads and writes are refused until it has run. A row is written by
// AppendRow, WriteData for its cells, then RowDone, which adds it to the list. Move and
// MoveToBlock choose the current row, and RetrieveData puts the reader back on it before
// delivering a cell. Long values keep their first bytes in the row; the rest is fetched through
// the row's bookmark.
const char* const ROWLIST_TABLE_UNIT = "TemporaryTable/TableInRowlist";
// The file is mapped in 8 MiB granules.
const unsigned long ROWLIST_GRANULE = 8388608;

// Delivers a stored cell into a value holder: a variable-length value from
// the offset, at most in_maxSize bytes (-1 for the rest), a fixed one whole.
// True when bytes remain. Attached holders point into the mapping.
bool DeliverCell(const val_s& in_cell, bool in_isVarLength, SqlData& io_data, tolva_signed_native in_offset,
                 tolva_signed_native in_maxSize)
{
    // Null is settled before the offset is looked at, so a null cell accepts any offset.
    if ((nullptr == in_cell.data) || (in_cell.leng < 0))
    {
        io_data.SetNull(true);
        return false;
    }
    // An offset equal to the length is allowed and gives a variable-length value that is empty but
    // not null.
    if ((in_offset < 0) || (in_cell.leng < in_offset))
    {
        DSIClientErrors::ThrowInvalidArgument(ROWLIST_TABLE_UNIT, __LINE__);
    }
    const unsigned char* bytes = in_cell.data;
    tolva_signed_native length = in_cell.leng;
    bool more = false;
    if (in_isVarLength)
    {
        bytes += in_offset;
        length -= in_offset;
        // With a 1000-byte cell, offset 200 and a limit of 300, length goes from 1000 to 800 to
        // 300 and more becomes true. A limit equal to the bytes left cuts nothing, so more stays
        // false.
        if ((-1 != in_maxSize) && (in_maxSize < length))
        {
            length = tolva_number_cast<tolva_uint32>(in_maxSize, "WriteSqlData", __FILE__, __LINE__);
            more = true;
        }
    }
    io_data.SetNull(false);
    const tolva_uint32 size = static_cast<tolva_uint32>(length);
    // Appending may move the mapping, so a value that must outlive the next RowDone or
    // FlushDataBlock needs a holder with its own buffer, which gets a copy.
    if (TDW_BUFFER_ATTACHED == io_data.GetMetadata()->GetBufferOwnership())
    {
        io_data.AttachBuffer(const_cast<unsigned char*>(bytes), size);
    }
    else
    {
        io_data.SetLength(size);
        if (0 != size)
        {
            memcpy(io_data.GetBuffer(), bytes, size);
        }
    }
    return more;
}

bool IsVariableLength(const SqlTypeMetadata& in_type)
{
    return in_type.IsCharacterOrBinaryType();
}

} // namespace

// The file comes first because the row list is built on its file map. The reader and writer have
// to wait for InitializeColumns, since both need the row form.
TableInRowlist::TableInRowlist(TemporaryTableInfo* in_ttInfo, size_t in_hintBlockSize, bool in_validCurrentRowBuffer)
    : m_currentRow(0),
      m_mrBookmarkedRow(static_cast<tolva_unsigned_native>(-1)),
      m_ttInfo(in_ttInfo),
      m_lastAppendFilledBlock(false),
      m_gotoBookmark(false),
      m_hasMoved(false),
      m_blockFirstRow(0),
      m_hintBlockSize(0),
      m_validCurrentRowBuffer(in_validCurrentRowBuffer)
{
    TOLVA_ASSERT(in_ttInfo);
    m_file.reset(new RowlistFile(ROWLIST_GRANULE));
    m_hintBlockSize = tolva_number_cast<tolva_uint32>(in_hintBlockSize, "TableInRowlist", __FILE__, __LINE__);
    m_rowlist.reset(new RowList(m_file->GetFileMap(), m_hintBlockSize));
}

// Users go before what they use: the writer and reader work on the list and the row form, and the
// list works on the file's map. Spelled out here, the order does not depend on how the members are
// declared.
TableInRowlist::~TableInRowlist()
{
    m_rowlistWriter.reset();
    m_rowlistReader.reset();
    m_rowlist.reset();
    m_rowform.reset();
    m_file.reset();
}

// Collects alignment and variable-length flag for each stored column, then builds the form from
// them. Column numbers are checked before the old reader and writer are dropped, so a bad one
// leaves the table as it was. m_columnVarLengths runs parallel to the form's columns, bookmark
// included.
void TableInRowlist::InitializeColumns(const std::vector<tolva_uint16>& in_columns)
{
    std::vector<tolva_uint16> columns = in_columns;
    if (columns.empty())
    {
        columns.push_back(0);
    }
    const tolva_uint16 count = tolva_number_cast<tolva_uint16>(columns.size(), "InitializeColumns", __FILE__, __LINE__);
    IColumns* tableColumns = m_ttInfo->GetColumns();
    std::vector<unsigned char> alignments;
    std::vector<bool> variable;
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        if (columns[i] >= tableColumns->GetColumnCount())
        {
            DSIClientErrors::ThrowInvalidArgument(ROWLIST_TABLE_UNIT, __LINE__);
        }
        const SqlTypeMetadata& type = *tableColumns->GetColumn(columns[i])->GetMetadata();
        alignments.push_back(type.GetAlignment());
        variable.push_back(IsVariableLength(type));
    }
    // The bookmark has to come last, because ReadThroughBookmark takes the form's last column for
    // it. With stored columns 0, 2 and 5 it becomes cell 3.
    if (SqlData* bookmark = m_ttInfo->GetBookmarkCache())
    {
        alignments.push_back(bookmark->GetMetadata()->GetAlignment());
        variable.push_back(IsVariableLength(*bookmark->GetMetadata()));
    }
    std::unique_ptr<RowForm> rowform(new RowForm(static_cast<unsigned int>(alignments.size()), alignments.data()));
    // The reader and writer were built on the old row form, so they go before it is replaced. The
    // new writer is made last: if a step in between throws, CheckWriter still refuses the table.
    m_rowlistWriter.reset();
    m_rowlistReader.reset();
    m_rowform = std::move(rowform);
    m_columnVarLengths = variable;
    m_rowlistReader.reset(new RowlistReader(m_rowlist->get(), *m_rowform, m_file.get()));
    m_rowlistWriter.reset(
        new RowlistWriter(m_rowlist->get(), *m_rowform, m_hintBlockSize, m_validCurrentRowBuffer, m_file.get()));
}

// One test covers the whole setup: InitializeColumns makes the writer last, so when it exists the
// reader, the row form and the variable-length flags do too.
void TableInRowlist::CheckWriter() const
{
    if (!m_rowlistWriter)
    {
        TDWValueSupport::ThrowInvalidOperation("TableInRowlist::InitializeColumns", ROWLIST_TABLE_UNIT, __LINE__);
    }
}

// Lets through a number equal to the table's column count if the form has such a cell. With three
// table columns, all stored, plus a bookmark, 3 passes and 4 is refused; without the bookmark 3 is
// refused as well.
void TableInRowlist::CheckStoredColumn(tolva_uint16 in_column) const
{
    if ((in_column > m_ttInfo->GetColumns()->GetColumnCount()) || (in_column >= m_rowform->Cols()))
    {
        DSIClientErrors::ThrowInvalidArgument(ROWLIST_TABLE_UNIT, __LINE__);
    }
}

tolva_unsigned_native TableInRowlist::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

// The row list does not grow until RowDone. With a long-data cache, the cache gets its row first,
// and that row's bookmark is then copied out so that a subclass can store it through
// GetNextBookmark.
void TableInRowlist::AppendRow()
{
    CheckWriter();
    m_lastAppendFilledBlock = false;
    if (LongDataCacheTable* cache = m_ttInfo->GetLongDataCache())
    {
        cache->AppendRow();
        m_nextBookmark.resize(cache->GetBookmarkSize());
        cache->GetBookmark(m_nextBookmark.data());
    }
}

bool TableInRowlist::WriteData(tolva_uint16 in_column, SqlData* in_sqlData, tolva_unsigned_native in_offset)
{
    CheckWriter();
    TOLVA_ASSERT(in_sqlData);
    CheckStoredColumn(in_column);
    // A null long value takes the ordinary path below, so nothing is sent to the cache for it.
    if (m_ttInfo->IsLongData(in_column) && !in_sqlData->IsNull())
    {
        // Only the first piece fills the prefix. A 1000-byte value passed in one piece leaves 256
        // bytes in the row, and the whole piece also goes to WriteDataToCacheFromSource; later
        // pieces go only there.
        if (0 == in_offset)
        {
            m_rowlistWriter->WriteDataToBuffer(in_column, in_sqlData->GetBuffer(),
                                               std::min(in_sqlData->GetLength(), s_maxCachedLOBSize));
        }
        WriteDataToCacheFromSource(in_column, in_column, in_sqlData, in_offset);
        return false;
    }
    if (0 != in_offset)
    {
        DSIClientErrors::ThrowInvalidArgument(ROWLIST_TABLE_UNIT, __LINE__);
    }
    m_rowlistWriter->WriteDataToBuffer(in_column, in_sqlData->IsNull() ? nullptr : RowBlock::ValueBytes(*in_sqlData),
                                       in_sqlData->GetLength());
    return false;
}

void TableInRowlist::RowDone()
{
    CheckWriter();
    // Appending may move the mapping under the decoded rows.
    m_rowlistReader->ForgetWindow();
    // The answer stays readable through LastAppendFilledBlock until the next AppendRow clears it.
    m_lastAppendFilledBlock = m_rowlistWriter->AddRow();
}

// Ending a block early sets the same flag as filling it, so a caller that watches
// LastAppendFilledBlock sees the block boundary either way.
void TableInRowlist::FlushDataBlock()
{
    CheckWriter();
    m_rowlistReader->ForgetWindow();
    m_rowlistWriter->FlushDataBlock();
    m_lastAppendFilledBlock = true;
}

bool TableInRowlist::GetRowCount(tolva_uint64& out_rowCount)
{
    out_rowCount = Size();
    return true;
}

// Asks the list itself and so works before InitializeColumns, unlike Move, which takes its row
// limit from the writer.
tolva_uint64 TableInRowlist::Size()
{
    return rowlist_rowcount(m_rowlist->get());
}

tolva_uint64 TableInRowlist::GetBlockCount()
{
    return rowlist_count(m_rowlist->get());
}

tolva_uint64 TableInRowlist::GetNonEmptyBlockCount()
{
    return rowlist_nonempty_count(m_rowlist->get());
}

tolva_int32 TableInRowlist::MoveToBlock(tolva_uint64 in_block)
{
    CheckWriter();
    const tolva_int32 rows = m_rowlistReader->MoveToBlock(in_block);
    // When there is no such block, the current row and the block's first row keep their values.
    if (rows >= 0)
    {
        m_hasMoved = true;
        m_currentRow = rowlist_start_row(m_rowlist->get(), static_cast<unsigned long>(in_block));
        m_blockFirstRow = m_currentRow;
    }
    return rows;
}

// Needs a successful MoveToBlock first and does not check the index. If that block starts at row
// 500, index 3 makes row 503 current. Move leaves m_blockFirstRow alone, so the index counts from
// the block MoveToBlock last reached.
void TableInRowlist::MoveToRowOfBlock(tolva_uint32 in_index)
{
    // The block is decoded already: no lookup of the row's block.
    m_currentRow = m_blockFirstRow + in_index;
    m_rowlistReader->MoveToRowInBlock(in_index);
}

// A move beyond either end answers false but leaves a row current in a non-empty table: the last
// one past the end, row 0 before the start. Absolute offsets count from 0.
bool TableInRowlist::Move(DSIDirection in_direction, tolva_signed_native in_offset)
{
    CheckWriter();
    const tolva_uint64 rows = m_rowlistWriter->GetRowCount();
    if (!m_hasMoved)
    {
        // The cursor stands before the first row.
        m_hasMoved = true;
        m_currentRow = 0;
        if (DSI_DIR_NEXT == in_direction)
        {
            in_direction = DSI_DIR_FIRST;
        }
        else if (DSI_DIR_RELATIVE == in_direction)
        {
            // From before the first row, relative 1 has to land on row 0, so one step is taken
            // off: 3 becomes 2 and ends on row 2, while 0 becomes -1 and answers false. The
            // smallest value is kept, since one less would overflow.
            in_offset = (std::numeric_limits<tolva_signed_native>::min() == in_offset) ? in_offset : in_offset - 1;
        }
    }
    switch (in_direction)
    {
        case DSI_DIR_FIRST:
            m_currentRow = 0;
            return (0 != rows) && m_rowlistReader->MoveToRow(0);
        case DSI_DIR_LAST:
            if (0 == rows)
            {
                return false;
            }
            m_currentRow = rows - 1;
            return m_rowlistReader->MoveToRow(m_currentRow);
        case DSI_DIR_NEXT: in_offset = 1; break;
        case DSI_DIR_PRIOR: in_offset = -1; break;
        case DSI_DIR_ABSOLUTE:
            if (in_offset < 0)
            {
                m_currentRow = 0;
                return false;
            }
            if (static_cast<tolva_uint64>(in_offset) >= rows)
            {
                m_currentRow = (0 == rows) ? 0 : rows - 1;
                return false;
            }
            m_currentRow = static_cast<tolva_uint64>(in_offset);
            return m_rowlistReader->MoveToRow(m_currentRow);
        case DSI_DIR_RELATIVE: break;
        default: return false;
    }
    if (in_offset >= 0)
    {
        tolva_uint64 target = 0;
        // A wrapped sum could pass for a valid row number, so overflow answers false and the
        // current row stays.
        if (__builtin_add_overflow(m_currentRow, static_cast<tolva_uint64>(in_offset), &target))
        {
            return false;
        }
        if (target >= rows)
        {
            m_currentRow = (0 == rows) ? 0 : rows - 1;
            return false;
        }
        m_currentRow = target;
        return m_rowlistReader->MoveToRow(m_currentRow);
    }
    // Negating the smallest signed value would overflow, so its magnitude is built in unsigned
    // arithmetic.
    const tolva_uint64 back = (std::numeric_limits<tolva_signed_native>::min() == in_offset)
                                  ? static_cast<tolva_uint64>(std::numeric_limits<tolva_signed_native>::max()) + 1
                                  : static_cast<tolva_uint64>(-in_offset);
    // From row 3, an offset of -3 reaches row 0 and succeeds; -4 stops on row 0 and answers false.
    if (m_currentRow < back)
    {
        m_currentRow = 0;
        return false;
    }
    m_currentRow -= back;
    return m_rowlistReader->MoveToRow(m_currentRow);
}

// Positions the reader anew for each cell, because RowDone and FlushDataBlock make it forget its
// window while m_currentRow stays valid. Before the first move, or in an empty table, it throws.
void TableInRowlist::ReadCurrentRow()
{
    if (!m_hasMoved || (m_currentRow >= m_rowlistWriter->GetRowCount()) ||
        !m_rowlistReader->MoveToRow(m_currentRow))
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CannotAccessDataWithCursor")));
    }
}

bool TableInRowlist::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                  tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT_AS(io_data, "io_data");
    CheckWriter();
    // The number equal to the table's column count, which CheckStoredColumn can let through for
    // writing, is refused here.
    if ((in_column >= m_ttInfo->GetColumns()->GetColumnCount()) || (in_column >= m_rowform->Cols()))
    {
        DSIClientErrors::ThrowInvalidArgument(ROWLIST_TABLE_UNIT, __LINE__);
    }
    ReadCurrentRow();
    const val_s& cell = m_rowlistReader->RetrieveData(in_column);
    const bool variable = m_columnVarLengths[in_column];
    if (!m_ttInfo->IsLongData(in_column))
    {
        return DeliverCell(cell, variable, *io_data, in_offset, in_maxSize);
    }
    // For a 1000-byte value, offset 0 with a limit of 100 is served from the 256 stored bytes.
    // Offset 200 with a limit of 100 finds only 56 there, so the read is repeated from offset 200
    // through the bookmark and replaces that piece.
    if (in_offset < static_cast<tolva_signed_native>(s_maxCachedLOBSize))
    {
        if (DeliverCell(cell, variable, *io_data, in_offset, in_maxSize))
        {
            return true;
        }
        if (io_data->IsNull())
        {
            return false;
        }
        // Shorter than the prefix, the row holds the whole value.
        if (cell.leng < static_cast<ssize_t>(s_maxCachedLOBSize))
        {
            return false;
        }
    }
    return ReadThroughBookmark(in_column, io_data, in_offset, in_maxSize);
}

bool TableInRowlist::ReadThroughBookmark(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                         tolva_signed_native in_maxSize)
{
    SqlData* bookmark = m_ttInfo->GetBookmarkCache();
    if (nullptr == bookmark)
    {
        io_data->SetNull(true);
        return false;
    }
    bookmark->SetNull(false);
    const tolva_uint16 bookmarkColumn = static_cast<tolva_uint16>(m_rowform->Cols() - 1);
    // Relies on RetrieveData having put the reader on the current row. The bookmark has to be in
    // the info's cache before either fetch below.
    DeliverCell(m_rowlistReader->RetrieveData(bookmarkColumn), m_columnVarLengths[bookmarkColumn], *bookmark, 0,
                m_ttInfo->GetBookmarkSize());
    if (nullptr == m_ttInfo->GetLongDataCache())
    {
        return RetrieveDataFromSource(in_column, io_data, in_offset, in_maxSize);
    }
    m_gotoBookmark = true;
    return m_ttInfo->ReadFromLongDataCache(in_column, io_data, in_offset, in_maxSize);
}

// The row form and column choice survive, so the table can be filled again without
// InitializeColumns. The writer and reader are made together, so one test guards both, and a table
// not yet set up can be closed too. The cache is emptied along with the rows whose bookmarks point
// into it.
void TableInRowlist::CloseCursor()
{
    m_currentRow = 0;
    m_hasMoved = false;
    if (m_rowlistWriter)
    {
        m_rowlistWriter->Clear();
        m_rowlistReader->Clear();
    }
    if (LongDataCacheTable* cache = m_ttInfo->GetLongDataCache())
    {
        cache->CloseCursor();
    }
}

} // namespace DSI
} // namespace Tolva
