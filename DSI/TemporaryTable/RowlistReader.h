// Reads a row list block by block: maps one block, decodes every row of it
// into cell descriptors that point into the mapping, and serves the cells of
// the current row.
#pragma once

#include "DSI/DSITypes.h"
#include "tools/rowform.h"
#include "tools/rowlist.h"

#include <vector>

namespace Tolva {
namespace DSI {

class RowlistFile;

class RowlistReader
{
public:
    RowlistReader(rowlist_s* in_rowlist, const RowForm& in_rowform, RowlistFile* in_file = nullptr);

    tolva_uint64 GetRowCount() const;
    tolva_uint64 GetBlockCount() const;
    tolva_uint64 GetNonEmptyBlockCount() const;
    // Maps block n and decodes its rows; its row count, -1 when there is no such block.
    tolva_int32 MoveToBlock(tolva_uint64 in_block);
    // Makes a table-wide row current; false when no finished block holds it
    // (rows of the first block are readable while it is the only one).
    bool MoveToRow(tolva_uint64 in_row);
    void MoveToRowInBlock(tolva_uint64 in_index);
    // The current row's cell: length -1 for NULL.
    const val_s& RetrieveData(tolva_uint16 in_column) const;
    // Empties the row list.
    void Clear();
    // The decoded rows may point into a mapping that moved: decode again on the next move.
    void ForgetWindow();

private:
    void Decode();
    [[noreturn]] void Fail(const char* in_text) const;

    rowlist_s* m_rowlist;
    const RowForm& m_rowform;
    RowlistFile* m_file;
    const tolva_uint32 m_columnCount;
    std::vector<val_s> m_readBuffers;
    tolva_uint64 m_rowNumberInBlock;
    tolva_int64 m_lowRowInBlock;
    tolva_int64 m_highRowInBlock;
};

} // namespace DSI
} // namespace Tolva
