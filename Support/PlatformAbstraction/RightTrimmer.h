// Removes trailing blanks and tabs from character data in a given encoding,
// so that fixed-length values compare, hash and sort alike. The data is
// never changed: the result says where the trimmed text starts and how many
// bytes it keeps.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

#include <utility>

namespace Tolva {
namespace Support {

class SqlData;

class RightTrimmer
{
public:
    typedef std::pair<const tolva_byte*, tolva_uint32> Result;

    virtual ~RightTrimmer() {}

    // (null, 0) for null data. The pointer is in_data, or a buffer of the
    // trimmer's own that stays valid until its next call.
    virtual Result RightTrim(const tolva_byte* in_data, tolva_uint32 in_length) = 0;

    // (null, 0) for a NULL value, else the value's bytes trimmed.
    Result RightTrim(SqlData& in_data);

    // The trimmer for the encoding: in place for the common ones, else one
    // that converts through wide text.
    static AutoPtr<RightTrimmer> CreateRightTrimmer(EncodingType in_encoding);
};

} // namespace Support
} // namespace Tolva
