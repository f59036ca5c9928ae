// The LIKE primitives of the binary collation: a character is one code unit of the encoding (2 bytes for UTF-16.
#include "DSI/Client/DSIBinaryLikeHelper.h"

#include "DSI/Client/DSILikePattern.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/TolvaAbort.h"

#include <cstring>

namespace Tolva {
namespace DSI {

namespace {

// One ASCII character as one code unit of the encoding.
std::string BinaryLikeUnitOf(char in_char, EncodingType in_encoding, tolva_uint32 in_codeUnitSize)
{
    // The size is given explicitly because a unit may hold zero bytes: '%' in UTF-16LE is 25 00.
    std::string unit(in_codeUnitSize, '\0');
    const bool converted = WideStringConverter::GetProcessConverter().ConvertFromASCIIString(
        &in_char, 1, &unit[0], static_cast<tolva_signed_native>(in_codeUnitSize), in_encoding, false);
    TOLVA_ASSERT(converted);
    return unit;
}

} // namespace

// The unit size is worked out anew for each string because m_codeUnitSize is declared after them
// and so is initialized last. Reading it in their initializers would read an unset value.
DSIBinaryLikeHelper::DSIBinaryLikeHelper(EncodingType in_encoding)
    : DSIBinaryCollator(in_encoding),
      m_multipleWildCardChar(BinaryLikeUnitOf('%', in_encoding, IntializeEncoding(in_encoding))),
      m_singleWildCardChar(BinaryLikeUnitOf('_', in_encoding, IntializeEncoding(in_encoding))),
      m_spaceChar(BinaryLikeUnitOf(' ', in_encoding, IntializeEncoding(in_encoding))),
      m_codeUnitSize(IntializeEncoding(in_encoding))
{
}

tolva_uint32 DSIBinaryLikeHelper::IntializeEncoding(EncodingType in_encoding)
{
    switch (in_encoding)
    {
    case ENC_UTF16_LE:
    case ENC_UTF16_BE:
        return 2;
    case ENC_UTF32_LE:
    case ENC_UTF32_BE:
        return 4;
    // Every other encoding goes byte by byte, so a character of several bytes counts as several
    // units.
    default:
        return 1;
    }
}

DSIParsedLikePattern DSIBinaryLikeHelper::ParsePatternAndEscapeStrings(const tolva_byte* in_pattern,
                                                                       tolva_uint32 in_patternLength,
                                                                       const tolva_byte* in_escape,
                                                                       tolva_uint32 in_escapeLength) const
{
    // The pointers lead into this helper's own constant strings, so they hold as long as the
    // helper does.
    const DSILikePattern::MetaChars metaChars = {
        reinterpret_cast<const tolva_byte*>(m_multipleWildCardChar.data()),
        reinterpret_cast<const tolva_byte*>(m_singleWildCardChar.data()), m_codeUnitSize};
    return DSILikePattern::ParsePatternAndEscapeStrings(in_pattern, in_patternLength, in_escape, in_escapeLength,
                                                        m_encoding, metaChars);
}

bool DSIBinaryLikeHelper::StartsWith(const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                                     const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                     tolva_uint32 in_position, tolva_uint32& out_consumed) const
{
    // The first test keeps the unsigned subtraction from wrapping: position 6 in a value of 4
    // bytes would otherwise seem to leave a huge rest.
    if ((in_position > in_valueLength) || (in_valueLength - in_position < in_literalLength))
    {
        return false;
    }
    // Compare trims both sides, so a literal ending in a blank also matches a slice of the same
    // length ending in a tab. IsOccurrence, used by the searches, wants identical bytes.
    if (0 != Compare(in_value + in_position, in_literalLength, in_literal, in_literalLength))
    {
        return false;
    }
    out_consumed = in_literalLength;
    return true;
}

bool DSIBinaryLikeHelper::SkipN(const tolva_byte*, tolva_uint32 in_valueLength, tolva_uint32 in_position,
                                tolva_uint32 in_count, tolva_uint32& out_consumed) const
{
    // Widened first, as 2^31 units of 2 bytes would wrap to 0 in 32 bits. Three UTF-16 units from
    // position 4 take 6 bytes and need a value of at least 10.
    const tolva_uint64 skipped = static_cast<tolva_uint64>(in_count) * m_codeUnitSize;
    if (in_position + skipped > in_valueLength)
    {
        return false;
    }
    out_consumed = static_cast<tolva_uint32>(skipped);
    return true;
}

bool DSIBinaryLikeHelper::IsOccurrence(const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                                       const tolva_byte* in_value, tolva_uint32 in_at) const
{
    // An empty literal occurs everywhere. For others the caller must have checked that the literal
    // fits at in_at, as no length is tested here.
    return (0 == in_literalLength) || (0 == memcmp(in_value + in_at, in_literal, in_literalLength));
}

bool DSIBinaryLikeHelper::Search(tolva_uint32 in_start, const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                                 const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                 tolva_uint32& out_matchLength, tolva_uint32& out_matchPosition) const
{
    // A start at the very end finds nothing, not even an empty literal.
    if (in_start >= in_valueLength)
    {
        return false;
    }
    // A match inside a code unit would be a false one on UTF-16 or UTF-32 text.
    const tolva_uint32 first = in_start + (m_codeUnitSize - in_start % m_codeUnitSize) % m_codeUnitSize;
    // The scan starts at in_start rounded up to a boundary: 3 becomes 4 with 2-byte units. The
    // 64-bit position keeps the sum from wrapping near the 32-bit limit.
    for (tolva_uint64 at = first; at + in_literalLength <= in_valueLength; at += m_codeUnitSize)
    {
        if (IsOccurrence(in_literal, in_literalLength, in_value, static_cast<tolva_uint32>(at)))
        {
            out_matchPosition = static_cast<tolva_uint32>(at);
            out_matchLength = in_literalLength;
            return true;
        }
    }
    return false;
}

bool DSIBinaryLikeHelper::SearchLast(tolva_uint32 in_start, const tolva_byte* in_literal,
                                     tolva_uint32 in_literalLength, const tolva_byte* in_value,
                                     tolva_uint32 in_valueLength, tolva_uint32& out_matchLength,
                                     tolva_uint32& out_matchPosition) const
{
    if ((in_start > in_valueLength) || (in_valueLength - in_start < in_literalLength))
    {
        return false;
    }
    // On a code-unit boundary, from the end back to the start.
    tolva_uint32 at = in_valueLength - in_literalLength;
    // Rounds down to a boundary: 7 bytes less a literal of 2 give 5, so the scan starts at 4.
    at -= at % m_codeUnitSize;
    while (!IsOccurrence(in_literal, in_literalLength, in_value, at))
    {
        // Tested before the step, because at is unsigned and would wrap below 0 when in_start is
        // 0.
        if (at < in_start + m_codeUnitSize)
        {
            return false;
        }
        at -= m_codeUnitSize;
    }
    // Rounding down can land before the start: with 5 bytes, a literal of 2 and in_start 3, at
    // goes from 3 to 2, and a match there doesn't count.
    if (at < in_start)
    {
        return false;
    }
    out_matchPosition = at;
    out_matchLength = in_literalLength;
    return true;
}

bool DSIBinaryLikeHelper::CheckForTrailingSpaces(const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                                 tolva_uint32 in_position) const
{
    if (in_position > in_valueLength)
    {
        return false;
    }
    // A partial unit at the end can't be a blank, and whole units keep the memcmp below inside the
    // value.
    if (0 != (in_valueLength - in_position) % m_codeUnitSize)
    {
        return false;
    }
    for (tolva_uint32 at = in_position; at < in_valueLength; at += m_codeUnitSize)
    {
        if (0 != memcmp(in_value + at, m_spaceChar.data(), m_codeUnitSize))
        {
            return false;
        }
    }
    // Also reached when in_position is the end of the value: an empty rest counts as blanks.
    return true;
}

} // namespace DSI
} // namespace Tolva
