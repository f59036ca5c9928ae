// The fixed row layout of a temporary table, computed once from the columns.
#include "DSI/TemporaryTable/RowProperties.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IColumn.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <algorithm>
#include <cstring>

namespace Tolva {
namespace DSI {

namespace {

// Allocated once and never freed, so the string stays usable even while other static objects are
// being destroyed.
const tolva_wstring& Period()
{
    static const tolva_wstring* s_period = new tolva_wstring(".");
    return *s_period;
}

// Every double quote doubled, the whole in double quotes.
tolva_wstring EscapeAndQuoteSQLIdentifier(const tolva_wstring& in_identifier)
{
    static const tolva_wstring* s_doubleQuote = new tolva_wstring("\"");
    static const tolva_wstring* s_doubleDoubleQuote = new tolva_wstring("\"\"");
    tolva_wstring escaped(in_identifier);
    // Doubling comes before the outer quotes are added, otherwise those would be doubled as well:
    // a"b becomes "a""b".
    escaped.Replace(*s_doubleQuote, *s_doubleDoubleQuote);
    tolva_wstring quoted(*s_doubleQuote);
    quoted += escaped;
    quoted += *s_doubleQuote;
    return quoted;
}

// Builds the new column from clones of both metadata objects, so the layout does not hang on to
// the caller's column. The caller takes over the returned object.
IColumn* CopyColumn(IColumn& in_column)
{
    return new DSIResultSetColumn(in_column.GetMetadata()->Clone(), in_column.GetColumnMetadata().Clone());
}

// The sizes of the interval value types by TDWType.
tolva_uint32 IntervalWidth(TDWType in_type)
{
    // An interval type without a case here ends in the abort, so a new one needs its width added
    // before a column can use it.
    switch (in_type)
    {
        case TDW_SQL_INTERVAL_DAY:
        case TDW_SQL_INTERVAL_HOUR:
        case TDW_SQL_INTERVAL_MINUTE:
        case TDW_SQL_INTERVAL_MONTH:
        case TDW_SQL_INTERVAL_YEAR: return 8;
        case TDW_SQL_INTERVAL_DAY_TO_HOUR:
        case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
        case TDW_SQL_INTERVAL_SECOND:
        case TDW_SQL_INTERVAL_YEAR_TO_MONTH: return 12;
        case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
        case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: return 16;
        case TDW_SQL_INTERVAL_HOUR_TO_SECOND: return 20;
        case TDW_SQL_INTERVAL_DAY_TO_SECOND: return 24;
        default: TOLVA_ABORT("Unexpected TDWType %d", static_cast<int>(in_type));
    }
}

// Rounds up to the next multiple of CELL_ALIGNMENT: 18 gives (18 + 7) / 8 * 8 = 24, while 16 stays
// 16.
tolva_uint64 RoundUpToCell(tolva_uint64 in_size)
{
    return (in_size + RowProperties::CELL_ALIGNMENT - 1) / RowProperties::CELL_ALIGNMENT *
           RowProperties::CELL_ALIGNMENT;
}

// FIXED_HEADER doubles as the position of the length field in a variable cell. LocateCell and the
// checks in RowBlockProperties spell these sizes out as 4 and 8, so a change here has to be made
// there too.
const tolva_uint32 FIXED_HEADER = 4;
const tolva_uint32 VARIABLE_HEADER = 8;

} // namespace

// The row size must start at zero because Build adds to it column by column and asserts that it
// has not run before.
RowProperties::RowProperties(IColumns* in_columns, IColumn* in_extraColumn, tolva_uint32 in_lobCap,
                             bool in_useCompression)
    : m_useCompression(in_useCompression),
      m_maxRowSize(0),
      m_columnCount(0),
      m_bookmarkColNum(0xFFFF),
      m_hasBookmarkColumn(nullptr != in_extraColumn)
{
    Build(in_columns, in_extraColumn, in_lobCap);
}

RowProperties::RowProperties(const RowProperties& in_other)
    : m_useCompression(in_other.m_useCompression),
      m_maxRowSize(in_other.m_maxRowSize),
      m_columnCount(in_other.m_columnCount),
      m_colProperties(in_other.m_colProperties),
      m_bookmarkColNum(in_other.m_bookmarkColNum),
      m_hasBookmarkColumn(in_other.m_hasBookmarkColumn)
{
    // Cloning may throw, so a local owner holds the column set until it is complete. The source's
    // set already includes any bookmark column in last place, which keeps the copied bookmark
    // number right.
    AutoPtr<DSIResultSetColumns> copy(new DSIResultSetColumns(true));
    for (tolva_uint16 i = 0; i < in_other.m_metadata->GetColumnCount(); ++i)
    {
        copy->AddColumn(CopyColumn(*in_other.m_metadata->GetColumn(i)));
    }
    m_metadata = copy.Detach();
}

RowProperties& RowProperties::operator=(const RowProperties& in_other)
{
    if (this != &in_other)
    {
        // The full copy is made before any member changes, so a failure while cloning leaves this
        // object as it was.
        RowProperties copy(in_other);
        m_useCompression = copy.m_useCompression;
        m_maxRowSize = copy.m_maxRowSize;
        m_columnCount = copy.m_columnCount;
        m_metadata = copy.m_metadata;
        m_colProperties.swap(copy.m_colProperties);
        m_bookmarkColNum = copy.m_bookmarkColNum;
        m_hasBookmarkColumn = copy.m_hasBookmarkColumn;
    }
    return *this;
}

RowProperties::~RowProperties()
{
}

// Clones the columns, appends the extra one, then gives each column its width and place in one
// pass. It runs once per object, from the constructor, and needs at least one column.
void RowProperties::Build(IColumns* in_columns, IColumn* in_extraColumn, tolva_uint32 in_lobCap)
{
    TOLVA_ASSERT(in_columns);
    TOLVA_ASSERT(in_columns->GetColumnCount() > 0);
    TOLVA_ASSERT(0 == m_maxRowSize);
    TOLVA_ASSERT(0 == m_colProperties.size());
    AutoPtr<DSIResultSetColumns> owned(new DSIResultSetColumns(true));
    for (tolva_uint16 i = 0; i < in_columns->GetColumnCount(); ++i)
    {
        owned->AddColumn(CopyColumn(*in_columns->GetColumn(i)));
    }
    if (nullptr != in_extraColumn)
    {
        owned->AddColumn(CopyColumn(*in_extraColumn));
        // The bookmark comes last, so the numbers of the ordinary columns do not shift: three
        // columns plus the extra one give it number 3 and a column count of 4.
        m_bookmarkColNum = static_cast<tolva_uint16>(owned->GetColumnCount() - 1);
    }
    m_columnCount = owned->GetColumnCount();
    for (tolva_uint16 i = 0; i < m_columnCount; ++i)
    {
        IColumn* column = owned->GetColumn(i);
        const tolva_uint32 width = GetMaxColumnWidth(column, in_lobCap);
        const bool variable = column->GetMetadata()->IsCharacterOrBinaryType();
        // A compressed layout has no cell positions: the offset stays 0 and the capacity is the
        // bare width without a header. The cell methods, which subtract a header from the
        // capacity, therefore apply to uncompressed layouts only.
        if (m_useCompression)
        {
            m_maxRowSize += width;
            m_colProperties.push_back(ColumnProperties{0, width, variable});
        }
        else
        {
            // The capacity counts header and value but not the padding, so the overflow check in
            // WriteData works with the true column width. A 4-byte fixed column gets capacity 8 at
            // offset 0; a variable one of width 10 after it gets capacity 18 at offset 8 and takes
            // up 24 bytes, for a row of 32.
            const tolva_uint32 capacity = width + FIXED_HEADER + (variable ? VARIABLE_HEADER - FIXED_HEADER : 0);
            m_colProperties.push_back(ColumnProperties{m_maxRowSize, capacity, variable});
            m_maxRowSize += RoundUpToCell(capacity);
        }
    }
    if (!m_useCompression)
    {
        // Rows lie back to back in a block, so the row size has to be a multiple of the alignment
        // for the cells of later rows to start aligned too.
        m_maxRowSize = RoundUpToCell(m_maxRowSize);
    }
    m_metadata = owned.Detach();
}

// The tests run from the special to the general and the first match decides the width; a type that
// none of them claims takes its octet length from the metadata.
tolva_uint32 RowProperties::GetMaxColumnWidth(IColumn* in_column, tolva_uint32 in_lobCap)
{
    TOLVA_ASSERT(in_column);
    const SqlTypeMetadata* metadata = in_column->GetMetadata();
    TOLVA_ASSERT(metadata);
    if (metadata->IsCharacterOrBinaryType())
    {
        if (metadata->IsLOBType())
        {
            // The cap is already in bytes, so it is not multiplied by the encoding's character
            // size.
            return in_lobCap;
        }
        // A character column's size counts characters: in a multibyte
        // encoding of one-byte units (UTF-8) each may take several bytes.
        const tolva_uint64 size = in_column->GetColumnSize();
        // Binary data keeps the factor 1. A character column of size 10 takes 20 bytes in UTF-16,
        // from the 2-byte code unit, and 40 in UTF-8, where the longest code point has 4 bytes.
        tolva_uint64 bytesPerChar = 1;
        if (metadata->IsAnyCharacterType())
        {
            const EncodingType encoding = metadata->GetEncoding();
            bytesPerChar = EncodingInfo::GetNumBytesInCodeUnit(encoding);
            if (1 == bytesPerChar)
            {
                bytesPerChar = EncodingInfo::GetMaxBytesInCodePoint(encoding);
            }
        }
        // A width beyond what a cell can hold stays a refused write, never a wrap.
        return static_cast<tolva_uint32>(std::min<tolva_uint64>(size * bytesPerChar, TOLVA_UINT32_MAX / 4));
    }
    if (metadata->IsIntervalType())
    {
        return IntervalWidth(metadata->GetTDWType());
    }
    // These codes are answered before the exact-numeric test, so a type that would meet both takes
    // the width given here.
    switch (metadata->GetSqlType())
    {
        case -5: return 8;
        case -11: return sizeof(TDWGuid);
        case 10:
        case 92: return sizeof(TDWTime);
        default: break;
    }
    if (metadata->IsExactNumericType())
    {
        return sizeof(TDWExactNumericType);
    }
    return static_cast<tolva_uint32>(metadata->GetOctetLength());
}

// The count includes the bookmark, so its number passes as well. LocateCell leaves this check out
// and relies on its caller for a valid number.
void RowProperties::CheckColumn(tolva_uint16 in_column) const
{
    if (in_column >= m_columnCount)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("SwapInvalidColumnNum")));
    }
}

