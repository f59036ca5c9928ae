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
        if (in_blockSize >= rowSize)
        {
            rows = std::min<tolva_uint64>(in_blockSize / rowSize, std::numeric_limits<tolva_uint32>::max());
        }
        m_nonComprRowsPerBlock = static_cast<tolva_uint32>(rows);
        m_maxBlockSize = rowSize * rows;
    }
    m_memManagerBlockSize = m_maxBlockSize + sizeof(RowBlock);
}

void RowBlockProperties::Validate(const unsigned char* in_rowBuffer) const
{
    TOLVA_ASSERT(in_rowBuffer);
    for (tolva_uint16 i = 0; i < GetColumnCount(); ++i)
    {
        const ColumnProperties& column = GetColumnProperties(i);
        const unsigned char* cell = in_rowBuffer + column.m_offset;
        if (cell[0] > 1)
        {
            TR4CE(1, "Invalid null indicator for column %d: %d", static_cast<int>(i), static_cast<int>(cell[0]));
            TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidTemporaryTableData")));
        }
        if (column.m_isVarLength)
        {
            tolva_uint32 length = 0;
            memcpy(&length, cell + 4, sizeof(length));
            const tolva_uint32 room = column.m_capacity - 8;
            if (length > room)
            {
                TR4CE(1, "Invalid length for column %d: was %u, expected max of %u", static_cast<int>(i), length,
                      room);
                TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidTemporaryTableData")));
            }
        }
    }
}

} // namespace DSI
} // namespace Tolva
