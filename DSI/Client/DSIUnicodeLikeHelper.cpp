// The LIKE primitives of a Unicode collation over UTF-16 text.
#include "DSI/Client/DSIUnicodeLikeHelper.h"

#include "DSI/Client/DSILikePattern.h"
#include "Support/PlatformAbstraction/ICU/ICUStatus.h"
#include "Support/TolvaAbort.h"

#include <cstring>

namespace Tolva {
namespace DSI {

namespace {

// Placeholder text and pattern until a call points the search elsewhere.
const UChar s_likeBlank[1] = {0x20};

// Reads the bytes in place, with no copy. ICU's iterator and search keep this pointer, so the
// bytes must stay put for as long as either of them works on the text.
const UChar* UnicodeLikeUnits(const tolva_byte* in_bytes)
{
    return reinterpret_cast<const UChar*>(in_bytes);
}

// ICU counts in code units while the LIKE methods count in bytes. A dangling odd byte falls away
// in the division: 7 bytes give 3 units.
tolva_int32 UnicodeLikeUnitCount(tolva_uint32 in_bytes)
{
    return static_cast<tolva_int32>(in_bytes / DSIUnicodeLikeHelper::CODE_UNIT_SIZE);
}

} // namespace

// The parser receives the raw buffers of the two wildcards with CODE_UNIT_SIZE as their size, so
// each must stay a single UTF-16 code unit.
const tolva_wstring DSIUnicodeLikeHelper::MULTIPLE_WILDCARD("%");
const tolva_wstring DSIUnicodeLikeHelper::SINGLE_WILDCARD("_");
const tolva_wstring DSIUnicodeLikeHelper::SPACE_CHAR(" ");

// The base is fixed to UTF-16LE and is constructed first, so m_collator is there when the search
// is opened from it.
DSIUnicodeLikeHelper::DSIUnicodeLikeHelper(const DSICollatingSequence& in_collatingSequence)
    : DSIUnicodeCollator(in_collatingSequence, ENC_UTF16_LE)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU refuses to open a search on an empty text or pattern, hence the one-unit blank for both.
    m_search = usearch_openFromCollator(s_likeBlank, 1, s_likeBlank, 1, m_collator.Get(), nullptr, &status);
    CheckICUStatus(status, "usearch_openFromCollator");
    // An ICU call does nothing when handed a failed status, and a warning would linger, so the
    // status is cleared before every call.
    status = U_ZERO_ERROR;
    // Character mode keeps combining sequences whole: an e followed by U+0301 is two code units
    // but one character.
    m_breakIterator = ubrk_open(UBRK_CHARACTER, m_localstr.c_str(), s_likeBlank, 1, &status);
    CheckICUStatus(status, "ubrk_open");
}

// Static, so that a derived class can parse its pattern while its bases are still being
// constructed. The wildcards and the converted pattern are both UTF-16 by the time they are
// compared.
DSIParsedLikePattern DSIUnicodeLikeHelper::ParsePatternAndEscapeStrings(const tolva_byte* in_pattern,
                                                                        tolva_uint32 in_patternLength,
                                                                        const tolva_byte* in_escape,
                                                                        tolva_uint32 in_escapeLength,
                                                                        EncodingType in_encoding)
{
    const tolva_wstring pattern(in_pattern, static_cast<tolva_int32>(in_patternLength), in_encoding);
    tolva_wstring escape;
    if (0 != in_escapeLength)
    {
        escape = tolva_wstring(in_escape, static_cast<tolva_int32>(in_escapeLength), in_encoding);
    }
    const DSILikePattern::MetaChars metaChars = {MULTIPLE_WILDCARD.GetConstBuffer(),
                                                 SINGLE_WILDCARD.GetConstBuffer(), CODE_UNIT_SIZE};
    // An escape that converts to nothing is still an ESCAPE clause, and a bad one.
    static const tolva_byte s_noEscape[2 * CODE_UNIT_SIZE] = {0, 0, 0, 0};
    const bool hasEscape = 0 != in_escapeLength;
    // Three cases reach the parser: no clause has length 0, an escape that converts to nothing has
    // 4 zero bytes (two units), and any other has its converted text and length.
    const tolva_byte* escapeUnits = (hasEscape && !escape.IsEmpty()) ? escape.GetConstBuffer() : s_noEscape;
    const tolva_uint32 escapeBytes =
        hasEscape ? (escape.IsEmpty() ? sizeof(s_noEscape) : static_cast<tolva_uint32>(escape.GetLengthInBytes()))
                  : 0;
    return DSILikePattern::ParsePatternAndEscapeStrings(pattern.GetConstBuffer(),
                                                        static_cast<tolva_uint32>(pattern.GetLengthInBytes()),
                                                        escapeUnits, escapeBytes, ENC_UTF16_LE, metaChars);
}

// StartsWith and SkipN repoint the shared break iterator, so every search has to attach it again
// here. Neither value nor literal may be empty, since ICU rejects both; Search and SearchLast
// return early for them.
void DSIUnicodeLikeHelper::SetSearchTexts(const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                          const tolva_byte* in_literal, tolva_uint32 in_literalLength)
{
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(m_breakIterator.Get(), UnicodeLikeUnits(in_value), UnicodeLikeUnitCount(in_valueLength), &status);
    CheckICUStatus(status, "ubrk_setText");
    status = U_ZERO_ERROR;
    usearch_setText(m_search.Get(), UnicodeLikeUnits(in_value), UnicodeLikeUnitCount(in_valueLength), &status);
    CheckICUStatus(status, "usearch_setText");
    status = U_ZERO_ERROR;
    usearch_setPattern(m_search.Get(), UnicodeLikeUnits(in_literal), UnicodeLikeUnitCount(in_literalLength), &status);
    CheckICUStatus(status, "usearch_setPattern");
    status = U_ZERO_ERROR;
    usearch_setCollator(m_search.Get(), m_collator.Get(), &status);
    CheckICUStatus(status, "usearch_setCollator");
    status = U_ZERO_ERROR;
    usearch_setBreakIterator(m_search.Get(), m_breakIterator.Get(), &status);
    CheckICUStatus(status, "usearch_setBreakIterator");
}

// True for primary strength with the case level on, where "a" and "A" differ but "a" and "á" do
// not. A failed attribute read counts as no.
bool DSIUnicodeLikeHelper::NeedsCaseCheck() const
{
    UErrorCode status = U_ZERO_ERROR;
    const bool caseLevel = UCOL_ON == ucol_getAttribute(m_collator.Get(), UCOL_CASE_LEVEL, &status);
    return U_SUCCESS(status) && caseLevel && (UCOL_PRIMARY == ucol_getStrength(m_collator.Get()));
}

// in_matchUnit counts code units, not bytes. The matched length is read from the search itself, so
// this must run before the search moves on. Under a case-checked collation, "ab" in "AB ab" is
// rejected at unit 0 and accepted at unit 3.
bool DSIUnicodeLikeHelper::IsAcceptedMatch(tolva_int32 in_matchUnit, const tolva_byte* in_literal,
                                           tolva_uint32 in_literalLength, const tolva_byte* in_value)
{
    if (!NeedsCaseCheck())
    {
        return true;
    }
    // The matched text itself, not the rest of the value: an occurrence in
    // the middle of a value must count as well.
    const tolva_int32 matchedUnits = usearch_getMatchedLength(m_search.Get());
    return UCOL_EQUAL == ucol_strcoll(m_collator.Get(), UnicodeLikeUnits(in_value) + in_matchUnit, matchedUnits,
                                      UnicodeLikeUnits(in_literal), UnicodeLikeUnitCount(in_literalLength));
}

// Counts the literal's characters, takes as many from the value at in_position and compares the
// two spans whole. The span may differ in size from the literal: an é written as e plus U+0301 (4
// bytes) can match U+00E9, and out_consumed is then 2. Positions are in bytes.
bool DSIUnicodeLikeHelper::StartsWith(const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                                      const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                      tolva_uint32 in_position, tolva_uint32& out_consumed)
{
    // An empty literal matches anywhere up to and including the end of the value.
    if (0 == in_literalLength)
    {
        out_consumed = 0;
        return in_position <= in_valueLength;
    }
    if (in_position >= in_valueLength)
    {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The one iterator serves both texts, so the literal's characters are counted before it is
    // pointed at the value.
    ubrk_setText(m_breakIterator.Get(), UnicodeLikeUnits(in_literal), UnicodeLikeUnitCount(in_literalLength), &status);
    CheckICUStatus(status, "ubrk_setText");
    tolva_int32 characters = 0;
    ubrk_first(m_breakIterator.Get());
    // Each step to a further boundary is one character: "ab" yields 1, 2, then UBRK_DONE, so the
    // count is 2.
    while (UBRK_DONE != ubrk_next(m_breakIterator.Get()))
    {
        ++characters;
    }
    status = U_ZERO_ERROR;
    // The text begins at in_position, so the boundary found below is already relative to it and
    // needs no subtraction, unlike in SkipN.
    ubrk_setText(m_breakIterator.Get(), UnicodeLikeUnits(in_value + in_position),
                 UnicodeLikeUnitCount(in_valueLength - in_position), &status);
    CheckICUStatus(status, "ubrk_setText");
    ubrk_first(m_breakIterator.Get());
    for (tolva_int32 i = 0; i < characters; ++i)
    {
        // The value has fewer characters left than the literal.
        if (UBRK_DONE == ubrk_next(m_breakIterator.Get()))
        {
            return false;
        }
    }
    const tolva_uint32 spanBytes = static_cast<tolva_uint32>(ubrk_current(m_breakIterator.Get())) * CODE_UNIT_SIZE;
    if (0 != Compare(in_value + in_position, spanBytes, in_literal, in_literalLength))
    {
        return false;
    }
    out_consumed = spanBytes;
    return true;
}

// Steps over in_count whole characters. For e, U+0301, x from position 0, one character ends at
// unit 2, so out_consumed is 4 bytes.
bool DSIUnicodeLikeHelper::SkipN(const tolva_byte* in_value, tolva_uint32 in_valueLength, tolva_uint32 in_position,
                                 tolva_uint32 in_count, tolva_uint32& out_consumed)
{
    // Skipping nothing succeeds up to the very end; skipping something at the end fails.
    if ((in_position >= in_valueLength) || (0 == in_count))
    {
        out_consumed = 0;
        return (0 == in_count) && (in_position <= in_valueLength);
    }
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(m_breakIterator.Get(), UnicodeLikeUnits(in_value), UnicodeLikeUnitCount(in_valueLength), &status);
    CheckICUStatus(status, "ubrk_setText");
    // This boundary lies strictly after the position and so already ends the first character,
    // which is why the loop starts at 1.
    tolva_int32 boundary = ubrk_following(m_breakIterator.Get(), UnicodeLikeUnitCount(in_position));
    for (tolva_uint32 i = 1; (UBRK_DONE != boundary) && (i < in_count); ++i)
    {
        boundary = ubrk_next(m_breakIterator.Get());
    }
    if (UBRK_DONE == boundary)
    {
        return false;
    }
    // Boundaries count from the start of the value: from byte 2, a boundary at unit 3 consumes 3 *
    // 2 - 2 = 4 bytes.
    out_consumed = static_cast<tolva_uint32>(boundary) * CODE_UNIT_SIZE - in_position;
    return true;
}

// Finds the first acceptable occurrence at or after in_start. Offsets and lengths are bytes
// outside and code units towards ICU; the outputs are written only on success.
bool DSIUnicodeLikeHelper::Search(tolva_uint32 in_start, const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                                  const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                  tolva_uint32& out_matchLength, tolva_uint32& out_matchPosition)
{
    if ((0 == in_valueLength) || (in_start >= in_valueLength))
    {
        return false;
    }
    // Answered before the search is set up, because ICU takes no empty pattern.
    if (0 == in_literalLength)
    {
        out_matchPosition = in_start;
        out_matchLength = 0;
        return true;
    }
    SetSearchTexts(in_value, in_valueLength, in_literal, in_literalLength);
    UErrorCode status = U_ZERO_ERROR;
    tolva_int32 found = usearch_following(m_search.Get(), UnicodeLikeUnitCount(in_start), &status);
    CheckICUStatus(status, "usearch_following");
    while ((USEARCH_DONE != found) && !IsAcceptedMatch(found, in_literal, in_literalLength, in_value))
    {
        status = U_ZERO_ERROR;
        // One unit further on, or the rejected occurrence would be found again.
        found = usearch_following(m_search.Get(), found + 1, &status);
        CheckICUStatus(status, "usearch_following");
    }
    if (USEARCH_DONE == found)
    {
        return false;
    }
    out_matchPosition = static_cast<tolva_uint32>(found) * CODE_UNIT_SIZE;
    // The length is that of the matched text, which under a collation can differ from the
    // literal's.
    out_matchLength = static_cast<tolva_uint32>(usearch_getMatchedLength(m_search.Get())) * CODE_UNIT_SIZE;
    return true;
}

// Walks backwards from the end, so the first accepted occurrence is the last one. Unlike Search,
// it finds nothing for an empty literal.
bool DSIUnicodeLikeHelper::SearchLast(tolva_uint32 in_start, const tolva_byte* in_literal,
                                      tolva_uint32 in_literalLength, const tolva_byte* in_value,
                                      tolva_uint32 in_valueLength, tolva_uint32& out_matchLength,
                                      tolva_uint32& out_matchPosition)
{
    if ((0 == in_valueLength) || (in_start >= in_valueLength) || (0 == in_literalLength))
    {
        return false;
    }
    SetSearchTexts(in_value, in_valueLength, in_literal, in_literalLength);
    UErrorCode status = U_ZERO_ERROR;
    tolva_int32 found = usearch_last(m_search.Get(), &status);
    CheckICUStatus(status, "usearch_last");
    const tolva_int32 firstUnit = UnicodeLikeUnitCount(in_start);
    // Occurrences before in_start end the walk before any case check is spent on them.
    while ((USEARCH_DONE != found) && (found >= firstUnit) &&
           !IsAcceptedMatch(found, in_literal, in_literalLength, in_value))
    {
        status = U_ZERO_ERROR;
        // Preceding looks strictly before the given unit, so no step of one is needed here.
        found = usearch_preceding(m_search.Get(), found, &status);
        CheckICUStatus(status, "usearch_preceding");
    }
    if ((USEARCH_DONE == found) || (found < firstUnit))
    {
        return false;
    }
    out_matchPosition = static_cast<tolva_uint32>(found) * CODE_UNIT_SIZE;
    out_matchLength = static_cast<tolva_uint32>(usearch_getMatchedLength(m_search.Get())) * CODE_UNIT_SIZE;
    return true;
}

bool DSIUnicodeLikeHelper::CheckForTrailingSpaces(const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                                  tolva_uint32 in_position) const
{
    if (in_position > in_valueLength)
    {
        return false;
    }
    // Units are copied out, so the value need not be aligned. Tabs and other blanks end the check
    // with false.
    for (tolva_uint32 at = in_position; at + CODE_UNIT_SIZE <= in_valueLength; at += CODE_UNIT_SIZE)
    {
        UChar unit = 0;
        memcpy(&unit, in_value + at, sizeof(unit));
        if (0x20 != unit)
        {
            return false;
        }
    }
    // A leftover odd byte is not a space: length 5 from position 2 checks one unit, leaves one
    // byte and gives false.
    return 0 == (in_valueLength - in_position) % CODE_UNIT_SIZE;
}

} // namespace DSI
} // namespace Tolva
