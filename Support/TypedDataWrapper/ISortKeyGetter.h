// A sort-key getter for one column type, and the encoding that makes a
// variable-length key free of zero bytes so that a zero can end it.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class SqlData;

enum SortKeyProperties : unsigned int
{
    IsFixedLength = 0,
    CanConstructOriginalKey = 1
};

class ISortKeyGetter
{
public:
    ISortKeyGetter() = default;
    ISortKeyGetter(const ISortKeyGetter&) = delete;
    ISortKeyGetter& operator=(const ISortKeyGetter&) = delete;
    virtual ~ISortKeyGetter() = default;

    virtual size_t GetSortKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength) = 0;
    virtual size_t GetSortKeyLength(const void* in_data, size_t in_length) = 0;
    virtual bool GetSortKeyProperty(SortKeyProperties in_property);
    // Rebuilds the value from a key; the base has no way to and throws "NotImplYet".
    virtual bool RetrieveData(const void* in_key, size_t in_keyLength, SqlData& io_data,
                              tolva_signed_native in_offset, tolva_signed_native in_maxLength);

    // Groups of 7 bits, each in a byte with its top bit set: 8 bytes per 7.
    static size_t GetEncodeNullsBufferLength(const void* in_variableSortKeyBuffer, size_t in_length);
    // Returns the bytes written. An empty key encodes to nothing.
    static size_t EncodeNulls(const void* in_variableSortKeyBuffer, size_t in_length, void* out_nonNullSortKeyBuffer,
                              size_t in_nonNullSortKeyBufferLength);
    static size_t GetDecodeNullsBufferLength(const void* in_nonNullSortKeyBuffer, size_t in_length);
    // Returns the bytes written; padding bits that are not zero throw "InvalidArgument".
    static size_t DecodeNulls(const void* in_nonNullSortKeyBuffer, size_t in_nonNullSortKeyBufferLength,
                              void* out_variableSortKeyBuffer, size_t in_length);
};

} // namespace Support
} // namespace Tolva
