// The fixed row layout of a temporary table, computed once from the
// columns: an owned copy of their metadata (with an optional extra column,
// the bookmark, last), the storage width of every column and, for
// uncompressed storage, where every cell lies in a fixed-width row buffer.
//
// A cell of an uncompressed row: byte 0 the null indicator (1 a value, 0
// NULL), bytes 4 to 7 the length of a variable-length value (host order),
// the value from byte 8 (variable) or 4 (fixed). Cells start on multiples of
// the pointer size, so fixed-width values can be read in place.
#pragma once

#include "DSI/TemporaryTable/ColumnProperties.h"
#include "Support/AutoPtr.h"

#include <cstring>
#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace DSI {

class IColumn;
class IColumns;

class RowProperties
{
public:
    // Character and binary columns of a LOB type take in_lobCap bytes.
    RowProperties(IColumns* in_columns, IColumn* in_extraColumn, tolva_uint32 in_lobCap, bool in_useCompression);
    // Deep: each copy owns its metadata.
    RowProperties(const RowProperties& in_other);
    RowProperties& operator=(const RowProperties& in_other);
    virtual ~RowProperties();

    // The storage width of a column's values.
    static tolva_uint32 GetMaxColumnWidth(IColumn* in_column, tolva_uint32 in_lobCap);

    // One cell of an uncompressed row; null data writes SQL NULL. A value
    // wider than the column is "TempTableCellOverflow".
    void WriteData(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length,
                   unsigned char* io_rowBuffer) const;
    // The cell's bytes and length, or null (length 0) for NULL.
    const unsigned char* RetrieveData(tolva_uint16 in_column, const unsigned char* in_rowBuffer,
                                      tolva_uint32& out_length) const;
    // RetrieveData for a column known to lie in the layout: the inner loops
    // of comparisons read cells through it.
    const unsigned char* LocateCell(tolva_uint16 in_column, const unsigned char* in_rowBuffer,
                                    tolva_uint32& out_length) const
    {
        const ColumnProperties& column = m_colProperties[in_column];
        const unsigned char* cell = in_rowBuffer + column.m_offset;
        if (0 == cell[0])
        {
            out_length = 0;
            return nullptr;
        }
        if (column.m_isVarLength)
        {
            std::memcpy(&out_length, cell + 4, sizeof(out_length));
            return cell + 8;
        }
        out_length = column.m_capacity - 4;
        return cell + 4;
    }
    // Delivers a located cell (null data: NULL) into a value holder: a
    // variable-length value from the offset, at most in_maxSize bytes (-1
    // for all), a fixed one whole. True when bytes remain.
    bool WriteSqlData(tolva_uint16 in_column, const unsigned char* in_data, tolva_uint32 in_length,
                      SqlData* io_sqlData, tolva_signed_native in_offset, tolva_signed_native in_maxSize) const;
    // "catalog"."schema"."table"."column" for messages.
    tolva_wstring GetQualifiedColumnName(tolva_uint16 in_column) const;

    bool UseCompression() const { return m_useCompression; }
    // Uncompressed: the row buffer's width; compressed: the sum of the widths.
    tolva_uint64 GetMaxRowSize() const { return m_maxRowSize; }
    tolva_uint16 GetColumnCount() const { return m_columnCount; }
    IColumns* GetMetadata() const { return m_metadata.Get(); }
    const ColumnProperties& GetColumnProperties(tolva_uint16 in_column) const { return m_colProperties[in_column]; }
    // 0xFFFF without an extra column.
    tolva_uint16 GetBookmarkColumnNumber() const { return m_bookmarkColNum; }
    bool HasBookmarkColumn() const { return m_hasBookmarkColumn; }

    // Cells start on multiples of this, at either pointer width: a row
    // block's image, and so a swap file, is the same in both builds.
    static constexpr tolva_uint32 CELL_ALIGNMENT = 8;

private:
    void Build(IColumns* in_columns, IColumn* in_extraColumn, tolva_uint32 in_lobCap);
    void CheckColumn(tolva_uint16 in_column) const;

    bool m_useCompression;
    tolva_uint64 m_maxRowSize;
    tolva_uint16 m_columnCount;
    AutoPtr<IColumns> m_metadata;
    std::vector<ColumnProperties> m_colProperties;
    tolva_uint16 m_bookmarkColNum;
    bool m_hasBookmarkColumn;
};

} // namespace DSI
} // namespace Tolva
