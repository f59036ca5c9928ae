// A LIKE pattern of the binary collation: values in the collation's
// encoding are matched as they are.
#pragma once

#include "DSI/Client/DSIBinaryLikeHelper.h"
#include "DSI/Client/DSILikeMatcher.h"

namespace Tolva {
namespace DSI {

// The helper comes first: the pattern is compiled with its units.
class DSIBinaryLikeMatcher : public DSIBinaryLikeHelper, public DSILikeMatcher<DSIBinaryLikeMatcher>
{
public:
    // Lengths in bytes; an escape length of 0 means no ESCAPE clause.
    DSIBinaryLikeMatcher(const tolva_byte* in_pattern, tolva_uint32 in_patternLength, const tolva_byte* in_escape,
                         tolva_uint32 in_escapeLength, EncodingType in_encoding);

    bool ConvertAndMatch(const void* in_value, tolva_uint32 in_lengthInBytes);
};

} // namespace DSI
} // namespace Tolva
