// Sort keys of binary values: the bytes spread over bytes with their top bit
// set (no zero byte, order kept), ended by one zero byte, so keys of any
// length compare with memcmp; a key decodes back to the value.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

namespace Tolva {
namespace DSI {

class DSIBinarySortKeyGetter : public ISortKeyGetter
{
public:
    // Returns the key length, terminator included; a capacity below it is a
    // broken invariant.
    size_t GetSortKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength) override;
    size_t GetSortKeyLength(const void* in_data, size_t in_length) override;
    // Not fixed-length; the value can be rebuilt.
    bool GetSortKeyProperty(SortKeyProperties in_property) override;
    // The value of a key from in_offset, at most in_maxLength bytes (-1 all);
    // true while bytes remain.
    bool RetrieveData(const void* in_key, size_t in_keyLength, SqlData& io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxLength) override;

protected:
    static size_t EncodeKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength);
    static size_t EncodedKeyLength(const void* in_data, size_t in_length);
};

} // namespace DSI
} // namespace Tolva
