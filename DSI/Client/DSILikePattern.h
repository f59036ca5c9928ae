// Compiling a LIKE pattern, the same for every collation: the pattern is
// read as code units of one width, compared as bytes with the units of the
// escape, "%" and "_". Escapes are checked and removed, the wildcards
// grouped, and the groups turned into the matcher's nodes.
#pragma once

#include "DSI/Client/DSILikeMatcherTypes.h"

namespace Tolva {
namespace DSI {

class DSILikePattern
{
public:
    // The units of the metacharacters, each in_codeUnitSize bytes.
    struct MetaChars
    {
        const tolva_byte* m_percent;
        const tolva_byte* m_underscore;
        tolva_uint32 m_codeUnitSize;
    };

    // An escape that is not one code unit, or is "%" or "_", throws 22019
    // "InvalidEscapeChar" with the escape as text; an escape that is last or
    // not followed by itself, "%" or "_" throws 22025 "InvalidEscapeSequence".
    static DSIParsedLikePattern ParsePatternAndEscapeStrings(const tolva_byte* in_pattern,
                                                             tolva_uint32 in_patternLength,
                                                             const tolva_byte* in_escape,
                                                             tolva_uint32 in_escapeLength,
                                                             EncodingType in_escapeEncoding,
                                                             const MetaChars& in_metaChars);

    // The nodes point into in_pattern, which must outlive them.
    static LikeVector InitializeLikeNodeTree(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                             const IndexVector& in_groups, tolva_uint32 in_codeUnitSize);

    // The group at in_index, or {-1} INVALID_WILDCARD_TYPE past the end.
    static MetaCharPair GetMetaCharPair(const IndexVector& in_groups, size_t in_index);
};

} // namespace DSI
} // namespace Tolva
