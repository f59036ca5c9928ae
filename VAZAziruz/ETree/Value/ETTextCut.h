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
    struct Cut
    {
        // The bytes of the first n characters; the whole length when the
        // text has no more than n.
        tolva_unsigned_native m_keptBytes;
        // Whether any character past the first n is not a space.
        bool m_dropsNonSpace;
    };

    // False when the encoding's characters cannot be told apart here (a
    // multi-byte legacy encoding): the text is then left whole.
    static bool CutToCharacters(const void* in_bytes, tolva_unsigned_native in_length, Support::EncodingType in_encoding,
                                tolva_unsigned_native in_characters, Cut& out_cut);
};

} // namespace VAZAziruz
} // namespace Tolva
