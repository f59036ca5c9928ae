// A LIKE pattern of the binary collation: values in the collation's encoding are matched as they are.
#include "DSI/Client/DSIBinaryLikeMatcher.h"

namespace Tolva {
namespace DSI {

DSIBinaryLikeMatcher::DSIBinaryLikeMatcher(const tolva_byte* in_pattern, tolva_uint32 in_patternLength,
                                           const tolva_byte* in_escape, tolva_uint32 in_escapeLength,
                                           EncodingType in_encoding)
    : DSIBinaryLikeHelper(in_encoding),
      DSILikeMatcher<DSIBinaryLikeMatcher>(
          ParsePatternAndEscapeStrings(in_pattern, in_patternLength, in_escape, in_escapeLength))
{
}

bool DSIBinaryLikeMatcher::ConvertAndMatch(const void* in_value, tolva_uint32 in_lengthInBytes)
{
    return MatchImpl(static_cast<const tolva_byte*>(in_value), in_lengthInBytes);
}

} // namespace DSI
} // namespace Tolva
