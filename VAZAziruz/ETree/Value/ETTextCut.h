// The cut of a text to its first n characters in its own encoding, counted
// as code points (UTF-8 sequences and UTF-16 surrogate pairs stay whole).
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class ETTextCut
{
public:
    // The bytes of the first in_characters characters: the whole length when
    // the text has no more, or when the encoding's characters cannot be told
    // apart here (a multi-byte legacy encoding).
    static tolva_unsigned_native KeptBytes(const void* in_bytes, tolva_unsigned_native in_length,
                                           Support::EncodingType in_encoding, tolva_unsigned_native in_characters);
};

} // namespace VAZAziruz
} // namespace Tolva
