// Sort keys of binary values: the bytes spread over bytes with their top bit set (no zero byte, order kept).
#include "DSI/Client/DSIBinarySortKeyGetter.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <vector>

namespace Tolva {
namespace DSI {

// Turns a binary value into a key that memcmp can order, and turns such a key back into the value.
// Length queries and encoding both rely on EncodedKeyLength, so the size GetSortKeyLength reports
// is the smallest buffer EncodeKey accepts for the same data. RetrieveData goes the other way: it
// drops the terminator, decodes the whole value into a temporary buffer and passes on the
// requested part.
size_t DSIBinarySortKeyGetter::GetSortKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength)
{
    return EncodeKey(in_data, in_length, out_key, in_keyLength);
}

size_t DSIBinarySortKeyGetter::GetSortKeyLength(const void* in_data, size_t in_length)
{
    return EncodedKeyLength(in_data, in_length);
}

size_t DSIBinarySortKeyGetter::EncodeKey(const void* in_data, size_t in_length, void* out_key, size_t in_keyLength)
{
    const size_t needed = EncodedKeyLength(in_data, in_length);
    if (in_keyLength < needed)
    {
        TOLVA_ABORT("in_destSize = %zu < %zu = in_size_toCopy", in_keyLength, needed);
    }
    // The encoder is offered one byte less than the capacity, which leaves room for the terminator
    // at index written.
    const size_t written = EncodeNulls(in_data, in_length, out_key, in_keyLength - 1);
    // Encoded bytes are never zero, so a value that is a prefix of another gets the smaller key.
    static_cast<tolva_byte*>(out_key)[written] = 0;
    return written + 1;
}

size_t DSIBinarySortKeyGetter::EncodedKeyLength(const void* in_data, size_t in_length)
{
    return GetEncodeNullsBufferLength(in_data, in_length) + 1;
}

bool DSIBinarySortKeyGetter::GetSortKeyProperty(SortKeyProperties in_property)
{
    switch (in_property)
    {
    case IsFixedLength:
        return false;
    case CanConstructOriginalKey:
        return true;
    default:
        TOLVA_ABORT("Invalid Sort Key Property.");
    }
}

bool DSIBinarySortKeyGetter::RetrieveData(const void* in_key, size_t in_keyLength, SqlData& io_data,
                                          tolva_signed_native in_offset, tolva_signed_native in_maxLength)
{
    // Even the shortest key has its terminator; a length of 0 would wrap the subtraction below.
    TOLVA_ASSERT(0 != in_keyLength);
    const size_t encodedLength = in_keyLength - 1;
    std::vector<tolva_byte> value(GetDecodeNullsBufferLength(in_key, encodedLength), 0);
    const size_t decoded = DecodeNulls(in_key, encodedLength, value.data(), value.size());
    // An offset past the value gives its empty end.
    const tolva_signed_native offset =
        std::min(std::max<tolva_signed_native>(in_offset, 0), static_cast<tolva_signed_native>(decoded));
    // data() of an empty vector may be null, so an empty value is passed as a real address with
    // length 0.
    static const tolva_byte s_noBytes = 0;
    return DSITypeUtilities::OutputVarBinaryData(value.empty() ? &s_noBytes : value.data(), decoded, &io_data,
                                                 offset, in_maxLength);
}

} // namespace DSI
} // namespace Tolva
