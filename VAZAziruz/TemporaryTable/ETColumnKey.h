// One prepared key of a key set: the column, its comparator, the direction
// and whether NULL sorts before every value of the key in the final order.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class ICellComparator;

struct ETColumnKey
{
    // A null comparator throws SEInvalidArgumentException; in_ownsComparator
    // hands it to the key set that holds the key.
    ETColumnKey(tolva_uint16 in_column, const ICellComparator* in_comparator, bool in_ownsComparator,
                bool in_isAscending, bool in_nullsFirst);

    tolva_uint16 m_column;
    const ICellComparator* m_cellComparator;
    bool m_ownsComparator;
    bool m_isAscending;
    bool m_nullsFirst;
    // The normalized-key form of the engine's comparator (0: none), and the
    // width of the value in it.
    int m_encoding = 0;
    tolva_uint32 m_encodedWidth = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
