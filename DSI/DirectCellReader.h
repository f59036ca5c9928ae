// A column's cells handed from a result straight to the cursor, without a
// value holder and the layers between: the result offers a reader for a
// column once per binding, and the cursor calls it for each row, writing
// the cell into the application's buffer itself.
#pragma once

#include "Support/TolvaTypes.h"

#include <cstddef>

namespace Tolva {
namespace DSI {

// One cell as the column's value holder would hold it after RetrieveData
// of the whole value (offset 0, all data).
struct DirectCell
{
    // A fixed-size value, in the holder's layout.
    alignas(8) tolva_byte m_fixed[32];
    // Character or binary data, in the holder's encoding: a view valid until
    // the next read or move.
    const void* m_bytes = nullptr;
    std::size_t m_length = 0;
};

// The cell of column in_column (from 0) of the current row into out_cell;
// false for NULL. A failure is thrown and a warning posted as RetrieveData
// throws and posts them; a cell read again gives the same value (and posts
// its warnings again).
typedef bool (*DirectCellRead)(void* in_source, tolva_uint16 in_column, DirectCell& out_cell);

struct DirectCellReader
{
    DirectCellRead m_read = nullptr;
    void* m_source = nullptr;
    // RetrieveData of a piece tells how much of the value remains; false:
    // only that some does (SQL_NO_TOTAL).
    bool m_tellsRemainingLength = false;

    bool IsValid() const { return nullptr != m_read; }
    bool Read(tolva_uint16 in_column, DirectCell& out_cell) const { return m_read(m_source, in_column, out_cell); }
};

} // namespace DSI
} // namespace Tolva
