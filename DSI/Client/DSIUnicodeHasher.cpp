// The binary hash of a value's ICU sort key under a collating sequence.
#include "DSI/Client/DSIUnicodeHasher.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

DSIUnicodeHasher::DSIUnicodeHasher(const DSICollatingSequence& in_collatingSequence, EncodingType in_encoding)
    : m_keyBuilder(in_collatingSequence, in_encoding)
{
}

tolva_uint64 DSIUnicodeHasher::Hash(const tolva_byte* in_value, tolva_uint32 in_length)
{
    if (0 == in_length)
    {
        return 0;
    }
    TOLVA_ASSERT_AS(nullptr != in_value, "in_buffer");
    // Blanks alone equal the empty value under the collation: they hash alike.
    if (m_keyBuilder.IsBlank(in_value, in_length))
    {
        return 0;
    }
    size_t keyLength = 0;
    const tolva_byte* key = m_keyBuilder.BuildKey(in_value, in_length, keyLength);
    return m_murmurHasher.Hash(key, static_cast<tolva_uint32>(keyLength));
}

} // namespace DSI
} // namespace Tolva
