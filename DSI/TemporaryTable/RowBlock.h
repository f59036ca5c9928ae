// One run of consecutive rows of a temporary table. An uncompressed block
// is a fixed-width row buffer (row i at i x the row size, cells as the row
// layout says); its image for the swap device is the buffer itself.
#pragma once

#include "DSI/TemporaryTable/RowBlockProperties.h"

#include <memory>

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
    // the layout is "SwapInvalidColumnNum".
    void WriteData(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length);
    void WriteData(tolva_uint16 in_column, SqlData* in_sqlData);
    // Copies row in_row (table-wide) of another block over the current row.
    void WriteRow(RowBlock& in_other, tolva_uint64 in_row);
    // Reads one cell of row in_row (table-wide) into the value holder; true
    // when more of a variable-length cell remains beyond the piece given.
    bool RetrieveData(tolva_uint64 in_row, tolva_uint16 in_column, SqlData* io_sqlData, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize);

    // A compressed block's encoder contents become its image; nothing for an
    // uncompressed block.
    void Serialize();
    // The image for the swap device: the row buffer, whatever length is asked.
    unsigned char* GetBuffer(tolva_int64& io_length);
    // Readable after the image was filled.
    void PrepareRead();
    // Checks every row against the layout ("InvalidTemporaryTableData").
    void Validate();
    // First row and row count, then Validate.
    void Update(tolva_uint64 in_startRow, tolva_uint32 in_rowCount);
    // Empty for reuse; the row buffer stays.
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

private:
    // The cell of a row of this block: its bytes (null for NULL) and length.
    const unsigned char* LocateCell(tolva_uint64 in_row, tolva_uint16 in_column, tolva_uint32& out_length);
    unsigned char* DataBlock();

    RowBlockProperties* m_properties;
    tolva_uint32 m_writableRows;
    bool m_wasFlushed;
    std::unique_ptr<unsigned char[]> m_dataBlock;
    tolva_uint64 m_startRowNum;
    tolva_uint32 m_numRows;
    tolva_uint64 m_curRowOffset;
    tolva_int64 m_lastRowRead;
    bool m_canWrite;
};

} // namespace DSI
} // namespace Tolva
