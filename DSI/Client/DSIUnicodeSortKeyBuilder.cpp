// The ICU sort key of a value under a collating sequence.
#include "DSI/Client/DSIUnicodeSortKeyBuilder.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/NumberCast.h"

#include <vector>

namespace Tolva {
namespace DSI {

namespace {

// Turns a value into an ICU sort key: trailing blanks are trimmed, the rest is brought to UTF-16,
// and the collator writes the key into a buffer that grows when needed. IsBlank uses the same
// trimmer, so it and BuildKey agree on what is left of a value. The buffers are reused, so a key
// must be copied before the next BuildKey.
const size_t UNICODE_SORT_KEY_SCRATCH = 100;

[[noreturn]] void ThrowSortKeyFailure(const char* in_reason)
{
    std::vector<tolva_wstring> parameters;
    parameters.push_back(tolva_wstring("ucol_getSortKey"));
    parameters.push_back(tolva_wstring(in_reason));
    TOLVA_THROW(SupportException(SupportError(TL_ERR_ICU), parameters));
}

} // namespace

// The collator is created from m_localeString, so that member must stay declared before
// m_collator.
DSIUnicodeSortKeyBuilder::DSIUnicodeSortKeyBuilder(const DSICollatingSequence& in_collatingSequence,
                                                   EncodingType in_encoding)
    : m_encoding(in_encoding), m_localeString(DSIUnicodeCollation::CreateUnicodeLocaleString(in_collatingSequence)),
      m_collator(DSIUnicodeCollation::CreateCollator(in_collatingSequence, in_encoding, m_localeString.c_str())),
      m_rightTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding)), m_buffer(UNICODE_SORT_KEY_SCRATCH)
{
}

bool DSIUnicodeSortKeyBuilder::IsBlank(const void* in_value, size_t in_length) const
{
    const tolva_uint32 length = tolva_number_cast_throw<tolva_uint32>(in_length, __func__, __FILE__, __LINE__);
    return 0 == m_rightTrimmer->RightTrim(static_cast<const tolva_byte*>(in_value), length).second;
}

const tolva_byte* DSIUnicodeSortKeyBuilder::BuildKey(const void* in_value, size_t in_length, size_t& out_keyLength)
{
    // A value trimmed to nothing still gets a key, from a valid pointer with a count of 0.
    static const UChar s_noUnits[1] = {0};
    const tolva_uint32 length = tolva_number_cast_throw<tolva_uint32>(in_length, __func__, __FILE__, __LINE__);
    const RightTrimmer::Result trimmed = m_rightTrimmer->RightTrim(static_cast<const tolva_byte*>(in_value), length);
    const UChar* units = s_noUnits;
    int32_t unitCount = 0;
    if (ENC_UTF16_LE == m_encoding)
    {
        units = (nullptr == trimmed.first) ? s_noUnits : reinterpret_cast<const UChar*>(trimmed.first);
        unitCount = static_cast<int32_t>(trimmed.second / 2);
    }
    else if (0 != trimmed.second)
    {
        // units points into m_converted, which must not change until the last ucol_getSortKey
        // below.
        m_converted.Assign(trimmed.first, static_cast<tolva_int32>(trimmed.second), m_encoding);
        units = reinterpret_cast<const UChar*>(m_converted.GetConstBuffer());
        unitCount = m_converted.GetLength();
    }
    // ICU returns the full length the key needs, terminating zero included, even when the buffer
    // is too small.
    int32_t keyLength = ucol_getSortKey(m_collator.Get(), units, unitCount, m_buffer.Get(),
                                        static_cast<int32_t>(m_buffer.GetLength()));
    if (0 == keyLength)
    {
        ThrowSortKeyFailure("An Error has occured within the ICU Function: ucol_getSortKey returned 0");
    }
    // With 100 bytes of room and a key of 140, the first call reports 140, the buffer grows and
    // the key is written again. The larger buffer serves later calls too.
    if (static_cast<size_t>(keyLength) > m_buffer.GetLength())
    {
        m_buffer.Resize(static_cast<size_t>(keyLength), false);
        const int32_t again = ucol_getSortKey(m_collator.Get(), units, unitCount, m_buffer.Get(), keyLength);
        // A differing length would leave out_keyLength at odds with the bytes in the buffer.
        if (again != keyLength)
        {
            ThrowSortKeyFailure("An Error has occured within the ICU Function: ucol_getSortKey return length not "
                                "same as computed original sort key length");
        }
    }
    out_keyLength = static_cast<size_t>(keyLength);
    return m_buffer.Get();
}

} // namespace DSI
} // namespace Tolva
