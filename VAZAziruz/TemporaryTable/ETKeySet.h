// The ordered key columns of a sort, a DISTINCT test or a join's key
// comparison, each with its comparator, direction and NULL placement; the
// first key is the most significant. NULL placement follows the ODBC null
// collation of the connection: 0 NULLs high, 1 low, 2 at the start, 4 at
// the end.
#pragma once

#include "VAZAziruz/TemporaryTable/ETColumnKey.h"
#include "VAZAziruz/TemporaryTable/ETColumnKeyInfo.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtCustomBehaviorProvider;
class IBookmarkComparator;

class ETKeySet
{
public:
    // A comparator per key (the provider's factory first, else by type); an
    // empty list, a key without a type or a null collation other than 0, 1,
    // 2 and 4 throw SEInvalidArgumentException; a type without a comparator
    // throws SE_ERR_INVALID_SQL_TYPE.
    ETKeySet(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
             tolva_uint32 in_nullCollation);
    // One ascending key on the bookmark column, compared by the data
    // store's bookmark comparator (borrowed; null throws
    // SEInvalidArgumentException), NULLs first.
    ETKeySet(const IBookmarkComparator* in_comparator, tolva_uint16 in_bookmarkColumn);
    ~ETKeySet();

    const ETKeySet& GetKeySet() const { return *this; }
    const std::vector<ETColumnKey>& GetKeys() const { return m_keys; }

    // Whether every key compares through the engine's comparator of a type
    // with a normalized-key form, and all of them fit one ETNormalizedKey.
    bool IsNormalizable() const { return m_isNormalizable; }
    // Writes key in_key's cell (null data: NULL) at io_position of the
    // normalized key's bytes and moves the position past it.
    static void EncodeKey(const ETColumnKey& in_key, const tolva_byte* in_data, tolva_byte* io_bytes,
                          tolva_uint32& io_position);

    // Whether NULLs of a key of that direction sort first; the collation
    // must be valid.
    static bool NullsFirst(tolva_uint32 in_nullCollation, bool in_isAscending);
    static bool IsValidNullCollation(tolva_uint32 in_nullCollation);

private:
    ETKeySet(const ETKeySet&) = delete;
    ETKeySet& operator=(const ETKeySet&) = delete;

    void PrepareCellComparators(const std::vector<ETColumnKeyInfo>& in_keys, DSIExtCustomBehaviorProvider* in_provider,
                                tolva_uint32 in_nullCollation);
    void Clear();

    std::vector<ETColumnKey> m_keys;
    bool m_isNormalizable = false;
};

} // namespace VAZAziruz
} // namespace Tolva
