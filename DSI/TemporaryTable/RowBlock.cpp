// One run of consecutive rows of a temporary table, in one of two forms chosen for the whole layout.
#include "DSI/TemporaryTable/RowBlock.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Tolva {
namespace DSI {

namespace {

const char* const ROW_BLOCK_UNIT = "TemporaryTable/RowBlock";

// What the encoder holds for the rows put since its last save: their
// values, widths, offsets, references, NULL bits and hash slots. Its own
// memory figure counts what its buffers ever grew to, which would not follow
// a block's rows down again.
tolva_uint64 EncoderBytesInUse(const enslick_s& in_encoder)
{
    tolva_uint64 bytes = 24;
    for (unsigned int i = 0; i < in_encoder.ncols; ++i)
    {
        const ENCOL& column = in_encoder.encolv[i];
        // Widths, offsets and references count 4 bytes each, and the NULL bits are rounded up to
        // whole bytes: 10 rows take (10 + 7) / 8 = 2 bytes.
        bytes += tolva_uint64(column.values.leng) +
                 4 * (tolva_uint64(column.width.count) + column.offset.count + column.refs.count) +
                 (tolva_uint64(column.nrows) + 7) / 8 + sizeof(HASHREF) * tolva_uint64(column.hsize);
    }
    return bytes;
}

[[noreturn]] void ThrowCorruptBlock()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidTemporaryTableData")));
}

} // namespace

// A compressed block starts with room for 0 rows and takes none until PrepareWrite or
// TransferSlick gives it an encoder and a limit. The written flags start as true because no row is
// open yet, so the first AppendRow has no gaps to fill with NULL.
RowBlock::RowBlock(RowBlockProperties& in_properties)
    : m_properties(&in_properties),
      m_writableRows(in_properties.UseCompression() ? 0 : in_properties.GetNonComprRowsPerBlock()),
      m_wasFlushed(false),
      m_columnsWritten(in_properties.GetColumnCount(), true),
      m_startRowNum(0),
      m_numRows(0),
      m_curRowOffset(0),
      m_lastRowRead(-1),
      m_canWrite(true),
      m_encodedBytes(0),
      m_isImagePending(false)
{
}

RowBlock::~RowBlock()
{
}

// Chooses the encoder's column type from the SQL type code and, for the integer types, the sign.
// Writing and reading a chunk must use the same types, so both take them from here. Types not
// listed go to ETC.
COLTYPE RowBlock::SlickColumnType(const IColumn& in_column)
{
    const SqlTypeMetadata* type = const_cast<IColumn&>(in_column).GetMetadata();
    const bool isUnsigned = type->IsUnsigned();
    switch (type->GetSqlType())
    {
        case -6: return isUnsigned ? U08 : I08;
        case 5: return isUnsigned ? U16 : I16;
        case 4: return isUnsigned ? U32 : I32;
        case -5: return isUnsigned ? U64 : I64;
        case -7: return U08;
        case 7: return FLT;
        case 6:
        case 8: return DBL;
        default: return ETC;
    }
}

bool RowBlock::IsReadable() const
{
    // The row buffer of an uncompressed block serves both directions, so only compressed blocks
    // depend on a coder being present.
    return !IsCompressed() || (nullptr != m_deslick);
}

bool RowBlock::IsWritable() const
{
    return !IsCompressed() || (nullptr != m_enslick);
}

void RowBlock::Flushed()
{
    m_wasFlushed = true;
    // Without a decoder the image is still needed to build one, so it stays, and PrepareRead drops
    // it later on seeing m_wasFlushed. Swapping with an empty vector gives the memory back, which
    // clear() would not.
    if (nullptr != m_deslick)
    {
        // The decoder does not need the image, and the device has it.
        std::vector<unsigned char>().swap(m_compSlickData);
    }
}

