// A row layout with the parameters of its blocks: how many rows an
// uncompressed block holds, the size of its row buffer, and what one block
// is charged in the memory budget (its buffer and its own record).
#pragma once

#include "DSI/TemporaryTable/RowProperties.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace DSI {

class RowBlockProperties : public RowProperties
{
public:
    // For a compressed layout the block size is a hint of the encoder memory per block.
    RowBlockProperties(IColumns* in_columns, IColumn* in_extraColumn, tolva_uint32 in_lobCap,
                       tolva_uint64 in_blockSize, bool in_useCompression);
    ~RowBlockProperties() override;

    // Checks every cell header of one uncompressed row: an indicator above 1
    // or a stored length beyond the cell is "InvalidTemporaryTableData".
    void Validate(const unsigned char* in_rowBuffer) const;
    // The same for in_rowCount rows one after another.
    void ValidateRows(const unsigned char* in_rows, tolva_uint64 in_rowCount) const;

    tolva_uint64 GetMaxBlockSize() const { return m_maxBlockSize; }
    tolva_uint64 GetMemManagerBlockSize() const { return m_memManagerBlockSize; }
    // 0 for a compressed layout.
    tolva_uint32 GetNonComprRowsPerBlock() const { return m_nonComprRowsPerBlock; }

private:
    void PrepareBlockInfo(tolva_uint64 in_blockSize);
    [[noreturn]] void ThrowInvalidCell(const unsigned char* in_rowBuffer) const;

    tolva_uint64 m_maxBlockSize;
    tolva_uint64 m_memManagerBlockSize;
    tolva_uint32 m_nonComprRowsPerBlock;
    // Where the checks look: every cell's offset; the variable cells' length
    // offsets and rooms.
    std::vector<tolva_uint64> m_indicatorOffsets;
    std::vector<std::pair<tolva_uint64, tolva_uint32>> m_lengthChecks;
};

} // namespace DSI
} // namespace Tolva
