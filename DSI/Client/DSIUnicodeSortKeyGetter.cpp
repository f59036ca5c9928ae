// ICU sort keys of character values under a collating sequence: equal under the collation means equal keys.
#include "DSI/Client/DSIUnicodeSortKeyGetter.h"

#include "Support/TolvaAbort.h"

#include <cstring>

namespace Tolva {
namespace DSI {

// Adapts the sort key builder to the ISortKeyGetter interface, copying each key from the builder's
// reused buffer into the caller's memory. A caller can size that memory by asking for the key
// length of the same value first.
DSIUnicodeSortKeyGetter::DSIUnicodeSortKeyGetter(const DSICollatingSequence& in_collatingSequence,
                                                 EncodingType in_encoding)
    : m_keyBuilder(in_collatingSequence, in_encoding)
{
}

size_t DSIUnicodeSortKeyGetter::GetSortKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength)
{
    size_t keyLength = 0;
    const tolva_byte* key = m_keyBuilder.BuildKey(in_data, in_length, keyLength);
    if (in_keyLength < keyLength)
    {
        TOLVA_ABORT("in_destSize = %zu < %zu = in_size_toCopy", in_keyLength, keyLength);
    }
    memcpy(out_key, key, keyLength);
    return keyLength;
}

// Builds the whole key just to measure it, so asking for the length and then the key does the work
// twice.
size_t DSIUnicodeSortKeyGetter::GetSortKeyLength(const void* in_data, size_t in_length)
{
    size_t keyLength = 0;
    m_keyBuilder.BuildKey(in_data, in_length, keyLength);
    return keyLength;
}

bool DSIUnicodeSortKeyGetter::GetSortKeyProperty(SortKeyProperties in_property)
{
    // Key length varies with the value, and the value cannot be rebuilt from its key, so both
    // properties are false.
    switch (in_property)
    {
    case IsFixedLength:
    case CanConstructOriginalKey:
        return false;
    default:
        TOLVA_ABORT("Invalid Sort Key Property.");
    }
}

} // namespace DSI
} // namespace Tolva
