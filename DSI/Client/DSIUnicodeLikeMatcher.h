// A LIKE pattern of a Unicode collation: UTF-16LE values are matched in
// place, values of other encodings after conversion to UTF-16.
#pragma once

#include "DSI/Client/DSILikeMatcher.h"
#include "DSI/Client/DSIUnicodeLikeHelper.h"

namespace Tolva {
namespace DSI {

// The helper comes first: it opens the collator the matcher searches with.
class DSIUnicodeLikeMatcher : public DSIUnicodeLikeHelper, public DSILikeMatcher<DSIUnicodeLikeMatcher>
{
public:
    // Pattern and escape in in_encoding, the values' encoding; lengths in
    // bytes, an escape length of 0 meaning no ESCAPE clause.
    DSIUnicodeLikeMatcher(const DSICollatingSequence& in_collatingSequence, const tolva_byte* in_pattern,
                          tolva_uint32 in_patternLength, const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                          EncodingType in_encoding);

    bool ConvertAndMatch(const void* in_value, tolva_uint32 in_lengthInBytes);

private:
    const EncodingType m_initialEncoding;
};

} // namespace DSI
} // namespace Tolva