unsigned char* RowBlock::DataBlock()
{
    if (!m_dataBlock)
    {
        // Allocated on first use and zeroed by the trailing parentheses. A zero indicator byte
        // means NULL, so a new buffer reads as all NULL.
        m_dataBlock.reset(new unsigned char[m_properties->GetMaxBlockSize()]());
    }
    return m_dataBlock.get();
}

void RowBlock::FillColumnTypes()
{
    if (!m_slickColTypes.empty())
    {
        return;
    }
    IColumns* columns = m_properties->GetMetadata();
    for (tolva_uint16 i = 0; i < m_properties->GetColumnCount(); ++i)
    {
        m_slickColTypes.push_back(SlickColumnType(*columns->GetColumn(i)));
    }
}

void RowBlock::PrepareWrite()
{
    if (!IsCompressed())
    {
        DataBlock();
        // Set again on each write phase, because PrepareRead puts the limit to 0 and Reset does
        // not restore it for an uncompressed block.
        m_writableRows = m_properties->GetNonComprRowsPerBlock();
        return;
    }
    // An encoder taken over by TransferSlick came with a row limit fitted to the data seen so far,
    // which must not be replaced by the first estimate below.
    if (nullptr != m_enslick)
    {
        return;
    }
    TOLVA_ASSERT_AS(0 == m_writableRows, "0 == m_writableRows");
    const tolva_uint64 rowSize = std::max<tolva_uint64>(m_properties->GetMaxRowSize(), 1);
    // The first estimate assumes rows of full width: a block size of 1000000 and a row size of 300
    // give 3333 rows. A row wider than the block would give 0, so at least one row is allowed.
    m_writableRows = static_cast<tolva_uint32>(
        std::max<tolva_uint64>(std::min<tolva_uint64>(m_properties->GetMaxBlockSize() / rowSize, MAX_COMPRESSED_ROWS), 1));
    FillColumnTypes();
    m_enslick.reset(enslick_create(m_properties->GetColumnCount(), m_slickColTypes.data(), slick_version));
    if (nullptr == m_enslick)
    {
        TOLVA_THROW(std::bad_alloc());
    }
}

// Completes the row that is open, if there is one. The encoder keeps each column on its own, so a
// column without a value for this row would fall one behind and its later values would belong to
// the wrong rows. Passing false opens the next row; passing true leaves none open, so a second
// call puts nothing.
void RowBlock::CheckColumnsWritten(bool in_written)
{
    if (!IsCompressed() || m_columnsWritten.empty())
    {
        return;
    }
    for (tolva_uint16 i = 0; i < m_columnsWritten.size(); ++i)
    {
        if (!m_columnsWritten[i])
        {
            enslick_putval(m_enslick.get(), i, nullptr, -1);
        }
    }
    m_columnsWritten.assign(m_columnsWritten.size(), in_written);
}

bool RowBlock::AppendRow()
{
    // Once the block is closed, by CloseForWrite or by being full, further calls change nothing
    // until Reset.
    if (!m_canWrite)
    {
        return false;
    }
    if (m_numRows >= m_writableRows)
    {
        // The last row may still have unwritten cells, and no later AppendRow will complete it.
        CheckColumnsWritten(true);
        m_canWrite = false;
        return false;
    }
    if (IsCompressed())
    {
        ++m_numRows;
        // Completes the previous row and then marks the columns of the new one as unwritten. The
        // new row's own gaps are filled by the next call or by Serialize.
        CheckColumnsWritten(false);
        return true;
    }
    // Widened before multiplying so that the product cannot wrap at 32 bits. With 100-byte rows
    // the fourth row starts at 300.
    m_curRowOffset = tolva_uint64(m_numRows) * m_properties->GetMaxRowSize();
    ++m_numRows;
    // A reused buffer still holds the cells of earlier rows: a cell the
    // caller does not write must read as NULL, not as a stale value.
    unsigned char* row = DataBlock() + m_curRowOffset;
    // Clearing the indicator byte of each cell is enough, since the other bytes of a NULL cell are
    // not looked at.
    for (tolva_uint16 i = 0; i < m_properties->GetColumnCount(); ++i)
    {
        row[m_properties->GetColumnProperties(i).m_offset] = 0;
    }
    // m_curRowOffset is shared with LocateCell, which reuses it while the row index equals
    // m_lastRowRead. It now points at the new row, so the remembered index no longer fits.
    m_lastRowRead = -1;
    return true;
}

