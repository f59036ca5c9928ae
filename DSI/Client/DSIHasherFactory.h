// Picks the hasher of a column by its SQL type: character columns hash by
// their collation, the others by their stored bytes or value records.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/IHasher.h"

namespace Tolva {
namespace DSI {

class IColumn;

class DSIHasherFactory
{
public:
    // Bits and bytes of one hash value.
    static const tolva_uint32 TOTAL_BITS_FROM_HASHER = 64;
    static const tolva_uint32 LENGTH_OF_HASH_VALUE = 8;

    // Seeded; empty when the column's values cannot be hashed (approximate
    // numbers, a data store's own types).
    static AutoPtr<IHasher> CreateHasher(IColumn& in_column, tolva_uint32 in_seed);
};

} // namespace DSI
} // namespace Tolva
