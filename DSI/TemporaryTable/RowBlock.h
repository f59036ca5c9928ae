// One run of consecutive rows of a temporary table, in one of two forms
// chosen for the whole layout:
// - uncompressed: a fixed-width row buffer (row i at i x the row size, cells
//   as the row layout says); its image for the swap device holds each cell
//   at its length and is laid out again when read back;
// - compressed: cells go straight into a Slick column encoder while the
//   block is written; its image is the encoder's chunk; to be read the chunk
//   is decoded once and a map of (pointer, length) pairs gives every cell.
// One encoder serves a whole table: the swap manager hands it from a
// finished block to its spare block and on to the next new block.
#pragma once

#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "Support/TolvaAbort.h"
#include "Support/Slick/deslick.h"
#include "Support/Slick/enslick.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DSI {

class RowBlock
{
public:
    explicit RowBlock(RowBlockProperties& in_properties);
    ~RowBlock();

    RowBlock(const RowBlock&) = delete;
    RowBlock& operator=(const RowBlock&) = delete;

    // Compressed: whether the decoder, the encoder exists.
    bool IsReadable() const;
    bool IsWritable() const;
    // Whether the block's image was written to the swap device.
    bool IsFlushed() const { return m_wasFlushed; }
    void Flushed();

    // Opens a write phase.
    void PrepareWrite();
    // Starts the next row, every cell NULL until written; false when full.
    bool AppendRow();
    // One cell of the current row; null data writes SQL NULL. A column past
    // the layout is "SwapInvalidColumnNum", a value wider than its column
    // "TempTableCellOverflow". Each cell of a row is written at most once.
    void WriteData(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length);
    void WriteData(tolva_uint16 in_column, SqlData* in_sqlData);
    // The bytes of a non-NULL value; an empty value's holder may have no
    // buffer, and a null pointer is what marks a NULL cell.
    static const void* ValueBytes(SqlData& in_sqlData);
    // Copies row in_row (table-wide) of another block into the current row;
    // into an uncompressed block only from another uncompressed one.
    void WriteRow(RowBlock& in_other, tolva_uint64 in_row);
    // Reads one cell of row in_row (table-wide) into the value holder; true
    // when more of a variable-length cell remains beyond the piece given.
    bool RetrieveData(tolva_uint64 in_row, tolva_uint16 in_column, SqlData* io_sqlData, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize);
    // The row buffer of row in_row (table-wide) of an uncompressed block;
    // null for a compressed one. Valid until the block changes.
    const unsigned char* GetRowBuffer(tolva_uint64 in_row) const
    {
        if (!m_dataBlock || IsCompressed())
        {
            return nullptr;
        }
        return m_dataBlock.get() + (in_row - m_startRowNum) * m_properties->GetMaxRowSize();
    }
    // The bytes of one cell of row in_row (table-wide) where they lie, and
    // their length; null (length 0) for NULL. Valid until the block changes.
    // Comparisons read cells in place through it.
    const unsigned char* GetCellData(tolva_uint64 in_row, tolva_uint16 in_column, tolva_uint32& out_length)
    {
        TOLVA_ASSERT(HasRow(in_row));
        return LocateCell(in_row, in_column, out_length);
    }

    // Takes over the other block's encoder; the rows this block may take
    // follow the bytes per row the encoder saw.
    void TransferSlick(RowBlock& io_other);
    // Empties the encoder this block holds of rows never saved.
    void DiscardSlickRows();
    // Destroys the encoder this block holds.
    void ReleaseSlick() { m_enslick.reset(); }
    // A compressed block's encoder contents become its image.
    void Serialize();
    // The image for the swap device: a positive length sizes it to be read
    // into (an uncompressed block takes its rows out of it at Update), a
    // negative one leaves it (an uncompressed block packs its rows anew).
    // The length comes back.
    unsigned char* GetBuffer(tolva_int64& io_length);
    // The image of an uncompressed block was written: its memory goes.
    void ReleaseImage();
    // Readable after the image was filled; a chunk that does not decode is
    // "InvalidTemporaryTableData".
    void PrepareRead();
    // Checks every row of an uncompressed block against the layout.
    void Validate();
    // First row and row count, then Validate.
    void Update(tolva_uint64 in_startRow, tolva_uint32 in_rowCount);
    // Empty for reuse; an uncompressed row buffer stays.
    void Reset();
    void CloseForWrite() { m_canWrite = false; }

    tolva_uint64 GetStartRow() const { return m_startRowNum; }
    tolva_uint32 GetRowCount() const { return m_numRows; }
    tolva_uint32 GetWritableRows() const { return m_writableRows; }
    bool HasRow(tolva_uint64 in_row) const
    {
        return (m_startRowNum <= in_row) && (in_row - m_startRowNum < m_numRows);
    }
    const RowBlockProperties& GetProperties() const { return *m_properties; }
    // A block moved to another swap manager of the same layout follows its properties.
    void SetProperties(RowBlockProperties& in_properties) { m_properties = &in_properties; }
    // The Slick column type of a column of the layout.
    static COLTYPE SlickColumnType(const IColumn& in_column);

    // The most rows one compressed block takes.
    static constexpr tolva_uint32 MAX_COMPRESSED_ROWS = 4000000000u;

    bool IsCompressed() const { return m_properties->UseCompression(); }

private:
    // The cell of a row of this block: its bytes (null for NULL) and length.
    const unsigned char* LocateCell(tolva_uint64 in_row, tolva_uint16 in_column, tolva_uint32& out_length);
    unsigned char* DataBlock();
    void FillColumnTypes();
    // Puts NULL for every column the current row left unwritten, then marks
    // every column written or not.
    void CheckColumnsWritten(bool in_written);
    void PutCompressed(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length);
    void PackRows();
    // A corrupt image is "InvalidTemporaryTableData".
    void UnpackRows();

    RowBlockProperties* m_properties;
    tolva_uint32 m_writableRows;
    bool m_wasFlushed;
    std::vector<bool> m_columnsWritten;
    std::vector<val_s> m_slickDataMap;
    std::vector<unsigned char> m_compSlickData;
    EnslickPtr m_enslick;
    DeslickPtr m_deslick;
    std::unique_ptr<unsigned char[]> m_dataBlock;
    std::vector<COLTYPE> m_slickColTypes;
    tolva_uint64 m_startRowNum;
    tolva_uint32 m_numRows;
    tolva_uint64 m_curRowOffset;
    tolva_int64 m_lastRowRead;
    bool m_canWrite;
    // Bytes the encoder held for this block's rows when it was serialised.
    tolva_uint64 m_encodedBytes;
    // An uncompressed block's swap image, while it is written or read.
    std::vector<unsigned char> m_packedImage;
    bool m_isImagePending;
};

} // namespace DSI
} // namespace Tolva
