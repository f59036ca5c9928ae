// The LIKE primitives of the binary collation: a character is one code unit
// of the encoding (2 bytes for UTF-16, 4 for UTF-32, else 1), literals
// compare as the binary collator does, and occurrences start on code-unit
// boundaries only.
#pragma once

#include "DSI/Client/DSIBinaryCollator.h"
#include "DSI/Client/DSILikeMatcherTypes.h"

#include <string>

namespace Tolva {
namespace DSI {

class DSIBinaryLikeHelper : public DSIBinaryCollator
{
public:
    explicit DSIBinaryLikeHelper(EncodingType in_encoding);

    // Throws the escape errors of the pattern compilation.
    DSIParsedLikePattern ParsePatternAndEscapeStrings(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                                      const tolva_byte* in_escape,
                                                      tolva_uint32 in_escapeLength) const;

    bool StartsWith(const tolva_byte* in_literal, tolva_uint32 in_literalLength, const tolva_byte* in_value,
                    tolva_uint32 in_valueLength, tolva_uint32 in_position, tolva_uint32& out_consumed) const;
    bool SkipN(const tolva_byte* in_value, tolva_uint32 in_valueLength, tolva_uint32 in_position,
               tolva_uint32 in_count, tolva_uint32& out_consumed) const;
    // The first occurrence at or after in_start.
    bool Search(tolva_uint32 in_start, const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                const tolva_byte* in_value, tolva_uint32 in_valueLength, tolva_uint32& out_matchLength,
                tolva_uint32& out_matchPosition) const;
    // The last occurrence at or after in_start.
    bool SearchLast(tolva_uint32 in_start, const tolva_byte* in_literal, tolva_uint32 in_literalLength,
                    const tolva_byte* in_value, tolva_uint32 in_valueLength, tolva_uint32& out_matchLength,
                    tolva_uint32& out_matchPosition) const;
    // Nothing but blanks (not tabs) from in_position to the end.
    bool CheckForTrailingSpaces(const tolva_byte* in_value, tolva_uint32 in_valueLength,
                                tolva_uint32 in_position) const;

    tolva_uint32 GetCodeUnitSize() const { return m_codeUnitSize; }

protected:
    static tolva_uint32 IntializeEncoding(EncodingType in_encoding);

    const std::string m_multipleWildCardChar;
    const std::string m_singleWildCardChar;
    const std::string m_spaceChar;
    const tolva_uint32 m_codeUnitSize;

private:
    bool IsOccurrence(const tolva_byte* in_literal, tolva_uint32 in_literalLength, const tolva_byte* in_value,
                      tolva_uint32 in_at) const;
};

} // namespace DSI
} // namespace Tolva