void RowBlock::PutCompressed(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length)
{
    TOLVA_ASSERT_AS(nullptr != m_enslick, "NULL != m_enslick");
    // Only a null pointer makes a NULL, passed to the encoder as length -1. A non-null pointer
    // with length 0 is an empty value.
    if (nullptr == in_data)
    {
        enslick_putval(m_enslick.get(), in_column, nullptr, -1);
        m_columnsWritten[in_column] = true;
        return;
    }
    // The same bound as a row buffer's cell, and the coder's own.
    const tolva_uint32 room = std::min<tolva_uint32>(m_properties->GetColumnProperties(in_column).m_capacity,
                                                     PREFIX_INIT - 1);
    // Checked before the encoder is touched, so a value that is too long throws with nothing put
    // for this column. The error names the column, the limit and the actual length.
    if (in_length > room)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("TempTableCellOverflow"),
                                 std::vector<tolva_wstring>{m_properties->GetQualifiedColumnName(in_column),
                                                            NumberConverter::ConvertUInt32ToWString(room),
                                                            NumberConverter::ConvertUInt32ToWString(in_length)}));
    }
    // A fixed-width type is read as its full width.
    const tolva_uint32 width = slick_type_width[m_slickColTypes[in_column]];
    unsigned char padded[8] = {};
    // A shorter value is copied into a zeroed buffer so that the encoder does not read past the
    // caller's bytes. A 2-byte value in a 4-byte column is read as those 2 bytes followed by two
    // zeros.
    if (in_length < width)
    {
        memcpy(padded, in_data, in_length);
        in_data = padded;
    }
    enslick_putval(m_enslick.get(), in_column, in_data, static_cast<int>(in_length));
    m_columnsWritten[in_column] = true;
}

void RowBlock::WriteData(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length)
{
    // Checked for both forms here, since the column number indexes the written flags and the
    // column properties without another check in this class.
    if (in_column >= m_properties->GetColumnCount())
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("SwapInvalidColumnNum")));
    }
    if (IsCompressed())
    {
        PutCompressed(in_column, in_data, in_length);
        return;
    }
    TOLVA_ASSERT_AS(m_dataBlock, "NULL != m_dataBlock");
    m_properties->WriteData(in_column, in_data, in_length, m_dataBlock.get() + m_curRowOffset);
}

const void* RowBlock::ValueBytes(SqlData& in_sqlData)
{
    // Static, so the pointer stays valid after the return. It is passed with the length of an
    // empty value, and its byte is not part of that value.
    static const unsigned char s_noBytes[1] = {0};
    const void* bytes = in_sqlData.GetBuffer();
    return (nullptr != bytes) ? bytes : s_noBytes;
}

void RowBlock::WriteData(tolva_uint16 in_column, SqlData* in_sqlData)
{
    TOLVA_ASSERT(in_sqlData);
    if (in_sqlData->IsNull())
    {
        WriteData(in_column, nullptr, 0);
    }
    else
    {
        WriteData(in_column, ValueBytes(*in_sqlData), in_sqlData->GetLength());
    }
}

void RowBlock::WriteRow(RowBlock& in_other, tolva_uint64 in_row)
{
    TOLVA_ASSERT_AS(in_other.HasRow(in_row), "in_other.HasRow(in_row)");
    // Equal layouts allow the whole row to be copied at once, indicators included. The target's
    // row size is used for both blocks, so they must share one layout, and AppendRow must have
    // opened the target row.
    if (!IsCompressed())
    {
        TOLVA_ASSERT_AS(!in_other.m_properties->UseCompression(), "!in_other.m_properties->m_useCompression");
        const tolva_uint64 rowSize = m_properties->GetMaxRowSize();
        const unsigned char* source = in_other.DataBlock() + (in_row - in_other.m_startRowNum) * rowSize;
        memcpy(DataBlock() + m_curRowOffset, source, rowSize);
        return;
    }
    // The source may have either form here; a compressed one needs its decoder first. LocateCell
    // returns null for a NULL cell, which WriteData stores as NULL again.
    for (tolva_uint16 i = 0; i < m_properties->GetColumnCount(); ++i)
    {
        tolva_uint32 length = 0;
        const unsigned char* cell = in_other.LocateCell(in_row, i, length);
        WriteData(i, cell, length);
    }
}

