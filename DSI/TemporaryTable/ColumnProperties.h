// Where one column's cells lie in an uncompressed row buffer and how many
// bytes they may take.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

struct ColumnProperties
{
    // Byte offset of the cell in the row buffer; 0 in a compressed layout.
    tolva_uint64 m_offset;
    // Bytes the cell may occupy, its header included.
    tolva_uint32 m_capacity;
    // Character, wide-character or binary data, stored with its length.
    bool m_isVarLength;
};

} // namespace DSI
} // namespace Tolva
