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
};

} // namespace VAZAziruz
} // namespace Tolva
