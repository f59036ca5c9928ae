/*
 * Works out how many fixed-width rows go into a block and checks raw row data against the column
 * layout. The base class lays out the columns first; the constructor then derives the block
 * figures from that layout, together with two flat lists of the offsets and limits to check.
 * Validation runs down those lists row by row, and only for a row that fails does it walk the
 * column properties again to log the bad cell and throw.
 */
#include "DSI/TemporaryTable/RowBlockProperties.h"

#include "DSI/Exceptions/DSIException.h"
#include "DSI/TemporaryTable/RowBlock.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <limits>

namespace Tolva {
namespace DSI {

RowBlockProperties::RowBlockProperties(IColumns* in_columns, IColumn* in_extraColumn, tolva_uint32 in_lobCap,
                                       tolva_uint64 in_blockSize, bool in_useCompression)
    : RowProperties(in_columns, in_extraColumn, in_lobCap, in_useCompression),
      m_maxBlockSize(0),
      m_memManagerBlockSize(0),
      m_nonComprRowsPerBlock(0)
{
    PrepareBlockInfo(in_blockSize);
}

RowBlockProperties::~RowBlockProperties()
{
}

void RowBlockProperties::PrepareBlockInfo(tolva_uint64 in_blockSize)
{
    if (UseCompression())
    {
        m_maxBlockSize = in_blockSize;
        m_nonComprRowsPerBlock = 0;
    }
    else
    {
        const tolva_uint64 rowSize = GetMaxRowSize();
        tolva_uint64 rows = 1;
        // A block holds at least one row, even one wider than the requested size. With 24-byte
        // rows, 100 bytes give 4 rows and a 96-byte buffer, while 10 bytes give 1 row and 24
        // bytes. The upper limit keeps the count within its 32-bit field.
        if (in_blockSize >= rowSize)
        {
            rows = std::min<tolva_uint64>(in_blockSize / rowSize, std::numeric_limits<tolva_uint32>::max());
        }
        m_nonComprRowsPerBlock = static_cast<tolva_uint32>(rows);
        m_maxBlockSize = rowSize * rows;
    }
    m_memManagerBlockSize = m_maxBlockSize + sizeof(RowBlock);
    for (tolva_uint16 i = 0; i < GetColumnCount(); ++i)
    {
        const ColumnProperties& column = GetColumnProperties(i);
        m_indicatorOffsets.push_back(column.m_offset);
        if (column.m_isVarLength)
        {
            m_lengthChecks.push_back(std::make_pair(column.m_offset + 4, column.m_capacity - 8));
        }
    }
}

void RowBlockProperties::Validate(const unsigned char* in_rowBuffer) const
{
    TOLVA_ASSERT(in_rowBuffer);
    ValidateRows(in_rowBuffer, 1);
}

void RowBlockProperties::ValidateRows(const unsigned char* in_rows, tolva_uint64 in_rowCount) const
{
    const tolva_uint64 rowSize = GetMaxRowSize();
    for (tolva_uint64 row = 0; row < in_rowCount; ++row)
    {
        const unsigned char* buffer = in_rows + row * rowSize;
        bool valid = true;
        for (tolva_uint64 offset : m_indicatorOffsets)
        {
            // The results are folded into one flag with no early exit; finding out which cell
            // failed is left to ThrowInvalidCell.
            valid &= buffer[offset] <= 1;
        }
        for (const std::pair<tolva_uint64, tolva_uint32>& check : m_lengthChecks)
        {
            tolva_uint32 length = 0;
            memcpy(&length, buffer + check.first, sizeof(length));
            valid &= length <= check.second;
        }
        if (!valid)
        {
            ThrowInvalidCell(buffer);
        }
    }
}

// Repeats the tests of ValidateRows in column order and stops at the first cell that fails, so
// both must apply the same limits. The column number goes to the trace only; the exception carries
// just the message key.
void RowBlockProperties::ThrowInvalidCell(const unsigned char* in_rowBuffer) const
{
    for (tolva_uint16 i = 0; i < GetColumnCount(); ++i)
    {
        const ColumnProperties& column = GetColumnProperties(i);
        const unsigned char* cell = in_rowBuffer + column.m_offset;
        if (cell[0] > 1)
        {
            TR4CE(1, "Invalid null indicator for column %d: %d", static_cast<int>(i), static_cast<int>(cell[0]));
            break;
        }
        if (column.m_isVarLength)
        {
            tolva_uint32 length = 0;
            memcpy(&length, cell + 4, sizeof(length));
            if (length > column.m_capacity - 8)
            {
                TR4CE(1, "Invalid length for column %d: was %u, expected max of %u", static_cast<int>(i), length,
                      column.m_capacity - 8);
                break;
            }
        }
    }
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidTemporaryTableData")));
}

} // namespace DSI
} // namespace Tolva