const unsigned char* RowBlock::LocateCell(tolva_uint64 in_row, tolva_uint16 in_column, tolva_uint32& out_length)
{
    // Rows are numbered across the whole table, so the block's first row is subtracted. With a
    // start row of 5000, row 5003 is index 3.
    const tolva_uint64 index = in_row - m_startRowNum;
    if (IsCompressed())
    {
        TOLVA_ASSERT_AS(nullptr != m_deslick, "NULL != m_deslick");
        if (in_column >= m_properties->GetColumnCount())
        {
            TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("SwapInvalidColumnNum")));
        }
        // The map holds all rows of column 0, then all rows of column 1, and so on. In a block of
        // 1000 rows, index 5 of column 2 is entry 2 * 1000 + 5 = 2005.
        const val_s& cell = m_slickDataMap[tolva_uint64(in_column) * m_numRows + index];
        // A negative length marks NULL, while 0 is an empty value.
        if (cell.leng < 0)
        {
            out_length = 0;
            return nullptr;
        }
        out_length = tolva_number_cast<tolva_uint32>(cell.leng, "RetrieveData", __FILE__, __LINE__);
        return cell.data;
    }
    TOLVA_ASSERT_AS(m_dataBlock, "NULL != m_dataBlock");
    // The offset is worked out once per row, so reading several cells of one row in turn skips the
    // multiplication.
    if (static_cast<tolva_int64>(index) != m_lastRowRead)
    {
        m_lastRowRead = static_cast<tolva_int64>(index);
        m_curRowOffset = index * m_properties->GetMaxRowSize();
    }
    return m_properties->RetrieveData(in_column, m_dataBlock.get() + m_curRowOffset, out_length);
}

bool RowBlock::RetrieveData(tolva_uint64 in_row, tolva_uint16 in_column, SqlData* io_sqlData,
                            tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    if ((nullptr == io_sqlData) || !HasRow(in_row))
    {
        DSIClientErrors::ThrowInvalidArgument(ROW_BLOCK_UNIT, __LINE__);
    }
    tolva_uint32 length = 0;
    const unsigned char* cell = LocateCell(in_row, in_column, length);
    // A NULL cell goes through here too, as a null pointer with length 0. The offset and maximum
    // size select the piece to hand over.
    return m_properties->WriteSqlData(in_column, cell, length, io_sqlData, in_offset, in_maxSize);
}

