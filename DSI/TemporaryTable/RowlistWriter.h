// Assembles one row of cells and appends it to a row list, encoded by the
// row form; a block is finished once it reaches the size hint.
#pragma once

#include "DSI/DSITypes.h"
#include "tools/rowform.h"
#include "tools/rowlist.h"

#include <utility>
#include <vector>

namespace Tolva {
namespace DSI {

class RowlistFile;

class RowlistWriter
{
public:
    // With in_callerKeepRowBuffer the caller keeps each value's bytes valid
    // until AddRow, and they are copied once; otherwise twice.
    RowlistWriter(rowlist_s* in_rowlist, const RowForm& in_rowform, tolva_uint32 in_hintBlockSize,
                  bool in_callerKeepRowBuffer, RowlistFile* in_file = nullptr);

    // A null value is NULL.
    void WriteDataToBuffer(tolva_uint16 in_column, const void* in_value, tolva_uint32 in_length);
    // Appends the row (cells not written are NULL); true when that finished its block.
    bool AddRow();
    void FlushDataBlock();
    void Clear();
    tolva_uint64 GetRowCount() const { return m_rowCount; }

private:
    void ResetRow();
    // Rows go to the last block: a reader may have made another one current.
    void MakeLastBlockCurrent();
    [[noreturn]] void Fail(const char* in_text) const;

    const RowForm& m_rowform;
    rowlist_s* m_rowlist;
    std::vector<val_s> m_writeBuffer;
    const tolva_uint32 m_hintBlockSize;
    const bool m_callerKeepRowBuffer;
    std::vector<unsigned char> m_rowBuffer;
    std::vector<std::pair<tolva_uint32, tolva_int32>> m_colPositions;
    tolva_uint64 m_rowCount;
    RowlistFile* m_file;
};

} // namespace DSI
} // namespace Tolva
