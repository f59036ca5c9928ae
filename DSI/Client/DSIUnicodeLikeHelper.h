// The LIKE primitives of a Unicode collation over UTF-16 text: a character
// is one user-perceived character as ICU's character break iterator finds
// it, literals compare under the collation, and occurrences come from ICU's
// string search. Its own collator, search and break iterator, reset on
// every call: one thread at a time.
#pragma once

#include "DSI/Client/DSILikeMatcherTypes.h"
#include "DSI/Client/DSIUnicodeCollator.h"

#include <unicode/ubrk.h>
#include <unicode/usearch.h>

namespace Tolva {
namespace DSI {

struct DSIUStringSearchCloser
{
    static void Free(const UStringSearch* in_search) { usearch_close(const_cast<UStringSearch*>(in_search)); }
};

struct DSIUBreakIteratorCloser
{
    static void Free(const UBreakIterator* in_iterator) { ubrk_close(const_cast<UBreakIterator*>(in_iterator)); }
};

class DSIUnicodeLikeHelper : public DSIUnicodeCollator
{
public:
    static constexpr tolva_uint32 CODE_UNIT_SIZE = 2;
    static const tolva_wstring MULTIPLE_WILDCARD;
    static const tolva_wstring SINGLE_WILDCARD;
    static const tolva_wstring SPACE_CHAR;

    // Compares UTF-16LE whatever the values' encoding.
    explicit DSIUnicodeLikeHelper(const DSICollatingSequence& in_collatingSequence);

    // The pattern and escape in in_encoding, compiled over UTF-16.
    static DSIParsedLikePattern ParsePatternAndEscapeStrings(const tolva_byte* in_pattern,
                                                             tolva_uint32 in_patternLength,
                                                             const tolva_byte* in_escape,
                                                             tolva_uint32 in_escapeLength, EncodingType in_encoding);

    bool StartsWith(const tolva_byte* in_literal, tolva_uint32 in_literalLength, const tolva_byte* in_value,
                    tolva_uint32 in_valueLength, tolva_uint32 in_position, tolva_uint32& out_consumed);
    bool SkipN(const tolva_byte* in_value, tolva_uint32 in_valueLength, tolva_uint32 in_position,
               tolva_uint32 in_count, tolva_uint32& out_consumed);
    bool Search(tolva_uint32 in_start, const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                const tolva_byte* in_value, tolva_uint32 in_valueLength, tolva_uint32& out_matchLength,
                tolva_uint32& out_matchPosition);
    // The last occurrence at or after in_start.
    bool SearchLast(tolva_uint32 in_start, const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                    const tolva_byte* in_value, tolva_uint32 in_valueLength, tolva_uint32& out_matchLength,
                    tolva_uint32& out_matchPosition);
    // Nothing but U+0020 from in_position to the end.
    bool CheckForTrailingSpaces(const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                tolva_uint32 in_position) const;

private:
    // Points the search and the break iterator at a value and a literal.
    void SetSearchTexts(const tolva_byte* in_value, tolva_uint32 in_valueLength, const tolva_byte* in_literal,
                        tolva_uint32 in_literalLength);
    // A case-sensitive, accent-insensitive collation: ICU's search ignores
    // the case level, so each occurrence is checked.
    bool NeedsCaseCheck() const;
    bool IsAcceptedMatch(tolva_int32 in_matchUnit, const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                         const tolva_byte* in_value);

    AutoPtr<UStringSearch, DSIUStringSearchCloser> m_search;
    AutoPtr<UBreakIterator, DSIUBreakIteratorCloser> m_breakIterator;
};

} // namespace DSI
} // namespace Tolva
