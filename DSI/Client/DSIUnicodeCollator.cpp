// Compares values of one encoding by a Unicode collation, each with its own ICU collator.
#include "DSI/Client/DSIUnicodeCollator.h"

#include "Support/TolvaAbort.h"

#include <unicode/uiter.h>

namespace Tolva {
namespace DSI {

namespace {

// Orders two encoded byte strings under one ICU collator that is opened at construction and reused
// for each comparison. Compare trims both operands, chooses an ICU entry point by the encoding
// fixed at construction, and maps the answer to -1, 0 or 1 here. Lengths arrive in bytes, and each
// route converts them to the unit its ICU call expects.
tolva_int32 UnicodeCollationResult(UCollationResult in_result)
{
    return (UCOL_LESS == in_result) ? -1 : ((UCOL_GREATER == in_result) ? 1 : 0);
}

// An empty operand without a buffer, given one for ICU.
const tolva_byte* UnicodeOperand(const tolva_byte* in_string)
{
    // Static, so the pointer stays valid after the return. Two bytes make room for one UTF-16
    // unit, and the length passed along remains 0.
    static const tolva_byte s_empty[2] = {0, 0};
    return (nullptr == in_string) ? s_empty : in_string;
}

} // namespace

// The locale string is built first and its buffer is passed on to open the collator, so m_localstr
// must stay declared before m_collator.
DSIUnicodeCollator::DSIUnicodeCollator(const DSICollatingSequence& in_collatingSequence, EncodingType in_encoding)
    : m_encoding(in_encoding), m_collatingSequence(in_collatingSequence),
      m_localstr(DSIUnicodeCollation::CreateUnicodeLocaleString(in_collatingSequence)),
      m_collator(DSIUnicodeCollation::CreateCollator(in_collatingSequence, in_encoding, m_localstr.c_str())),
      m_string1rightTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding)),
      m_string2rightTrimmer(RightTrimmer::CreateRightTrimmer(in_encoding))
{
}

tolva_int32 DSIUnicodeCollator::Compare(const tolva_byte* in_string1, tolva_uint32 in_length1,
                                        const tolva_byte* in_string2, tolva_uint32 in_length2) const
{
    // Tested before UnicodeOperand replaces a null pointer; otherwise a null with a nonzero length
    // would be read past the two-byte substitute.
    TOLVA_ASSERT_AS((nullptr != in_string1) || (0 == in_length1), "in_string1");
    TOLVA_ASSERT_AS((nullptr != in_string2) || (0 == in_length2), "in_string2");
    // Trimming makes "abc" and "abc  " compare equal. Each result holds the start of the text and
    // its remaining length in bytes.
    const RightTrimmer::Result first = m_string1rightTrimmer->RightTrim(UnicodeOperand(in_string1), in_length1);
    const RightTrimmer::Result second = m_string2rightTrimmer->RightTrim(UnicodeOperand(in_string2), in_length2);
    switch (m_encoding)
    {
    // ucol_strcoll counts UTF-16 units, hence the halving: "abc" is 6 bytes and 3 units. The bytes
    // are used in place, without a copy.
    case ENC_UTF16_LE:
        return UnicodeCollationResult(ucol_strcoll(m_collator.Get(), reinterpret_cast<const UChar*>(first.first),
                                                   static_cast<int32_t>(first.second / 2),
                                                   reinterpret_cast<const UChar*>(second.first),
                                                   static_cast<int32_t>(second.second / 2)));
    // The iterators let ICU decode both operands as it reads, so no converted copy is made. Unlike
    // the route above, their setters take the length in bytes, so it is not halved even for
    // UTF-16BE.
    case ENC_UTF16_BE:
    case ENC_UTF8:
    {
        UCharIterator firstIterator;
        UCharIterator secondIterator;
        if (ENC_UTF8 == m_encoding)
        {
            uiter_setUTF8(&firstIterator, reinterpret_cast<const char*>(first.first),
                          static_cast<int32_t>(first.second));
            uiter_setUTF8(&secondIterator, reinterpret_cast<const char*>(second.first),
                          static_cast<int32_t>(second.second));
        }
        else
        {
            uiter_setUTF16BE(&firstIterator, reinterpret_cast<const char*>(first.first),
                             static_cast<int32_t>(first.second));
            uiter_setUTF16BE(&secondIterator, reinterpret_cast<const char*>(second.first),
                             static_cast<int32_t>(second.second));
        }
        UErrorCode status = U_ZERO_ERROR;
        return UnicodeCollationResult(ucol_strcollIter(m_collator.Get(), &firstIterator, &secondIterator, &status));
    }
    default:
    {
        // Named locals, because ICU reads their buffers during the call below. The lengths passed
        // there come from the converted text, as the byte counts of the source encoding no longer
        // apply.
        const tolva_wstring firstText(first.first, static_cast<tolva_int32>(first.second), m_encoding);
        const tolva_wstring secondText(second.first, static_cast<tolva_int32>(second.second), m_encoding);
        // UnicodeOperand is applied again in case an empty converted string has no buffer.
        return UnicodeCollationResult(
            ucol_strcoll(m_collator.Get(), reinterpret_cast<const UChar*>(UnicodeOperand(firstText.GetConstBuffer())),
                         firstText.GetLength(),
                         reinterpret_cast<const UChar*>(UnicodeOperand(secondText.GetConstBuffer())),
                         secondText.GetLength()));
    }
    }
}

} // namespace DSI
} // namespace Tolva
