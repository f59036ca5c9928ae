// ICU sort keys of character values under a collating sequence: equal under
// the collation means equal keys; a key does not give the value back.
#pragma once

#include "DSI/Client/DSIUnicodeSortKeyBuilder.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

namespace Tolva {
namespace DSI {

class DSIUnicodeSortKeyGetter : public ISortKeyGetter
{
public:
    DSIUnicodeSortKeyGetter(const DSICollatingSequence& in_collatingSequence, EncodingType in_encoding);

    // A capacity below the key's length is a broken invariant.
    size_t GetSortKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength) override;
    // The terminating zero included.
    size_t GetSortKeyLength(const void* in_data, size_t in_length) override;
    bool GetSortKeyProperty(SortKeyProperties in_property) override;

private:
    DSIUnicodeSortKeyBuilder m_keyBuilder;
};

} // namespace DSI
} // namespace Tolva