// Moves the encoder and sets how many rows this block may take. It must run before the other block
// is Reset, because Reset demands that the encoder is gone and clears the row count and byte count
// used here.
void RowBlock::TransferSlick(RowBlock& io_other)
{
    if (!IsCompressed() || (nullptr == io_other.m_enslick))
    {
        return;
    }
    TOLVA_ASSERT_AS(nullptr == m_enslick, "NULL == m_enslick");
    TOLVA_ASSERT_AS(io_other.m_writableRows >= io_other.m_numRows, "io_other.m_writableRows > io_other.m_numRows");
    m_enslick = std::move(io_other.m_enslick);
    // Only a full block changes the limit.
    if (io_other.m_numRows == io_other.m_writableRows)
    {
        // Halfway between the last block's rows and the rows that would have
        // filled the block size at the bytes per row the encoder saw.
        const double memory = std::max<double>(
            (0 != io_other.m_encodedBytes) ? io_other.m_encodedBytes : enslick_mem(m_enslick.get()), 1.0);
        // The byte count comes from Serialize, or from the encoder itself if the block was not
        // serialised, and is at least 1 so that the division below holds.
        const double rows = io_other.m_numRows;
        // With a block size of 1000000 and 10000 rows held in 250000 bytes, 40000 rows would have
        // filled the block, so the next limit is (40000 + 10000) / 2 = 25000. Going only halfway
        // damps the effect of one unusual block.
        const double next = (static_cast<double>(m_properties->GetMaxBlockSize()) / memory * rows + rows) * 0.5;
        // Limited as a double before the cast, since a value beyond the range of the integer type
        // could not be converted.
        m_writableRows = static_cast<tolva_uint32>(std::max<double>(std::min<double>(next, MAX_COMPRESSED_ROWS), 1.0));
    }
    else
    {
        // A block that merely holds the encoder and has no rows ends up here, so the limit passes
        // through it unchanged.
        m_writableRows = io_other.m_writableRows;
    }
    if (m_slickColTypes.empty())
    {
        m_slickColTypes = io_other.m_slickColTypes;
    }
}

void RowBlock::DiscardSlickRows()
{
    if (nullptr != m_enslick)
    {
        // The encoder itself stays and can be filled again or handed on; ReleaseSlick is what
        // destroys it.
        enslick_clear(m_enslick.get());
    }
}

void RowBlock::Serialize()
{
    if (!IsCompressed())
    {
        return;
    }
    TOLVA_ASSERT_AS(m_compSlickData.size() == 0, "m_compSlickData.size() == 0");
    if (nullptr == m_enslick)
    {
        TDWValueSupport::ThrowInvalidOperation("DataSource::Serialize()", ROW_BLOCK_UNIT, __LINE__);
    }
    // Fills the gaps of the last row, so that every column has the same number of values before
    // saving.
    CheckColumnsWritten(true);
    // Measured before the save, because it counts the rows put since the last one. TransferSlick
    // uses it to size the next block.
    m_encodedBytes = EncoderBytesInUse(*m_enslick);
    const unsigned int bound = enslick_size(m_enslick.get());
    TOLVA_ASSERT(bound > 0);
    // The size asked for beforehand is an upper bound; the buffer is cut to the saved length once
    // that is known.
    m_compSlickData.resize(bound);
    const int saved = enslick_save(m_enslick.get(), m_compSlickData.data());
    if (saved < 1)
    {
        // A failed save leaves no image, so a partly filled one cannot be taken for a chunk.
        m_compSlickData.clear();
        TDWValueSupport::ThrowInvalidOperation("DataSource::Serialize()", ROW_BLOCK_UNIT, __LINE__);
    }
    m_compSlickData.resize(static_cast<size_t>(saved));
}

// Serves both directions through the sign of the length. To read an image back, call this with its
// size, fill the buffer, then call Update and PrepareRead. To write one, pass a negative length; a
// compressed block must have been serialised before. The pointer is valid only while the image is
// kept.
unsigned char* RowBlock::GetBuffer(tolva_int64& io_length)
{
    if (!IsCompressed())
    {
        if (io_length > 0)
        {
            // An image to be read in; Update lays its rows out again.
            m_packedImage.assign(static_cast<size_t>(io_length), 0);
            // The bytes alone are not rows yet; this makes the next Update unpack them once the
            // row count is known.
            m_isImagePending = true;
        }
        else
        {
            PackRows();
        }
        io_length = static_cast<tolva_int64>(m_packedImage.size());
        return m_packedImage.data();
    }
    TOLVA_ASSERT_AS(io_length != 0, "io_length != 0");
    if (io_length > 0)
    {
        m_compSlickData.assign(static_cast<size_t>(io_length), 0);
    }
    io_length = static_cast<tolva_int64>(m_compSlickData.size());
    return m_compSlickData.data();
}