// A non-null pointer with length 0 is an empty value and gets indicator 1, which keeps it apart
// from NULL. A fixed cell does not record in_length, and RetrieveData reports the full column
// width for it, so callers should pass the whole value.
void RowProperties::WriteData(tolva_uint16 in_column, const void* in_data, tolva_uint32 in_length,
                              unsigned char* io_rowBuffer) const
{
    CheckColumn(in_column);
    const ColumnProperties& column = m_colProperties[in_column];
    unsigned char* cell = io_rowBuffer + column.m_offset;
    if (nullptr == in_data)
    {
        cell[0] = 0;
        return;
    }
    const tolva_uint32 header = column.m_isVarLength ? VARIABLE_HEADER : FIXED_HEADER;
    const tolva_uint32 room = column.m_capacity - header;
    // Checked before the first byte is written, so a refused value leaves the cell unchanged. With
    // capacity 18 and the 8-byte header the room is 10: 10 bytes fit, 11 throw.
    if (in_length > room)
    {
        TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("TempTableCellOverflow"),
                                 std::vector<tolva_wstring>{GetQualifiedColumnName(in_column),
                                                            NumberConverter::ConvertUInt32ToWString(room),
                                                            NumberConverter::ConvertUInt32ToWString(in_length)}));
    }
    cell[0] = 1;
    if (column.m_isVarLength)
    {
        memcpy(cell + FIXED_HEADER, &in_length, sizeof(in_length));
    }
    memcpy(cell + header, in_data, in_length);
}

