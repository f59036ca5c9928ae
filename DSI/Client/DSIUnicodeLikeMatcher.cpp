// A LIKE pattern of a Unicode collation: UTF-16LE values are matched in place.
#include "DSI/Client/DSIUnicodeLikeMatcher.h"

namespace Tolva {
namespace DSI {

// Compiles a LIKE pattern once and then matches values against it, handing the matching template
// UTF-16LE bytes whatever the values' encoding. The helper base is built before the matcher base,
// which receives the parsed pattern.
DSIUnicodeLikeMatcher::DSIUnicodeLikeMatcher(const DSICollatingSequence& in_collatingSequence,
                                             const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                             const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                                             EncodingType in_encoding)
    : DSIUnicodeLikeHelper(in_collatingSequence),
      DSILikeMatcher<DSIUnicodeLikeMatcher>(
          ParsePatternAndEscapeStrings(in_pattern, in_patternLength, in_escape, in_escapeLength, in_encoding)),
      m_initialEncoding(in_encoding)
{
}

bool DSIUnicodeLikeMatcher::ConvertAndMatch(const void* in_value, tolva_uint32 in_lengthInBytes)
{
    if (ENC_UTF16_LE == m_initialEncoding)
    {
        return MatchImpl(static_cast<const tolva_byte*>(in_value), in_lengthInBytes);
    }
    // The converted copy lives only until this call returns. Its own length is passed on, since
    // conversion changes it: three ASCII letters in UTF-8 become 6 bytes.
    const tolva_wstring value(in_value, static_cast<tolva_int32>(in_lengthInBytes), m_initialEncoding);
    return MatchImpl(value.GetConstBuffer(), static_cast<tolva_uint32>(value.GetLengthInBytes()));
}

} // namespace DSI
} // namespace Tolva