void RowBlock::PrepareRead()
{
    if (0 == m_numRows)
    {
        TDWValueSupport::ThrowInvalidOperation("RowBlock::PrepareRead", ROW_BLOCK_UNIT, __LINE__);
    }
    // With a limit of 0, AppendRow finds the block full, so reading ends the write phase.
    m_writableRows = 0;
    if (!IsCompressed())
    {
        // Both are set together so that LocateCell finds row 0 already placed at offset 0.
        m_curRowOffset = 0;
        m_lastRowRead = 0;
        return;
    }
    TOLVA_ASSERT_AS(nullptr == m_deslick, "NULL == m_deslick");
    FillColumnTypes();
    TOLVA_ASSERT_AS(0 < m_compSlickData.size(), "0 < length");
    m_deslick.reset(deslick_create(m_properties->GetColumnCount(), m_slickColTypes.data(), slick_version));
    if (nullptr == m_deslick)
    {
        TOLVA_THROW(std::bad_alloc());
    }
    try
    {
        // The length must fit the 32-bit parameter of deslick_load. The decoded row count must
        // equal m_numRows because the cell map is sized and indexed by it.
        if ((m_compSlickData.size() > 0xFFFFFFFFu) ||
            (0 != deslick_load(m_deslick.get(), m_compSlickData.data(),
                               static_cast<unsigned int>(m_compSlickData.size()))) ||
            (deslick_rows(m_deslick.get()) != m_numRows))
        {
            TR4CE(1, "deslick_load() failed, m_startRowNum=%llu", static_cast<unsigned long long>(m_startRowNum));
            ThrowCorruptBlock();
        }
        // An image that is not on the device yet is kept, since it must still be written out.
        if (m_wasFlushed)
        {
            std::vector<unsigned char>().swap(m_compSlickData);
        }
        TOLVA_ASSERT_AS(0 == m_slickDataMap.size(), "0 == m_slickDataMap.size()");
        // One entry per cell: 1000 rows of 3 columns need 3000.
        m_slickDataMap.resize(tolva_uint64(m_numRows) * m_properties->GetColumnCount());
        deslick_map(m_deslick.get(), m_slickDataMap.data());
    }
    catch (...)
    {
        // Decoder and map go together, so after a failure IsReadable is false and no entries
        // remain of a decoder that is gone.
        m_deslick.reset();
        m_slickDataMap.clear();
        TOLVA_RETHROW;
    }
}

void RowBlock::Validate()
{
    // A compressed block is checked when PrepareRead decodes it.
    if (IsCompressed() || (0 == m_numRows))
    {
        return;
    }
    m_properties->ValidateRows(DataBlock(), m_numRows);
}

void RowBlock::Update(tolva_uint64 in_startRow, tolva_uint32 in_rowCount)
{
    m_startRowNum = in_startRow;
    m_numRows = in_rowCount;
    m_lastRowRead = -1;
    // The row count must be set before this, since UnpackRows lays out exactly that many rows, and
    // Validate must follow, since it checks the laid-out rows.
    if (m_isImagePending)
    {
        UnpackRows();
    }
    Validate();
}

// The image of an uncompressed block holds each cell at its length: the
// indicator alone for NULL; for a value the cell's header and bytes (a
// variable-length value's own length, a fixed one's width), row after row.
void RowBlock::PackRows()
{
    const tolva_uint64 rowSize = m_properties->GetMaxRowSize();
    const tolva_uint16 columns = m_properties->GetColumnCount();
    const unsigned char* rows = DataBlock();
    m_packedImage.clear();
    for (tolva_uint32 r = 0; r < m_numRows; ++r)
    {
        const unsigned char* row = rows + r * rowSize;
        for (tolva_uint16 c = 0; c < columns; ++c)
        {
            const ColumnProperties& column = m_properties->GetColumnProperties(c);
            const unsigned char* cell = row + column.m_offset;
            size_t size = 1;
            if (0 != cell[0])
            {
                size = column.m_capacity;
                // A variable-length cell has an 8-byte header with the length in bytes 4 to 7. A
                // 5-byte value takes 13 bytes in the image whatever its column's capacity, and a
                // NULL takes 1. The stored length is capped so that the copy stays inside the
                // cell.
                if (column.m_isVarLength)
                {
                    tolva_uint32 length = 0;
                    memcpy(&length, cell + 4, sizeof(length));
                    size = 8 + std::min<size_t>(length, column.m_capacity - 8);
                }
            }
            m_packedImage.insert(m_packedImage.end(), cell, cell + size);
        }
    }
}