// The result points into the row buffer and is good only as long as that buffer is neither freed
// nor overwritten. An empty value returns a non-null pointer with length 0, so NULL must be told
// by the pointer, not by the length.
const unsigned char* RowProperties::RetrieveData(tolva_uint16 in_column, const unsigned char* in_rowBuffer,
                                                 tolva_uint32& out_length) const
{
    CheckColumn(in_column);
    const ColumnProperties& column = m_colProperties[in_column];
    const unsigned char* cell = in_rowBuffer + column.m_offset;
    if (0 == cell[0])
    {
        out_length = 0;
        return nullptr;
    }
    if (column.m_isVarLength)
    {
        memcpy(&out_length, cell + FIXED_HEADER, sizeof(out_length));
        return cell + VARIABLE_HEADER;
    }
    out_length = column.m_capacity - FIXED_HEADER;
    return cell + FIXED_HEADER;
}

bool RowProperties::WriteSqlData(tolva_uint16 in_column, const unsigned char* in_data, tolva_uint32 in_length,
                                 SqlData* io_sqlData, tolva_signed_native in_offset,
                                 tolva_signed_native in_maxSize) const
{
    CheckColumn(in_column);
    if (nullptr == in_data)
    {
        io_sqlData->SetNull(true);
        return false;
    }
    // The sign is tested first, as the cast would turn a negative offset into a huge one. An
    // offset equal to the length is allowed and delivers an empty piece with nothing remaining.
    if ((in_offset < 0) || (static_cast<tolva_uint64>(in_offset) > in_length))
    {
        DSIClientErrors::ThrowInvalidArgument("TemporaryTable/RowProperties", __LINE__);
    }
    const unsigned char* piece = in_data;
    tolva_uint32 pieceLength = in_length;
    bool more = false;
    // Long values can be fetched in pieces: from 10 bytes, offset 4 with a maximum of 4 delivers
    // bytes 4 to 7 and returns true, then offset 8 delivers the last 2 and returns false. Fixed
    // columns ignore both arguments here.
    if (m_colProperties[in_column].m_isVarLength)
    {
        TOLVA_ASSERT(in_maxSize >= -1);
        piece = in_data + in_offset;
        pieceLength = in_length - static_cast<tolva_uint32>(in_offset);
        if ((-1 != in_maxSize) && (static_cast<tolva_uint64>(in_maxSize) < pieceLength))
        {
            pieceLength = static_cast<tolva_uint32>(in_maxSize);
            more = true;
        }
    }
    io_sqlData->SetNull(false);
    if (TDW_BUFFER_ATTACHED == io_sqlData->GetMetadata()->GetBufferOwnership())
    {
        // Nothing is copied in this case: the holder refers straight to the row's bytes, so the
        // row buffer must stay in place while the holder is in use.
        io_sqlData->AttachBuffer(const_cast<unsigned char*>(piece), pieceLength);
    }
    else
    {
        io_sqlData->SetLength(pieceLength);
        if (0 != pieceLength)
        {
            memcpy(io_sqlData->GetBuffer(), piece, pieceLength);
        }
    }
    return more;
}

tolva_wstring RowProperties::GetQualifiedColumnName(tolva_uint16 in_column) const
{
    IColumn* column = m_metadata->GetColumn(in_column);
    tolva_wstring parts[4];
    column->GetCatalogName(parts[0]);
    column->GetSchemaName(parts[1]);
    column->GetTableName(parts[2]);
    column->GetName(parts[3]);
    tolva_wstring name("");
    for (const tolva_wstring& part : parts)
    {
        // The separator is added even for a null part once something precedes it, so a missing
        // middle part keeps its position: schema s and column c without catalog or table give
        // "s".."c". Null parts at the front leave no dots.
        if (!name.IsEmpty())
        {
            name += Period();
        }
        if (!part.IsNull())
        {
            name += EscapeAndQuoteSQLIdentifier(part);
        }
    }
    return name;
}

} // namespace DSI
} // namespace Tolva
