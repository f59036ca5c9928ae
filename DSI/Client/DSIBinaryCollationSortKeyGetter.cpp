// Binary sort keys of character values without their trailing blanks and tabs.
#include "DSI/Client/DSIBinaryCollationSortKeyGetter.h"

#include "Support/NumberCast.h"

namespace Tolva {
namespace DSI {

// Builds sort keys by trimming the value and passing what is left to the key encoding inherited
// from the base class. GetSortKey and GetSortKeyLength both go through RightTrimSortKey, so the
// length announced belongs to the same bytes that are encoded. They share one trimmer, so each
// trimmed result is used before the next trim.
DSIBinaryCollationSortKeyGetter::DSIBinaryCollationSortKeyGetter(EncodingType in_encoding)
    : m_rightTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding))
{
}

size_t DSIBinaryCollationSortKeyGetter::GetSortKey(const void* in_data, size_t in_length, void* out_key,
                                                   size_t in_keyLength)
{
    const RightTrimmer::Result trimmed = RightTrimSortKey(in_data, in_length);
    return EncodeKey(trimmed.first, trimmed.second, out_key, in_keyLength);
}

size_t DSIBinaryCollationSortKeyGetter::GetSortKeyLength(const void* in_data, size_t in_length)
{
    const RightTrimmer::Result trimmed = RightTrimSortKey(in_data, in_length);
    return EncodedKeyLength(trimmed.first, trimmed.second);
}

RightTrimmer::Result DSIBinaryCollationSortKeyGetter::RightTrimSortKey(const void* in_data, size_t in_length)
{
    // The trimmer takes 32-bit lengths. A plain cast would turn a length of 2^32 into 0; the
    // checked one throws.
    return m_rightTrimmer->RightTrim(static_cast<const tolva_byte*>(in_data),
                                     tolva_number_cast_throw<tolva_uint32>(in_length, __func__, __FILE__, __LINE__));
}

} // namespace DSI
} // namespace Tolva