void RowBlock::UnpackRows()
{
    // Cleared before the checks, so an image that fails them is not unpacked again by a later
    // Update.
    m_isImagePending = false;
    const tolva_uint64 rowSize = m_properties->GetMaxRowSize();
    const tolva_uint16 columns = m_properties->GetColumnCount();
    // The row buffer is laid out for this many rows; a larger count would write past its end.
    if (m_numRows > m_properties->GetNonComprRowsPerBlock())
    {
        ThrowCorruptBlock();
    }
    unsigned char* rows = DataBlock();
    const unsigned char* image = m_packedImage.data();
    const size_t imageSize = m_packedImage.size();
    size_t at = 0;
    for (tolva_uint32 r = 0; r < m_numRows; ++r)
    {
        unsigned char* row = rows + r * rowSize;
        for (tolva_uint16 c = 0; c < columns; ++c)
        {
            const ColumnProperties& column = m_properties->GetColumnProperties(c);
            // Checked before the indicator byte is read. It also keeps the subtractions below from
            // wrapping, because at is less than imageSize from here on.
            if (at >= imageSize)
            {
                ThrowCorruptBlock();
            }
            size_t size = 1;
            if (0 != image[at])
            {
                size = column.m_capacity;
                if (column.m_isVarLength)
                {
                    tolva_uint32 length = 0;
                    if (imageSize - at < 8)
                    {
                        ThrowCorruptBlock();
                    }
                    memcpy(&length, image + at + 4, sizeof(length));
                    // A longer value would run over the next cell of the row. The subtraction is
                    // on the capacity side because adding 8 to the length could wrap.
                    if (length > column.m_capacity - 8)
                    {
                        ThrowCorruptBlock();
                    }
                    size = 8 + static_cast<size_t>(length);
                }
            }
            if (imageSize - at < size)
            {
                ThrowCorruptBlock();
            }
            // Only the stored bytes are copied. In a reused buffer the rest of the cell may hold
            // old bytes, which lie beyond the length and are not part of the value.
            memcpy(row + column.m_offset, image + at, size);
            at += size;
        }
    }
    if (at != imageSize)
    {
        // Bytes left over mean that the image does not match the row count or the layout.
        ThrowCorruptBlock();
    }
    std::vector<unsigned char>().swap(m_packedImage);
}

void RowBlock::ReleaseImage()
{
    // A compressed block's image is dropped by Flushed or PrepareRead instead, because it may
    // still have to be decoded.
    if (!IsCompressed())
    {
        std::vector<unsigned char>().swap(m_packedImage);
    }
}

void RowBlock::Reset()
{
    m_canWrite = true;
    m_numRows = 0;
    m_wasFlushed = false;
    m_startRowNum = 0;
    m_curRowOffset = 0;
    m_lastRowRead = -1;
    if (IsCompressed())
    {
        // The encoder must have been handed on or released before, or rows put earlier would end
        // up in the block's next chunk.
        TOLVA_ASSERT_AS(nullptr == m_enslick, "NULL == m_enslick");
        m_writableRows = 0;
        m_encodedBytes = 0;
        std::vector<unsigned char>().swap(m_compSlickData);
        // The map's entries point to cell data obtained through the decoder, so it is emptied
        // before the decoder is destroyed.
        std::vector<val_s>().swap(m_slickDataMap);
        m_deslick.reset();
        // Back to the state after construction, with no row open.
        m_columnsWritten.assign(m_columnsWritten.size(), true);
    }
}

} // namespace DSI
} // namespace Tolva
